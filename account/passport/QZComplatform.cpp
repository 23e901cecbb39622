/*
 * Implements the passport facade over the `XSDataCenter` singleton. Each presenting method wraps a
 * new screen in its own navigation controller, presents it over the caller's screen and trims both
 * the container and the screen to the window height less the tab bar. `Login` sends the data
 * center's sign-in request synchronously, then reports the outcome through prompts and the
 * "QZLoginFinished" notification.
 */
#include "account/passport/QZComplatform.h"

#include "account/passport/XSLoginViewController.h"
#include "account/passport/XSModifyPasswordViewController.h"
#include "common/session/SessionNotifications.h"
#include "common/session/XSDataCenter.h"
#include "common/util/XSUtility.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/net/FormRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Gives a presented screen the application window's height less the tab bar's; origin and width stay.
// Run once the screen is on show: presenting gives the view the whole window.
void fitBelowTabBar(ui::View& view, double tabBarHeight) {
    const auto window = ui::Application::sharedApplication().keyWindow();
    // Falls back to the main screen's height when there is no key window. For example, a 568-point
    // window with a 49-point tab bar leaves 519.
    const double windowHeight = window ? window->frame().size.height : ui::Screen::mainScreen().bounds().size.height;
    auto frame = view.frame();
    frame.size.height = windowHeight - tabBarHeight;
    view.setFrame(frame);
}

constexpr int kModifyPasswordNavigationTag = 999;
constexpr const char* kSignedIn = "登录成功";
constexpr const char* kRefused = "通行证或密码错误，请重新输入";

}  // namespace

void QZComplatform::setDebug(const std::string& debug) { XSDataCenter::getInstance().setIsDebug(core::boolFromText(debug)); }

void QZComplatform::PopCommonLoginViewWithGameId(const std::string& gameId,
                                                 const std::shared_ptr<ui::ViewController>& viewController,
                                                 const std::string& naviTitle, Complete complete) {
    // Passing 0 for the tab bar keeps the full window height.
    PopCommonLoginViewWithGameId(gameId, viewController, naviTitle, 0, std::move(complete));
}

void QZComplatform::PopCommonLoginViewWithGameId(const std::string& gameId,
                                                 const std::shared_ptr<ui::ViewController>& viewController,
                                                 const std::string& naviTitle, double tabBarHeight, Complete complete) {
    auto& center = XSDataCenter::getInstance();
    center.viewController = viewController;
    center.gameId = gameId;
    center.complete = std::move(complete);
    // The configuration is written before this return, so a later call replaces the earlier
    // completion and presenting screen even when nothing is shown.
    if (center.userInfo || !viewController) return;

    auto screen = std::make_shared<XSLoginViewController>(naviTitle);
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    viewController->presentViewController(navigation, false);
    fitBelowTabBar(*navigation->view(), tabBarHeight);
    // Both the container and the inner screen are fitted, since each has its own view frame.
    fitBelowTabBar(*screen->view(), tabBarHeight);
}

void QZComplatform::PopModifyPasswordViewWithGameId(const std::string& gameId,
                                                    const std::shared_ptr<ui::ViewController>& viewController) {
    PopModifyPasswordViewWithGameId(gameId, viewController, 0);
}

void QZComplatform::PopModifyPasswordViewWithGameId(const std::string& /*gameId*/,
                                                    const std::shared_ptr<ui::ViewController>& viewController,
                                                    double tabBarHeight) {
    if (!viewController) return;
    auto screen = std::make_shared<XSModifyPasswordViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    navigation->view()->tag = kModifyPasswordNavigationTag;
    // Unlike the sign-in screen, the heights here are set before presenting.
    fitBelowTabBar(*navigation->view(), tabBarHeight);
    fitBelowTabBar(*screen->view(), tabBarHeight);
    viewController->presentViewController(navigation, true);
}

bool QZComplatform::Login(const std::string& gameId, const std::string& /*serverId*/, const std::string& /*areaId*/,
                          const std::string& username, const std::string& password) {
    auto& center = XSDataCenter::getInstance();
    center.gameId = gameId;
    // The device id goes straight into the form: this sign-in leaves the configuration's copy alone.
    const auto request = center.loginStepRequest(username, password, XSUtility::deviceID().value_or(std::string()), gameId);
    request->startSynchronous();
    // A transport error or a non-200 status returns false before the loading indicator is stopped
    // or any prompt is shown.
    if (request->error() || request->responseStatusCode() != 200) return false;

    XSUtility::stopLoading();
    // Whether the user was accepted is decided from the reply's content, not from its status.
    if (!XSDataCenter::loginStepAccepted(*request)) {
        XSUtility::prompt(kRefused);
        return false;
    }
    XSUtility::prompt(kSignedIn);
    core::NotificationCenter::defaultCenter().post(notifications::loginFinished);
    return true;
}
