#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Timer.h"
#include "platform/ui/CubicBezierTiming.h"
#include "platform/ui/View.h"

namespace ui {

// A custom animatable property: a name, and the write step that shows a value on a view.
struct AnimatableProperty {
    std::string name;
    std::function<void(View& target, double value)> write;
};

// Animates one number of a view from `fromValue` to `toValue` over `duration` seconds along its
// timing curve: the property's write step runs at once with the start value, then on every display
// frame (60 a second on the main run loop's clock), and last with exactly `toValue`. Main thread only.
//
// Added to a view under a key, the view keeps at most one animation per key: adding another under
// the same key stops the first (its completion hears `false`). An animation whose view has gone
// stops at its next frame, its completion hearing `false`.
class PropertyAnimation : public std::enable_shared_from_this<PropertyAnimation> {
public:
    static constexpr double kFrameInterval = 1.0 / 60;

    struct Private;
    PropertyAnimation(const Private&, AnimatableProperty property);
    static std::shared_ptr<PropertyAnimation> create(AnimatableProperty property);
    ~PropertyAnimation();

    double fromValue = 0;
    double toValue = 0;
    double duration = 0.4;
    CubicBezierTiming timing = CubicBezierTiming::linear();
    // Runs once: true after the last write, false when the animation was replaced or removed.
    std::function<void(bool finished)> completion;

    const AnimatableProperty& property() const { return property_; }
    bool isRunning() const { return timer_ && timer_->isValid(); }

    // Starts `animation` on `target` under `key`, replacing the one there.
    static void add(const std::shared_ptr<View>& target, const std::string& key,
                    const std::shared_ptr<PropertyAnimation>& animation);
    // The animation running on the view under the key, or nothing.
    static std::shared_ptr<PropertyAnimation> animationForKey(const View& target, const std::string& key);
    // Stops the animation under the key, where the property stands now.
    static void remove(const View& target, const std::string& key);

private:
    void start(const std::shared_ptr<View>& target);
    void frame();
    void stop(bool finished);

    AnimatableProperty property_;
    std::weak_ptr<View> target_;
    double startTime_ = 0;
    std::shared_ptr<core::Timer> timer_;
};

}  // namespace ui
