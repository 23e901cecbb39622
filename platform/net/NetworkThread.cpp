#include "platform/net/NetworkThread.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/net/CookieStore.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/NetworkError.h"
#include "platform/net/Transfer.h"

namespace net {
namespace {

constexpr int kMaxRedirects = 10;
// Enough for the transfers a screen runs at once.
constexpr std::size_t kMaxIdleEasyHandles = 8;
// How long the thread spins for new work after a hand-over before it sleeps: longer than the main
// thread usually takes to wake and answer a reply, short enough that the spinning costs little.
constexpr double kLingerSeconds = 0.0002;

double steadyNow() { return core::RealClock().now(); }

CURLM* asMulti(void* multi) { return static_cast<CURLM*>(multi); }

// The thread whose listeners are running; set on network threads only.
thread_local NetworkThread* listenersThread = nullptr;

NetworkThread::CurlOpener sharedCurlOpener = &CurlLibrary::shared;

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

NetworkThread& NetworkThread::shared() {
    // The main loop and the cookie store are reached from this thread: make them first, so that they
    // outlive it when the process ends.
    core::RunLoop::main();
    CookieStore::shared();
    static NetworkThread thread(sharedCurlOpener);
    return thread;
}

void NetworkThread::openSharedWith(CurlOpener openCurl) { sharedCurlOpener = openCurl; }

NetworkThread::NetworkThread() : NetworkThread(&CurlLibrary::shared) {}

NetworkThread::NetworkThread(CurlOpener openCurl) : openCurl_(openCurl), thread_([this] { run(); }) {}

NetworkThread::~NetworkThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wakeIfSleeping();
    }
    thread_.join();
    for (auto& [id, transfer] : transfers_) endHop(*transfer);
    // Nothing more comes from transfers that never ran or never ended.
    for (std::size_t i = 0; i < starting_.size() + lanes_.parkedCount() + transfers_.size() + endedSinceHandOver_; ++i) {
        core::RunLoop::main().postWillNotCome();
    }
    transfers_.clear();
    if (multi_ == nullptr) return;
    for (void* easy : idleEasy_) curl_->easy_cleanup(easy);
    curl_->multi_cleanup(asMulti(multi_));
}

std::uint64_t NetworkThread::start(Exchange exchange, std::shared_ptr<TransferListener> listener, std::uint64_t lane,
                                   InHeldLane inHeldLane) {
    auto transfer = std::make_unique<Transfer>();
    transfer->exchange = std::move(exchange);
    transfer->listener = HeldListener(std::move(listener));
    transfer->lane = lane;
    transfer->inHeldLane = inHeldLane;
    std::lock_guard lock(mutex_);
    const std::uint64_t id = nextId_++;
    transfer->id = id;
    core::RunLoop::main().postIsComing();
    starting_.push_back(std::move(transfer));
    wakeIfSleeping();
    return id;
}

void NetworkThread::cannotWait(std::uint64_t id, InHeldLane inHeldLane) {
    std::lock_guard lock(mutex_);
    // Taken in under this lock: one not yet taken in is admitted by what it says now.
    const auto starting = std::find_if(starting_.begin(), starting_.end(), [&](const auto& t) { return t->id == id; });
    if (starting != starting_.end()) {
        (*starting)->inHeldLane = inHeldLane;
        return;
    }
    std::unique_ptr<Transfer> parked = lanes_.unpark(id);
    if (!parked) return;
    parked->inHeldLane = inHeldLane;
    starting_.push_back(std::move(parked));
    wakeIfSleeping();
}

std::uint64_t NetworkThread::reserve(Exchange exchange, std::shared_ptr<TransferListener> listener, std::uint64_t lane) {
    auto transfer = std::make_unique<Transfer>();
    transfer->exchange = std::move(exchange);
    transfer->listener = HeldListener(std::move(listener));
    transfer->lane = lane;
    std::lock_guard lock(mutex_);
    const std::uint64_t id = nextId_++;
    transfer->id = id;
    lanes_.reserve(std::move(transfer));
    return id;
}

std::vector<std::uint64_t> NetworkThread::withdrawLane(std::uint64_t lane) {
    std::vector<std::uint64_t> ids;
    std::lock_guard lock(mutex_);
    for (const auto& transfer : lanes_.withdraw(lane)) ids.push_back(transfer->id);
    return ids;
}

void NetworkThread::cancel(std::uint64_t id) {
    std::unique_lock lock(mutex_);
    const TransferLanes::Dropped dropped = lanes_.drop(id);
    // A reserved transfer was never a post the main loop was told to expect.
    if (dropped == TransferLanes::Dropped::reserved) return;
    if (dropped == TransferLanes::Dropped::parked || std::erase_if(starting_, [&](const auto& t) { return t->id == id; }) > 0) {
        core::RunLoop::main().postWillNotCome();
        return;
    }
    cancelling_.push_back(id);
    const std::uint64_t round = ++cancelRound_;
    wakeIfSleeping();
    if (std::this_thread::get_id() == thread_.get_id()) return;
    cancelled_.wait(lock, [&] { return cancelRoundDone_ >= round || stopping_; });
}

void NetworkThread::wakeIfSleeping() {
    workPending_.store(true, std::memory_order_release);
    if (!sleeping_) return;
    // Once per sleep: the wake-up stays pending in curl until the poll sees it.
    sleeping_ = false;
    if (multi_ != nullptr) {
        curl_->multi_wakeup(asMulti(multi_));
    } else {
        workArrived_.notify_one();
    }
}

bool NetworkThread::beginSleep() {
    std::lock_guard lock(mutex_);
    if (stopping_ || !starting_.empty() || !cancelling_.empty()) return false;
    sleeping_ = true;
    return true;
}

void NetworkThread::endSleep() {
    std::lock_guard lock(mutex_);
    sleeping_ = false;
}

void NetworkThread::lingerForWork() const {
    core::spinUntil([this] { return workPending_.load(std::memory_order_acquire); }, steadyNow() + kLingerSeconds);
}

void NetworkThread::postToMain(std::function<void()> task) {
    if (listenersThread != nullptr) {
        listenersThread->gatherForMain(std::move(task));
    } else {
        core::RunLoop::main().post(std::move(task));
    }
}

void NetworkThread::gatherForMain(std::function<void()> task) {
    if (toMain_.empty()) toMainSince_ = steadyNow();
    toMain_.push_back(std::move(task));
}

bool NetworkThread::handOverToMain() {
    const bool due = endedSinceHandOver_ > 0 || (!toMain_.empty() && steadyNow() - toMainSince_ >= kHandOverSeconds);
    if (!due) return false;
    const bool handing = !toMain_.empty();
    if (handing) {
        core::RunLoop::main().post([tasks = std::move(toMain_)] {
            for (const auto& task : tasks) task();
        });
        toMain_.clear();
    }
    // Only now: the main loop lingers for what ended transfers hand over until it is there.
    for (; endedSinceHandOver_ > 0; --endedSinceHandOver_) {
        if (handing) {
            core::RunLoop::main().postCame();
        } else {
            core::RunLoop::main().postWillNotCome();
        }
    }
    return handing;
}

void NetworkThread::run() {
    listenersThread = this;
    curl_ = openCurl_(&curlProblem_);
    if (curl_ != nullptr) multi_ = curl_->multi_init();
    if (multi_ == nullptr && curlProblem_.empty()) curlProblem_ = "libcurl could not start";
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> starting;
        std::vector<std::unique_ptr<Transfer>> refused;
        std::vector<std::uint64_t> cancelling;
        std::uint64_t round = 0;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            workPending_.store(false, std::memory_order_relaxed);
            // Admitted here, under the lock that holds lanes, as the thread takes the starts in: a
            // start that came in before a failure of its lane was read must not go out after it.
            for (auto& transfer : std::exchange(starting_, {})) {
                auto admitted = lanes_.admit(std::move(transfer));
                switch (admitted.admission) {
                    case TransferLanes::Admission::launch: starting.push_back(std::move(admitted.transfer)); break;
                    case TransferLanes::Admission::park: break;
                    case TransferLanes::Admission::refuse: refused.push_back(std::move(admitted.transfer)); break;
                }
            }
            cancelling.swap(cancelling_);
            round = cancelRound_;
        }
        for (const std::uint64_t id : cancelling) {
            const auto found = transfers_.find(id);
            if (found == transfers_.end()) continue;
            endHop(*found->second);
            transfers_.erase(found);
            core::RunLoop::main().postWillNotCome();
        }
        {
            std::lock_guard lock(mutex_);
            cancelRoundDone_ = round;
        }
        cancelled_.notify_all();

        for (const auto& transfer : refused) {
            transfer->listener->transferEnded(cancelledError());
            core::RunLoop::main().postWillNotCome();
        }
        for (auto& transfer : starting) launch(std::move(transfer));

        if (multi_ != nullptr) perform();
        expireIdleTransfers();
        // A reserved transfer that an end started goes out before the hand-over wakes the main
        // thread, as waking it takes longer than sending a request. The first call sends it on a
        // kept connection, or connects; a near server has then usually accepted by the second,
        // which sends it. Further off, the second finds the connection still opening, at the cost
        // of a look at its socket. (Only libcurl's transfers end well.)
        if (startReservedInFreedPlaces()) {
            perform();
            perform();
            startReservedInFreedPlaces();
        }
        if (handOverToMain() && transfers_.empty()) lingerForWork();
        const bool awaitingReplies = awaitsReplies();
        if (awaitingReplies && spinOnSockets()) continue;
        const bool sleepInsteadOfSpin = awaitingReplies && !socketLinger_.spinsNext();
        if (!beginSleep()) continue;
        const double sleptAt = steadyNow();
        sleepUntilWoken();
        endSleep();
        if (sleepInsteadOfSpin) unjudgedSleep_ = sleptAt;
    }
    std::lock_guard lock(mutex_);
    cancelled_.notify_all();
}

void NetworkThread::launch(std::unique_ptr<Transfer> transfer) {
    Transfer& started = *transfer;
    const std::uint64_t id = started.id;
    transfers_.emplace(id, std::move(transfer));
    started.startedAt = started.lastActivity = steadyNow();
    if (multi_ == nullptr) {
        end(id, networkError(NetworkErrorCode::connectionFailure, "No network library: " + curlProblem_));
    } else if (!beginHop(started)) {
        end(id, networkError(NetworkErrorCode::invalidRequest, "The request could not be set up"));
    }
}

bool NetworkThread::startReservedInFreedPlaces() {
    bool started = false;
    // One at a time, outside the lock: a launch that fails at once holds its lane for the next.
    for (;;) {
        std::unique_ptr<Transfer> next;
        {
            std::lock_guard lock(mutex_);
            next = lanes_.nextForFreedPlace();
            if (!next) return started;
            core::RunLoop::main().postIsComing();
        }
        launch(std::move(next));
        started = true;
    }
}

bool NetworkThread::awaitsReplies() const {
    return !transfers_.empty() && std::none_of(transfers_.begin(), transfers_.end(), [](const auto& entry) {
               return entry.second->headComplete;
           });
}

void NetworkThread::judgeSocketWaits() {
    socketLinger_.judgeSpin(lastReplyAt_);
    if (!unjudgedSleep_) return;
    socketLinger_.slept(*unjudgedSleep_, lastReplyAt_);
    unjudgedSleep_.reset();
}

bool NetworkThread::spinOnSockets() {
    if (multi_ == nullptr) return false;
    judgeSocketWaits();
    if (!socketLinger_.spinsNext()) return false;
    // libcurl has something to do at once (a timer due): it does not wait for the sockets.
    if (pollMilliseconds() == 0) return false;
    const double start = steadyNow();
    int ready = 0;
    const bool ended = core::spinUntil(
        [&] {
            curl_->multi_poll(asMulti(multi_), nullptr, 0, 0, &ready);
            return ready > 0 || workPending_.load(std::memory_order_acquire);
        },
        start + core::LingerRule::kSpinSeconds);
    // New work ends the spin too, but only a reply pays for it: whether the socket brought one is
    // known once libcurl has read it.
    socketLinger_.spun(start, ready > 0);
    return ended;
}

void NetworkThread::perform() {
    int running = 0;
    curl_->multi_perform(asMulti(multi_), &running);
    int queued = 0;
    while (CURLMsg* message = curl_->multi_info_read(asMulti(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        if (transfer != nullptr) hopDone(*transfer, message->data.result);
    }
}

void NetworkThread::sleepUntilWoken() {
    if (multi_ != nullptr) {
        curl_->multi_poll(asMulti(multi_), nullptr, 0, pollMilliseconds(), nullptr);
        return;
    }
    // Without libcurl the thread only ends the transfers that come in.
    std::unique_lock lock(mutex_);
    workArrived_.wait(lock, [this] { return !sleeping_; });
}

bool NetworkThread::beginHop(Transfer& t) {
    t.status = 0;
    t.headers = HttpHeaders();
    t.headComplete = false;
    t.redirectTo.reset();
    t.lastDown = t.lastUp = 0;

    CURL* easy = takeEasyHandle();
    if (easy == nullptr) return false;
    t.easy = easy;
    const Exchange& x = t.exchange;
    curl_->easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_->easy_setopt(easy, CURLOPT_URL, x.url.text().c_str());
    curl_->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (x.receiveBufferBytes) curl_->easy_setopt(easy, CURLOPT_BUFFERSIZE, *x.receiveBufferBytes);
    curl_->easy_setopt(easy, CURLOPT_HEADERFUNCTION, &NetworkThread::onHeader);
    curl_->easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &NetworkThread::onWrite);
    curl_->easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &NetworkThread::onProgress);
    curl_->easy_setopt(easy, CURLOPT_XFERINFODATA, &t);

    const bool sendsBody = x.method != "GET" && x.method != "HEAD";
    if (x.method == "GET") {
        curl_->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (x.method == "HEAD") {
        curl_->easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        // Always a body (possibly empty), so that the request carries its length.
        curl_->easy_setopt(easy, CURLOPT_POSTFIELDS, x.body.empty() ? "" : reinterpret_cast<const char*>(x.body.data()));
        curl_->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(x.body.size()));
        if (x.method != "POST") curl_->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, x.method.c_str());
    }

    curl_slist* list = nullptr;
    for (const auto& [name, value] : x.headers.entries()) {
        list = curl_->slist_append(list, (name + ": " + value).c_str());
    }
    // No waiting for "100 Continue" before a body, and no body type the caller did not give.
    list = curl_->slist_append(list, "Expect:");
    if (sendsBody && !x.headers.contains("Content-Type")) list = curl_->slist_append(list, "Content-Type:");
    if (!x.headers.contains("Cookie")) {
        const auto cookies = x.cookies ? CookieStore::matching(*x.cookies, x.url) : CookieStore::shared().cookiesForUrl(x.url);
        if (const auto header = CookieStore::cookieHeader(cookies)) list = curl_->slist_append(list, ("Cookie: " + *header).c_str());
    }
    t.headerList = list;
    curl_->easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    return curl_->multi_add_handle(asMulti(multi_), easy) == CURLM_OK;
}

void NetworkThread::endHop(Transfer& t) {
    if (t.easy != nullptr) {
        curl_->multi_remove_handle(asMulti(multi_), t.easy);
        keepEasyHandle(t.easy);
        t.easy = nullptr;
    }
    if (t.headerList != nullptr) curl_->slist_free_all(t.headerList);
    t.headerList = nullptr;
}

void* NetworkThread::takeEasyHandle() {
    if (idleEasy_.empty()) return curl_->easy_init();
    CURL* easy = idleEasy_.back();
    idleEasy_.pop_back();
    return easy;
}

void NetworkThread::keepEasyHandle(void* easy) {
    if (idleEasy_.size() >= kMaxIdleEasyHandles) {
        curl_->easy_cleanup(easy);
        return;
    }
    // Back to every default, so that nothing of the last hop reaches the next.
    curl_->easy_reset(easy);
    idleEasy_.push_back(easy);
}

void NetworkThread::hopDone(Transfer& t, int curlCode) {
    endHop(t);
    const auto code = static_cast<CURLcode>(curlCode);
    if (code == CURLE_OK && t.redirectTo) {
        if (++t.redirects > kMaxRedirects) {
            end(t.id, networkError(NetworkErrorCode::tooManyRedirects, "Too many redirects"));
            return;
        }
        Exchange& x = t.exchange;
        // As browsers do: 303, and 301/302 after a POST, fetch the new place with GET.
        if ((t.status == 303 && x.method != "HEAD") || ((t.status == 301 || t.status == 302) && x.method == "POST")) {
            x.method = "GET";
            x.body.clear();
            x.headers.remove("Content-Type");
            x.headers.remove("Content-Length");
        }
        // A cookie header the caller wrote was meant for the first host only.
        if (t.redirectTo->host() != x.url.host()) x.headers.remove("Cookie");
        x.url = *t.redirectTo;
        t.lastActivity = steadyNow();
        if (!beginHop(t)) end(t.id, networkError(NetworkErrorCode::invalidRequest, "The redirect could not be followed"));
        return;
    }
    if (code == CURLE_OK) {
        end(t.id, std::nullopt);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        end(t.id, networkError(NetworkErrorCode::timedOut, "The request timed out"));
    } else if (t.refused) {
        end(t.id, networkError(NetworkErrorCode::fileFailure, "The received data could not be kept"));
    } else {
        end(t.id, networkError(NetworkErrorCode::connectionFailure, curl_->easy_strerror(code)));
    }
}

void NetworkThread::end(std::uint64_t id, const std::optional<core::Error>& error) {
    const auto found = transfers_.find(id);
    if (found == transfers_.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    transfers_.erase(found);
    endHop(*transfer);
    // A transfer of no lane frees nothing and holds nothing: no lock to take for it. The place one of
    // a lane may free is only for reservations made before its listener hears of the end, which may
    // tell the lane's owner at once (a synchronous start's caller): the owner counts the place as
    // free from then on.
    std::optional<std::uint64_t> reservedBefore;
    if (transfer->lane != 0) {
        std::lock_guard lock(mutex_);
        reservedBefore = lanes_.reservationsMade();
    }
    const bool endedWell = transfer->listener->transferEnded(error);
    ++endedSinceHandOver_;
    lastReplyAt_ = steadyNow();
    if (!reservedBefore) return;
    // The place this one leaves goes to its lane's next once the ends read with this one are in
    // (see `startReservedInFreedPlaces`); a failure leaves it to the lane's owner, which may cancel
    // the rest.
    if (endedWell) {
        std::lock_guard lock(mutex_);
        lanes_.freePlace(transfer->lane, *reservedBefore);
    } else {
        holdLane(transfer->lane);
    }
}

void NetworkThread::holdLane(std::uint64_t lane) {
    {
        std::lock_guard lock(mutex_);
        if (!lanes_.hold(lane)) return;
    }
    // Handed over after the end the listener just gave, so the owner has acted on it (cancelled
    // what it holds, say) before anything of the lane may start again. The thread is the process's
    // one (`shared`), which outlives the main loop's tasks.
    gatherForMain([this, lane] { letGoOfLane(lane); });
}

void NetworkThread::letGoOfLane(std::uint64_t lane) {
    std::lock_guard lock(mutex_);
    std::vector<std::unique_ptr<Transfer>> parked = lanes_.letGo(lane);
    if (parked.empty()) return;
    for (auto& transfer : parked) starting_.push_back(std::move(transfer));
    wakeIfSleeping();
}

void NetworkThread::expireIdleTransfers() {
    const double now = steadyNow();
    std::vector<std::uint64_t> expired;
    for (const auto& [id, transfer] : transfers_) {
        if (now >= transfer->expiry()) expired.push_back(id);
    }
    for (const std::uint64_t id : expired) end(id, networkError(NetworkErrorCode::timedOut, "The request timed out"));
}

int NetworkThread::pollMilliseconds() const {
    double wait = 1.0;
    const double now = steadyNow();
    for (const auto& [id, transfer] : transfers_) {
        wait = std::min(wait, transfer->expiry() - now);
    }
    if (!toMain_.empty()) wait = std::min(wait, toMainSince_ + kHandOverSeconds - now);
    long curlWait = -1;
    curl_->multi_timeout(asMulti(multi_), &curlWait);
    int ms = static_cast<int>(std::max(0.0, wait) * 1000.0) + 1;
    if (curlWait >= 0) ms = std::min(ms, static_cast<int>(curlWait));
    return ms;
}

std::size_t NetworkThread::onHeader(char* data, std::size_t size, std::size_t count, void* context) {
    auto& t = *static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    t.lastActivity = steadyNow();
    // Read in place: a reply has a few of these lines, and copies of each would cost more than it.
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);

    if (line.starts_with("HTTP/")) {
        t.status = 0;
        t.headers = HttpHeaders();
        t.headComplete = false;
        const std::size_t space = line.find(' ');
        if (space != std::string_view::npos) std::from_chars(line.data() + space + 1, line.data() + line.size(), t.status);
        return bytes;
    }
    if (!line.empty()) {
        t.headers.addLine(line);
        return bytes;
    }
    // The blank line that closes a head. Interim 1xx heads are followed by the real one.
    if (t.status / 100 == 1) return bytes;
    t.headComplete = true;
    const Exchange& x = t.exchange;
    std::vector<Cookie> cookies = CookieStore::cookiesFromHeaders(t.headers, x.url);
    if (!x.cookies) CookieStore::shared().setCookies(cookies);
    if (x.redirects != Redirects::never && isRedirect(t.status)) {
        if (const auto location = t.headers.value("Location")) {
            t.redirectTo = x.url.resolve(*location);
            if (t.redirectTo && t.redirectTo->scheme() != "http" && t.redirectTo->scheme() != "https") t.redirectTo.reset();
            if (t.redirectTo && x.redirects == Redirects::sameOrigin && !t.redirectTo->sameOrigin(x.url)) t.redirectTo.reset();
            if (t.redirectTo) return bytes;
        }
    }
    HttpResponse response;
    response.statusCode = t.status;
    response.url = x.url.text();
    response.headers = t.headers;
    response.cookies = std::move(cookies);
    t.listener->transferResponse(response);
    return bytes;
}

std::size_t NetworkThread::onWrite(char* data, std::size_t size, std::size_t count, void* context) {
    auto& t = *static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    t.lastActivity = steadyNow();
    if (t.redirectTo || !t.headComplete) return bytes;
    if (!t.listener->transferData(reinterpret_cast<const std::uint8_t*>(data), bytes)) {
        t.refused = true;
        return 0;
    }
    return bytes;
}

int NetworkThread::onProgress(void* context, std::int64_t, std::int64_t downNow, std::int64_t, std::int64_t upNow) {
    auto& t = *static_cast<Transfer*>(context);
    if (downNow != t.lastDown || upNow != t.lastUp) {
        t.lastDown = downNow;
        t.lastUp = upNow;
        t.lastActivity = steadyNow();
    }
    return 0;
}

}  // namespace net
