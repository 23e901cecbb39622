#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/core/Bytes.h"

namespace preview {

// One picture of the screen and its number.
struct Frame {
    std::uint64_t number = 0;
    core::Bytes png;
};

// The latest frame, handed from the main thread (which draws it) to the server's threads (which
// send it). Every member is safe from any thread.
class FrameStore {
public:
    // At most `maxWaits` waits for a frame are held at once (each holds a server thread).
    explicit FrameStore(std::size_t maxWaits) : maxWaits_(maxWaits) {}

    // Keeps the picture as the next frame and wakes everybody waiting for one.
    void publish(core::Bytes png);
    Frame latest() const;
    // The number of the latest frame once it is above `after`, or when `timeout` has passed, the
    // store is closed or more than `maxWaits` later waits have begun, whatever it is then.
    std::uint64_t waitForFrameAfter(std::uint64_t after, std::chrono::milliseconds timeout) const;
    // Ends every wait now and every later one at once (the server is stopping).
    void close();

private:
    const std::size_t maxWaits_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    // The tickets of the waits held, oldest first; a wait whose ticket is gone from the front ends.
    mutable std::deque<std::uint64_t> waits_;
    mutable std::uint64_t nextTicket_ = 0;
    Frame frame_;
    bool closed_ = false;
};

}  // namespace preview
