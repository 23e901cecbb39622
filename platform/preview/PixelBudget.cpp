/*
 * Keeps a free-pixel count in a pool with its own mutex. take subtracts under the lock and fails
 * at once when too few pixels are free, and each Share adds its pixels back when destroyed. Shares
 * hold the pool by shared_ptr, so the pool lives on after the budget is destroyed.
 */
#include "platform/preview/PixelBudget.h"

#include <utility>

namespace preview {

struct PixelBudget::Share::Pool {
    explicit Pool(std::uint64_t pixels) : free(pixels) {}

    std::uint64_t free;
    std::mutex mutex;
};

// The moved-from share loses its pool and its count, so its destructor gives nothing back.
PixelBudget::Share::Share(Share&& other) noexcept
    : pool_(std::move(other.pool_)), pixels_(std::exchange(other.pixels_, 0)) {}

PixelBudget::Share::~Share() {
    if (!pool_) return;
    std::lock_guard lock(pool_->mutex);
    pool_->free += pixels_;
}

PixelBudget::PixelBudget(std::uint64_t pixels) : pool_(std::make_shared<Share::Pool>(pixels)) {}

std::optional<PixelBudget::Share> PixelBudget::take(std::uint64_t pixels) {
    {
        std::lock_guard lock(pool_->mutex);
        // All or nothing: with 100 free, take(150) fails and leaves 100 free.
        if (pixels > pool_->free) return std::nullopt;
        pool_->free -= pixels;
    }
    return Share(pool_, pixels);
}

}  // namespace preview
