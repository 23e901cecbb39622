#pragma once

#include <functional>
#include <memory>

#include "platform/ui/ViewController.h"

// Whether a screen is still the one on show, taken when the screen asks for something that answers
// later (a reply, an SDK's callback, a delayed call). The answer runs its navigating or blocking part
// (a push, a presentation, a page, an alert, an overlay) only while `stillOnShow()`, so it acts for a
// person still looking at the screen that asked and for nobody else. A watch taken while the screen
// is not appearing or on show (covered, on a tab not chosen, not in a window) has lapsed from the
// start. Once the screen has begun to disappear the watch has lapsed for good, even when the screen
// comes back: a person who left does not want the page later, and what it would have shown is
// dropped. Copies share one watch, so a completion can carry it. Main thread only.
class ScreenOnShow {
public:
    // Watches nothing: never on show.
    ScreenOnShow() = default;
    // Starts watching `screen`, which must be owned by a shared pointer. `whenLeaving`, if given, runs
    // once as the screen begins to disappear while the watch is held, for what must go with it at
    // once (an overlay over the window); a watch that has lapsed from the start never runs it.
    explicit ScreenOnShow(const ui::ViewController& screen, std::function<void()> whenLeaving = {});

    // The screen is alive and has not begun to disappear since the watch began.
    bool stillOnShow() const;

private:
    struct Watch;
    std::shared_ptr<const Watch> watch_;
};
