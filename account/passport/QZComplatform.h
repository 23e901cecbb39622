#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// The passport side's facade: selects the passport environment and opens the passport sign-in and
// change-password screens over a screen of the caller's. It keeps nothing itself: what it is given
// goes into the passport configuration (XSDataCenter). Main thread only.
class QZComplatform {
public:
    // Runs once the sign-in screen has finished closing, whether or not the subscriber signed in;
    // callers look at the signed-in state themselves.
    using Complete = std::function<void()>;

    // The operator's game id and the sign-in screen's title, as every caller opens the sign-in.
    static constexpr const char* kGameId = "37";
    static constexpr const char* kSignInTitle = "袋鼬移动";

    // "false" selects the production services (this creates the passport configuration).
    static void setDebug(const std::string& debug);

    // Stores the game id, the presenting screen and the completion in the passport configuration,
    // always. Then, only while nobody is being signed in to the passport (no passport user), presents
    // a new sign-in screen titled `naviTitle` in a navigation container of its own, without
    // animation, as tall as the application window less `tabBarHeight`. With a passport user nothing
    // is shown and the completion does not run.
    static void PopCommonLoginViewWithGameId(const std::string& gameId, const std::shared_ptr<ui::ViewController>& viewController,
                                             const std::string& naviTitle, Complete complete);
    static void PopCommonLoginViewWithGameId(const std::string& gameId, const std::shared_ptr<ui::ViewController>& viewController,
                                             const std::string& naviTitle, double tabBarHeight, Complete complete);

    // Presents the change-password screen in a navigation container of its own (tag 999), animated,
    // as tall as the application window less `tabBarHeight`. The game id is not used.
    static void PopModifyPasswordViewWithGameId(const std::string& gameId,
                                                const std::shared_ptr<ui::ViewController>& viewController);
    static void PopModifyPasswordViewWithGameId(const std::string& gameId,
                                                const std::shared_ptr<ui::ViewController>& viewController,
                                                double tabBarHeight);

    // The sign-in step of the passport, sent synchronously: blocks the calling thread until the reply
    // or the ten-second time-out. Makes `gameId` the configuration's game id. True when the service
    // accepted the user: "登录成功" is shown and "QZLoginFinished" posted. A refusal shows
    // "通行证或密码错误，请重新输入"; no reply, or one whose status is not 200, answers false silently.
    // The reply's session is not kept. Server id and area id are not sent.
    static bool Login(const std::string& gameId, const std::string& serverId, const std::string& areaId,
                      const std::string& username, const std::string& password);
};
