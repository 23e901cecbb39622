/*
 * Exposes the SDK's entry points: set-up, sign-in state, account requests through
 * PerchmartRequest, and the pay screens. The signed-in user lives in KVRPToolConstants' userInfo.
 * Most getters first reload it from the archived record, so the file, when present, wins over
 * memory. Set-up must come first: quollLogin needs the channel that only quollInit sets, and
 * noInterfaceLogin needs the appid that either init sets. The logout calls send their requests
 * asynchronously and read no reply.
 */
#include "sdk/core/VxComPlatform.h"

#include "common/net/QuollSSOHttpRequest.h"
#include "common/util/DeviceIdentifierItem.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/net/FormRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "sdk/account/FindPWDViewController.h"
#include "sdk/account/LoginViewController.h"
#include "sdk/channels/CardChannelScreens.h"
#include "sdk/channels/ChannelScreens.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPBGRequestClient.h"
#include "sdk/core/KVRPHttpRequest.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"
#include "sdk/core/PassPortList.h"
#include "sdk/core/StoreAppCredentials.h"
#include "sdk/pay/PayEntry.h"
#include "sdk/paycentre/PayHttpRequest.h"
#include "sdk/paycentre/PayWayViewController.h"
#include "sdk/signin/PerchmartRequest.h"

namespace {

// This is a reference to the shared record, so an assignment through it changes what every getter
// returns.
KVRPUserInfo& user() { return KVRPToolConstants::getInstance().userInfo; }

bool isSet(const std::optional<std::string>& text) { return text && !text->empty(); }

void sendAsynchronously(const std::shared_ptr<net::FormRequest>& request) {
    // Nothing reads the reply; the request keeps itself alive until it ends.
    request->startAsynchronous();
}

// The host's single-sign-on ticket request asks the SDK who is signed in through this.
void offerAccountForSingleSignOn() {
    // The callback calls isLogin, which reloads the record and can delete an incomplete archive,
    // so each ticket request can change the sign-in state.
    QuollSSOHttpRequest::setSdkAccountSource([]() -> std::optional<QuollSSOHttpRequest::SdkAccount> {
        if (!VxComPlatform::isLogin()) return std::nullopt;
        // A getter that answers nothing sends the empty text.
        return QuollSSOHttpRequest::SdkAccount{.sessionId = VxComPlatform::getSessionId().value_or(""),
                                               .sourceUUID = VxComPlatform::getSourceUUID().value_or(""),
                                               .loginUin = VxComPlatform::getLoginUin().value_or(""),
                                               .gameId = VxComPlatform::getGameId()};
    });
}

}  // namespace

void VxComPlatform::quollInit(const std::string& channel, const std::string& platformId,
                              const std::string& platformVersion) {
    // The whole in-memory record is replaced, which signs out in memory but leaves the archive on
    // disk. appid comes from kGameId, not from the caller.
    user() = KVRPUserInfo{.token = "", .phoneNo = "", .aid = "", .appid = CMQuollUtil::kGameId, .identity = "", .uPhoto = "",
                          .uNickName = "", .passport = "", .password = "", .channel = channel, .appchannel = channel,
                          .platformid = platformId, .platformversion = platformVersion};
    offerAccountForSingleSignOn();
    // The pay centre finds its channel screens by id from now on.
    ChannelScreens::registerAll();
    // Both registrations happen here, so only quollInit, not noInterfaceQuollInit, makes the
    // channel screens findable by id.
    CardChannelScreens::registerAll();
}

void VxComPlatform::noInterfaceQuollInit(const std::string& appKey, const std::string& appId,
                                         const std::string& appChannel) {
    // The channel stays empty here, so quollLogin refuses to run after this set-up alone.
    user() = KVRPUserInfo{.token = "", .phoneNo = "", .aid = "", .appid = appId, .identity = "", .uPhoto = "",
                          .uNickName = "", .passport = "", .password = "", .channel = "", .appchannel = appChannel};
    offerAccountForSingleSignOn();
    KVRPHttpRequest::httpRequestInit(appKey, appId, core::Settings::shared().text("sdk.storeHost"));
}

// Signing in needs a non-empty identity and passport and a password that is present, even if it is
// empty. Any other archived record is deleted, so it never counts again. When there is no archive,
// memory is left as it was.
bool VxComPlatform::isLogin() {
    auto record = KVRPUserInfo::archivedRecord();
    if (!record) return false;
    user() = std::move(*record);
    if (isSet(user().identity) && isSet(user().passport) && user().password) return true;
    KVRPUserInfo::deleteArchive();
    return false;
}

void VxComPlatform::checkUserInfo() {
    // When there is no archive, the in-memory record stays, so after quollLogOut the getters see
    // the blanked fields.
    if (auto record = KVRPUserInfo::archivedRecord()) user() = std::move(*record);
}

// The comma operator runs checkUserInfo first, then returns the refreshed field.
std::optional<std::string> VxComPlatform::getPhoto() { return checkUserInfo(), user().uPhoto; }
std::optional<std::string> VxComPlatform::getNickName() { return checkUserInfo(), user().uNickName; }
std::optional<std::string> VxComPlatform::getPassport() { return checkUserInfo(), user().passport; }
std::optional<std::string> VxComPlatform::getSessionId() { return checkUserInfo(), user().identity; }
std::optional<std::string> VxComPlatform::getToken() { return checkUserInfo(), user().token; }
std::optional<std::string> VxComPlatform::getLoginUin() { return checkUserInfo(), user().aid; }
std::optional<std::string> VxComPlatform::getSourceUUID() { return checkUserInfo(), user().sourceUUID; }
std::optional<std::string> VxComPlatform::getAppid() { return checkUserInfo(), user().appid; }
// This is the fixed game id, not the record's appid, which noInterfaceQuollInit sets from its
// caller.
std::string VxComPlatform::getGameId() { return CMQuollUtil::kGameId; }

// With no archived record this returns false, so a token can be saved only while a signed-in
// record exists on disk.
bool VxComPlatform::saveToken(const std::string& token) {
    auto record = KVRPUserInfo::archivedRecord();
    if (!record) return false;
    user() = std::move(*record);
    user().token = token;
    return user().archiveToFile(KVRPUserInfo::archivePath());
}

void VxComPlatform::quollLogin() {
    // A missing channel means quollInit has not run. The user sees a toast, and listeners get the
    // init-failure notification.
    if (!isSet(user().channel)) {
        MyToast::showWithText("请初始化后在进行登录操作");
        core::NotificationCenter::defaultCenter().post(kLoginInitFailNotification);
        return;
    }
    const auto window = ui::Application::sharedApplication().keyWindow();
    if (!window) return;
    // Only the window's direct subviews are checked, so a second call while the sign-in screen is
    // showing does nothing.
    for (const auto& view : window->subviews()) {
        if (view->tag == kLoginViewTag) return;
    }
    // The tag is set after the screen is shown, and the guard above depends on it.
    LoginViewController::showInWindow()->view()->tag = kLoginViewTag;
}

void VxComPlatform::findPasswrod() {
    const auto screen = FindPWDViewController::showInWindow();
    // The passport is filled from memory without checkUserInfo, so it may be empty after a set-up
    // call.
    if (screen->passportTF) screen->passportTF->setText(user().passport.value_or(""));
    if (screen->titleLable) screen->titleLable->setText(FindPWDViewController::kChangePasswordTitle);
}

void VxComPlatform::quollLogOut() {
    // Without an archive, nothing happens, and no logout request is sent.
    auto record = KVRPUserInfo::archivedRecord();
    if (!record) return;
    user() = std::move(*record);
    user().token = "";
    KVRPUserInfo::deleteArchive();
    // serverLogout runs before the fields are blanked, because it reads the user id, app id,
    // identity and UUID from the same record.
    serverLogout();
    // Signed out means signed out in memory too: the getters keep the in-memory record while no
    // file exists. The set-up values stay for the next sign-in.
    KVRPUserInfo& blank = user();
    // Only the account fields are cleared. Channel, appid, platform id and version are kept.
    for (auto* field : {&blank.token, &blank.phoneNo, &blank.aid, &blank.identity, &blank.uPhoto,
                        &blank.uNickName, &blank.passport, &blank.password}) {
        *field = "";
    }
}

void VxComPlatform::serverLogout() {
    auto& state = KVRPToolConstants::getInstance();
    // The shared server address is overwritten, and whatever reads goldServerIP later sees this
    // host.
    state.goldServerIP = core::Settings::shared().text("sdk.storeHost");
    auto request = net::FormRequest::create(*state.goldServerIP + "/store/platform/sdk/user/logout");
    request->setRequestMethod("POST");
    const KVRPUserInfo& record = state.userInfo;
    // sourceUUID is sent twice, as both cImei and uuid.
    request->addPostValue("cImei", record.sourceUUID.value_or(""));
    request->addPostValue("nUserId", record.aid.value_or(""));
    request->addPostValue("nAppId", record.appid.value_or(""));
    request->addPostValue("cIdentity", record.identity.value_or(""));
    request->addPostValue("uuid", record.sourceUUID.value_or(""));
    sendAsynchronously(request);
}

void VxComPlatform::oneKeyLogout() {
    auto& state = KVRPToolConstants::getInstance();
    state.goldServerIP = core::Settings::shared().text("sdk.passportHost");
    auto request = net::FormRequest::create(*state.goldServerIP + "/passport/oneKeyToLogout.do");
    request->setRequestMethod("POST");
    CMQuollUtil::initRequest(*request);
    // This uses the UUID field, which is a separate field from the sourceUUID that serverLogout
    // sends.
    const std::string uuid = state.userInfo.UUID.value_or("");
    const std::string aid = state.userInfo.aid.value_or("");
    request->addPostValue("uuid", uuid);
    request->addPostValue("aid", aid);
    request->addPostValue("gameId", CMQuollUtil::kGameId);
    // The signature covers these values in this order, so any change to the posted uuid, aid or
    // game id must be made here too.
    request->addPostValue("sVerifyStr", CMQuollUtil::signature({CMQuollUtil::kAccessId, CMQuollUtil::accessPassword(),
                                                                CMQuollUtil::kAccessType, uuid, aid, CMQuollUtil::kGameId, "json"}));
    sendAsynchronously(request);
}

void VxComPlatform::noInterfaceLogin(const std::string& passport, const std::string& password) {
    // Without an appid from either init, the only sign of failure is the HTTP request's failure
    // notification.
    if (!isSet(user().appid)) {
        core::NotificationCenter::defaultCenter().post(KVRPHttpRequest::kFailNotification);
        return;
    }
    PerchmartRequest::PerchMartRequestInit(passport, password)->generalLogin();
}

void VxComPlatform::noInterfaceFPSendVerification(const std::string& passport) {
    PerchmartRequest::PerchMartRequestInit(passport, std::nullopt)->testingPassPort();
}

void VxComPlatform::noInterfaceFindPassword(const std::string& newPassword, const std::string& auth,
                                            const std::string& passport) {
    PerchmartRequest::PerchMartRequestInit(passport, std::nullopt)->reSetPwd(auth, newPassword);
}

void VxComPlatform::noInterfaceResetPassword(const std::string& newPassword, const std::string& oldPassword) {
    // The new password goes in both as the request's password and as the reset argument.
    PerchmartRequest::PerchMartRequestInit(std::nullopt, newPassword)->reSetPwdWithOldPWD(oldPassword, newPassword);
}

void VxComPlatform::noInterfaceRegisterSendVerification(const std::string& mobile) {
    PerchmartRequest::PerchMartRequestInit(std::nullopt, std::nullopt)->getRegisterAuth(mobile);
}

void VxComPlatform::noInterfaceRegister(const std::string& mobile, const std::string& auth, const std::string& password) {
    PerchmartRequest::PerchMartRequestInit(std::nullopt, std::nullopt)->mobileRegister(mobile, auth, password);
}

void VxComPlatform::noInterfaceFastLgoinSendVerification(const std::string& mobile) {
    PerchmartRequest::PerchMartRequestInit(std::nullopt, std::nullopt)->getFastLoginAuth(mobile);
}

void VxComPlatform::noInterfaceFastLgoin(const std::string& mobile, const std::string& auth) {
    // The mobile number serves as the passport, with an empty password.
    PerchmartRequest::PerchMartRequestInit(mobile, "")->mobilePhoneFastLogin(mobile, auth);
}

void VxComPlatform::inquireBalance() { PerchmartRequest::PerchMartRequestInit(std::nullopt, std::nullopt)->inquireBalance(); }

std::optional<core::Value> VxComPlatform::getPerchMartUserInfo() {
    const auto credentials = StoreAppCredentials::read();
    // Credentials are returned only when the shared item reads and the store app's URL can be
    // opened.
    if (!credentials || !ui::Application::sharedApplication().canOpenURL(kStoreAppURL)) return std::nullopt;
    return core::Value{{"passport", credentials->passport}, {"password", credentials->password}};
}

std::optional<std::string> VxComPlatform::bundleSeedID() { return StoreAppCredentials::bundleSeedID(); }

void VxComPlatform::installApp(const std::string& appId) {
    auto request = net::FormRequest::create(core::Settings::shared().text("sdk.storeHost") + "/store/platform/extend/app/idfa");
    request->setRequestMethod("POST");
    request->addPostValue("idfa", DeviceIdentifierItem::identifier());
    request->addPostValue("iAppId", appId);
    // The user id is posted only when an aid is set, so an installation reported before sign-in
    // carries no user.
    if (isSet(user().aid)) request->addPostValue("nUserId", *user().aid);
    // The request gets its device-id handling before it starts.
    KVRPBGRequestClient::handle(*request, KVRPBGRequestClient::kDeviceIdFlag);
    request->startAsynchronous();
}

// This returns nothing when the saved list is missing or does not read.
std::optional<std::vector<PassPortModel>> VxComPlatform::getUserinfoList() { return PassPortList::load(); }


void VxComPlatform::quollVorndalinpay(const std::optional<std::string>& account,
                                      const std::optional<std::string>& productName,
                                      const std::optional<std::string>& orderNum,
                                      const std::optional<std::string>& orderMoney,
                                      const std::optional<std::string>& orderSource,
                                      const std::optional<std::string>& platformId,
                                      const std::shared_ptr<ui::ViewController>& window) {
    // The platform id comes from the record set by quollInit, not from the order's platformId
    // argument.
    PayEntry::present({account, productName, orderNum, orderMoney, orderSource, platformId}, user().platformid, window);
}

void VxComPlatform::showPayCenter(const std::optional<std::string>& account, const std::optional<std::string>& gameId,
                                  const std::optional<std::string>& accessID,
                                  const std::optional<std::string>& accessType, int leastCharge,
                                  const std::shared_ptr<ui::ViewController>& window) {
    PayWayViewController::showPayCenter(account, gameId, accessID, accessType, leastCharge, window);
}

void VxComPlatform::quollUniPayAsyn(const std::string& serial, const std::string& productId,
                                    const std::string& productName, const std::string& productPrice,
                                    const std::string& description, const std::shared_ptr<ui::ViewController>& window) {
    PayHttpRequest::initWithSerial(serial, productId, productName, productPrice, description, window)->inquireBalance();
}
