/*
 * Runs animations from one table shared by the whole process, keyed by view and key, and drives
 * each animation with a repeating timer. add stops any entry with the same view and key, records
 * the new one and starts it. start stamps the clock, schedules the timer and writes the first
 * value at once. Each frame interpolates along the timing curve; on the last frame it drops its
 * entry and stops with true. Entries whose view has gone are swept out on add and when a frame
 * finds its view missing.
 */
#include "platform/ui/PropertyAnimation.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/RunLoop.h"

namespace ui {
namespace {

struct Running {
    // The view is compared by address only while it lives: a new view at an old address finds nothing.
    std::weak_ptr<View> target;
    // The raw address lets lookups match a plain View reference without locking the weak pointer.
    const View* address;
    std::string key;
    std::shared_ptr<PropertyAnimation> animation;
};

std::vector<Running>& running() {
    static std::vector<Running> table;
    return table;
}

std::vector<Running>::iterator find(const View& target, const std::string& key) {
    auto& table = running();
    return std::find_if(table.begin(), table.end(), [&](const Running& entry) {
        return entry.address == &target && entry.key == key && !entry.target.expired();
    });
}

// Takes the entry out of the table first: stopping may run a completion that adds again.
std::shared_ptr<PropertyAnimation> takeOut(std::vector<Running>::iterator entry) {
    auto animation = std::move(entry->animation);
    running().erase(entry);
    return animation;
}

void forgetGoneViews() {
    auto& table = running();
    table.erase(std::remove_if(table.begin(), table.end(), [](const Running& entry) { return entry.target.expired(); }),
                table.end());
}

}  // namespace

struct PropertyAnimation::Private {};

PropertyAnimation::PropertyAnimation(const Private&, AnimatableProperty property) : property_(std::move(property)) {}

// A scheduled timer outlives every pointer to it until invalidated.
PropertyAnimation::~PropertyAnimation() {
    if (timer_) timer_->invalidate();
}

std::shared_ptr<PropertyAnimation> PropertyAnimation::create(AnimatableProperty property) {
    return std::make_shared<PropertyAnimation>(Private{}, std::move(property));
}

void PropertyAnimation::add(const std::shared_ptr<View>& target, const std::string& key,
                            const std::shared_ptr<PropertyAnimation>& animation) {
    if (!target || !animation) return;
    forgetGoneViews();
    // Any entry under the same view and key is stopped with false before the new one is recorded,
    // so each pair has at most one entry.
    if (const auto entry = find(*target, key); entry != running().end()) takeOut(entry)->stop(false);
    running().push_back({target, target.get(), key, animation});
    animation->start(target);
}

std::shared_ptr<PropertyAnimation> PropertyAnimation::animationForKey(const View& target, const std::string& key) {
    const auto entry = find(target, key);
    return entry == running().end() ? nullptr : entry->animation;
}

void PropertyAnimation::remove(const View& target, const std::string& key) {
    if (const auto entry = find(target, key); entry != running().end()) takeOut(entry)->stop(false);
}

void PropertyAnimation::start(const std::shared_ptr<View>& target) {
    target_ = target;
    startTime_ = core::RunLoop::main().clock().now();
    // The timer holds the animation only weakly, so the timer does not keep it alive; the
    // destructor invalidates the timer.
    timer_ = core::Timer::scheduledTimer(kFrameInterval, true, [weak = weak_from_this()](core::Timer&) {
        if (auto self = weak.lock()) self->frame();
    });
    // Writes the start value now instead of one frame interval later.
    frame();
}

void PropertyAnimation::frame() {
    const auto target = target_.lock();
    if (!target) {
        forgetGoneViews();
        stop(false);
        return;
    }
    const double elapsed = core::RunLoop::main().clock().now() - startTime_;
    // Frame times add up in floating point: the frame due at the end may come a hair early.
    const bool last = duration <= 0 || elapsed >= duration - 1e-9;
    // Example: fromValue 10, toValue 20, duration 0.4, linear timing and 0.1 seconds elapsed give
    // 10 + 10 * 0.25 = 12.5. A duration of 0 or less writes toValue on the first frame and ends.
    const double value = last ? toValue : fromValue + (toValue - fromValue) * timing.valueAt(elapsed / duration);
    if (property_.write) property_.write(*target, value);
    if (!last) return;
    const auto self = shared_from_this();
    auto& table = running();
    // This animation's entry is removed before stop runs the completion, so a completion that adds
    // under the same key finds no old entry to stop.
    table.erase(std::remove_if(table.begin(), table.end(), [&](const Running& entry) { return entry.animation == self; }),
                table.end());
    stop(true);
}

void PropertyAnimation::stop(bool finished) {
    if (timer_) timer_->invalidate();
    timer_.reset();
    // exchange clears the completion before calling it, so it runs at most once, even if stop is
    // reached again from inside it.
    if (auto done = std::exchange(completion, nullptr)) done(finished);
}

}  // namespace ui
