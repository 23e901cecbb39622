#include "platform/net/LoopbackWaitingRoom.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/Text.h"
#include "platform/net/HttpHeaders.h"

namespace net {
namespace {

// How long, and how much, a connection whose body was refused unread is still read from.
constexpr auto kDrainTime = std::chrono::seconds(1);
constexpr std::size_t kDrainedBytes = std::size_t{1} << 20;
// The most read from one connection at a time, so that one fast sender does not hold up the rest.
constexpr std::size_t kReadChunk = 64 << 10;

void wakeUp(int eventFd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(eventFd, &one, sizeof one);
}

void clearWakes(int eventFd) {
    std::uint64_t wakes;
    [[maybe_unused]] const auto read = ::read(eventFd, &wakes, sizeof wakes);
}

enum class Arrival { Partial, Whole, NoRequest };

// Whether `received` holds a request's head and as much of its body as is gathered before it runs.
Arrival arrival(std::string_view received) {
    const std::size_t headEnd = received.find("\r\n\r\n");
    if (headEnd == std::string_view::npos) {
        return received.size() > LoopbackWaitingRoom::kLargestHead ? Arrival::NoRequest : Arrival::Partial;
    }
    if (headEnd > LoopbackWaitingRoom::kLargestHead) return Arrival::NoRequest;
    // The fields, after the request line.
    HttpHeaders headers;
    const std::size_t fieldsStart = received.find("\r\n") + 2;
    for (std::size_t start = fieldsStart; start < headEnd + 2;) {
        const std::size_t end = received.find("\r\n", start);
        headers.addLine(received.substr(start, end - start));
        start = end + 2;
    }
    // Such a client sends its body only once the server asks for it, which the request's thread does.
    const auto expect = headers.value("Expect");
    if (expect && core::equalsIgnoringAsciiCase(*expect, "100-continue")) return Arrival::Whole;
    // The server refuses a body without a length, or with one it cannot take, before reading it.
    const auto announced = static_cast<std::uint64_t>(headers.contentLength().value_or(0));
    const std::size_t bodyHere = received.size() - (headEnd + 4);
    return bodyHere >= std::min<std::uint64_t>(announced, LoopbackWaitingRoom::kGatheredBody) ? Arrival::Whole
                                                                                              : Arrival::Partial;
}

}  // namespace

LoopbackConnection::~LoopbackConnection() {
    if (socket_ < 0) return;
    // A process the app starts meanwhile (the web engine's) may hold the socket too: shutting it
    // down ends the connection for the client, whoever else holds it.
    ::shutdown(socket_, SHUT_RDWR);
    ::close(socket_);
}

LoopbackWaitingRoom::LoopbackWaitingRoom(std::size_t threads, Clock::duration requestDeadline, Serve serve)
    : requestDeadline_(requestDeadline),
      serve_(std::move(serve)),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      threads_(threads),
      watcher_([this] { watch(); }) {}

LoopbackWaitingRoom::~LoopbackWaitingRoom() {
    stop();
    ::close(wake_);
}

void LoopbackWaitingRoom::admit(LoopbackConnection connection) {
    enter({std::move(connection), Waiting::ForRequest, Clock::now() + requestDeadline_});
}

void LoopbackWaitingRoom::keep(LoopbackConnection connection, Clock::duration idle) {
    // Bytes already here began the next request.
    if (!connection.received.empty()) return admit(std::move(connection));
    enter({std::move(connection), Waiting::ForNextRequest, Clock::now() + idle});
}

void LoopbackWaitingRoom::drain(LoopbackConnection connection) {
    ::shutdown(connection.socket(), SHUT_WR);
    connection.received.clear();
    enter({std::move(connection), Waiting::ToClose, Clock::now() + kDrainTime});
}

void LoopbackWaitingRoom::stop() {
    if (stopping_.exchange(true)) return;
    wakeUp(wake_);
    watcher_.join();
    threads_.shutdown();
    const std::lock_guard lock(mutex_);
    entering_.clear();
}

void LoopbackWaitingRoom::enter(Guest guest) {
    if (stopping_) return;
    {
        const std::lock_guard lock(mutex_);
        entering_.push_back(std::move(guest));
    }
    wakeUp(wake_);
}

void LoopbackWaitingRoom::watch() {
    std::vector<pollfd> watched;
    while (!stopping_) {
        {
            const std::lock_guard lock(mutex_);
            for (auto& guest : entering_) {
                // A kept connection may bring the next request whole already.
                if (guest.connection.received.empty() || settle(guest)) guests_.push_back(std::move(guest));
            }
            entering_.clear();
        }
        while (guests_.size() > kMaxWaiting) guests_.pop_front();

        watched.assign(1, pollfd{wake_, POLLIN, 0});
        auto nearest = Clock::time_point::max();
        for (const auto& guest : guests_) {
            watched.push_back({guest.connection.socket(), POLLIN, 0});
            nearest = std::min(nearest, guest.deadline);
        }
        int timeout = -1;
        if (!guests_.empty()) {
            const auto left = std::max(Clock::duration::zero(), nearest - Clock::now());
            timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        }
        if (::poll(watched.data(), watched.size(), timeout) < 0) continue;
        if (watched[0].revents != 0) clearWakes(wake_);

        const auto now = Clock::now();
        std::deque<Guest> staying;
        for (std::size_t i = 0; i < guests_.size(); ++i) {
            Guest& guest = guests_[i];
            if ((watched[i + 1].revents == 0 || take(guest)) && guest.deadline > now) staying.push_back(std::move(guest));
        }
        guests_ = std::move(staying);
    }
    guests_.clear();
}

bool LoopbackWaitingRoom::take(Guest& guest) {
    chunk_.resize(kReadChunk);
    const ssize_t got = ::recv(guest.connection.socket(), chunk_.data(), chunk_.size(), MSG_DONTWAIT);
    if (got == 0) return false;
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    const auto size = static_cast<std::size_t>(got);
    if (guest.waiting == Waiting::ToClose) {
        guest.dropped += size;
        return guest.dropped < kDrainedBytes;
    }
    if (guest.waiting == Waiting::ForNextRequest) {
        guest.waiting = Waiting::ForRequest;
        guest.deadline = Clock::now() + requestDeadline_;
    }
    guest.connection.received.append(chunk_.data(), size);
    return settle(guest);
}

bool LoopbackWaitingRoom::settle(Guest& guest) {
    switch (arrival(guest.connection.received)) {
        case Arrival::Partial:
            return true;
        case Arrival::NoRequest:
            return false;
        case Arrival::Whole:
            break;
    }
    guest.connection.readBy = guest.deadline;
    // The pool's tasks are copied: the connection goes to its thread through a shared hold.
    auto arrived = std::make_shared<LoopbackConnection>(std::move(guest.connection));
    threads_.enqueue([this, arrived] { serve_(std::move(*arrived)); });
    return false;
}

}  // namespace net
