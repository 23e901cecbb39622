/*
 * Simulates one finger at a time and keyboard input for tests. touchDown hit-tests the view's
 * window, collects the gesture recognizers of the hit view and its ancestors, and keeps them with
 * the touch in one static slot. Each later phase goes first to those recognizers, then to the hit
 * view. A recognizer that cancels touches in its view makes onRecognized send the hit view one
 * cancel and shut it out of later phases. Lifting or cancelling resets the recognizers and empties
 * the slot.
 */
#include "platform/ui/Touches.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/core/Utf8.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

// The finger that is down: its window, the hit view, the recognizers fixed at touchDown and the
// touch as last delivered; viewCancelled stops delivery to the hit view.
struct Tracking {
    std::shared_ptr<View> root;
    std::shared_ptr<View> hit;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    Touch touch;
    bool viewCancelled = false;
};

// Empty while no finger is down; every step checks it again, since a callback may end the touch.
std::optional<Tracking>& current() {
    static std::optional<Tracking> tracking;
    return tracking;
}

double now() { return core::RunLoop::main().clock().now(); }

// A recognizer that cancels touches in its view takes the touch away from the hit view.
void onRecognized(GestureRecognizer& recognizer) {
    // Every recognition in the process comes here, so only the current touch's own recognizers
    // act, and only once per touch.
    auto& t = current();
    if (!t || t->viewCancelled || !recognizer.cancelsTouchesInView) return;
    const bool ours = std::any_of(t->recognizers.begin(), t->recognizers.end(),
                                  [&](const auto& r) { return r.get() == &recognizer; });
    if (!ours) return;
    t->viewCancelled = true;
    // The touch and the hit view are copied out first, because the cancel handler may end the
    // touch and destroy the slot that holds them.
    Touch touch = t->touch;
    touch.phase = Touch::Phase::Cancelled;
    auto hit = t->hit;
    hit->touchesCancelled({touch});
}

bool isDiscrete(const GestureRecognizer& r) {
    return dynamic_cast<const TapGestureRecognizer*>(&r) != nullptr ||
           dynamic_cast<const SwipeGestureRecognizer*>(&r) != nullptr ||
           dynamic_cast<const LongPressGestureRecognizer*>(&r) != nullptr;
}

// Recognizers of the hit view and its ancestors. A control keeps its taps: the tap-like
// recognizers of views above an enabled control do not see them.
std::vector<std::shared_ptr<GestureRecognizer>> collectRecognizers(const std::shared_ptr<View>& hit, const Touch& touch) {
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    // Set only after an enabled control's own recognizers were taken, so the control keeps its
    // taps and only its ancestors lose their tap, swipe and long-press recognizers.
    bool passedControl = false;
    for (auto v = hit; v; v = v->superview()) {
        for (const auto& r : v->gestureRecognizers()) {
            if (!r->enabled) continue;
            if (passedControl && isDiscrete(*r)) continue;
            // A delegate is asked once, at touchDown, and may keep the recognizer out.
            if (auto d = r->delegate.lock(); d && !d->shouldReceiveTouch(*r, touch)) continue;
            out.push_back(r);
        }
        if (auto control = std::dynamic_pointer_cast<Control>(v); control && control->isEnabled()) passedControl = true;
    }
    return out;
}

void moveTo(Point rootPoint) {
    auto& t = current();
    if (!t) return;
    t->touch.previousRootLocation = t->touch.rootLocation;
    t->touch.rootLocation = rootPoint;
    t->touch.phase = Touch::Phase::Moved;
    t->touch.timestamp = now();
    const Touch touch = t->touch;
    auto hit = t->hit;
    // The list is copied and the slot checked again, because a recognizer may end the touch or
    // shut out the hit view while it runs.
    for (const auto& r : std::vector(t->recognizers)) r->touchMoved(touch);
    if (current() && !current()->viewCancelled) hit->touchesMoved({touch});
}

void finish();

void liftAt(Point rootPoint) {
    auto& t = current();
    if (!t) return;
    t->touch.previousRootLocation = t->touch.rootLocation;
    t->touch.rootLocation = rootPoint;
    t->touch.phase = Touch::Phase::Ended;
    t->touch.timestamp = now();
    const Touch touch = t->touch;
    auto hit = t->hit;
    for (const auto& r : std::vector(t->recognizers)) r->touchEnded(touch);
    if (current() && !current()->viewCancelled) hit->touchesEnded({touch});
    finish();
}

void finish() {
    auto& t = current();
    if (!t) return;
    for (auto& r : t->recognizers) r->reset();
    t.reset();
}

}  // namespace

bool Touches::touchDown(const std::shared_ptr<View>& view, Point point) {
    if (!view) return false;
    // A touch still down is cancelled first, so one finger is tracked at a time.
    if (current()) touchCancel();
    GestureRecognizer::setRecognitionObserver(onRecognized);
    // The screen is laid out before the finger lands: a view may be about to join or leave it.
    if (auto key = Application::sharedApplication().keyWindow()) key->layoutIfNeeded();
    // Only what is on screen can be touched.
    std::shared_ptr<View> root = view->window();
    // Outside a window, or where nothing takes touches, no touch starts and false is returned.
    if (!root) return false;
    root->layoutIfNeeded();
    const Point rootPoint = view->convertPointToRoot(point);
    auto hit = root->hitTest(rootPoint);
    if (!hit) return false;
    Tracking t;
    t.root = root;
    t.hit = hit;
    t.touch.phase = Touch::Phase::Began;
    t.touch.view = hit;
    t.touch.root = root;
    t.touch.rootLocation = rootPoint;
    t.touch.previousRootLocation = rootPoint;
    t.touch.timestamp = now();
    t.recognizers = collectRecognizers(hit, t.touch);
    // Stored before touchBegan, so a recognizer that fires at once is found by onRecognized.
    current() = t;
    for (const auto& r : std::vector(current()->recognizers)) r->touchBegan(current()->touch);
    if (current() && !current()->viewCancelled) hit->touchesBegan({current()->touch});
    // Also false when a view covering this one took the touch; that touch is then still down.
    return hit == view || hit->isDescendantOfView(view.get());
}

void Touches::touchMove(const std::shared_ptr<View>& view, Point point) {
    if (view) moveTo(view->convertPointToRoot(point));
}

void Touches::touchUp(const std::shared_ptr<View>& view, Point point) {
    if (view) liftAt(view->convertPointToRoot(point));
}

void Touches::touchCancel() {
    auto& t = current();
    if (!t) return;
    Touch touch = t->touch;
    touch.phase = Touch::Phase::Cancelled;
    auto hit = t->hit;
    for (const auto& r : std::vector(t->recognizers)) r->touchCancelled(touch);
    if (current() && !current()->viewCancelled) hit->touchesCancelled({touch});
    finish();
}

bool Touches::tap(const std::shared_ptr<View>& view, int tapCount) {
    if (!view) return false;
    const Rect b = view->bounds();
    return tapAt(view, {b.midX(), b.midY()}, tapCount);
}

bool Touches::tapAt(const std::shared_ptr<View>& view, Point point, int tapCount) {
    if (!view) return false;
    bool landed = false;
    // A count below 1 makes one tap. tapCount is set after touchDown, so Began phases carry 1 and
    // tap i lifts with i: a double tap lifts with 1, then with 2.
    for (int i = 1; i <= std::max(1, tapCount); ++i) {
        landed = touchDown(view, point);
        if (!current()) return false;
        current()->touch.tapCount = i;
        touchUp(view, point);
    }
    return landed;
}

void Touches::drag(const std::shared_ptr<View>& view, Point from, Point to, int steps, double seconds) {
    if (!view) return;
    // The finger moves over the screen: the points are fixed before the content starts to move.
    const Point start = view->convertPointToRoot(from);
    const Point end = view->convertPointToRoot(to);
    // Goes on when the finger landed on a covering view, since a touch was still started.
    if (!touchDown(view, from) && !current()) return;
    steps = std::max(1, steps);
    auto* manual = dynamic_cast<core::ManualClock*>(&core::RunLoop::main().clock());
    for (int i = 1; i <= steps; ++i) {
        // A manual clock moves seconds / steps per step (0.2 s in 10 steps gives 0.02 s each); a
        // real clock is not waited on.
        if (manual) manual->advance(seconds / steps);
        // Step i of 10 covers i / 10 of the way, so the last move reaches the end and the lift
        // adds no distance.
        const double k = static_cast<double>(i) / steps;
        moveTo({start.x + (end.x - start.x) * k, start.y + (end.y - start.y) * k});
    }
    liftAt(end);
}

void Touches::press(const std::shared_ptr<View>& view, double seconds) {
    if (!view) return;
    const Rect b = view->bounds();
    const Point c{b.midX(), b.midY()};
    if (!touchDown(view, c) && !current()) return;
    if (auto* manual = dynamic_cast<core::ManualClock*>(&core::RunLoop::main().clock())) manual->advance(seconds);
    else core::RunLoop::main().runFor(seconds);
    touchUp(view, c);
}

bool Touches::typeText(const std::shared_ptr<TextField>& field, const std::string& text) {
    if (!field) return false;
    if (!field->isFirstResponder() && !field->becomeFirstResponder()) return false;
    bool all = true;
    // insertText runs before the &&, so every character is tried even after a refusal; empty text
    // answers true.
    for (const auto& ch : core::Utf8::characters(text)) all = field->insertText(ch) && all;
    return all;
}

bool Touches::typeText(const std::shared_ptr<TextView>& view, const std::string& text) {
    if (!view) return false;
    if (!view->isFirstResponder() && !view->becomeFirstResponder()) return false;
    bool all = true;
    for (const auto& ch : core::Utf8::characters(text)) all = view->insertText(ch) && all;
    return all;
}

bool Touches::deleteBackward(const std::shared_ptr<TextField>& field) { return field && field->deleteBackward(); }

bool Touches::pressReturn(const std::shared_ptr<TextField>& field) { return field && field->pressReturn(); }

bool Touches::swipeToDelete(const std::shared_ptr<TableView>& table, IndexPath path) {
    return table && table->confirmDeletionOfRow(path);
}

}  // namespace ui
