// Sample screens of settings and feedback: the feedback screen fresh and with a typed text, the
// feedback screen with a contact and a type, the settings screen signed in, and the about screen.
#include <memory>

#include "common/session/LoginInfo.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Touches.h"
#include "services/settings/AboutScene.h"
#include "services/settings/FDScene.h"
#include "services/settings/FeedBackVC.h"
#include "services/settings/SettingScene.h"
#include "tools/snapshots/PushedScreen.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// Every settings screen here comes from the one storyboard named by SettingScene; the identifier
// picks which controller it makes, and each call makes a new one.
std::shared_ptr<ui::ViewController> scene(const char* identifier) {
    return ui::Storyboard::storyboardWithName(SettingScene::kStoryboardName)->instantiateViewControllerWithIdentifier(identifier);
}

// Each screen is pushed over a page titled "我的", so its bar shows a way back to that page.
const snapshots::Registration kFeedbackFresh{"feedback_fresh", [] {
    return snapshots::pushedOver("我的", scene(FDScene::kStoryboardIdentifier));
}};

const snapshots::Registration kFeedbackTyped{"feedback_typed", [] {
    // The cast holds only as long as the storyboard's controller for FDScene's identifier is an
    // FDScene.
    auto feedback = std::static_pointer_cast<FDScene>(scene(FDScene::kStoryboardIdentifier));
    auto window = snapshots::pushedOver("我的", feedback);
    // The text is typed after the push, so it goes into the screen as shown; ending editing before
    // layout draws the text without an edit in progress.
    ui::Touches::typeText(feedback->contentView, "扫一扫识别二维码时偶尔会闪退，机型是6s，系统10.3。😀");
    feedback->view()->endEditing(true);
    window->layoutIfNeeded();
    return window;
}};

const snapshots::Registration kFeedbackWithType{"feedback_with_type", [] {
    auto feedback = std::static_pointer_cast<FeedBackVC>(scene(FeedBackVC::kStoryboardIdentifier));
    auto window = snapshots::pushedOver("我的", feedback);
    // Picks the second feedback type the way a tap on its radio button would, then fills in the
    // contact number.
    feedback->onRadioBtn(*feedback->radio2);
    feedback->phoneNumTextF->setText("17088886666");
    window->layoutIfNeeded();
    return window;
}};

const snapshots::Registration kSettings{"settings_signed_in", [] {
    // The credentials are set before the push and cleared after it returns, so the screen is built
    // signed in and screens built later are not.
    LoginInfo::sharedInstance().loginPhone = "17088886666";
    LoginInfo::sharedInstance().loginPassword = "demo";
    auto window = snapshots::pushedOver("我的", scene(SettingScene::kStoryboardIdentifier));
    LoginInfo::sharedInstance().loginPhone.reset();
    LoginInfo::sharedInstance().loginPassword.reset();
    return window;
}};

// Unlike the others, the about screen is built directly rather than from the storyboard.
const snapshots::Registration kAbout{"about", [] { return snapshots::pushedOver("我的", std::make_shared<AboutScene>()); }};

}  // namespace
