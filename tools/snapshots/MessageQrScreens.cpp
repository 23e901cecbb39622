// Sample screens of the message centre and of QR codes: the centre empty and with three messages.
#include <memory>

#include "platform/ui/ViewController.h"
#include "services/messages/MessageModel.h"
#include "services/messages/MessageScene.h"
#include "shell/app/AppLook.h"
#include "shell/app/CustomNavigationController.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// The screen pushed over the home page, as the home tab's message button does.
std::shared_ptr<ui::Window> pushedOverHome(const std::shared_ptr<ui::ViewController>& screen) {
    AppLook::install();
    auto home = std::make_shared<ui::ViewController>();
    home->setTitle("首页");
    auto stack = std::make_shared<CustomNavigationController>(home);
    auto window = snapshots::windowShowing(stack);
    stack->pushViewController(screen, false);
    window->layoutIfNeeded();
    return window;
}

const snapshots::Registration kMessagesEmpty{"messages_centre_empty", [] {
    MessageModel::sharedInstance().clearAllMessage(nullptr);
    return pushedOverHome(std::make_shared<MessageScene>());
}};

const snapshots::Registration kMessagesThree{"messages_centre_three", [] {
    auto& model = MessageModel::sharedInstance();
    model.clearAllMessage(nullptr);
    const std::pair<const char*, const char*> pushes[] = {
        {"话费提醒", "您本月话费余额已不足10元，为避免停机影响使用，请及时充值。"},
        {"流量提醒", "截至今日，您本月套餐内国内流量已使用80%，剩余1.2GB。可订购流量加油包，月底前有效。"},
        {"活动通知", "宙卡会员日：本周六充值满100元送20元话费，名额有限，先到先得。"},
    };
    for (const auto& [title, text] : pushes) {
        core::Value payload = {{"title", title}, {"message", text}};
        model.saveNanoObject(payload);
    }
    return pushedOverHome(std::make_shared<MessageScene>());
}};

}  // namespace
