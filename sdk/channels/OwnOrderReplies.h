#pragma once

#include <functional>
#include <memory>

#include "platform/core/NotificationCenter.h"

// The order replies of one channel screen. Every open channel screen hears every order reply; only
// the screen that sent the order is told of its reply or of its transfer failure, once. The
// handlers should hold their screen weakly. Main thread only.
class OwnOrderReplies {
public:
    void observe(std::function<void()> onReply, std::function<void()> onFailure);
    // The same with two actions of the screen, which is held weakly.
    template <class Screen>
    void observe(const std::shared_ptr<Screen>& screen, void (Screen::*onReply)(), void (Screen::*onFailure)()) {
        const std::weak_ptr<Screen> weak = screen;
        observe([weak, onReply] { if (const auto alive = weak.lock()) ((*alive).*onReply)(); },
                [weak, onFailure] { if (const auto alive = weak.lock()) ((*alive).*onFailure)(); });
    }
    // The screen sent an order: its reply is awaited.
    void expect() { awaiting_ = true; }

private:
    bool awaiting_ = false;
    core::Observation reply_, failure_;
};
