/*
 * Reads the reply and download size limits from the shared settings and builds the error for a
 * reply over the limit. A setting counts only when it is an integer above zero; anything else,
 * such as a fraction or zero, means no limit.
 */
#include "platform/net/ReplySizeLimit.h"

#include <string>
#include <string_view>

#include "platform/core/Settings.h"
#include "platform/net/NetworkError.h"

namespace net {
namespace {

// The setting at `path` when it is a whole number above zero.
std::optional<long long> positiveWholeSetting(std::string_view path) {
    const core::Value& bytes = core::Settings::shared().value(path);
    if (!bytes.is_number_integer() || bytes.get<long long>() <= 0) return std::nullopt;
    return bytes.get<long long>();
}

}  // namespace

std::optional<std::size_t> maxReplyBytes() {
    const auto bytes = positiveWholeSetting("network.maxReplyBytes");
    if (!bytes) return std::nullopt;
    // The value is above zero, so the cast cannot wrap a negative number.
    return static_cast<std::size_t>(*bytes);
}

std::optional<long long> maxDownloadBytes() { return positiveWholeSetting("network.maxDownloadBytes"); }

core::Error replyTooLargeError(std::size_t limit) {
    return networkError(NetworkErrorCode::tooLarge,
                        "The reply is larger than the " + std::to_string(limit) + " bytes the app takes");
}

}  // namespace net
