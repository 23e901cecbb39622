/*
 * Decides whether a download's next bytes fit. It asks the filesystem only when a budget of at
 * most 4 MiB runs out, not on every write. When the free space can't be read, every write is let
 * through.
 */
#include "platform/net/DiskRoom.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace net {

bool DiskRoom::fits(long long bytes) const {
    const auto room = roomNow();
    return !room || bytes <= *room;
}

bool DiskRoom::take(long long bytes) {
    if (bytes > untilAskAgain_) {
        const auto room = roomNow();
        if (room && bytes > *room) return false;
        // With 10 MiB free and a 1 MiB take, the budget becomes 4 MiB less 1, so 3 MiB go by
        // before the next query.
        untilAskAgain_ = std::max(bytes, std::min(room.value_or(kAskAgainBytes), kAskAgainBytes));
    }
    untilAskAgain_ -= bytes;
    return true;
}

std::optional<long long> DiskRoom::roomNow() const {
    std::error_code ec;
    const auto space = std::filesystem::space(folder_, ec);
    if (ec) return std::nullopt;
    const auto available = std::min<std::uintmax_t>(space.available, std::numeric_limits<long long>::max());
    return static_cast<long long>(available) - kReserveBytes;
}

}  // namespace net
