#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace testsupport {

// A TCP socket bound to a free port of 127.0.0.1 and not listening yet, closed when the object goes;
// its port is 0 when none could be had.
class LoopbackSocket {
public:
    LoopbackSocket() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~LoopbackSocket() {
        if (socket_ >= 0) ::close(socket_);
    }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    int socket() const { return socket_; }
    int port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

// A port of 127.0.0.1 bound and never listened on, held for as long as this object lives: a
// connection to it is refused at once, and no other program or test can take it meanwhile.
class ClosedPort {
public:
    int port() const { return bound_.port(); }
    // "http://127.0.0.1:<port>" followed by `pathAndQuery`.
    std::string url(std::string_view pathAndQuery = "") const {
        return "http://127.0.0.1:" + std::to_string(bound_.port()) + std::string(pathAndQuery);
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
