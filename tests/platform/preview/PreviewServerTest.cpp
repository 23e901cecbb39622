#include "platform/preview/PreviewServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/device/CameraScanner.h"
#include "platform/device/QRCodeGenerator.h"
#include "platform/render/Picture.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using namespace preview;
using core::Value;

namespace {

const ui::Color kRed{1, 0, 0, 1};
const ui::Color kBlue{0, 0, 1, 1};

struct Reply {
    int status = 0;
    std::string body;
    std::string frameHeader;
    Value json() const { return core::parseJson(body).value_or(Value()); }
};

// A phone with two tabs: a navigation stack over a red screen holding a text field, and a blue
// screen; and the preview serving it on a free port. The test's thread is the main thread: it runs
// the main loop while requests go out from another thread, as a browser's would.
class PreviewServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Screen::mainScreen().setSize({320, 568});
        home = std::make_shared<ui::ViewController>();
        home->view()->setBackgroundColor(kRed);
        field = std::make_shared<ui::TextField>(ui::Rect{20, 100, 280, 40});
        home->view()->addSubview(field);
        stack = std::make_shared<ui::NavigationController>(home);
        auto other = std::make_shared<ui::ViewController>();
        other->view()->setBackgroundColor(kBlue);
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({stack, other});
        window = std::make_shared<ui::Window>();
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();

        std::string whyNot;
        std::vector<preview::HostAction> hostActions{{"打开登录", [this] { hostActionsRun.push_back(0); }},
                                                     {"打开支付中心", [this] { hostActionsRun.push_back(1); }}};
        server = PreviewServer::start(0, [this](const Value& payload) { pushes.push_back(payload); },
                                      std::move(hostActions), whyNot);
        ASSERT_TRUE(server) << whyNot;
    }

    // Sends the request from another thread while the main loop runs, and answers the reply.
    Reply send(const std::string& method, const std::string& path, const std::string& body = "",
               const httplib::Headers& headers = {}) {
        std::promise<Reply> promise;
        auto reply = promise.get_future();
        std::thread browser([&, port = server->port()] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(30, 0);
            auto result = method == "GET" ? client.Get(path, headers) : client.Post(path, headers, body, "application/json");
            Reply answer;
            if (result) answer = {result->status, result->body, result->get_header_value("X-Frame")};
            promise.set_value(std::move(answer));
            core::RunLoop::main().post([] {});  // wakes the loop to see the reply has come
        });
        core::RunLoop::main().runUntil(
            [&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60);
        browser.join();
        return reply.get();
    }

    std::uint64_t frameAfter(std::uint64_t after) {
        return send("GET", "/frame?after=" + std::to_string(after)).json().value("frame", std::uint64_t{0});
    }

    render::Pixel pixelOfLatestFrame(double x, double y) {
        const Reply reply = send("GET", "/frame.png");
        EXPECT_EQ(reply.status, 200);
        const auto picture = render::Picture::readPNG(core::Bytes(reply.body.begin(), reply.body.end()));
        if (!picture) {
            ADD_FAILURE() << "the frame is no PNG";
            return {};
        }
        EXPECT_EQ(picture->pixelWidth(), 640);
        return picture->pixelAtPoint(x, y);
    }

    bool played(const std::string& path, const Value& body = Value::object()) {
        const Reply reply = send("POST", path, body.dump());
        EXPECT_EQ(reply.status, 200) << path << ' ' << reply.body;
        return reply.json().value("done", false);
    }

    bool tap(ui::Point point) {
        const bool landed = played("/touch", {{"phase", "down"}, {"x", point.x}, {"y", point.y}});
        played("/touch", {{"phase", "up"}, {"x", point.x}, {"y", point.y}});
        return landed;
    }

    static ui::Point centreOnScreen(const std::shared_ptr<ui::View>& view) {
        const ui::Rect b = view->bounds();
        return view->convertPointToRoot({b.midX(), b.midY()});
    }

    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::NavigationController> stack;
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<ui::Window> window;
    std::vector<Value> pushes;
    std::vector<int> hostActionsRun;
    std::unique_ptr<PreviewServer> server;
};

constexpr render::Pixel kRedPixel{255, 0, 0, 255};
constexpr render::Pixel kBluePixel{0, 0, 255, 255};

}  // namespace

TEST_F(PreviewServerTest, ATapOnATabShowsInTheNextFrame) {
    const std::uint64_t first = frameAfter(0);
    ASSERT_GE(first, 1u);
    EXPECT_EQ(pixelOfLatestFrame(160, 300), kRedPixel);

    EXPECT_TRUE(tap(centreOnScreen(tabs->tabBar()->buttonAtIndex(1))));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_GT(frameAfter(first), first);
    EXPECT_EQ(pixelOfLatestFrame(160, 300), kBluePixel);
}

TEST_F(PreviewServerTest, AFrameIsDrawnOnlyWhenTheScreenChanged) {
    auto detail = std::make_shared<ui::ViewController>();
    stack->pushViewController(detail, false);
    const std::uint64_t pushed = frameAfter(0);

    EXPECT_TRUE(played("/back"));
    EXPECT_EQ(stack->topViewController(), home);
    const std::uint64_t popped = frameAfter(pushed);
    EXPECT_GT(popped, pushed);

    // Nothing left to pop: nothing changes, and no frame is drawn.
    EXPECT_FALSE(played("/back"));
    EXPECT_EQ(send("GET", "/frame.png").frameHeader, std::to_string(popped));
}

TEST_F(PreviewServerTest, KeysAndPastedTextGoToTheFieldThatHasTheFocus) {
    EXPECT_FALSE(played("/text", {{"text", "无人接收"}}));

    EXPECT_TRUE(tap(centreOnScreen(field)));
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(played("/text", {{"text", "a"}}));
    EXPECT_TRUE(played("/text", {{"text", "你好，世界"}}));
    EXPECT_TRUE(played("/key", {{"key", "Backspace"}}));
    EXPECT_EQ(field->text(), "a你好，世");
    EXPECT_TRUE(played("/key", {{"key", "Enter"}}));
}

TEST_F(PreviewServerTest, APushGoesToTheAppAndBadInputIsRefused) {
    EXPECT_TRUE(played("/push", {{"title", "话费提醒"}, {"message", "您的余额不足10元"}}));
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0], (Value{{"title", "话费提醒"}, {"message", "您的余额不足10元"}}));

    const struct {
        const char* path;
        const char* body;
    } refused[] = {
        {"/touch", "{"},
        {"/touch", R"([1, 2])"},
        {"/touch", R"({"phase": "hover", "x": 1, "y": 1})"},
        {"/touch", R"({"phase": "down", "x": "1", "y": 1})"},
        {"/touch", R"({"phase": "down", "x": 1})"},
        {"/text", R"({"text": 5})"},
        {"/text", "{\"text\": \"\xff\"}"},
        {"/key", R"({"key": "Tab"})"},
        {"/push", R"({"title": "只有标题"})"},
    };
    for (const auto& c : refused) EXPECT_EQ(send("POST", c.path, c.body).status, 400) << c.path << ' ' << c.body;
    EXPECT_EQ(pushes.size(), 1u);
}

TEST_F(PreviewServerTest, TheHostsActionsAreListedAndRunOnTheMainLoop) {
    const Reply listed = send("GET", "/host-actions");
    EXPECT_EQ(listed.json(), (Value{"打开登录", "打开支付中心"}));

    EXPECT_TRUE(played("/host-action", {{"index", 1}}));
    EXPECT_EQ(hostActionsRun, std::vector<int>{1});
    for (const char* body : {R"({"index": 2})", R"({"index": -1})", R"({"index": "0"})", R"({})"}) {
        EXPECT_EQ(send("POST", "/host-action", body).status, 400) << body;
    }
    EXPECT_EQ(hostActionsRun, std::vector<int>{1});
}

struct CameraRecorder : device::CameraScannerDelegate {
    std::vector<std::vector<device::MetadataObject>> deliveries;
    void captureOutput(device::CameraScanner&, const std::vector<device::MetadataObject>& objects) override {
        deliveries.push_back(objects);
    }
};

TEST_F(PreviewServerTest, APictureSentToTheCameraIsWhatTheScannerSees) {
    auto scanner = std::get<std::shared_ptr<device::CameraScanner>>(device::CameraScanner::open());
    auto recorder = std::make_shared<CameraRecorder>();
    scanner->setDelegate(recorder);
    scanner->setMetadataObjectTypes({device::MetadataObjectType::QRCode});
    scanner->startRunning();

    const auto symbol = device::QRCodeGenerator::generate("http://127.0.0.1/from-the-preview");
    const int side = symbol->width * 4;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 255);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (symbol->isDark(x / 4, y / 4)) std::fill_n(&rgba[(static_cast<std::size_t>(y) * side + x) * 4], 3, 0);
        }
    }
    const core::Bytes png = render::Picture::fromPixels(side, side, rgba)->pngBytes();
    const Reply shown = send("POST", "/camera", std::string(png.begin(), png.end()));
    EXPECT_EQ(shown.json().value("done", false), true);
    core::RunLoop::main().runUntilIdle();
    ASSERT_EQ(recorder->deliveries.size(), 1u);
    EXPECT_EQ(recorder->deliveries[0],
              (std::vector<device::MetadataObject>{{device::MetadataObjectType::QRCode, "http://127.0.0.1/from-the-preview"}}));

    EXPECT_EQ(send("POST", "/camera", "no picture").json().value("done", true), false);
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->deliveries.size(), 1u);
}

TEST_F(PreviewServerTest, OnlyThePreviewsOwnPageDrivesTheApp) {
    const Reply page = send("GET", "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("/frame.png"), std::string::npos);

    const std::string own = "127.0.0.1:" + std::to_string(server->port());
    EXPECT_EQ(send("GET", "/", "", {{"Host", "attacker.example:" + std::to_string(server->port())}}).status, 403);
    auto detail = std::make_shared<ui::ViewController>();
    stack->pushViewController(detail, false);
    EXPECT_EQ(send("POST", "/back", "", {{"Origin", "http://attacker.example"}}).status, 403);
    EXPECT_EQ(stack->topViewController(), detail);
    EXPECT_EQ(send("POST", "/back", "", {{"Origin", "http://" + own}}).status, 200);
    EXPECT_EQ(stack->topViewController(), home);
}

TEST(PreviewServer, ThePortComesFromTheCommandLineFlag) {
    const struct {
        const char* argument;
        std::optional<int> port;
    } cases[] = {
        {"--preview", 8686}, {"--preview=9000", 9000}, {"--preview=1", 1}, {"--preview=65535", 65535},
        {"--preview=", -1},  {"--preview=0", -1},      {"--preview=65536", -1}, {"--preview=80x", -1},
        {"--preview=-5", -1}, {"--preview=+80", -1},   {"--previews", std::nullopt}, {"-p", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PreviewServer::portFromArgument(c.argument), c.port) << c.argument;
}
