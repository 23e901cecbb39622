#include "platform/preview/PreviewServer.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <span>

#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"
#include "platform/device/CameraScanner.h"
#include "platform/net/LoopbackHttpServer.h"
#include "platform/preview/PreviewInput.h"
#include "platform/preview/PreviewPage.h"
#include "platform/preview/ScreenTexts.h"
#include "platform/render/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageHeader.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"

namespace preview {
namespace {

using namespace std::chrono_literals;

// How long a page's question for a new frame is held before it is answered with the old one.
constexpr auto kFrameWait = 20s;
// How long input waits for the main loop to play it.
constexpr auto kInputWait = 5s;
// Threads that run requests, and how many of them may hold a question for a frame: the rest
// are always there for input, however many pages ask for frames.
constexpr std::size_t kServerThreads = 16;
constexpr std::size_t kMaxFrameWaits = 6;
// The largest bodies taken: input is a few words, and the camera's PNG of the largest picture the
// app takes is under its raw pixels (4 bytes each).
constexpr std::size_t kLargestInput = 64 << 10;
constexpr std::size_t kLargestCameraBody = std::size_t{ui::ImageHeader::kLargestSide} * ui::ImageHeader::kLargestSide * 4;
// How long a request may take to arrive whole: the page sends each at once, and even the camera's
// largest picture crosses the loopback in well under a second.
constexpr auto kRequestDeadline = 3s;
// The pixels of the camera's pictures being decoded, or decoded and not yet taken by the main loop,
// at once: one of the largest (64 MiB decoded), or many a camera's size. A few kilobytes of PNG can
// announce the largest, so without it a few clients would take every thread and a picture each of
// memory.
constexpr std::uint64_t kCameraPixels = std::uint64_t{ui::ImageHeader::kLargestSide} * ui::ImageHeader::kLargestSide;
const char* const kPngOnly = "the camera takes PNG pictures only";

void answerJson(httplib::Response& res, const core::Value& value, int status = 200) {
    res.status = status;
    res.set_content(value.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& why) { answerJson(res, {{"error", why}}, status); }

// Runs `work` on the main loop and answers what it answered; nothing when the loop has not run it
// in time (the app is busy or stopped).
template <class T>
std::optional<T> onMainLoop(std::function<T()> work) {
    auto promise = std::make_shared<std::promise<T>>();
    auto answer = promise->get_future();
    core::RunLoop::main().post([promise, work = std::move(work)] { promise->set_value(work()); });
    if (answer.wait_for(kInputWait) != std::future_status::ready) return std::nullopt;
    return answer.get();
}

void answerPlayed(httplib::Response& res, std::function<bool()> work) {
    if (const auto done = onMainLoop<bool>(std::move(work))) {
        answerJson(res, {{"done", *done}});
    } else {
        refuse(res, 503, "the app did not take the input in time");
    }
}

std::optional<core::Value> jsonObjectBody(const httplib::Request& req, httplib::Response& res) {
    std::string whyNot;
    auto body = PreviewInput::jsonObject(req.body, whyNot);
    if (!body) refuse(res, 400, whyNot);
    return body;
}

}  // namespace

std::unique_ptr<PreviewServer> PreviewServer::start(int port, ScreenMirror::PushHandler push,
                                                    std::vector<HostAction> hostActions, std::string& whyNot) {
    auto frames = std::make_shared<FrameStore>(kMaxFrameWaits);
    auto mirror = ScreenMirror::create(frames, std::move(push));
    auto server = std::make_unique<PreviewServer>(Passkey{}, frames, mirror, std::move(hostActions),
                                                  ui::Screen::mainScreen().bounds().size);
    const auto bound = server->server_->bindLoopback(port);
    if (!bound) {
        whyNot = "cannot serve the preview on 127.0.0.1:" + std::to_string(port) + " (is the port in use?)";
        return nullptr;
    }
    server->port_ = *bound;
    // The person types on their own keyboard: the app must not make room for one the frames never show.
    ui::Keyboard::setHardwareKeyboard(true);
    server->thread_ = std::thread([http = server->server_.get()] { http->listen_after_bind(); });
    core::RunLoop::main().post([weak = std::weak_ptr(mirror)] {
        if (auto mirror = weak.lock()) mirror->start();
    });
    return server;
}

std::optional<int> PreviewServer::portFromArgument(std::string_view argument) {
    constexpr std::string_view flag = "--preview";
    if (argument == flag) return kDefaultPort;
    if (!argument.starts_with(flag) || argument.size() == flag.size() || argument[flag.size()] != '=') return std::nullopt;
    const std::string_view digits = argument.substr(flag.size() + 1);
    int port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535) return -1;
    return port;
}

PreviewServer::PreviewServer(Passkey, std::shared_ptr<FrameStore> frames, std::shared_ptr<ScreenMirror> mirror,
                             std::vector<HostAction> hostActions, ui::Size screenSize)
    : frames_(std::move(frames)),
      mirror_(std::move(mirror)),
      hostActions_(std::move(hostActions)),
      page_(previewPage(screenSize)),
      cameraBudget_(kCameraPixels),
      server_(std::make_unique<net::LoopbackHttpServer>(net::LoopbackHttpServer::Limits{
          .threads = kServerThreads,
          .requestDeadline = kRequestDeadline,
          .largestBody = [](const std::string& path) { return path == "/camera" ? kLargestCameraBody : kLargestInput; }})) {
    addRoutes();
}

PreviewServer::~PreviewServer() {
    mirror_->stop();
    frames_->close();
    server_->stop();
    if (thread_.joinable()) thread_.join();
    ui::Keyboard::setHardwareKeyboard(false);
}

std::string PreviewServer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void PreviewServer::addRoutes() {
    // A page of another site may send requests here, and a name it controls may resolve here:
    // only this address is served, and input only from its own page.
    server_->setRequestFilter([this](const httplib::Request& req, httplib::Response& res) {
        const std::string port = std::to_string(port_);
        const std::string host = req.get_header_value("Host");
        if (host != "127.0.0.1:" + port && host != "localhost:" + port) {
            refuse(res, 403, "the preview answers only on 127.0.0.1");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method == "POST" && req.has_header("Origin") && req.get_header_value("Origin") != "http://" + host) {
            refuse(res, 403, "input is taken only from the preview's own page");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    server_->Get("/", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(page_, "text/html; charset=utf-8");
    });
    server_->Get("/frame", [this](const httplib::Request& req, httplib::Response& res) {
        std::uint64_t after = 0;
        if (req.has_param("after")) {
            try {
                after = std::stoull(req.get_param_value("after"));
            } catch (const std::exception&) {
                return refuse(res, 400, "after must be a frame number");
            }
        }
        answerJson(res, {{"frame", frames_->waitForFrameAfter(after, kFrameWait)}});
    });
    server_->Get("/frame.png", [this](const httplib::Request&, httplib::Response& res) {
        // The first frame may still be on its way when the page first loads.
        frames_->waitForFrameAfter(0, kInputWait);
        const Frame frame = frames_->latest();
        if (frame.png.empty()) return refuse(res, 503, "no frame drawn yet");
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Frame", std::to_string(frame.number));
        res.set_content(reinterpret_cast<const char*>(frame.png.data()), frame.png.size(), "image/png");
    });

    const std::weak_ptr<ScreenMirror> weak = mirror_;
    server_->Post("/touch", [weak](const httplib::Request& req, httplib::Response& res) {
        std::string whyNot;
        const auto touch = PreviewInput::touch(req.body, whyNot);
        if (!touch) return refuse(res, 400, whyNot);
        answerPlayed(res, [weak, touch = *touch] {
            auto mirror = weak.lock();
            return mirror && mirror->touch(touch.phase, touch.point);
        });
    });
    server_->Post("/text", [weak](const httplib::Request& req, httplib::Response& res) {
        std::string whyNot;
        auto text = PreviewInput::text(req.body, whyNot);
        if (!text) return refuse(res, 400, whyNot);
        answerPlayed(res, [weak, text = std::move(*text)] {
            auto mirror = weak.lock();
            return mirror && mirror->typeText(text);
        });
    });
    server_->Post("/key", [weak](const httplib::Request& req, httplib::Response& res) {
        std::string whyNot;
        const auto key = PreviewInput::key(req.body, whyNot);
        if (!key) return refuse(res, 400, whyNot);
        answerPlayed(res, [weak, key = *key] {
            auto mirror = weak.lock();
            return mirror && mirror->pressKey(key);
        });
    });
    server_->Post("/back", [weak](const httplib::Request&, httplib::Response& res) {
        answerPlayed(res, [weak] {
            auto mirror = weak.lock();
            return mirror && mirror->goBack();
        });
    });
    server_->Post("/push", [weak](const httplib::Request& req, httplib::Response& res) {
        const auto body = jsonObjectBody(req, res);
        if (!body) return;
        auto title = PreviewInput::textMember(*body, "title");
        auto message = PreviewInput::textMember(*body, "message");
        if (!title || !message) return refuse(res, 400, "a push needs a title and a message");
        answerPlayed(res, [weak, title = std::move(*title), message = std::move(*message)] {
            auto mirror = weak.lock();
            if (!mirror) return false;
            mirror->push(title, message);
            return true;
        });
    });
    server_->Get("/host-actions", [this](const httplib::Request&, httplib::Response& res) {
        core::Value labels = core::Value::array();
        for (const auto& action : hostActions_) labels.push_back(action.label);
        answerJson(res, labels);
    });
    server_->Post("/host-action", [this](const httplib::Request& req, httplib::Response& res) {
        const auto body = jsonObjectBody(req, res);
        if (!body) return;
        const core::Value* index = core::member(*body, "index");
        if (index == nullptr || !index->is_number_unsigned() || index->get<std::uint64_t>() >= hostActions_.size()) {
            return refuse(res, 400, "index must name one of the host actions");
        }
        answerPlayed(res, [run = hostActions_[index->get<std::size_t>()].run] {
            run();
            return true;
        });
    });
    server_->Get("/screen", [this](const httplib::Request&, httplib::Response& res) {
        const auto screen = onMainLoop<core::Value>([frames = frames_] {
            return core::Value{{"frame", frames->latest().number},
                               {"texts", screenTexts(ui::Application::sharedApplication().keyWindow())}};
        });
        if (!screen) return refuse(res, 503, "the app did not answer in time");
        answerJson(res, *screen);
    });
    // The picture is decoded here, off the main loop, once its header shows it is no larger than
    // the camera's and the camera's budget has room for the size it announces, by which the decoder
    // allocates. The header is read in the body as it came, so a refused picture costs no copy of
    // it. The share is held until the main loop has taken the picture.
    server_->Post("/camera", [this](const httplib::Request& req, httplib::Response& res) {
        const auto header =
            ui::ImageHeader::png(std::span(reinterpret_cast<const std::uint8_t*>(req.body.data()), req.body.size()));
        if (!header) return answerJson(res, {{"done", false}, {"error", kPngOnly}});
        if (!header->withinLimit()) {
            const std::string side = std::to_string(ui::ImageHeader::kLargestSide);
            return refuse(res, 413, "the camera takes pictures of up to " + side + " × " + side + " pixels");
        }
        auto share = cameraBudget_.take(std::uint64_t{header->width} * header->height);
        if (!share) return refuse(res, 503, kCameraBusy);
        auto picture = render::Picture::readPNG(core::Bytes(req.body.begin(), req.body.end()));
        if (!picture) return answerJson(res, {{"done", false}, {"error", kPngOnly}});
        struct Taken {
            PixelBudget::Share share;
            render::Picture picture;
        };
        answerPlayed(res, [taken = std::make_shared<Taken>(Taken{std::move(*share), std::move(*picture)})] {
            device::CameraScanner::showPicture(std::move(taken->picture));
            return true;
        });
    });
}

}  // namespace preview
