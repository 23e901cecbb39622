#pragma once

#include <functional>

#include "platform/core/NotificationCenter.h"

// The order replies of one channel screen. Every open channel screen hears every order reply; only
// the screen that sent the order is told of its reply or of its transfer failure, once. The
// handlers should hold their screen weakly. Main thread only.
class OwnOrderReplies {
public:
    void observe(std::function<void()> onReply, std::function<void()> onFailure);
    // The screen sent an order: its reply is awaited.
    void expect() { awaiting_ = true; }

private:
    bool awaiting_ = false;
    core::Observation reply_, failure_;
};
