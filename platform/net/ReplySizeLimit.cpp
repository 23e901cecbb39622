#include "platform/net/ReplySizeLimit.h"

#include <string>

#include "platform/core/Settings.h"
#include "platform/net/NetworkError.h"

namespace net {

std::optional<std::size_t> maxReplyBytes() {
    const core::Value& bytes = core::Settings::shared().value("network.maxReplyBytes");
    if (!bytes.is_number_integer() || bytes.get<long long>() <= 0) return std::nullopt;
    return static_cast<std::size_t>(bytes.get<long long>());
}

core::Error replyTooLargeError(std::size_t limit) {
    return networkError(NetworkErrorCode::tooLarge,
                        "The reply is larger than the " + std::to_string(limit) + " bytes the app takes");
}

}  // namespace net
