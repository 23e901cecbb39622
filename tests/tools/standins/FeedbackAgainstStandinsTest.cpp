// The feedback screen sending to the stand-ins, pointed there by the settings overlay as scripts/run does.
#include <gtest/gtest.h>

#include "common/ui/HUD.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "services/settings/FDScene.h"
#include "tests/tools/standins/StandinsFixture.h"

namespace {

class FeedbackAgainstStandinsTest : public standinstest::StandinsFixture {};

TEST_F(FeedbackAgainstStandinsTest, TheStandinsKeepTheFeedbackTheScreenSends) {
    pointTheAppAtTheStandins();
    // The screen is built from its storyboard, as the app builds it. A missing identifier or a
    // wrong type both end in null, which is checked next.
    auto screen = std::dynamic_pointer_cast<FDScene>(
        ui::Storyboard::storyboardWithName(FDScene::kStoryboardName)->instantiateViewControllerWithIdentifier(FDScene::kStoryboardIdentifier));
    ASSERT_NE(screen, nullptr);
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
    window->makeKeyAndVisible();
    // Layout runs before the touch helpers act, so the text view and the submit button already
    // have their frames.
    window->layoutIfNeeded();

    ASSERT_TRUE(ui::Touches::typeText(screen->contentView, "话费扣费有疑问"));
    ASSERT_TRUE(ui::Touches::tap(screen->submitButton));
    // The progress HUD on the root view going away marks the send as finished. The wait allows up
    // to 30 seconds.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return !ui::ProgressHUD::HUDForView(HUD::rootView()); }, 30));
    EXPECT_EQ(server->state().feedback(), std::vector<std::string>{"话费扣费有疑问"});
    // After a successful send, the text view is back to its placeholder text.
    EXPECT_EQ(screen->contentView->text(), FDScene::kPlaceholder);
}

}  // namespace
