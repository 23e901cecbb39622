/*
 * Keeps the newest frame behind one mutex; publish and close wake every waiter through one
 * condition variable. Each wait takes an ordered ticket. When more than maxWaits are held, the
 * oldest is dropped and woken, which bounds the number of blocked threads.
 */
#include "platform/preview/FrameStore.h"

#include <algorithm>
#include <utility>

namespace preview {

void FrameStore::publish(core::Bytes png) {
    {
        std::lock_guard lock(mutex_);
        frame_.png = std::move(png);
        ++frame_.number;
    }
    changed_.notify_all();
}

Frame FrameStore::latest() const {
    std::lock_guard lock(mutex_);
    return frame_;
}

std::uint64_t FrameStore::waitForFrameAfter(std::uint64_t after, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = nextTicket_++;
    waits_.push_back(ticket);
    // Example with maxWaits 2: tickets 0 and 1 are held, ticket 2 joins, 0 is popped, and its
    // waiter wakes because the front (1) is above 0.
    if (waits_.size() > maxWaits_) {
        waits_.pop_front();
        changed_.notify_all();
    }
    // Tickets are held in the order given, so one below the oldest held was let go.
    const auto letGo = [&] { return waits_.empty() || waits_.front() > ticket; };
    changed_.wait_for(lock, timeout, [&] { return closed_ || frame_.number > after || letGo(); });
    // A wait that ends by frame, close or timeout removes its own ticket; a wait that was let go
    // finds its ticket already gone.
    if (const auto held = std::find(waits_.begin(), waits_.end(), ticket); held != waits_.end()) waits_.erase(held);
    return frame_.number;
}

void FrameStore::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

}  // namespace preview
