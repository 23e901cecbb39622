#pragma once

#include <memory>
#include <string>

namespace core {
class Timer;
}
namespace ui {
class Button;
}

// The wait before a new verification code may be asked for: a one-second timer on the main run loop
// counts `remaining` down and shows "(n)秒后可重发" on the code button, which takes no touches
// meanwhile. Below 1 it resets: the button takes touches again and shows its idle title. Main thread
// only; the timer holds the countdown weakly and stops when the countdown goes.
class AuthCountdown : public std::enable_shared_from_this<AuthCountdown> {
public:
    static constexpr int kSeconds = 120;

    // `remaining` is what the screen shows before the first countdown.
    AuthCountdown(std::weak_ptr<ui::Button> button, std::string idleTitle, int remaining);
    ~AuthCountdown();

    int remaining() const { return remaining_; }
    bool isRunning() const;

    // From kSeconds, replacing a countdown under way.
    void start();
    // One second passed.
    void timerFired();
    // Stops the timer; the button takes touches and shows the idle title; kSeconds remain.
    void reset();

private:
    std::weak_ptr<ui::Button> button_;
    std::string idleTitle_;
    int remaining_;
    std::shared_ptr<core::Timer> timer_;
};
