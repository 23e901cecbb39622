#pragma once

namespace net {

// Which redirects a request follows by itself. A redirect it does not follow is its reply.
enum class Redirects {
    // To any http or https address.
    follow,
    // Only to the scheme, host and port the request was sent to.
    sameOrigin,
    never,
};

}  // namespace net
