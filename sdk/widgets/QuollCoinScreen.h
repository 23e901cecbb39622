#pragma once

#include <memory>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// A pay channel screen with an amount grid: every grid button, and the grid itself for the first
// card, reports the chosen amount here.
class QuollCoinScreen : public ui::ViewController {
public:
    virtual void chooseQuollCoin(const std::shared_ptr<ui::View>& button) = 0;
};
