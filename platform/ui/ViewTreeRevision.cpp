/*
 * Keeps a process-wide atomic change count and a single waiting call. advance takes the call out
 * before running it, so it runs once and may register its successor.
 */
#include "platform/ui/ViewTreeRevision.h"

#include <atomic>
#include <utility>

namespace ui {
namespace {

std::atomic<std::uint64_t>& counter() {
    static std::atomic<std::uint64_t> value{0};
    return value;
}

std::function<void()>& waiting() {
    static std::function<void()> call;
    return call;
}

}  // namespace

std::uint64_t ViewTreeRevision::current() { return counter().load(std::memory_order_acquire); }

void ViewTreeRevision::advance() {
    counter().fetch_add(1, std::memory_order_acq_rel);
    if (!waiting()) return;
    const auto call = std::exchange(waiting(), {});
    call();
}

void ViewTreeRevision::callOnNextChange(std::function<void()> call) { waiting() = std::move(call); }

}  // namespace ui
