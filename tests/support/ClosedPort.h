#pragma once

#include <string>
#include <string_view>

#include "platform/core/Value.h"
#include "tests/support/LoopbackServer.h"

namespace testsupport {

// An address on 127.0.0.1 where nothing listens: a request to it is refused at once, as when the
// services are stopped while the app runs.
inline std::string closedPortURL(std::string_view pathAndQuery = "") {
    LoopbackServer gone;
    return gone.url(pathAndQuery);
}

// Settings that point the operator platform at such an address (a fixture's `moreSettings`).
inline core::Value closedOperatorPlatform() { return {{"operatorPlatform", {{"baseURL", closedPortURL()}}}}; }

}  // namespace testsupport
