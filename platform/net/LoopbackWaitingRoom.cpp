#include "platform/net/LoopbackWaitingRoom.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "platform/core/Text.h"
#include "platform/core/Value.h"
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

// Answers at once with a refusal small enough for any socket's buffer: nothing waits for the client
// to take it.
void refuse(const LoopbackConnection& connection, const std::string& status, std::string_view why) {
    const std::string body = core::Value{{"error", why}}.dump();
    const std::string answer = "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    [[maybe_unused]] const auto sent =
        ::send(connection.socket(), answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Ends an answer its client does not take: shutting the connection down wakes the thread waiting to
// write more, and closing it then resets it, so the client learns at once and the system drops
// what it held to send instead of trying for minutes to deliver it.
void endAnswer(int socket) {
    const linger reset{.l_onoff = 1, .l_linger = 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::shutdown(socket, SHUT_RDWR);
}

// Whether a head, up to where it ends (before its last line break), has more than `most` fields:
// one after each line break. Counting stops there, so any head costs a search of its bytes only.
bool moreFieldsThan(std::string_view head, std::size_t most) {
    std::size_t fields = 0;
    for (std::size_t at = head.find("\r\n"); at != std::string_view::npos; at = head.find("\r\n", at + 2)) {
        if (++fields > most) return true;
    }
    return false;
}

// Where the first line feed at or after `from` that no carriage return comes before is; npos for none.
std::size_t firstBareLineFeed(std::string_view text, std::size_t from) {
    for (std::size_t at = text.find('\n', from); at != std::string_view::npos; at = text.find('\n', at + 1)) {
        if (at == 0 || text[at - 1] != '\r') return at;
    }
    return std::string_view::npos;
}

// The request's method, path and fields, read from its head (which ends at `headEnd`) as the
// server reads them.
httplib::Request parseHead(std::string_view received, std::size_t headEnd) {
    httplib::Request head;
    const std::size_t lineEnd = received.find("\r\n");
    const std::string_view line = received.substr(0, lineEnd);
    const std::size_t methodEnd = line.find(' ');
    head.method = std::string(line.substr(0, methodEnd));
    if (methodEnd != std::string_view::npos) {
        const std::string_view target = line.substr(methodEnd + 1, line.find(' ', methodEnd + 1) - (methodEnd + 1));
        head.path = httplib::detail::decode_url(std::string(target.substr(0, target.find('?'))), false);
    }
    HttpHeaders fields;
    for (std::size_t start = lineEnd + 2; start < headEnd + 2;) {
        const std::size_t end = received.find("\r\n", start);
        fields.addLine(received.substr(start, end - start));
        start = end + 2;
    }
    for (const auto& [name, value] : fields.entries()) head.headers.emplace(name, value);
    return head;
}

}  // namespace

LoopbackConnection::~LoopbackConnection() {
    if (socket_ < 0) return;
    // A process the app starts meanwhile (the web engine's) may hold the socket too: shutting it
    // down ends the connection for the client, whoever else holds it.
    ::shutdown(socket_, SHUT_RDWR);
    ::close(socket_);
}

LoopbackWaitingRoom::LoopbackWaitingRoom(std::size_t threads, Clock::duration requestDeadline,
                                         AnsweredFromHead answeredFromHead, Serve serve)
    : requestDeadline_(requestDeadline),
      threadCount_(threads),
      maxQueued_(threads * kQueuedPerThread),
      answeredFromHead_(std::move(answeredFromHead)),
      serve_(std::move(serve)),
      wake_(threads > 0 ? ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1) {
    if (!started()) {
        stopping_ = true;
        return;
    }
    watcher_ = std::thread([this] { watch(); });
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

LoopbackWaitingRoom::~LoopbackWaitingRoom() {
    stop();
    if (started()) ::close(wake_);
}

bool LoopbackWaitingRoom::closeOldestWaiting() {
    std::unique_lock lock(mutex_);
    if (stopping_ || (guestsHeld_ == 0 && entering_.empty())) return false;
    closeAsked_ = true;
    wakeUp(wake_);
    roomMade_.wait(lock, [this] { return stopping_ || !closeAsked_; });
    return closed_ && !stopping_;
}

bool LoopbackWaitingRoom::waitForClient(int socket, bool clientTookSome, Clock::duration timeout) {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) return false;
        waiters_.push_back({socket, clientTookSome, Clock::now()});
        // A request may be waiting already for an answer to end.
        letGo();
    }
    pollfd watched{socket, POLLOUT, 0};
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    int ready;
    do {
        ready = ::poll(&watched, 1, static_cast<int>(ms));
    } while (ready < 0 && errno == EINTR);
    const std::lock_guard lock(mutex_);
    const auto waiter = std::ranges::find(waiters_, socket, &Waiter::socket);
    // An answer the room ended stays among the waiters until its thread comes back.
    if (waiter->ended) return false;
    waiters_.erase(waiter);
    if (ready > 0) return true;
    endAnswer(socket);
    return false;
}

bool LoopbackWaitingRoom::full() const {
    // The connection coming in, and the next one the accept loop takes while it comes in.
    return guestsHeld_ + entering_.size() + queue_.size() + serving_ + 2 > kMaxConnections;
}

void LoopbackWaitingRoom::admit(LoopbackConnection connection) {
    {
        std::unique_lock lock(mutex_);
        wakeUp(wake_);
        // The watching thread closes the oldest waiting to make room, but connections may come faster
        // than it turns: the accept loop then waits for it, so that the bound holds at every moment
        // (the next connection it accepts included) and the newest is still taken in. A room whose
        // connections all wait for a thread or are served has none to close: they end by themselves.
        roomMade_.wait(lock, [this] {
            return stopping_ || !full() || (guestsHeld_ == 0 && entering_.empty());
        });
        if (stopping_) return;
        entering_.push_back({std::move(connection), Waiting::ForRequest, Clock::now() + requestDeadline_});
    }
    wakeUp(wake_);
}

void LoopbackWaitingRoom::stop() {
    if (stopping_.exchange(true)) return;
    {
        // No thread waits on its client any longer: an answer waiting for one now, or about to,
        // ends.
        const std::lock_guard lock(mutex_);
        for (const Waiter& waiter : waiters_) endAnswer(waiter.socket);
    }
    wakeUp(wake_);
    watcher_.join();
    {
        // A thread about to wait for a request, or an admission for room, sees the stop, or is
        // waiting already and is woken.
        const std::lock_guard lock(mutex_);
    }
    queued_.notify_all();
    roomMade_.notify_all();
    for (auto& thread : threads_) thread.join();
    const std::lock_guard lock(mutex_);
    entering_.clear();
    queue_.clear();
}

void LoopbackWaitingRoom::comeBack(LoopbackConnection connection) {
    switch (connection.then) {
        case LoopbackConnection::Then::Close:
            return;
        case LoopbackConnection::Then::Keep: {
            // Bytes already here began the next request.
            const bool begun = !connection.received.empty();
            const auto deadline = Clock::now() + (begun ? requestDeadline_ : connection.keptFor);
            entering_.push_back({std::move(connection), begun ? Waiting::ForRequest : Waiting::ForNextRequest, deadline});
            return;
        }
        case LoopbackConnection::Then::Drain: {
            Guest guest{std::move(connection), Waiting::ToClose, {}};
            drain(guest);
            entering_.push_back(std::move(guest));
            return;
        }
    }
}

void LoopbackWaitingRoom::drain(Guest& guest) {
    ::shutdown(guest.connection.socket(), SHUT_WR);
    guest.connection.received.clear();
    guest.waiting = Waiting::ToClose;
    guest.deadline = Clock::now() + kDrainTime;
}

void LoopbackWaitingRoom::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        LoopbackConnection connection = std::move(queue_.front().connection);
        queue_.pop_front();
        ++serving_;
        lock.unlock();
        connection.then = LoopbackConnection::Then::Close;
        serve_(connection);
        lock.lock();
        --serving_;
        // Its answer, if the room ended it, no longer counts among those being freed.
        std::erase_if(waiters_, [&](const Waiter& waiter) { return waiter.socket == connection.socket(); });
        if (stopping_) continue;
        comeBack(std::move(connection));
        roomMade_.notify_all();
        wakeUp(wake_);
    }
}

void LoopbackWaitingRoom::watch() {
    std::vector<pollfd> watched;
    std::vector<Guest> entering;
    while (!stopping_) {
        {
            const std::lock_guard lock(mutex_);
            entering.swap(entering_);
            // Still held while this thread takes them in.
            guestsHeld_ += entering.size();
        }
        for (auto& guest : entering) {
            // A kept connection may bring the next request whole already.
            if (guest.connection.received.empty() || settle(guest)) guests_.push_back(std::move(guest));
        }
        entering.clear();
        auto nearest = Clock::time_point::max();
        {
            const std::lock_guard lock(mutex_);
            guestsHeld_ = guests_.size();
            nearest = std::min(refuseOverdue(), letGo());
            makeRoom();
        }
        roomMade_.notify_all();

        watched.assign(1, pollfd{wake_, POLLIN, 0});
        for (const auto& guest : guests_) {
            watched.push_back({guest.connection.socket(), POLLIN, 0});
            nearest = std::min(nearest, guest.deadline);
        }
        int timeout = -1;
        if (nearest != Clock::time_point::max()) {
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
        {
            const std::lock_guard lock(mutex_);
            guestsHeld_ = guests_.size();
        }
        roomMade_.notify_all();
    }
    guests_.clear();
}

LoopbackWaitingRoom::Clock::time_point LoopbackWaitingRoom::refuseOverdue() {
    const auto now = Clock::now();
    while (!queue_.empty() && queue_.front().since + kQueueDeadline <= now) {
        refuseQueued(std::move(queue_.front()));
        queue_.pop_front();
    }
    return queue_.empty() ? Clock::time_point::max() : queue_.front().since + kQueueDeadline;
}

LoopbackWaitingRoom::Clock::time_point LoopbackWaitingRoom::letGo() {
    const auto now = Clock::now();
    // Threads that are free, or being freed, take the oldest requests; each of the others that has
    // waited kLetGoAfter has an answer ended for it, while one may be.
    const auto freeing = static_cast<std::size_t>(std::ranges::count_if(waiters_, &Waiter::ended)) + threadCount_ - serving_;
    const auto due = static_cast<std::size_t>(
        std::ranges::partition_point(queue_, [&](const Queued& queued) { return queued.since + kLetGoAfter <= now; }) -
        queue_.begin());
    auto wake = due < queue_.size() ? queue_[due].since + kLetGoAfter : Clock::time_point::max();
    for (std::size_t needed = due > freeing ? due - freeing : 0; needed > 0; --needed) {
        // Of those not ended yet, one whose client has taken nothing since its socket filled, else
        // the one waiting longest, once its client has taken nothing for kIdleReader.
        const auto least = std::ranges::min_element(waiters_, {}, [](const Waiter& waiter) {
            return std::tuple(waiter.ended, waiter.clientTookSome, waiter.since);
        });
        if (least == waiters_.end() || least->ended) break;
        if (least->clientTookSome && least->since + kIdleReader > now) {
            wake = std::min(wake, least->since + kIdleReader);
            break;
        }
        least->ended = true;
        endAnswer(least->socket);
    }
    return wake;
}

void LoopbackWaitingRoom::makeRoom() {
    // Room for the next connection to come in (see admit).
    for (; guestsHeld_ > 0 && full(); --guestsHeld_) guests_.pop_front();
    if (!closeAsked_) return;
    // For the accept loop, only a connection that has had the time to send its request.
    closed_ = guestsHeld_ > 0 && guests_.front().since + kFreshRequestTime <= Clock::now();
    if (closed_) {
        guests_.pop_front();
        --guestsHeld_;
    }
    closeAsked_ = false;
}

void LoopbackWaitingRoom::refuseQueued(Queued queued) {
    Guest refused{std::move(queued.connection), Waiting::ToClose, {}};
    refuse(refused.connection, "503 Service Unavailable", "the server is busy");
    drain(refused);
    // In at the next turn: the guests may be walked through now.
    entering_.push_back(std::move(refused));
    wakeUp(wake_);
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
    switch (arrival(guest)) {
        case Arrival::Partial:
            return true;
        case Arrival::HeadTooLarge:
            refuse(guest.connection, "431 Request Header Fields Too Large",
                   "the head is larger, or has more fields, than this server takes");
            drain(guest);
            return true;
        case Arrival::BareLineFeed:
            refuse(guest.connection, "400 Bad Request", "the head's lines must end in CR LF");
            drain(guest);
            return true;
        case Arrival::Whole:
            break;
    }
    guest.connection.readBy = guest.deadline;
    {
        const std::lock_guard lock(mutex_);
        if (queue_.size() >= maxQueued_) {
            refuseQueued(std::move(queue_.front()));
            queue_.pop_front();
        }
        queue_.push_back({std::move(guest.connection), Clock::now()});
    }
    queued_.notify_one();
    return false;
}

LoopbackWaitingRoom::Arrival LoopbackWaitingRoom::arrival(Guest& guest) const {
    const std::string_view received = guest.connection.received;
    if (!guest.wholeAt) {
        // Only what came since the last search is new, and the head's end may have begun in the
        // last three bytes searched.
        constexpr std::string_view headEndMark = "\r\n\r\n";
        const std::size_t from = guest.searched - std::min(guest.searched, headEndMark.size() - 1);
        const std::size_t headEnd = received.find(headEndMark, from);
        const std::size_t bareLineFeed = firstBareLineFeed(received, guest.searched);
        guest.searched = received.size();
        if (bareLineFeed < headEnd) return Arrival::BareLineFeed;
        if (headEnd == std::string_view::npos) return received.size() > kLargestHead ? Arrival::HeadTooLarge : Arrival::Partial;
        if (headEnd > kLargestHead || moreFieldsThan(received.substr(0, headEnd), kMostFields)) {
            return Arrival::HeadTooLarge;
        }
        guest.wholeAt = headEnd + headEndMark.size() + bodyGathered(parseHead(received, headEnd));
    }
    return received.size() >= *guest.wholeAt ? Arrival::Whole : Arrival::Partial;
}

std::size_t LoopbackWaitingRoom::bodyGathered(const httplib::Request& head) const {
    // Refused without its body, or the client sends its body only once the server asks for it,
    // which the request's thread does.
    if (answeredFromHead_(head) || core::equalsIgnoringAsciiCase(head.get_header_value("Expect"), "100-continue")) {
        return 0;
    }
    return std::min<std::uint64_t>(head.get_header_value<std::uint64_t>("Content-Length"), kGatheredBody);
}

}  // namespace net
