#include "platform/preview/FrameStore.h"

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
    changed_.wait_for(lock, timeout, [&] { return closed_ || frame_.number > after; });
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
