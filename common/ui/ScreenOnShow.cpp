#include "common/ui/ScreenOnShow.h"

#include "platform/core/NotificationCenter.h"

struct ScreenOnShow::Watch {
    std::weak_ptr<const ui::ViewController> screen;
    bool left = false;
    core::Observation leaving;
};

ScreenOnShow::ScreenOnShow(const ui::ViewController& screen) {
    auto watch = std::make_shared<Watch>();
    watch->screen = screen.weak_from_this();
    // The observer holds the watch weakly: the watch owns the observation, which goes with it.
    watch->leaving = core::NotificationCenter::defaultCenter().addObserver(
        ui::ViewController::willDisappearNotification, &screen,
        [weak = std::weak_ptr<Watch>(watch)](const core::Notification&) {
            if (const auto lapsed = weak.lock()) lapsed->left = true;
        });
    watch_ = std::move(watch);
}

bool ScreenOnShow::stillOnShow() const { return watch_ && !watch_->left && !watch_->screen.expired(); }
