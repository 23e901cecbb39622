/*
 * Keeps a gesture recognizer's touches and state and runs its actions as subclasses move the
 * state. One process-wide observer, held in a function-local static, hears each recognizer's first
 * Began or Ended until reset clears the flag.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace ui {
namespace {

std::function<void(GestureRecognizer&)>& observerSlot() {
    static std::function<void(GestureRecognizer&)> slot;
    return slot;
}

}  // namespace

void GestureRecognizer::setRecognitionObserver(std::function<void(GestureRecognizer&)> observer) {
    observerSlot() = std::move(observer);
}

std::shared_ptr<View> GestureRecognizer::view() const { return view_.lock(); }

void GestureRecognizer::attach(View* view) {
    // Held weakly, so view() returns null once the view is gone or when it was never owned by a
    // shared_ptr.
    view_ = view == nullptr ? std::weak_ptr<View>() : view->weak_from_this();
}

void GestureRecognizer::touchBegan(const Touch& touch) {
    firstTouch_ = touch;
    lastTouch_ = touch;
}

void GestureRecognizer::touchMoved(const Touch& touch) { lastTouch_ = touch; }

void GestureRecognizer::touchEnded(const Touch& touch) { lastTouch_ = touch; }

void GestureRecognizer::touchCancelled(const Touch& touch) {
    lastTouch_ = touch;
    // Only a gesture in progress becomes Cancelled; one still Possible is left as it is.
    if (state_ == State::Began || state_ == State::Changed) setState(State::Cancelled);
}

void GestureRecognizer::reset() {
    state_ = State::Possible;
    recognized_ = false;
}

bool GestureRecognizer::allowedToBegin() {
    auto d = delegate.lock();
    return !d || d->gestureRecognizerShouldBegin(*this);
}

void GestureRecognizer::setState(State state) {
    state_ = state;
    const bool first = !recognized_ && (state == State::Began || state == State::Ended);
    if (first) {
        recognized_ = true;
        if (observerSlot()) observerSlot()(*this);
    }
    if (state == State::Began || state == State::Changed || state == State::Ended || state == State::Cancelled) {
        // The strong reference and the copied list let an action remove targets or drop the
        // recognizer's last other owner mid-loop.
        auto keep = shared_from_this();
        const auto actions = actions_;
        for (const auto& action : actions) action(*this);
    }
}

}  // namespace ui
