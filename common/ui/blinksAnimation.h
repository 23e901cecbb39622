#pragma once

#include <memory>

#include "common/ui/SFAdditions.h"

// The two attention animations under their second name; SFAdditions does the work.
class blinksAnimation {
public:
    static void animationViewWithBlinks(const std::shared_ptr<ui::View>& view, int count) {
        SFAdditions::animationViewWithBlinks(view, count);
    }
    static void animationViewWithZoomOutIndelaySecond(const std::shared_ptr<ui::View>& view, float delay) {
        SFAdditions::animationViewWithZoomOutIndelaySecond(view, delay);
    }
};
