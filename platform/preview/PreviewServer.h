#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/preview/FrameStore.h"
#include "platform/preview/HostAction.h"
#include "platform/preview/PixelBudget.h"
#include "platform/preview/ScreenMirror.h"
#include "platform/ui/Geometry.h"

namespace net {
class LoopbackHttpServer;
}

namespace preview {

// The device preview: one web page on 127.0.0.1 that shows the screen and takes the person's
// clicks, drags, keys, the back button, simulated pushes and the picture the camera sees. The HTTP
// server runs on threads of its own; it never touches views: drawing and input run on the main run
// loop, which must be running. Input never waits behind the questions for frames.
//
//   GET  /                 the page
//   GET  /frame?after=N    {"frame": M} once frame M > N exists (waits up to 20 s, then answers N;
//                          a few such questions are held at once, and a new one answers the oldest
//                          at once)
//   GET  /frame.png        the latest frame, 2 pixels per point
//   POST /touch            {"phase": "down"|"move"|"up"|"cancel", "x": points, "y": points}
//   POST /text             {"text": "..."}         to the first responder
//   POST /key              {"key": "Backspace"|"Enter"}
//   POST /back             goes back from the screen on show: pops its navigation controller, or
//                          dismisses it when it was presented and is its stack's root
//   POST /push             {"title": "...", "message": "..."}
//   POST /camera           a PNG picture: what the camera sees from now on ({"done": false} when
//                          the body is no PNG; 413 when it is larger than 4096 x 4096 pixels; 503
//                          with kCameraBusy, at once, while the pictures being decoded or not yet
//                          taken by the main loop leave too few of 4096 x 4096 pixels for it)
// A body must come uncompressed with its length: up to 64 KiB, and 64 MiB for the camera's picture.
//   GET  /screen           {"frame": N, "texts": [...]}: the texts on show (see ScreenTexts) and the
//                          latest frame, read together on the main loop; for tests that drive the page
//   GET  /host-actions     ["label", ...]: what the host can do to the app
//   POST /host-action      {"index": N}            runs that host action
// Input answers {"done": true|false} once the main loop has played it.
//
// Only requests addressed to the loopback host are served, and input only from the page itself, so
// that another site open in the browser cannot drive the app.
class PreviewServer {
public:
    // Serves on 127.0.0.1 at `port` (0: a free one) and starts mirroring the screen. Nothing, with
    // the reason in `whyNot`, when the port cannot be had. Made and destroyed on the main thread.
    static std::unique_ptr<PreviewServer> start(int port, ScreenMirror::PushHandler push,
                                                std::vector<HostAction> hostActions, std::string& whyNot);
    // The port a command-line argument `--preview[=PORT]` asks for (8686 when it names none);
    // nothing when the argument is something else, -1 when its port is no port from 1 to 65535.
    static std::optional<int> portFromArgument(std::string_view argument);
    static constexpr int kDefaultPort = 8686;
    static constexpr const char* kCameraBusy = "the camera is busy with other pictures: send it again";
    ~PreviewServer();
    PreviewServer(const PreviewServer&) = delete;
    PreviewServer& operator=(const PreviewServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string url() const;

private:
    struct Passkey {};

public:
    PreviewServer(Passkey, std::shared_ptr<FrameStore> frames, std::shared_ptr<ScreenMirror> mirror,
                  std::vector<HostAction> hostActions, ui::Size screenSize);

private:
    void addRoutes();

    std::shared_ptr<FrameStore> frames_;
    std::shared_ptr<ScreenMirror> mirror_;
    // Fixed at start: the server's threads read the labels, the main loop runs the actions.
    const std::vector<HostAction> hostActions_;
    const std::string page_;
    PixelBudget cameraBudget_;
    std::unique_ptr<net::LoopbackHttpServer> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace preview
