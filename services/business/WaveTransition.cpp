#include "services/business/WaveTransition.h"

namespace {

// Of the view's width, how far a drag to the right goes before it pops.
constexpr double kPopFraction = 1.0 / 3;

}  // namespace

WaveTransition::WaveTransition() : gesture_(std::make_shared<ui::PanGestureRecognizer>()) {
    // The recognizer is this object's own, so its action never outlives the transition.
    gesture_->addTarget([this](ui::GestureRecognizer& gesture) { panned(gesture); });
}

WaveTransition::~WaveTransition() { detachInteractiveGesture(); }

void WaveTransition::attachInteractiveGestureToNavigationController(const std::shared_ptr<ui::NavigationController>& navigation) {
    detachInteractiveGesture();
    if (!navigation) return;
    navigation_ = navigation;
    navigation->view()->addGestureRecognizer(gesture_);
}

void WaveTransition::detachInteractiveGesture() {
    if (const auto view = gesture_->view()) view->removeGestureRecognizer(gesture_);
    navigation_.reset();
}

void WaveTransition::panned(ui::GestureRecognizer& gesture) {
    if (gesture.state() != ui::GestureRecognizer::State::Ended) return;
    const auto navigation = navigation_.lock();
    const auto view = gesture.view();
    if (!navigation || !view) return;
    if (gesture_->translationInView(view.get()).x > view->bounds().width() * kPopFraction) {
        navigation->popViewControllerAnimated(true);
    }
}
