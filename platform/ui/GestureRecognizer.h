#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

namespace ui {

class GestureRecognizer;
class View;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
};

// Turns a touch sequence on its view (or inside it) into a gesture and runs its actions. Discrete
// gestures (tap, swipe) run them once when recognised; continuous ones (pan, long press) on Began,
// Changed and Ended.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer&)>;

    virtual ~GestureRecognizer() = default;

    void addTarget(Action action) { if (action) actions_.push_back(std::move(action)); }
    void removeAllTargets() { actions_.clear(); }

    State state() const { return state_; }
    std::shared_ptr<View> view() const;
    Point locationInView(const View* view) const { return lastTouch_.locationInView(view); }

    bool enabled = true;
    // When recognised, the view under the finger gets touchesCancelled instead of its touch end.
    bool cancelsTouchesInView = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate;

    // Called by the touch dispatcher for the view the recognizer is attached to.
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled(const Touch& touch);
    // Back to Possible after a touch sequence ends.
    virtual void reset();
    bool isRecognized() const { return recognized_; }

    // The dispatcher hears of every recognition (also those a timer makes) through this hook.
    static void setRecognitionObserver(std::function<void(GestureRecognizer&)> observer);

protected:
    // Moves to the state, running the actions where the state calls for it.
    void setState(State state);
    bool allowedToBegin();
    Touch firstTouch_;
    Touch lastTouch_;

private:
    friend class View;
    void attach(View* view);
    std::weak_ptr<View> view_;
    State state_ = State::Possible;
    bool recognized_ = false;
    std::vector<Action> actions_;
};

}  // namespace ui
