// Sample screens of the passport sign-in: the screen as it first opens, and with the drop-down of
// remembered accounts open.
#include <memory>
#include <string>

#include "account/passport/XSLoginViewController.h"
#include "common/session/XSUserInfo.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/UserDefaults.h"
#include "platform/crypto/Base64.h"
#include "platform/ui/NavigationController.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

// The sign-in screen in its own navigation container, as the passport facade presents it.
std::shared_ptr<ui::Window> signInWindow(std::shared_ptr<XSLoginViewController>& screen) {
    screen = std::make_shared<XSLoginViewController>("袋鼬移动");
    auto window = snapshots::windowShowing(std::make_shared<ui::NavigationController>(screen));
    window->layoutIfNeeded();
    return window;
}

// Remembered accounts as the sign-in keeps them, registered in memory only: the picture must not
// write the app's data.
void rememberInMemory(std::initializer_list<const char*> passports) {
    core::Value list = core::Value::array();
    for (const char* passport : passports) {
        XSUserInfo record;
        record.passport = passport;
        core::KeyedArchiver coder{"XSUserInfo"};
        record.encodeWithCoder(coder);
        list.push_back(crypto::Base64::encode(coder.encodedData()));
    }
    core::UserDefaults::standard().registerDefaults({{"LoginInfoList", list}});
}

const snapshots::Registration kSignIn{"passport_sign_in", [] {
    std::shared_ptr<XSLoginViewController> screen;
    return signInWindow(screen);
}};

const snapshots::Registration kSignInAccounts{"passport_sign_in_accounts", [] {
    rememberInMemory({"17088886666", "13800138000", "15912345678"});
    std::shared_ptr<XSLoginViewController> screen;
    auto window = signInWindow(screen);
    screen->extendOrRecoverUserList();
    window->layoutIfNeeded();
    return window;
}};

}  // namespace
