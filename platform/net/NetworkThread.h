#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Error.h"
#include "platform/core/LingerRule.h"
#include "platform/net/Exchange.h"
#include "platform/net/TransferLanes.h"

namespace net {

struct CurlLibrary;

// The one thread on which every transfer runs, over libcurl's multi interface. Its listeners post
// what they hear to whoever waits for it; the thread itself never waits for anybody. It opens
// libcurl as it starts (see CurlLibrary); without it, every transfer ends with an error saying so.
class NetworkThread {
public:
    // Opens libcurl for the thread, as CurlLibrary::shared does; nothing, with the reason, when it
    // cannot.
    using CurlOpener = const CurlLibrary* (*)(std::string* whyNot);

    // The process's thread, made on first use.
    static NetworkThread& shared();
    // How the process's thread opens libcurl, when called before that thread is made: tests give it
    // libcurl with calls of their own in between, to stop the thread at a chosen point.
    static void openSharedWith(CurlOpener openCurl);

    NetworkThread();
    explicit NetworkThread(CurlOpener openCurl);
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    // Safe from any thread. Answers the transfer's id. A lane, when not 0, names a group of
    // transfers (a queue's, numbered by its owner), which start by TransferLanes' rules: one of them
    // that ends well starts the lane's reserved transfer at once, here on the network thread. One
    // that ends badly holds the lane: nothing of it starts, reserved or not, until the owner has
    // heard of that end on the main loop and decided what to do (the lane is let go by a task
    // handed over right after the end's). That holds for a start the thread had not yet taken in
    // when it read the failure, and for a good end it read together with the failure, before it.
    //
    // A start in a held lane waits there until the owner lets the lane go. A caller that holds up
    // the main loop until the end (so that the lane would never be let go) cannot wait: `cancel`
    // ends the start at once, unsent, with the cancellation error, for an owner that will cancel it
    // on hearing of the failure; `go` starts it at once, for an owner that will not.
    using InHeldLane = TransferLanes::InHeldLane;
    std::uint64_t start(Exchange exchange, std::shared_ptr<TransferListener> listener, std::uint64_t lane = 0,
                        InHeldLane inHeldLane = InHeldLane::wait);
    // A caller that comes to hold up the main loop until the end of a transfer it started to wait
    // in a held lane: should the start still wait there, or not yet be taken in, it is refused or
    // goes at once as `inHeldLane` says. Safe from any thread.
    void cannotWait(std::uint64_t id, InHeldLane inHeldLane);
    // Holds a transfer back until a transfer of `lane` ends well, then starts it in the lane; the
    // first reserved goes first. Only an end taken in after the reservation starts it: the caller,
    // who may have heard of an earlier end already, counted that one's place when it reserved.
    // Safe from any thread. Answers the transfer's id.
    std::uint64_t reserve(Exchange exchange, std::shared_ptr<TransferListener> listener, std::uint64_t lane);
    // Takes every transfer still reserved in `lane` back in one step, so that none of them starts,
    // and answers their ids; those not among them have started. Safe from any thread.
    std::vector<std::uint64_t> withdrawLane(std::uint64_t lane);
    // Stops the transfer, or drops it when reserved; once this returns its listener hears nothing
    // more. Safe from any thread but the network thread's listeners.
    void cancel(std::uint64_t id);

    // How listeners hand what they heard to the main loop, in the order given. On the network thread
    // tasks are gathered and posted together once a transfer ends, or at the latest `kHandOverSeconds`
    // after the first of them: a reply's head, body and end then wake the main thread once, and a long
    // download's progress wakes it at most that often. Elsewhere the task is posted at once.
    static void postToMain(std::function<void()> task);
    static constexpr double kHandOverSeconds = 0.01;

private:
    void run();
    // Starts a transfer the thread has taken in.
    void launch(std::unique_ptr<Transfer> transfer);
    // Starts the reserved transfers of the places that good ends freed, only once every end read
    // with them is in, so that a failure read in the same pass holds its lane first, whichever of
    // the ends libcurl gave first. Answers whether it started any.
    bool startReservedInFreedPlaces();
    // A transfer of `lane` ended badly: holds the lane until the main loop has handled that end.
    void holdLane(std::uint64_t lane);
    // On the main loop, after the end that held the lane.
    void letGoOfLane(std::uint64_t lane);
    // Wakes the thread when it sleeps in its poll; a thread awake looks at its work before sleeping.
    // Called with `mutex_` held.
    void wakeIfSleeping();
    // Answers false, and stays awake, when work came in since the last look.
    bool beginSleep();
    void endSleep();
    // Spins a moment for new work after handing replies over: the main thread often answers a reply
    // with the next request, and a sleeping thread would take longer to wake than that.
    void lingerForWork() const;
    // While transfers wait for their replies (`awaitsReplies`), polls their sockets for a moment
    // before sleeping on them: a near server answers sooner than a sleeping thread wakes. It stops
    // while such spins keep missing (see `socketLinger_`). Answers whether a socket or new work came.
    bool spinOnSockets();
    // Tells `socketLinger_` whether the last spin, or the last sleep that stood in for one, was
    // followed soon enough by a transfer's end: its reply.
    void judgeSocketWaits();
    // Whether transfers are under way and none has its reply's head: once a body streams in,
    // sleeping lets more of it gather, and reading it in fewer, larger pieces is faster than
    // catching each piece as it comes.
    bool awaitsReplies() const;
    // Runs what libcurl can do now and takes in the hops that ended.
    void perform();
    // Waits in libcurl's poll (or, without it, for new work) until woken or a transfer is due.
    void sleepUntilWoken();
    void gatherForMain(std::function<void()> task);
    // Answers whether anything was handed over.
    bool handOverToMain();
    bool beginHop(Transfer& transfer);
    void endHop(Transfer& transfer);
    void* takeEasyHandle();
    void keepEasyHandle(void* easy);
    void hopDone(Transfer& transfer, int curlCode);
    void end(std::uint64_t id, const std::optional<core::Error>& error);
    void expireIdleTransfers();
    int pollMilliseconds() const;

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* context);
    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* context);
    static int onProgress(void* context, std::int64_t downTotal, std::int64_t downNow, std::int64_t upTotal, std::int64_t upNow);

    const CurlOpener openCurl_;
    // Set by the thread as it starts, before it first sleeps; read elsewhere only while it sleeps.
    const CurlLibrary* curl_ = nullptr;
    void* multi_ = nullptr;
    std::string curlProblem_;

    std::mutex mutex_;
    std::condition_variable cancelled_;
    // Wakes the thread when it has no libcurl to poll.
    std::condition_variable workArrived_;
    std::vector<std::unique_ptr<Transfer>> starting_;
    // The transfers of lanes that wait to start, and when each may.
    TransferLanes lanes_;
    std::vector<std::uint64_t> cancelling_;
    std::uint64_t nextId_ = 1;
    std::uint64_t cancelRound_ = 0;
    std::uint64_t cancelRoundDone_ = 0;
    bool stopping_ = false;
    // The thread sleeps in its poll (or is about to); only then does new work need a wake-up.
    bool sleeping_ = false;
    // Set with new work (under `mutex_`), read without the lock while the thread lingers.
    std::atomic<bool> workPending_{false};

    // Network thread only.
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
    std::vector<std::function<void()>> toMain_;
    // Whether the thread spins on its sockets before it sleeps on them.
    core::LingerRule socketLinger_;
    // When a transfer last ended, which is when its reply came.
    double lastReplyAt_ = 0;
    // When the last sleep on the sockets that stood in for a spin began, until judged.
    std::optional<double> unjudgedSleep_;
    double toMainSince_ = 0;
    // Transfers ended since the last hand-over; each was a post the main loop was told to expect.
    std::size_t endedSinceHandOver_ = 0;
    // Handles of ended hops, reset, for the next ones: making a handle costs more than a small reply.
    std::vector<void*> idleEasy_;
    std::thread thread_;
};

}  // namespace net
