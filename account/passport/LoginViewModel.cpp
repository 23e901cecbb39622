/*
 * Drives sign-in and the online page switches through shared singletons. loginRequest signs in
 * through HTTPLogicDataBuilder and fills LoginInfo. autoLogin and sendLoginInfo sign the stored
 * account into XSDataCenter's passport session. The online-config and event methods fill
 * LoginInfo's maps keyed by page URL. Results reach the rest of the app as NotificationCenter
 * posts and toasts as well as through completions, and some failures skip the completion.
 */
#include "account/passport/LoginViewModel.h"

#include <array>
#include <memory>
#include <utility>

#include "account/passport/QZComplatform.h"
#include "common/session/SessionNotifications.h"
#include "common/net/HTTPLogicDataBuilder.h"
#include "common/session/LoginInfo.h"
#include "common/session/StoredCredentials.h"
#include "common/session/XSDataCenter.h"
#include "common/session/XSUserInfo.h"
#include "common/ui/BlockingIndicator.h"
#include "common/ui/HUD.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/net/Url.h"

namespace {

constexpr const char* kNoReplyMessage = "网络超时，请稍后再试";
constexpr const char* kNetworkFailureMessage = "网络异常，请稍后再试";
constexpr const char* kNotStoredMessage = "登录信息未能保存，下次启动需要重新登录";

// A field of the sign-in reply as the operator user keeps it: text as it is, a number in its
// decimal form, nothing when missing or null.
std::optional<std::string> textField(const core::Value& object, const char* key) {
    // For example, {"userId": 12345} gives "12345", {"userId": "abc"} gives "abc", and a null or
    // missing "userId" gives nothing.
    const core::Value* value = core::member(object, key);
    if (value == nullptr || value->is_null()) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    return core::description(*value);
}

// The URL is base + "/mobile/free_list/free_list" + the escaped card type + ".html". The card type
// is read at call time, so the URL follows the current user.
std::string freeListPage(const std::string& base) {
    return base + "/mobile/free_list/free_list" + LoginViewModel::cardTypeInPath(LoginInfo::sharedInstance().cardType) +
           ".html";
}

// Missing user fields go in as empty values, and the forum base is read from the settings on each
// call.
std::string forumHandOffURL() {
    const auto& user = LoginInfo::sharedInstance();
    const std::string forum = core::Settings::shared().text("operatorPlatform.forumURL");
    return forum + "/plugin.php?id=quoll_passport:sso&action=store&mobile=&userId=" + user.userID.value_or("") +
           "&identity=" + user.identify.value_or("") + "&&source=" + user.source.value_or("") +
           "&redirect_to=" + forum + "/portal.php";
}

}  // namespace

std::string LoginViewModel::refusalMessage(const core::Value& reply) {
    auto message = core::stringMember(reply, "msg");
    return message && !message->empty() ? *message : std::string(kNetworkFailureMessage);
}

void LoginViewModel::loginRequest(const std::string& account, const std::string& password,
                                  ReplyCompletion complete) {
    HTTPLogicDataBuilder::loginVorndalWithAccount(
        account, password, [password, complete = std::move(complete)](std::optional<core::Value> reply) {
            auto& center = core::NotificationCenter::defaultCenter();
            const auto failWithoutReply = [&center] {
                center.post(notifications::loginFailed);
                HUD::showToast(kNoReplyMessage);
            };
            // Only an object can say anything; a list or a scalar is as good as no reply, so the
            // caller never reads a code out of it.
            if (!reply || !reply->is_object()) return failWithoutReply();
            const core::Value* code = core::member(*reply, "code");
            // A present, non-zero code is a refusal, and the completion gets the reply so the
            // caller can read the code. A missing or zero code goes on as a success.
            if (code != nullptr && core::intValue(*code) != 0) {
                HUD::showToast(refusalMessage(*reply));
                // Setting kRefusedKey separates a server refusal from the loginFailed of a missing
                // or unusable reply, which carries no payload.
                center.post(notifications::loginFailed, nullptr, {{kRefusedKey, true}});
                if (complete) complete(std::move(reply));
                return;
            }
            // A success must name the user; without its details the user would stay empty.
            const core::Value* fields = core::member(*reply, "value");
            // On the no-reply paths the completion is never called; only loginFailed and the toast
            // report them.
            if (fields == nullptr || !fields->is_object()) return failWithoutReply();
            auto& user = LoginInfo::sharedInstance();
            user.loginPhone = textField(*fields, "phone");
            user.loginPassword = password;
            user.userID = textField(*fields, "userId");
            user.identify = textField(*fields, "identity");
            user.cardType = textField(*fields, "cardType");
            user.source = textField(*fields, "source");
            // loginFinished is posted only after LoginInfo is filled, and before the completion
            // runs.
            center.post(notifications::loginFinished);
            if (complete) complete(std::move(reply));
        });
}

void LoginViewModel::autoLogin(LoginCompletion complete) {
    const auto account = StoredCredentials::userName();
    const auto password = StoredCredentials::password();
    // Without a stored, non-empty user name and password, nothing happens and the completion is
    // never called.
    if (!account || account->empty() || !password || password->empty()) return;
    // The indicator rides with the completion, so it goes as the passport stage ends, however it ends.
    auto signingIn = std::make_shared<BlockingIndicator>(BlockingIndicator::show());
    // A fresh XSUserInfo replaces any earlier one in the data center, and the game id is set,
    // before the passport login is requested.
    auto& center = XSDataCenter::getInstance();
    auto user = std::make_shared<XSUserInfo>();
    user->passport = *account;
    user->password = *password;
    center.userInfo = std::move(user);
    center.gameId = QZComplatform::kGameId;
    sendLoginInfo([signingIn, complete = std::move(complete)](const core::Value& credentials) {
        signingIn->hide();
        if (complete) complete(credentials);
    });
}

void LoginViewModel::sendLoginInfo(LoginCompletion complete) {
    XSDataCenter::getInstance().doLoginRequestWithCompletion([complete = std::move(complete)](bool success) {
        // The passport session may answer from any thread.
        core::RunLoop::main().post([complete, success] {
            // On failure, or when the data center holds no user by then, nothing is posted and the
            // completion is not called.
            if (!success) return;
            const auto& user = XSDataCenter::getInstance().userInfo;
            if (!user) return;
            // For passport "abc" this gives {"username": "abc", "password": …}; the same object
            // goes out with passportSignedIn and to the completion.
            const core::Value credentials = {{"username", user->passport}, {"password", user->password}};
            core::NotificationCenter::defaultCenter().post(notifications::passportSignedIn, nullptr, credentials);
            if (complete) complete(credentials);
        });
    });
}

bool LoginViewModel::storeUserName(const std::string& account, const std::string& password) {
    if (StoredCredentials::store(account, password)) return true;
    // On failure, the toast warns that the next launch must sign in again, and the caller still
    // gets false.
    HUD::showToast(kNotStoredMessage);
    return false;
}

void LoginViewModel::clearUserData() { StoredCredentials::clearUserData(); }

void LoginViewModel::queryUserInfoBlock(ReplyCompletion complete) {
    // A GET with an empty parameter object; the reply goes straight to the caller's completion.
    HTTPLogicDataBuilder::requestWithData(core::Value::object(),
                                          HTTPLogicDataBuilder::baseURL() + "/platform/personal/center/user/info",
                                          HTTPLogicDataBuilder::methodGet,
                                          std::move(complete));
}

void LoginViewModel::onlineConfigisShowHUDBlock(std::function<void()> completion) {
    // The indicator rides with the completion, so it goes as the query ends, however it ends.
    auto loading = std::make_shared<BlockingIndicator>();
    // Only a query made while no switches are known yet blocks the screen; later refreshes run
    // without the indicator.
    if (LoginInfo::sharedInstance().onlineConfigDict.empty()) *loading = BlockingIndicator::show();
    HTTPLogicDataBuilder::isHaveAccess(
        LoginInfo::sharedInstance().cardType,
        [loading, completion = std::move(completion)](std::optional<core::Value> reply) {
            loading->hide();
            // With no reply, every switch is left as it was and the completion is skipped.
            if (!reply) return;
            const std::string base = HTTPLogicDataBuilder::baseURL();
            // Maps a reply key to a page URL. "receivePackage" and "ordergoods" each switch two
            // pages.
            const std::array<std::pair<const char*, std::string>, 9> pages = {{
                {"isupgradeAll", base + "/mobile/business.html"},
                {"is4g", base + "/international/4G.html"},
                {"voiceFlowChange", base + "/mobile/transform.html"},
                {"receivePackage", base + "/mobile/free.html"},
                {"ordergoods", base + "/mobile/pack_buy.html"},
                {"isautoreCall", base + "/mobile/auto_showcall.html"},
                {"receivePackage", freeListPage(base)},
                {"ordergoods", base + "/mobile/order_list.html"},
                {"isBillShow", base + "/mobile/querybill.html"},
            }};
            auto& switches = LoginInfo::sharedInstance().onlineConfigDict;
            // Each page gets its key's value as text through accessByKey, or "0" when the key is
            // missing, so every reply overwrites all nine pages' switches.
            for (const auto& [key, page] : pages) switches[page] = accessByKey(core::member(*reply, key));
            if (completion) completion();
        });
}

void LoginViewModel::onlineConfigisShowHUD() {
    onlineConfigisShowHUDBlock([] {});
}

void LoginViewModel::setupEvent() {
    const std::string base = HTTPLogicDataBuilder::baseURL();
    // Maps a page URL to an analytics event name. The free list and forum URLs are built from
    // LoginInfo, so those entries hold whatever card type and user fields are current when this
    // runs.
    const std::array<std::pair<std::string, const char*>, 14> events = {{
        {base + "/mobile/pack_buy.html", "maibao"},
        {base + "/mobile/free.html", "lingbao"},
        {base + "/mobile/transform.html", "huzhuan"},
        {base + "/mobile/business.html", "biangeng"},
        {base + "/international/4G.html", "shengji4G"},
        {base + "/mobile/auto_showcall.html", "laixian"},
        {base + "/mobile/bill_1.html", "fapiao"},
        {base + "/mobile/bill_detail.html", "chaxiangdan"},
        {base + "/mobile/order_list.html", "goubaojilu"},
        {freeListPage(base), "lingbaojilu"},
        {base + "/mcharge/qcharge.html", "kuaisuchongzhi"},
        {forumHandOffURL(), "luntan"},
        {base + "/mobile/address_manger.html", "dizhi"},
        {base + "/mobile/zffw.html", "zifeijieshao"},
    }};
    auto& keys = LoginInfo::sharedInstance().eventKeys;
    // Entries for the same URL are overwritten, while entries for URLs no longer built remain.
    for (const auto& [page, event] : events) keys[page] = event;
}

std::string LoginViewModel::cardTypeInPath(const std::optional<std::string>& cardType) {
    return net::percentEscape(cardType.value_or(""), net::Escaping::unreserved);
}

std::string LoginViewModel::accessByKey(const core::Value* value) {
    // A missing key reads as "0"; a string is kept as it is, and any other value goes through
    // core::description.
    if (value == nullptr) return "0";
    if (value->is_string()) return value->get<std::string>();
    return core::description(*value);
}

bool LoginViewModel::onlineConfigValueByKey(const std::string&) { return true; }
