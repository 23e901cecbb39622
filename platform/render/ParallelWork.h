#pragma once

#include <cstddef>
#include <functional>

namespace render {

// Runs work(0) ... work(count - 1) at once on core::DispatchQueue::global() and on the calling
// thread, and returns when all have run. The caller takes whatever item no worker has started, so
// a busy pool makes it slower, never stuck; `work` must be safe to call from any thread.
class ParallelWork {
public:
    static void run(std::size_t count, const std::function<void(std::size_t)>& work);
};

}  // namespace render
