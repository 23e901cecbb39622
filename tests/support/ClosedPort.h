#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace testsupport {

// A TCP socket bound to a free port of 127.0.0.1 and not listening yet, with that port; a port of
// 0 when none could be had.
struct LoopbackSocket {
    int socket = -1;
    int port = 0;
};

inline LoopbackSocket bindLoopbackSocket() {
    LoopbackSocket bound{::socket(AF_INET, SOCK_STREAM, 0), 0};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bound.socket >= 0 && ::bind(bound.socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(bound.socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        bound.port = ntohs(address.sin_port);
    }
    return bound;
}

// A port of 127.0.0.1 bound and never listened on, held for as long as this object lives: a
// connection to it is refused at once, and no other program or test can take it meanwhile.
class ClosedPort {
public:
    ClosedPort() : bound_(bindLoopbackSocket()) {}
    ~ClosedPort() {
        if (bound_.socket >= 0) ::close(bound_.socket);
    }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int port() const { return bound_.port; }
    // "http://127.0.0.1:<port>" followed by `pathAndQuery`.
    std::string url(std::string_view pathAndQuery = "") const {
        return "http://127.0.0.1:" + std::to_string(bound_.port) + std::string(pathAndQuery);
    }

private:
    LoopbackSocket bound_;
};

// An address on 127.0.0.1 where nothing listens, for the whole test process: a request to it is
// refused at once, as when the services are stopped while the app runs.
inline std::string closedPortURL(std::string_view pathAndQuery = "") {
    static const ClosedPort held;
    return held.url(pathAndQuery);
}

// Settings that point the operator platform at such an address (a fixture's `moreSettings`).
inline core::Value closedOperatorPlatform() { return {{"operatorPlatform", {{"baseURL", closedPortURL()}}}}; }

}  // namespace testsupport
