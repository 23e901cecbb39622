#include "tests/support/LoopbackServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/net/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace testsupport {
namespace {

// The library listens with a backlog of 5, so a client opening dozens of connections at once has most
// of them refused, and the kernel tries each again only a second later. The system's cap still applies.
constexpr int kListenBacklog = 1024;


}  // namespace

// A linear search in arrival order that ignores ASCII case, so for a repeated header the first
// value answers.
std::optional<std::string> ReceivedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (core::equalsIgnoringAsciiCase(key, name)) return value;
    }
    return std::nullopt;
}

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
    // The app's network thread opens libcurl as it starts; opened with the server instead, a test's
    // first request goes out as soon as every later one does, and the replies a test does not wait
    // for still come while it runs.
    net::CurlLibrary::shared();
    // One request per connection, so that stopping never waits on an idle kept-alive connection.
    server_->set_keep_alive_max_count(1);
    // Runs on a server worker thread for each of the methods registered below; the script itself
    // runs inside handle().
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        ReceivedRequest request;
        request.method = req.method;
        // The target still carries the query and is split at the first '?', so "/a?b=1" gives path
        // "/a" and query "b=1"; with no '?' the query stays empty.
        const std::size_t question = req.target.find('?');
        request.path = req.target.substr(0, question);
        if (question != std::string::npos) request.query = req.target.substr(question + 1);
        for (const auto& [name, value] : req.headers) {
            // The server adds these itself; they were not sent.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
            request.headers.emplace_back(name, value);
        }
        request.body = req.body;
        // The server would cut a reply to a range request by itself; here the script alone decides.
        const_cast<httplib::Request&>(req).ranges.clear();

        ScriptedReply reply;
        handle(request, reply);
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers) res.set_header(name, value);
        if (reply.forever) {
            // Shared so the provider, which outlives this handler call, keeps the block; an empty
            // body gives 64 KiB of filler.
            auto block = std::make_shared<std::string>(reply.body.empty() ? std::string(64 * 1024, 'x') : reply.body);
            const auto provide = [this, block](std::size_t offset, httplib::DataSink& sink) {
                {
                    std::lock_guard lock(mutex_);
                    // Returning false makes the library give up on the connection, so a stopping
                    // server is not tied up by an endless body.
                    if (stopping_) return false;
                }
                // The offset counts bytes already sent, and each call writes a whole block
                // whatever length is asked, so the stream ends once at least the cap has gone out.
                if (offset >= ScriptedReply::kForeverCapBytes) {
                    sink.done();
                    return true;
                }
                return sink.write(block->data(), block->size());
            };
            // The announced length is never compared with what is sent; the provider ignores its
            // length argument and whole blocks keep coming.
            if (reply.announcedLength) {
                res.set_content_provider(*reply.announcedLength, reply.contentType,
                                         [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                             return provide(offset, sink);
                                         });
            } else {
                res.set_chunked_content_provider(reply.contentType, provide);
            }
        } else if (reply.pauseAfter) {
            auto body = std::make_shared<std::string>(std::move(reply.body));
            // With a 10-byte body paused after 4, the first call sends bytes 0–3, and the call at
            // offset 4 waits for release and then sends the other 6.
            const std::size_t pause = std::min(*reply.pauseAfter, body->size());
            res.set_content_provider(body->size(), reply.contentType,
                                     [this, body, pause](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         // Writes before the pause stop exactly at it, so the
                                         // offset lands on the pause point rather than stepping
                                         // over it.
                                         if (offset == pause) {
                                             std::unique_lock lock(mutex_);
                                             if (!waitForRelease(lock)) return false;
                                         }
                                         const std::size_t end = offset < pause ? pause : body->size();
                                         sink.write(body->data() + offset, std::min(length, end - offset));
                                         return true;
                                     });
        } else if (reply.dropAfter) {
            auto body = std::make_shared<std::string>(std::move(reply.body));
            // With a 10-byte body and a drop after 4, the head announces 10 and bytes 0–3 go out;
            // the call at offset 4 fails, which drops the connection. A cut past the end sends the
            // whole body.
            const std::size_t cut = std::min(*reply.dropAfter, body->size());
            res.set_content_provider(body->size(), reply.contentType,
                                     [body, cut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         if (offset >= cut) return false;
                                         sink.write(body->data() + offset, std::min(length, cut - offset));
                                         return true;
                                     });
        } else if (reply.trickleSeconds) {
            auto body = std::make_shared<std::string>(std::move(reply.body));
            res.set_content_provider(body->size(), reply.contentType,
                                     [this, body, every = *reply.trickleSeconds](std::size_t offset, std::size_t,
                                                                                 httplib::DataSink& sink) {
                                         // Sends one byte per call, each after a wait, so n bytes
                                         // take about n intervals; a stop ends the wait and fails
                                         // the provider.
                                         if (!pause(every)) return false;
                                         sink.write(body->data() + offset, 1);
                                         return true;
                                     });
        } else {
            res.set_content(reply.body, reply.contentType);
        }
    };
    // A pattern that matches every path, so the library hands all requests to one handler and
    // routing happens in handle().
    const std::string any = ".*";
    server_->Get(any, handler);
    server_->Post(any, handler);
    server_->Put(any, handler);
    server_->Delete(any, handler);
    server_->Patch(any, handler);
    server_->Options(any, handler);
    int listening = -1;
    // The callback sees the socket the library creates while binding, which is the listening one,
    // and keeps it so that its backlog can be raised below.
    server_->set_socket_options([&listening](int socket) {
        httplib::default_socket_options(socket);
        listening = socket;
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    // Restored before the constructor returns, because the callback holds a reference to a local
    // variable.
    server_->set_socket_options(httplib::default_socket_options);
    // Listening again on a listening socket only changes its backlog.
    if (listening >= 0) ::listen(listening, kListenBacklog);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the accept loop runs would be lost, and the join would never return.
    while (!server_->is_running()) std::this_thread::yield();
}

// The flag is set and every wait woken before stop(). Held, delayed, paused and trickling replies
// then return and their providers fail, so none of them keeps a server thread busy during
// shutdown.
LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    server_->stop();
    thread_.join();
}

std::string LoopbackServer::url(std::string_view pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(pathAndQuery);
}

void LoopbackServer::route(std::string method, std::string path, ScriptedReply reply) {
    // The reply is copied into the script, so every matching request gets the same reply.
    route(std::move(method), std::move(path), [reply](const ReceivedRequest&) { return reply; });
}

void LoopbackServer::route(std::string method, std::string path, Script script) {
    std::lock_guard lock(mutex_);
    // Keyed by method and path; routing the same pair again replaces the earlier script.
    routes_[{std::move(method), std::move(path)}] = std::move(script);
}

std::vector<ReceivedRequest> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock, so the caller can read it while requests keep arriving.
    return received_;
}

std::size_t LoopbackServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return received_.size();
}

std::vector<ReceivedRequest> LoopbackServer::requestsFor(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<ReceivedRequest> out;
    // Compares the path only, so requests to that path with any method or query all match.
    std::copy_if(received_.begin(), received_.end(), std::back_inserter(out), [&](const auto& r) { return r.path == path; });
    return out;
}

void LoopbackServer::release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

LoopbackServer& LoopbackServer::ofThisProgram() {
    // Built on the first call and kept for the rest of the program. Every call resets it, so
    // calling it twice within one test drops that test's routes.
    static LoopbackServer shared;
    shared.reset();
    return shared;
}

void LoopbackServer::reset() {
    {
        std::lock_guard lock(mutex_);
        routes_.clear();
        received_.clear();
        released_ = false;
        // released_ goes back to false above, so the next test's held replies wait again.
        ++round_;
    }
    changed_.notify_all();
}

std::size_t LoopbackServer::heldCount() const {
    std::lock_guard lock(mutex_);
    return held_;
}

bool LoopbackServer::pause(double seconds) {
    std::unique_lock lock(mutex_);
    // With a predicate, wait_for answers true only when stopping_ turned true, so a notify for
    // release or reset keeps this waiting.
    return !changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping_; });
}

void LoopbackServer::wakeMainLoop() const {
    if (wakesMainLoop_) core::RunLoop::main().post([] {});
}

void LoopbackServer::handle(const ReceivedRequest& request, ScriptedReply& reply) {
    Script script;
    {
        std::lock_guard lock(mutex_);
        // Recorded before routing, so unrouted requests appear in requests() too.
        received_.push_back(request);
        auto found = routes_.find({request.method, request.path});
        // An exact method match wins over a "*" route for the same path.
        if (found == routes_.end()) found = routes_.find({"*", request.path});
        // The script is copied out and run after the lock is released, so a script may call
        // requests() or route() without deadlocking on the mutex.
        if (found != routes_.end()) script = found->second;
    }
    wakeMainLoop();
    if (!script) {
        reply.status = 404;
        reply.body = "not found";
        return;
    }
    reply = script(request);
    std::unique_lock lock(mutex_);
    if (reply.delaySeconds > 0) {
        // The wait releases the mutex while it lasts, and a stop cuts it short.
        changed_.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds), [&] { return stopping_; });
    }
    if (reply.hold) waitForRelease(lock);
}

bool LoopbackServer::waitForRelease(std::unique_lock<std::mutex>& lock) {
    // held_ goes up before the main loop is woken, so a test that wakes already sees the higher
    // count.
    ++held_;
    wakeMainLoop();
    // The round is remembered so that reset() frees this waiter even though it clears released_.
    const std::size_t round = round_;
    changed_.wait(lock, [&] { return released_ || stopping_ || round_ != round; });
    --held_;
    // A release or a reset answers true; only a stop answers false.
    return !stopping_;
}

}  // namespace testsupport
