#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/web/JSBridgeObject.h"
#include "shell/web/WebAppServices.h"

// The one native object web pages call, registered as "PerchNookInterface" and
// "OnlineShopInterface". Its methods read the web session, post the notifications the containers and
// tabs answer, and hand payments and addresses to the app. One per process.
//
// Notifications posted (no user info unless said): "kLAST_PAGE_NOTIFICATION", "kCHARE_SUCCESS_NOTIFICATION",
// "POPTOROOTVIEWCONTROLLER", "SHARE_TEXT" {"SHARETEXT", "SHARELINK", "SHAREIMGURL"}, "OTHER_DEIVCE_LOGIN".
class WebBridge : public JSBridgeObject {
public:
    using Text = std::optional<std::string>;

    static const std::shared_ptr<WebBridge>& sharedBridge();

    // The app's pay hand-off, in-app URL opening, analytics and share clients.
    std::shared_ptr<WebAppServices> appServices() const { return services_.lock(); }
    void setAppServices(std::weak_ptr<WebAppServices> services) { services_ = std::move(services); }

    void lastStepPage();
    void refreshOnlineShop();
    void finish();
    void share(const Text& unused, const Text& text, const Text& link, const Text& imageURL);
    bool getBssAccount();
    Text getAccount();
    Text getNickName();
    Text getLoginInfo();
    std::string getDeviceId();
    void login();
    std::string getVorndal();
    void refreshUserInfo();
    std::string getUserInfo();
    void loadUrlInNewWindow(const Text& address);
    void quollVorndalinPay(const Text& account, const Text& productName, const Text& orderNum, const Text& orderMoney,
                           const Text& orderSource, const Text& platformId);
    void charge(const Text& amount);
    // Nine values; only the sixth (a count read as an integer) is used.
    void createDownloadTask(const Text& v1, const Text& v2, const Text& v3, const Text& v4, const Text& v5,
                            const Text& count, const Text& v7, const Text& v8, const Text& v9);
    bool openLocalPage(const Text& unused1, const Text& unused2, const Text& type, const Text& address);
    bool installApp(const Text& number);
    bool suspendPerchNook();

    std::vector<std::string> methodNames() const override;
    std::optional<JSBridgeResult> invoke(const std::string& method, std::vector<JSBridgeArgument> arguments) override;

private:
    bool handleOpenURL(const std::string& url);

    std::weak_ptr<WebAppServices> services_;
};
