#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "sdk/core/PassPortModel.h"

namespace ui {
class ViewController;
}

// Entry of the store-and-pay SDK, class operations only: set-up, the signed-in state and the user
// values of the archived record (Documents/"info.quoll"), sign-out, the saved passports, the store
// app's shared sign-in, the device-id report and the pay entry. Results of requests leave the SDK as
// notifications, never as return values. Main thread only.
class VxComPlatform {
public:
    // The store app's URL, which opens only when it is installed.
    static constexpr const char* kStoreAppURL = "PerchNookQR://";

    // A fresh in-memory user record for the host app: empty user values, app id "36", the channel
    // as channel and app channel. Nothing is stored or sent. From then on the single-sign-on ticket
    // request (QuollSSOHttpRequest) learns through isLogin and the getters who is signed in; the
    // same holds after the set-up below.
    static void quollInit(const std::string& channel, const std::string& platformId, const std::string& platformVersion);
    // A fresh user record for a host without the SDK's screens, then the app-key check against the
    // store platform, which posts "VxcInitSucceedNotification" or "VxcInitFailNotification".
    static void noInterfaceQuollInit(const std::string& appKey, const std::string& appId, const std::string& appChannel);

    // Loads the archived record into the state and answers whether it holds a signed-in user
    // (identity, passport and a password, which may be empty). A record that does not is deleted, a
    // file that is no readable record moved aside; a missing file answers false.
    static bool isLogin();
    // Replaces the in-memory record with the archived one when there is one.
    static void checkUserInfo();
    // The record's values after checkUserInfo; each may be absent.
    static std::optional<std::string> getPhoto();
    static std::optional<std::string> getNickName();
    static std::optional<std::string> getPassport();
    // The store platform identity (not the token).
    static std::optional<std::string> getSessionId();
    static std::optional<std::string> getToken();
    static std::optional<std::string> getLoginUin();
    static std::optional<std::string> getSourceUUID();
    static std::optional<std::string> getAppid();
    static std::string getGameId();
    // Stores a new token in the archived record; false when there is none or it could not be written.
    static bool saveToken(const std::string& token);

    // Shows the SDK's sign-in screen on the host app's key window (its view tagged kLoginViewTag),
    // unless it is there already. Without a channel from set-up it only toasts and posts
    // "login_init_fail_result".
    static void quollLogin();
    static constexpr int kLoginViewTag = 1321;
    static constexpr const char* kLoginInitFailNotification = "login_init_fail_result";
    // Shows the SDK's find-password screen on the key window for the record's passport, titled
    // "修改密码" (back then only closes it).
    static void findPasswrod();

    // Signs out here (the archived record goes, the user values in memory are blanked, the set-up
    // values stay) and at the store platform. Without an archived record nothing happens.
    static void quollLogOut();
    // The passport service's one-key sign-out for the current record; its reply is not read.
    static void oneKeyLogout();
    // The store platform's sign-out for the current record; its reply is not read.
    static void serverLogout();

    // Screenless account operations; their outcomes are posted as PerchmartRequest says. Sign-in
    // needs an app id from set-up: without one "VxcInitFailNotification" is posted and nothing is sent.
    static void noInterfaceLogin(const std::string& passport, const std::string& password);
    // The mobile bound to the passport, then an SMS code to it.
    static void noInterfaceFPSendVerification(const std::string& passport);
    static void noInterfaceFindPassword(const std::string& newPassword, const std::string& auth, const std::string& passport);
    // Changes the signed-in user's password.
    static void noInterfaceResetPassword(const std::string& newPassword, const std::string& oldPassword);
    static void noInterfaceRegisterSendVerification(const std::string& mobile);
    static void noInterfaceRegister(const std::string& mobile, const std::string& auth, const std::string& password);
    static void noInterfaceFastLgoinSendVerification(const std::string& mobile);
    static void noInterfaceFastLgoin(const std::string& mobile, const std::string& auth);
    // The signed-in user's virtual-currency balance.
    static void inquireBalance();

    // {"passport", "password"} the maker's store app shares, when it is installed and shares both.
    static std::optional<core::Value> getPerchMartUserInfo();
    static std::optional<std::string> bundleSeedID();
    // Reports the device identifier to the store platform for the app id; the outcome is posted as
    // "VxcIDFASucceedNotification" or "VxcIDFAFailNotification".
    static void installApp(const std::string& appId);
    // The saved passports, newest first; nothing when none were ever saved.
    static std::optional<std::vector<PassPortModel>> getUserinfoList();

    // Shows the order screen for the six values over `window`, animated.
    static void quollVorndalinpay(const std::optional<std::string>& account, const std::optional<std::string>& productName,
                                  const std::optional<std::string>& orderNum, const std::optional<std::string>& orderMoney,
                                  const std::optional<std::string>& orderSource,
                                  const std::optional<std::string>& platformId,
                                  const std::shared_ptr<ui::ViewController>& window);

    // Stores the pay context (payFrom "1", area "0", the least charge) and presents the pay centre
    // over `window`, animated. Nothing happens unless the four texts are set and not empty.
    static void showPayCenter(const std::optional<std::string>& account, const std::optional<std::string>& gameId,
                              const std::optional<std::string>& accessID, const std::optional<std::string>& accessType,
                              int leastCharge, const std::shared_ptr<ui::ViewController>& window);
    // Buys an item for virtual currency: the signed-in user's balance, a confirmation, then the
    // deduct, or the pay centre when the balance is short. `window` presents the pay centre.
    static void quollUniPayAsyn(const std::string& serial, const std::string& productId,
                                const std::string& productName, const std::string& productPrice,
                                const std::string& description, const std::shared_ptr<ui::ViewController>& window);
};
