#pragma once

#include "platform/ui/View.h"

namespace ui {

// A thin bar filled to the progress, from 0 to 1.
class ProgressView : public View {
public:
    using View::View;

    double progress() const { return progress_; }
    void setProgress(double progress, bool animated = false);
    Color progressTintColor{0, 122.0 / 255, 1, 1};
    Color trackTintColor{0.72, 0.72, 0.72, 1};

    void drawRect(DrawingContext& context, Rect rect) override;

private:
    double progress_ = 0;
};

}  // namespace ui
