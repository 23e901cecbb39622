/*
 * Fills the storyboard registry with plain titled screens for the shell's scenes that have no
 * registered builder yet.
 */
#include "shell/app/AppScenes.h"

#include <memory>
#include <string>

#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"

namespace AppScenes {
namespace {

// One table entry holds the storyboard and scene identifier to check, and the title the plain
// screen shows.
struct Placeholder {
    const char* storyboard;
    const char* identifier;
    const char* title;
};

// Several entries share a storyboard; for example, Account holds both AccountScene and
// BalanceScene, and each pair is checked on its own.
constexpr Placeholder kPlaceholders[] = {
    {kMainStoryboard, kMainPageScene, "首页"},
    {kServiceStoryboard, kServiceScene, "服务"},
    {kAccountStoryboard, kAccountScene, "我的"},
    {kAccountStoryboard, "BalanceScene", "话费余额"},
    {"SettingScene", "SettingScene", "设置"},
    {"SettingScene", "FDScene", "意见反馈"},
    {"MessageScene", "MessageScene", "消息中心"},
    {"QRCodeScene", "QRCodeScene", "扫一扫"},
    {"GestureSettingViewController", "GestureSettingViewController", "手势密码"},
};

}  // namespace

void registerPlaceholders() {
    for (const auto& placeholder : kPlaceholders) {
        // Skipping a pair that already has a builder keeps a screen registered earlier from being
        // replaced.
        if (ui::Storyboard::hasScene(placeholder.storyboard, placeholder.identifier)) continue;
        // The builder owns its own copy of the title, and each call of the builder makes a new
        // controller.
        ui::Storyboard::registerScene(placeholder.storyboard, placeholder.identifier, [title = std::string(placeholder.title)] {
            auto screen = std::make_shared<ui::ViewController>();
            screen->setTitle(title);
            return screen;
        });
    }
}

}  // namespace AppScenes
