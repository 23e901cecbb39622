#include "account/passport/QZComplatform.h"

#include "account/passport/XSModifyPasswordViewController.h"
#include "common/session/XSDataCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/core/Value.h"

namespace {

QZComplatform::Presenter& presenter() {
    static QZComplatform::Presenter shared;
    return shared;
}

// Gives a presented screen the application window's height less the tab bar's; origin and width stay.
void fitBelowTabBar(ui::View& view, double tabBarHeight) {
    const auto window = ui::Application::sharedApplication().keyWindow();
    const double windowHeight = window ? window->frame().size.height : ui::Screen::mainScreen().bounds().size.height;
    auto frame = view.frame();
    frame.size.height = windowHeight - tabBarHeight;
    view.setFrame(frame);
}

constexpr int kModifyPasswordNavigationTag = 999;

}  // namespace

void QZComplatform::setDebug(const std::string& debug) { XSDataCenter::getInstance().setIsDebug(core::boolFromText(debug)); }

void QZComplatform::PopCommonLoginViewWithGameId(const std::string& gameId,
                                                 const std::shared_ptr<ui::NavigationController>& navigationController,
                                                 const std::string& naviTitle, Complete complete) {
    if (const auto& show = presenter()) show(gameId, navigationController, naviTitle, std::move(complete));
}

void QZComplatform::setPresenter(Presenter presenter) { ::presenter() = std::move(presenter); }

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
    fitBelowTabBar(*navigation->view(), tabBarHeight);
    fitBelowTabBar(*screen->view(), tabBarHeight);
    viewController->presentViewController(navigation, true);
}
