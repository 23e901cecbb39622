/*
 * The state that copies of a watch share: the weakly held screen, the lapsed flag, the one-shot
 * leaving callback, and the notification observation, which lives exactly as long as the watch.
 */
#include "common/ui/ScreenOnShow.h"

#include "platform/core/NotificationCenter.h"

struct ScreenOnShow::Watch {
    std::weak_ptr<const ui::ViewController> screen;
    bool left = false;
    std::function<void()> whenLeaving;
    core::Observation leaving;
};

ScreenOnShow::ScreenOnShow(const ui::ViewController& screen, std::function<void()> whenLeaving) {
    auto watch = std::make_shared<Watch>();
    watch->screen = screen.weak_from_this();
    // Decided once: a screen not appearing or visible lapses at once, registers no observer, and
    // its whenLeaving is dropped.
    watch->left = !screen.isAppearingOrVisible();
    if (!watch->left) {
        watch->whenLeaving = std::move(whenLeaving);
        // The observer holds the watch weakly: the watch owns the observation, which goes with it.
        watch->leaving = core::NotificationCenter::defaultCenter().addObserver(
            ui::ViewController::willDisappearNotification, &screen,
            [weak = std::weak_ptr<Watch>(watch)](const core::Notification&) {
                const auto lapsed = weak.lock();
                if (!lapsed || lapsed->left) return;
                lapsed->left = true;
                // Moved out so that it runs at most once and frees what it captured; left is
                // already true, so a stillOnShow call inside it reports lapsed.
                if (const auto leave = std::move(lapsed->whenLeaving)) leave();
            });
    }
    watch_ = std::move(watch);
}

// A default watch has no state and answers false, as does one whose screen has been freed.
bool ScreenOnShow::stillOnShow() const { return watch_ && !watch_->left && !watch_->screen.expired(); }
