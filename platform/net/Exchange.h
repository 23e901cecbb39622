#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Bytes.h"
#include "platform/core/Error.h"
#include "platform/net/Cookie.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/Redirects.h"
#include "platform/net/Url.h"

namespace net {

// What one exchange with a server sends.
struct Exchange {
    std::string method = "GET";
    Url url;
    HttpHeaders headers;
    core::Bytes body;
    // The exchange fails when nothing moves (connecting, sending or receiving) for this long.
    double timeoutSeconds = 60.0;
    // The exchange fails when it has not ended this long after it started, however steadily its
    // reply trickles in. Nothing: no such limit.
    std::optional<double> deadlineSeconds;
    // Nothing: the shared cookie store supplies the cookies and keeps those the replies set.
    // A list: exactly the ones of it that match the URL are sent, and the store is left alone.
    std::optional<std::vector<Cookie>> cookies;
    Redirects redirects = Redirects::follow;
    // How much is read from the connection at a time; nothing: libcurl's default, which suits
    // replies of a few pages. A large body is carried in fewer, larger reads and writes.
    std::optional<long> receiveBufferBytes;
};

// Hears one exchange, on the network thread. Exactly one `transferEnded` closes it, unless it was
// cancelled; `transferLetGo` follows either way. Redirects are followed before `transferResponse`,
// which comes for the final reply only.
class TransferListener {
public:
    virtual ~TransferListener() = default;
    virtual void transferResponse(const HttpResponse& response) = 0;
    // Answering false stops the transfer; it then ends with an error.
    virtual bool transferData(const std::uint8_t* data, std::size_t size) = 0;
    // Answers whether the exchange ended well for its request: a clean transfer can still fail it
    // (a download that cannot be moved into place, a reply refused).
    virtual bool transferEnded(const std::optional<core::Error>& error) = 0;
    // The thread has let go of this listener: nothing more comes. Told once and last, after the end
    // or without one (a cancellation, a withdrawal, the thread's own stop), on whichever thread let
    // go: a cancelling or withdrawing caller's may.
    virtual void transferLetGo() {}
};

}  // namespace net
