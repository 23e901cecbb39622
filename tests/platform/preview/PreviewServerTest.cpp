/*
 * Exercises PreviewServer's HTTP interface against a real window. It covers frames and frame
 * numbers, touch, text, key, back, push, host actions, camera pictures and the listing of
 * on-screen texts. It also covers the server's limits on origin, body size, encoding and
 * concurrency. The fixture builds a two-tab UI, starts the server on a free port and records
 * pushes and host actions. Requests go out from helper threads through httplib while the test's
 * thread spins the main run loop; postFromThisThread is the exception, used where a reply must
 * come while the loop stands still.
 */
#include "platform/preview/PreviewServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/device/CameraScanner.h"
#include "platform/device/QRCodeGenerator.h"
#include "platform/render/Picture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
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

// One reply as the helpers see it. status stays 0 and the body empty when no reply came, and
// json() falls back to an empty Value when the body does not parse.
struct Reply {
    int status = 0;
    std::string body;
    // The X-Frame header; a test below compares it with the frame number /frame answered.
    std::string frameHeader;
    Value json() const { return core::parseJson(body).value_or(Value()); }
};

// A phone with two tabs: a navigation stack over a red screen holding a text field, and a blue
// screen; and the preview serving it on a free port. The test's thread is the main thread: it runs
// the main loop while requests go out from another thread, as a browser's would.
class PreviewServerTest : public ::testing::Test {
protected:
    // Sizes the screen to 320 x 568 points before building views and lays the window out before
    // starting the server, so the red home screen is in place for the first frame.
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
        // Each host action only records its index, so a test can see which ran and how often.
        std::vector<preview::HostAction> hostActions{{"打开登录", [this] { hostActionsRun.push_back(0); }},
                                                     {"打开支付中心", [this] { hostActionsRun.push_back(1); }}};
        // Port 0 asks for a free port, read back later through server->port(). When start fails it
        // answers null and fills whyNot.
        server = PreviewServer::start(0, [this](const Value& payload) { pushes.push_back(payload); },
                                      std::move(hostActions), whyNot);
        ASSERT_TRUE(server) << whyNot;
    }

    // Sends the request from another thread while the main loop runs, and answers the reply (none
    // when it has not come in `seconds`).
    Reply send(const std::string& method, const std::string& path, const std::string& body = "",
               const httplib::Headers& headers = {}, int seconds = 30) {
        return exchange(
            [&](httplib::Client& client) {
                // Any method other than GET is sent as a POST with a JSON content type.
                return method == "GET" ? client.Get(path, headers) : client.Post(path, headers, body, "application/json");
            },
            seconds);
    }

    // Makes the request from another thread while the main loop runs.
    Reply exchange(const std::function<httplib::Result(httplib::Client&)>& request, int seconds = 30) {
        std::promise<Reply> promise;
        auto reply = promise.get_future();
        // The port is copied into the lambda; the other captures are references, valid because
        // this function joins the thread before it returns.
        std::thread browser([&, port = server->port()] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(seconds, 0);
            auto result = request(client);
            Reply answer;
            // A failed request, such as a read time-out, leaves the default Reply with status 0.
            if (result) answer = {result->status, result->body, result->get_header_value("X-Frame")};
            promise.set_value(std::move(answer));
            core::RunLoop::main().post([] {});  // wakes the loop to see the reply has come
        });
        // Checks the future without blocking on each pass of the loop, for at most 60 seconds, so
        // main-thread work for the request can run meanwhile.
        core::RunLoop::main().runUntil(
            [&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60);
        browser.join();
        return reply.get();
    }

    // Posts from the calling thread: on the main thread, while the main loop stands still. Safe
    // from any thread.
    Reply postFromThisThread(const std::string& path, const std::string& body) const {
        // Blocks the calling thread for up to 60 seconds without running the main loop.
        httplib::Client client("127.0.0.1", server->port());
        client.set_read_timeout(60, 0);
        auto result = client.Post(path, body, "application/octet-stream");
        return result ? Reply{result->status, result->body, {}} : Reply{};
    }

    // Asks /frame for a frame newer than `after` and answers its number, or 0 when the reply is
    // missing or has no frame field.
    std::uint64_t frameAfter(std::uint64_t after) {
        return send("GET", "/frame?after=" + std::to_string(after)).json().value("frame", std::uint64_t{0});
    }

    // The PNG is 640 pixels wide for 320 points, so the coordinates here are pixels; 160, 300
    // lands on 80, 150 points, inside the tab's background.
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

    // Answers the server's done flag, false when the input changed nothing, as a second Back with
    // nothing to pop shows. Any status other than 200 fails the test.
    bool played(const std::string& path, const Value& body = Value::object()) {
        const Reply reply = send("POST", path, body.dump());
        EXPECT_EQ(reply.status, 200) << path << ' ' << reply.body;
        return reply.json().value("done", false);
    }

    bool tap(ui::Point point) {
        // Only the down phase decides the result; the up is sent anyway, so no touch stays
        // pressed.
        const bool landed = played("/touch", {{"phase", "down"}, {"x", point.x}, {"y", point.y}});
        played("/touch", {{"phase", "up"}, {"x", point.x}, {"y", point.y}});
        return landed;
    }

    // Converts the view's centre into the root view's coordinates, the space touches are given in.
    static ui::Point centreOnScreen(const std::shared_ptr<ui::View>& view) {
        const ui::Rect b = view->bounds();
        return view->convertPointToRoot({b.midX(), b.midY()});
    }

    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::NavigationController> stack;
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<ui::Window> window;
    // Filled by the push and host-action callbacks given to start.
    std::vector<Value> pushes;
    std::vector<int> hostActionsRun;
    std::unique_ptr<PreviewServer> server;
};

// A count that other threads raise and the test's thread waits on without running the main loop,
// which the test keeps busy on purpose.
class Tally {
public:
    // Notifies after unlocking, waking every waiter to check the count again.
    void add() {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        raised_.notify_all();
    }
    int count() const {
        std::lock_guard lock(mutex_);
        return count_;
    }
    // Answers whether the count reached `atLeast` within the time.
    bool waitFor(int atLeast, std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        // The predicate form rides out spurious wake-ups and answers false only when the limit
        // passes with the count still below atLeast.
        return raised_.wait_for(lock, limit, [&] { return count_ >= atLeast; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable raised_;
    int count_ = 0;
};

// The two background colours as 8-bit pixels: each channel of 1.0 becomes 255.
constexpr render::Pixel kRedPixel{255, 0, 0, 255};
constexpr render::Pixel kBluePixel{0, 0, 255, 255};

}  // namespace

TEST_F(PreviewServerTest, ATapOnATabShowsInTheNextFrame) {
    // Asks for any frame newer than 0, so the first frame drawn answers it, and its number is at
    // least 1.
    const std::uint64_t first = frameAfter(0);
    ASSERT_GE(first, 1u);
    EXPECT_EQ(pixelOfLatestFrame(160, 300), kRedPixel);

    // Tapping the second tab button must select it and bring a newer frame showing the blue
    // screen.
    EXPECT_TRUE(tap(centreOnScreen(tabs->tabBar()->buttonAtIndex(1))));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_GT(frameAfter(first), first);
    EXPECT_EQ(pixelOfLatestFrame(160, 300), kBluePixel);
}

TEST_F(PreviewServerTest, AFrameIsDrawnOnlyWhenTheScreenChanged) {
    auto detail = std::make_shared<ui::ViewController>();
    stack->pushViewController(detail, false);
    const std::uint64_t pushed = frameAfter(0);

    // Back pops the pushed detail, which draws a new frame numbered above the one after the push.
    EXPECT_TRUE(played("/back"));
    EXPECT_EQ(stack->topViewController(), home);
    const std::uint64_t popped = frameAfter(pushed);
    EXPECT_GT(popped, pushed);

    // Nothing left to pop: nothing changes, and no frame is drawn.
    EXPECT_FALSE(played("/back"));
    // The PNG served is still the popped frame, since the Back that did nothing drew none.
    EXPECT_EQ(send("GET", "/frame.png").frameHeader, std::to_string(popped));
}

TEST_F(PreviewServerTest, BackLeavesTheScreenOnShowWhetherPushedOrPresented) {
    auto detail = std::make_shared<ui::ViewController>();
    stack->pushViewController(detail, false);
    // A screen in a stack of its own presented over the pushed one, as a sign-in screen is.
    auto modal = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    // The modal is presented on the tab controller over the pushed detail, so Back must dismiss it
    // first and only then pop.
    tabs->presentViewController(modal, false);

    EXPECT_TRUE(played("/back"));
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    EXPECT_EQ(stack->topViewController(), detail);
    EXPECT_TRUE(played("/back"));
    EXPECT_EQ(stack->topViewController(), home);
    EXPECT_FALSE(played("/back"));
}

TEST_F(PreviewServerTest, BackLeavesAScreenLaidOverThePresentedOneToTheApp) {
    auto payCentre = std::make_shared<ui::ViewController>();
    tabs->presentViewController(payCentre, false);
    // A channel's screen, added over the presented one as a view of its own controller.
    auto channel = std::make_shared<ui::ViewController>();
    // The view is added to the presented view's superview rather than presented, so tabs still
    // reports payCentre as presented.
    payCentre->view()->superview()->addSubview(channel->view());

    // While another controller's view lies over the presented screen, Back answers false and
    // leaves both in place.
    EXPECT_FALSE(played("/back"));
    EXPECT_EQ(tabs->presentedViewController(), payCentre);
    EXPECT_EQ(channel->view()->superview(), payCentre->view()->superview());

    // Closed by its own button, it leaves the presented screen to Back again.
    channel->view()->removeFromSuperview();
    EXPECT_TRUE(played("/back"));
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
}

TEST_F(PreviewServerTest, TheScreenSaysWhatTextsAreOnShowAndWhere) {
    auto title = std::make_shared<ui::Label>(ui::Rect{20, 200, 100, 20});
    title->setText("话费余额");
    home->view()->addSubview(title);
    auto hidden = std::make_shared<ui::Label>(ui::Rect{20, 240, 100, 20});
    hidden->setText("看不见");
    hidden->setHidden(true);
    home->view()->addSubview(hidden);
    field->placeholder = "请输入密码";
    field->secureTextEntry = true;

    // Collects the /screen listing into a map keyed by text; a text listed twice keeps only its
    // last entry.
    const auto texts = [&] {
        std::map<std::string, Value> byText;
        for (const auto& entry : send("GET", "/screen").json().value("texts", Value::array())) {
            byText[entry.value("text", "")] = entry;
        }
        return byText;
    };
    auto shown = texts();
    ASSERT_TRUE(shown.contains("话费余额"));
    const ui::Point origin = title->convertPointToRoot({0, 0});
    // Each entry gives the label's origin in root coordinates and its size. Comparing the whole
    // Value also rules out extra fields on a plain label.
    EXPECT_EQ(shown["话费余额"], (Value{{"text", "话费余额"}, {"x", origin.x}, {"y", origin.y}, {"width", 100}, {"height", 20}}));
    // Hidden labels are left out.
    EXPECT_FALSE(shown.contains("看不见"));
    ASSERT_TRUE(shown.contains("请输入密码"));
    // An empty field lists its placeholder. The fallback of true makes this check fail if the
    // focused field is missing.
    EXPECT_EQ(shown["请输入密码"].value("focused", true), false);

    ASSERT_TRUE(tap(centreOnScreen(field)));
    ASSERT_TRUE(played("/text", {{"text", "demo"}}));
    shown = texts();
    EXPECT_FALSE(shown.contains("请输入密码"));
    // After typing into a secure field, the placeholder gives way to one bullet per character:
    // four for "demo".
    ASSERT_TRUE(shown.contains("••••"));
    EXPECT_EQ(shown["••••"].value("focused", false), true);

    // An opaque view drawn over a text hides it, a translucent one does not; so does an opaque
    // picture stretched over its view, and a picture with holes does not.
    const auto coverOver = [&](const std::shared_ptr<ui::View>& cover) {
        cover->setFrame({10, 190, 200, 40});
        home->view()->addSubview(cover);
        const bool listed = texts().contains("话费余额");
        cover->removeFromSuperview();
        return listed;
    };
    const auto colouredView = [](ui::Color colour) {
        auto view = std::make_shared<ui::View>();
        view->setBackgroundColor(colour);
        return view;
    };
    // A 4 x 4 picture stretched over the cover: the text lies under its columns 0 to 2, rows 1 and 2.
    const auto pictureView = [](std::uint8_t alpha, int clearPixel = -1) {
        // 64 bytes is 4 x 4 RGBA pixels with every channel set to alpha; clearPixel zeroes the
        // four bytes of one pixel, counted row by row.
        std::vector<std::uint8_t> rgba(64, alpha);
        if (clearPixel >= 0) std::fill_n(rgba.begin() + clearPixel * 4, 4, 0);
        const auto picture = render::Picture::fromPixels(4, 4, rgba);
        return std::make_shared<ui::ImageView>(ui::Image::imageWithData(picture->pngBytes()));
    };
    EXPECT_FALSE(coverOver(colouredView(kBlue)));
    EXPECT_TRUE(coverOver(colouredView({0, 0, 1, 0.5})));
    // Each column of the stretched picture spans 50 points and each row 10: pixel 5 is row 1,
    // column 1, under the text; pixel 15 is row 3, column 3, beside it.
    EXPECT_FALSE(coverOver(pictureView(255)));
    EXPECT_TRUE(coverOver(pictureView(0)));
    EXPECT_FALSE(coverOver(pictureView(255, 15)));  // clear only away from the text
    EXPECT_TRUE(coverOver(pictureView(255, 5)));    // clear over the text

    // A presented screen covers the texts under it.
    auto modal = std::make_shared<ui::ViewController>();
    auto heading = std::make_shared<ui::Label>(ui::Rect{0, 300, 320, 20});
    heading->setText("修改密码");
    modal->view()->addSubview(heading);
    tabs->presentViewController(modal, false);
    shown = texts();
    EXPECT_TRUE(shown.contains("修改密码"));
    EXPECT_FALSE(shown.contains("话费余额"));
}

TEST_F(PreviewServerTest, KeysAndPastedTextGoToTheFieldThatHasTheFocus) {
    // With no field focused, text has no receiver and done is false.
    EXPECT_FALSE(played("/text", {{"text", "无人接收"}}));

    EXPECT_TRUE(tap(centreOnScreen(field)));
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(played("/text", {{"text", "a"}}));
    EXPECT_TRUE(played("/text", {{"text", "你好，世界"}}));
    // Backspace removes the last character of the pasted text, a whole multi-byte character, not a
    // single byte.
    EXPECT_TRUE(played("/key", {{"key", "Backspace"}}));
    EXPECT_EQ(field->text(), "a你好，世");
    EXPECT_TRUE(played("/key", {{"key", "Enter"}}));
}

TEST_F(PreviewServerTest, APushGoesToTheAppAndBadInputIsRefused) {
    // A push carries its payload to the callback unchanged.
    EXPECT_TRUE(played("/push", {{"title", "话费提醒"}, {"message", "您的余额不足10元"}}));
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0], (Value{{"title", "话费提醒"}, {"message", "您的余额不足10元"}}));

    // Each body fails one check: broken JSON, an array, an unknown phase, a string coordinate, a
    // missing y, a text that is no string, a byte that is no valid UTF-8, an unaccepted key, and a
    // push without a message.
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
    // Refused pushes never reach the callback.
    EXPECT_EQ(pushes.size(), 1u);
}

TEST_F(PreviewServerTest, TheHostsActionsAreListedAndRunOnTheMainLoop) {
    const Reply listed = send("GET", "/host-actions");
    // The listing holds the action titles in the order given to start.
    EXPECT_EQ(listed.json(), (Value{"打开登录", "打开支付中心"}));

    EXPECT_TRUE(played("/host-action", {{"index", 1}}));
    EXPECT_EQ(hostActionsRun, std::vector<int>{1});
    // An index past the end, a negative one, a string and a missing index are all refused with
    // 400, and none of them runs an action.
    for (const char* body : {R"({"index": 2})", R"({"index": -1})", R"({"index": "0"})", R"({})"}) {
        EXPECT_EQ(send("POST", "/host-action", body).status, 400) << body;
    }
    EXPECT_EQ(hostActionsRun, std::vector<int>{1});
}

// Keeps each delivery of detected objects, so the test can check that one picture gives one
// delivery.
struct CameraRecorder : device::CameraScannerDelegate {
    std::vector<std::vector<device::MetadataObject>> deliveries;
    void captureOutput(device::CameraScanner&, const std::vector<device::MetadataObject>& objects) override {
        deliveries.push_back(objects);
    }
};

TEST_F(PreviewServerTest, APictureSentToTheCameraIsWhatTheScannerSees) {
    // std::get throws if open answered its other alternative, so the test needs a scanner to open.
    auto scanner = std::get<std::shared_ptr<device::CameraScanner>>(device::CameraScanner::open());
    auto recorder = std::make_shared<CameraRecorder>();
    scanner->setDelegate(recorder);
    scanner->setMetadataObjectTypes({device::MetadataObjectType::QRCode});
    scanner->startRunning();

    const auto symbol = device::QRCodeGenerator::generate("http://127.0.0.1/from-the-preview");
    // Each QR module becomes a 4 x 4 block of pixels; a symbol 25 modules wide, for example, gives
    // a side of 100 pixels.
    const int side = symbol->width * 4;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 255);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Dark modules set RGB to 0 and keep alpha 255 on the white, opaque background.
            if (symbol->isDark(x / 4, y / 4)) std::fill_n(&rgba[(static_cast<std::size_t>(y) * side + x) * 4], 3, 0);
        }
    }
    const core::Bytes png = render::Picture::fromPixels(side, side, rgba)->pngBytes();
    const Reply shown = send("POST", "/camera", std::string(png.begin(), png.end()));
    EXPECT_EQ(shown.json().value("done", false), true);
    // Drained so that any delivery queued for the main loop arrives before the count.
    core::RunLoop::main().runUntilIdle();
    ASSERT_EQ(recorder->deliveries.size(), 1u);
    EXPECT_EQ(recorder->deliveries[0],
              (std::vector<device::MetadataObject>{{device::MetadataObjectType::QRCode, "http://127.0.0.1/from-the-preview"}}));

    // A body that is no picture gives done false and no new delivery.
    EXPECT_EQ(send("POST", "/camera", "no picture").json().value("done", true), false);
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->deliveries.size(), 1u);
}

TEST_F(PreviewServerTest, TheCameraRefusesPicturesLargerThanItsOwnBeforeDecodingThem) {
    // 4097 in either dimension is one past the 4096 the next test's pictures reach, and is
    // answered with 413.
    for (const auto& [width, height] : {std::pair{4097, 1}, std::pair{1, 4097}}) {
        const core::Bytes png = render::Picture::blank(width, height)->pngBytes();
        const Reply refused = send("POST", "/camera", std::string(png.begin(), png.end()));
        EXPECT_EQ(refused.status, 413) << width << " x " << height;
    }
    // Decoding happens off the main loop: a picture that does not decode is told while the app is
    // busy.
    core::Bytes cut = render::Picture::blank(2, 2)->pngBytes();
    cut.resize(40);
    // Posted from this thread, so nothing runs the main loop while it waits; a 200 with done false
    // shows the failure is answered without the loop.
    const Reply broken = postFromThisThread("/camera", std::string(cut.begin(), cut.end()));
    EXPECT_EQ(broken.status, 200);
    EXPECT_EQ(broken.json().value("done", true), false);
}

TEST_F(PreviewServerTest, TheCameraDecodesOneLargestPictureAtATimeAndOtherRequestsGoOn) {
    // A few dozen kilobytes of PNG that decode to 64 MiB.
    const core::Bytes largestPng = render::Picture::blank(4096, 4096)->pngBytes();
    const std::string largest(largestPng.begin(), largestPng.end());
    // Busy refusals are 503 with kCameraBusy as the error; any other reply that is not 200 counts
    // as a different answer.
    const auto refusedAsBusy = [](const Reply& reply) {
        return reply.status == 503 && reply.json().value("error", "") == PreviewServer::kCameraBusy;
    };
    constexpr int kClients = 16;

    // While the app is busy, the first picture decoded holds the budget until the main loop takes
    // it, and every other is refused at once, without being decoded.
    std::mutex mutex;
    std::vector<Reply> replies;
    Tally answered;
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&] {
            Reply reply = postFromThisThread("/camera", largest);
            {
                std::lock_guard lock(mutex);
                replies.push_back(std::move(reply));
            }
            answered.add();
            core::RunLoop::main().post([] {});  // wakes the loop to see the reply has come
        });
    }
    // Waits for kClients - 1 answers without running the main loop; the remaining client is the
    // one whose decoded picture waits for the loop.
    EXPECT_TRUE(answered.waitFor(kClients - 1, std::chrono::seconds(60)));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(std::count_if(replies.begin(), replies.end(), refusedAsBusy), kClients - 1);
    }
    // Running the loop lets the held picture be taken, which answers the last client.
    core::RunLoop::main().runUntil([&] { return answered.count() == kClients; }, 60);
    for (auto& client : clients) client.join();
    // The scanner now holds the 4096-wide picture just taken.
    ASSERT_NE(device::CameraScanner::currentPicture(), nullptr);
    EXPECT_EQ(device::CameraScanner::currentPicture()->pixelWidth(), 4096);

    // Clients posting such pictures as fast as they are answered hold back neither another request
    // nor, once they stop, a camera's picture.
    std::atomic<bool> stop = false;
    std::atomic<int> otherAnswers = 0;
    std::atomic<int> ended = 0;
    clients.clear();
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&] {
            // Each client posts again as soon as it is answered, keeping the camera under constant
            // load.
            while (!stop) {
                const Reply reply = postFromThisThread("/camera", largest);
                // Counts answers that are neither a success nor a busy refusal.
                if (reply.status != 200 && !refusedAsBusy(reply)) ++otherAnswers;
            }
            ++ended;
            core::RunLoop::main().post([] {});
        });
    }
    // A plain request must still be answered while the camera posts go on.
    EXPECT_EQ(send("GET", "/screen").status, 200);
    stop = true;
    core::RunLoop::main().runUntil([&] { return ended == kClients; }, 60);
    for (auto& client : clients) client.join();
    EXPECT_EQ(otherAnswers, 0);
    // Once the clients stop, a 640 x 480 picture is taken and replaces the large one, so the
    // decoding budget was freed.
    const core::Bytes framePng = render::Picture::blank(640, 480)->pngBytes();
    const Reply frame = send("POST", "/camera", std::string(framePng.begin(), framePng.end()));
    EXPECT_EQ(frame.json().value("done", false), true);
    EXPECT_EQ(device::CameraScanner::currentPicture()->pixelWidth(), 640);
}

TEST_F(PreviewServerTest, InputIsPlayedWhileMorePagesWaitForFramesThanTheServerHasThreads) {
    const std::uint64_t current = frameAfter(0);
    // Forty clients each keep asking for a frame newer than the current one, holding their
    // connections on the server.
    constexpr int kPages = 40;
    std::atomic<bool> stop = false;
    Tally answeredPages;
    std::atomic<int> ended = 0;
    std::vector<std::thread> pages;
    for (int i = 0; i < kPages; ++i) {
        pages.emplace_back([&, port = server->port()] {
            httplib::Client client("127.0.0.1", port);
            // Keep-alive reuses one connection per page, so each question after the first goes
            // over the same connection.
            client.set_keep_alive(true);
            client.set_read_timeout(60, 0);
            bool answered = false;
            while (!stop) {
                client.Get("/frame?after=" + std::to_string(current));
                // std::exchange marks the page as counted, so each page adds to the tally once,
                // after its first answer.
                if (!std::exchange(answered, true)) answeredPages.add();
            }
            ++ended;
            core::RunLoop::main().post([] {});
        });
    }
    // Every page's question has reached the server, and they keep asking: the threads are taken.
    ASSERT_TRUE(answeredPages.waitFor(kPages, std::chrono::seconds(60)));

    // Well within the 20 s a question for a frame is held.
    const Reply input = send("POST", "/back", "", {}, 10);
    EXPECT_EQ(input.status, 200);

    // A new frame answers every page at once.
    stop = true;
    // Changing the background brings a new frame, which answers the held questions and lets each
    // page see stop.
    home->view()->setBackgroundColor(kBlue);
    core::RunLoop::main().runUntil([&] { return ended == kPages; }, 60);
    for (auto& page : pages) page.join();
}

TEST_F(PreviewServerTest, ClientsSendingTheirHeadsAByteAtATimeDoNotHoldOffInput) {
    // Twenty connections each send a head of over 4096 bytes at one byte every 200 ms, which would
    // take about 820 s, so none finishes during the test.
    constexpr int kTricklers = 20;
    std::atomic<bool> stop = false;
    std::vector<std::thread> tricklers;
    for (int i = 0; i < kTricklers; ++i) {
        tricklers.emplace_back([&, port = server->port()] {
            const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                const std::string head = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(4096, 'a');
                for (std::size_t at = 0; !stop && at < head.size(); ++at) {
                    // MSG_NOSIGNAL keeps a closed connection from raising SIGPIPE; a failed send
                    // ends that connection's trickle.
                    if (::send(sock, &head[at], 1, MSG_NOSIGNAL) != 1) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
            }
            ::close(sock);
        });
    }
    // The input gets 20 s to be answered while the trickling connections stay open.
    const Reply input = send("POST", "/back", "", {}, 20);
    stop = true;
    for (auto& trickler : tricklers) trickler.join();
    EXPECT_EQ(input.status, 200);
}

TEST_F(PreviewServerTest, BodiesLargerThanTheAddressTakesOrCompressedOrWithoutLengthAreRefusedUnread) {
    // A focused field gives /text a receiver, so a short text's 200 means the text went into it.
    ASSERT_TRUE(tap(centreOnScreen(field)));
    const auto post = [&](const std::string& path, const std::string& body, bool compressed) {
        return exchange([&](httplib::Client& client) {
                   client.set_compress(compressed);
                   return client.Post(path, body, "application/json");
               }).status;
    };
    // 65 << 10 is 66560 characters, which text, touch and key all answer with 413; 8 << 20 below
    // is 8388608.
    const std::string longText = Value{{"text", std::string(65 << 10, 'a')}}.dump();
    const std::string shortText = Value{{"text", "a"}}.dump();
    // A small body that inflates to 8 MiB.
    const std::string inflating = Value{{"text", std::string(8 << 20, 'a')}}.dump();
    const struct {
        const char* path;
        const std::string& body;
        bool compressed;
        int status;
    } cases[] = {
        {"/text", shortText, false, 200}, {"/text", longText, false, 413},  {"/touch", longText, false, 413},
        {"/key", longText, false, 413},   {"/text", inflating, true, 415}, {"/text", shortText, true, 415},
    };
    for (const auto& c : cases) EXPECT_EQ(post(c.path, c.body, c.compressed), c.status) << c.path << ' ' << c.body.size();
    // Compressed bodies get 415 whatever their size, so only the one accepted "a" reaches the
    // field.
    EXPECT_EQ(field->text(), "a");

    // The camera takes a picture larger than the input's limit; a body without its length is refused.
    const std::string picture(1 << 20, 'x');
    // 1 << 20 bytes, 1 MiB, is accepted on /camera, though it is no picture.
    EXPECT_EQ(post("/camera", picture, false), 200);
    const Reply chunked = exchange([&](httplib::Client& client) {
        // A content provider without a length makes httplib send the body chunked; the server
        // answers 411 and the text is not applied.
        return client.Post(
            "/text",
            [&](std::size_t offset, httplib::DataSink& sink) {
                if (offset == 0) sink.write(shortText.data(), shortText.size());
                sink.done();
                return true;
            },
            "application/json");
    });
    EXPECT_EQ(chunked.status, 411);
    EXPECT_EQ(field->text(), "a");
}

TEST_F(PreviewServerTest, AFocusedFieldShowsItsCaretAndTheAppIsToldOfNoOnScreenKeyboard) {
    field->setBackgroundColor({1, 1, 1, 1});
    window->layoutIfNeeded();
    // The frame is read back at 2 pixels per point.
    const ui::Point start = field->convertPointToRoot({1, 20});
    const ui::Point caret{start.x * 2, start.y * 2};
    const ui::Color tint = field->tintColor();
    const auto channel = [](double value) { return static_cast<std::uint8_t>(std::lround(value * 255)); };
    // The tint as an 8-bit pixel with each channel rounded, so 0.5 becomes 128.
    const render::Pixel caretPixel{channel(tint.red), channel(tint.green), channel(tint.blue), 255};
    const std::uint64_t before = frameAfter(0);
    // Before focus, the white field shows no caret there.
    EXPECT_NE(pixelOfLatestFrame(caret.x, caret.y), caretPixel);

    ASSERT_TRUE(tap(centreOnScreen(field)));
    // Focusing the field must not report an on-screen keyboard.
    EXPECT_FALSE(ui::Keyboard::isVisible());
    // Waits for the frame after the focus change before reading the pixel.
    frameAfter(before);
    EXPECT_EQ(pixelOfLatestFrame(caret.x, caret.y), caretPixel);
}

TEST_F(PreviewServerTest, OnlyThePreviewsOwnPageDrivesTheApp) {
    const Reply page = send("GET", "/");
    EXPECT_EQ(page.status, 200);
    // The page served at / refers to /frame.png.
    EXPECT_NE(page.body.find("/frame.png"), std::string::npos);

    const std::string own = "127.0.0.1:" + std::to_string(server->port());
    // A Host header naming another host is refused with 403, even with the right port.
    EXPECT_EQ(send("GET", "/", "", {{"Host", "attacker.example:" + std::to_string(server->port())}}).status, 403);
    auto detail = std::make_shared<ui::ViewController>();
    stack->pushViewController(detail, false);
    EXPECT_EQ(send("POST", "/back", "", {{"Origin", "http://attacker.example"}}).status, 403);
    EXPECT_EQ(stack->topViewController(), detail);
    EXPECT_EQ(send("POST", "/back", "", {{"Origin", "http://" + own}}).status, 200);
    EXPECT_EQ(stack->topViewController(), home);
}

TEST(PreviewServer, ThePortComesFromTheCommandLineFlag) {
    // A bare --preview gives 8686. A given port must be 1 to 65535 written as plain digits, or the
    // result is -1, and arguments that are not this flag give no value at all.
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
