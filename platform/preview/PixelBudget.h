#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace preview {

// Pixels that pictures held at once may take, shared out whole or not at all: a thread that finds
// too few free is told so at once and never waits for them. Safe from any thread; a share may
// outlive the budget.
class PixelBudget {
public:
    // Holds its pixels until destroyed.
    class Share {
    public:
        Share(Share&& other) noexcept;
        Share& operator=(Share&&) = delete;
        Share(const Share&) = delete;
        ~Share();

    private:
        friend class PixelBudget;
        struct Pool;
        Share(std::shared_ptr<Pool> pool, std::uint64_t pixels) : pool_(std::move(pool)), pixels_(pixels) {}
        std::shared_ptr<Pool> pool_;
        std::uint64_t pixels_;
    };

    explicit PixelBudget(std::uint64_t pixels);
    PixelBudget(const PixelBudget&) = delete;
    PixelBudget& operator=(const PixelBudget&) = delete;

    // A share of `pixels`, or nothing when fewer are free now.
    std::optional<Share> take(std::uint64_t pixels);

private:
    std::shared_ptr<Share::Pool> pool_;
};

}  // namespace preview
