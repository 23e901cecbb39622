#pragma once

#include <filesystem>
#include <optional>

namespace net {

// The room a download may take on the disk that holds its folder: what the disk has free for the
// app, less a reserve kept for everything else (the app's stores and settings, the system). Lives
// on the network thread with its transfer.
class DiskRoom {
public:
    static constexpr long long kReserveBytes = 32ll << 20;
    // Others write to the disk too: it is asked again at least after this many bytes taken.
    static constexpr long long kAskAgainBytes = 4ll << 20;

    explicit DiskRoom(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Whether `bytes` more would fit now. A disk that can't tell refuses nothing: a full one still
    // fails the write.
    bool fits(long long bytes) const;
    // Whether `bytes` more fit, counting them as taken when they do.
    bool take(long long bytes);

private:
    // What the disk has free beyond the reserve; nothing when it can't tell.
    std::optional<long long> roomNow() const;

    std::filesystem::path folder_;
    long long untilAskAgain_ = 0;
};

}  // namespace net
