#pragma once

#include <memory>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

// HUD's app-wide blocking indicator ("Loading...", gone by itself after 60 seconds), held by what
// it waits for. It goes when its hold is hidden, destroyed or assigned over, and, when shown for a
// screen, as soon as that screen begins to disappear. A screen keeps its hold as a member, so the
// indicator never outlives the screen; work without a screen keeps it in its completion, so the
// indicator goes when the work ends, however it ends. A hold hides only its own indicator: once a
// newer one has replaced it on the screen, hiding it leaves the newer one alone. Main thread only.
class BlockingIndicator {
public:
    // Holds nothing.
    BlockingIndicator() = default;
    // Shows the indicator over the top-most screen until the hold ends or `screen` disappears.
    static BlockingIndicator showFor(const ui::ViewController& screen);
    // Shows the indicator over the top-most screen until the hold ends.
    static BlockingIndicator show();

    BlockingIndicator(BlockingIndicator&& other) noexcept = default;
    // Hides the indicator held so far, then holds the other's.
    BlockingIndicator& operator=(BlockingIndicator&& other) noexcept;
    BlockingIndicator(const BlockingIndicator&) = delete;
    BlockingIndicator& operator=(const BlockingIndicator&) = delete;
    ~BlockingIndicator();

    // Hides the indicator, if it is still the one on show, and turns the network-activity
    // indicator off with it; the hold holds nothing afterwards.
    void hide();

private:
    explicit BlockingIndicator(std::weak_ptr<ui::ProgressHUD> indicator) : indicator_(std::move(indicator)) {}

    std::weak_ptr<ui::ProgressHUD> indicator_;
    core::Observation screenLeaving_;
};
