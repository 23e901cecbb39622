/*
 * Checks the QR scanning screen against the process's simulated camera. A test shows the camera a
 * picture, either a generated code or plain white, and runs the main run loop until idle so the
 * frames get scanned. The scene comes from its storyboard, and its completion is set through the
 * CodeScanScene interface, recording every result in order. The camera is shared by the whole
 * process, so TearDown points it at a blank picture and makes it available again.
 */
#include "services/qr/QRCodeScene.h"

#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/render/Picture.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "services/qr/SelfDefineImage.h"
#include "tests/support/TestEnvironment.h"

using device::CameraScanner;

namespace {

void holdUp(const std::string& text) {
    // Puts a 240-point generated code for the text in front of the simulated camera.
    CameraScanner::showPicture(*render::Picture::readImage(*SelfDefineImage::generateQRCodeImageWithInput(text, 240)));
}

void holdUpNothing() {
    // A 40 by 40 all-white opaque picture holds no code.
    CameraScanner::showPicture(*render::Picture::fromPixels(40, 40, std::vector<std::uint8_t>(40 * 40 * 4, 255)));
}

class QRCodeSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    // The camera is the process's one: the next test finds it usable, looking at no code.
    void TearDown() override {
        holdUpNothing();
        CameraScanner::setCameraAvailable(true);
    }

    // The scanner as the home tab opens it: from the storyboard, the completion set through the
    // scan-screen interface, pushed.
    std::shared_ptr<QRCodeScene> pushScanner() {
        const auto board = ui::Storyboard::storyboardWithName(QRCodeScene::kStoryboardName);
        auto scene = board ? board->instantiateViewControllerWithIdentifier(QRCodeScene::kStoryboardIdentifier) : nullptr;
        const auto scanner = std::dynamic_pointer_cast<CodeScanScene>(scene);
        EXPECT_NE(scanner, nullptr);
        if (!scanner) return nullptr;
        // Each result the scene reports is appended, so both the count and the order of deliveries
        // can be checked.
        scanner->comple([this](const std::optional<std::string>& text) { results.push_back(text); });
        navigation->pushViewController(scene, false);
        window->layoutIfNeeded();
        // The cast to the concrete scene can still fail and give null, which the tests then assert
        // against.
        return std::dynamic_pointer_cast<QRCodeScene>(scene);
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    std::shared_ptr<ui::NavigationController> navigation =
        std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    std::vector<std::optional<std::string>> results;
};

}  // namespace

TEST_F(QRCodeSceneTest, TheFirstCodeReadIsHandedOnOnceAndScanningStops) {
    auto scene = pushScanner();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->title(), "二维码扫描");
    ASSERT_NE(scene->session(), nullptr);
    EXPECT_TRUE(scene->session()->isRunning());
    // The camera preview is the first subview, so every other view is drawn above it.
    EXPECT_EQ(scene->view()->subviews().front(), scene->preview());

    // Frames without a code are no result.
    holdUpNothing();
    core::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(scene->session()->isRunning());
    // Frames without a code still reach the preview image.
    EXPECT_NE(scene->preview()->image(), nullptr);

    holdUp("http://127.0.0.1:8687/mobile/activity.html");
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(results, (std::vector<std::optional<std::string>>{"http://127.0.0.1:8687/mobile/activity.html"}));
    EXPECT_FALSE(scene->session()->isRunning());
    // After the first code, the session stops and the timer that moves the scan line is
    // invalidated.
    EXPECT_FALSE(scene->timer()->isValid());
    // The screen stays; the caller decides.
    EXPECT_EQ(navigation->topViewController(), scene);

    // Nothing more, even from a session started by a later appearance.
    holdUp("second");
    // Starting the camera again, as a later appearance would, must still not report the second
    // code.
    scene->setupCamera();
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(QRCodeSceneTest, TheScanLineSweepsTheFrameDownAndUp) {
    auto scene = pushScanner();
    auto line = scene->line();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->superview(), scene->maskView());
    EXPECT_EQ(line->frame().y(), 0);
    // The timer moves it every 0.02 s.
    testsupport::manualClock().advance(QRCodeScene::kLineInterval + 0.001);
    // One timer interval moves the line down by 2 points.
    EXPECT_EQ(line->frame().y(), 2);

    const auto stepsTo = [&](int steps) {
        for (int i = 0; i < steps; ++i) scene->animation1();
        return line->frame().y();
    };
    // The line turns at 246 and at 0. From 2, 122 steps of 2 reach 246; the next step goes back to
    // 244, 122 more reach 0, and the next gives 2.
    EXPECT_EQ(stepsTo(122), 246);  // the bottom turn
    EXPECT_EQ(stepsTo(1), 244);
    EXPECT_EQ(stepsTo(122), 0);    // the top turn
    EXPECT_EQ(stepsTo(1), 2);
    // At its lowest point, the line still lies inside the mask view.
    EXPECT_LE(246 + line->frame().height(), scene->maskView()->bounds().height());
}

TEST_F(QRCodeSceneTest, WithoutACameraItSaysSoAndScansNothing) {
    CameraScanner::setCameraAvailable(false);
    auto scene = pushScanner();
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title, "无法使用相机");
    EXPECT_EQ(alerts[0]->message, "请在iPhone的“设置-隐私-相机”中允许访问相机。");
    ASSERT_EQ(alerts[0]->numberOfButtons(), 1);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(scene->descLbl()->text(), "您的设备不支持拍照，不能使用扫一扫");
    // With no camera no session is made, so neither the preview nor the completion ever sees the
    // code held up.
    EXPECT_EQ(scene->session(), nullptr);

    holdUp("unseen");
    core::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(scene->preview()->image(), nullptr);
}

TEST_F(QRCodeSceneTest, EachAppearanceStartsANewSessionButTheLineStopsAtTheFirstDisappearance) {
    auto scene = pushScanner();
    const auto first = scene->session();
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    // Being covered stops the line's timer.
    EXPECT_FALSE(scene->timer()->isValid());

    navigation->popViewControllerAnimated(false);
    ASSERT_NE(scene->session(), nullptr);
    EXPECT_NE(scene->session(), first);
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(scene->session()->isRunning());
    // Coming back starts a new running session and stops the old one, but it does not restart the
    // line's timer.
    EXPECT_FALSE(scene->timer()->isValid());

    holdUp("after coming back");
    core::RunLoop::main().runUntilIdle();
    // The new session still reports its code, and this is the first result of the test.
    EXPECT_EQ(results, (std::vector<std::optional<std::string>>{"after coming back"}));
}
