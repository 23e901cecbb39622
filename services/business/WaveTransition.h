#pragma once

#include <memory>

#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"

// The services tab's navigation transition. Its interactive part is a pan on the navigation
// controller's view: a drag to the right over a third of the view's width pops the top screen.
// The tab attaches it while it is on show and detaches it when it goes. Main thread only.
class WaveTransition {
public:
    // The navigation operations a transition may be asked to animate.
    enum class Operation { none, push, pop };

    WaveTransition();
    // Takes the pan off the view it is on: its action refers to this object.
    ~WaveTransition();
    WaveTransition(const WaveTransition&) = delete;
    WaveTransition& operator=(const WaveTransition&) = delete;

    // Moves the pan onto the navigation controller's view (off the view it was on before).
    void attachInteractiveGestureToNavigationController(const std::shared_ptr<ui::NavigationController>& navigation);
    void detachInteractiveGesture();
    const std::shared_ptr<ui::PanGestureRecognizer>& gesture() const { return gesture_; }

private:
    void panned(ui::GestureRecognizer& gesture);

    std::shared_ptr<ui::PanGestureRecognizer> gesture_;
    std::weak_ptr<ui::NavigationController> navigation_;
};
