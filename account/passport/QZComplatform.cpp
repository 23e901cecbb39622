#include "account/passport/QZComplatform.h"

#include "common/session/XSDataCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

void QZComplatform::setDebug(const std::string& debug) { XSDataCenter::getInstance().setIsDebug(core::boolFromText(debug)); }

void QZComplatform::PopCommonLoginViewWithGameId(const std::string& gameId,
                                                 const std::shared_ptr<ui::ViewController>& viewController,
                                                 const std::string& naviTitle, std::function<void()> complete) {
    auto& center = XSDataCenter::getInstance();
    center.gameId = gameId;
    center.viewController = viewController;
    center.complete = std::move(complete);
    if (center.userInfo || !viewController) return;
    auto board = ui::Storyboard::storyboardWithName(kStoryboard);
    auto login = board ? board->instantiateViewControllerWithIdentifier(kLoginScene) : nullptr;
    if (!login) return;
    login->setTitle(naviTitle);
    viewController->presentViewController(std::make_shared<ui::NavigationController>(login), false);
}
