#pragma once

#include <cstddef>
#include <optional>

#include "platform/core/Error.h"

namespace net {

// The most bytes of one reply the app takes into memory for a request that is not a download (the
// setting "network.maxReplyBytes", checked as the settings load). A reply beyond it fails the
// request with `replyTooLargeError`, and nothing of it is delivered. Nothing when the setting gives
// no positive whole number.
std::optional<std::size_t> maxReplyBytes();

core::Error replyTooLargeError(std::size_t limit);

// The most bytes a download's file may hold when neither its reply nor its caller gives a size (the
// setting "network.maxDownloadBytes", checked as the settings load); nothing when the setting gives
// no positive whole number.
std::optional<long long> maxDownloadBytes();

}  // namespace net
