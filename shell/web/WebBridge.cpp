/*
 * Dispatches page calls by name through one static table. Each entry unpacks the positional text
 * arguments and calls a member. Members read the current session, post notifications the
 * containers answer, or hand payments and addresses to the app's services. The services are held
 * weakly, so once the app's object is gone those requests do nothing and opening an address
 * answers false. `invoke` and `methodNames` both read the same table, so the names a page sees are
 * exactly the ones it can call.
 */
#include "shell/web/WebBridge.h"

#include <functional>
#include <optional>
#include <utility>

#include "common/session/CurrentSession.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"
#include "platform/net/Url.h"
#include "platform/ui/Application.h"
#include "platform/web/URL.h"
#include "shell/web/WebNotifications.h"

namespace {

using Text = WebBridge::Text;
using Arguments = std::vector<JSBridgeArgument>;

// Posted with no sender; callers that pass nothing send an empty object as user info.
void post(const char* name, core::Value userInfo = core::Value::object()) {
    core::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

// An address with the characters a URL may not carry escaped as UTF-8; what is already escaped, and
// the "#" of a fragment, stay as they are.
std::string escapedAddress(const std::string& address) {
    // Each byte is escaped on its own.
    std::string result;
    for (char c : address) {
        // Keeping "%" stops an already escaped sequence such as "%20" from being escaped a second
        // time.
        if (c == '%' || c == '#') {
            result += c;
        } else {
            result += net::percentEscape(std::string_view(&c, 1), net::Escaping::urlText);
        }
    }
    return result;
}

// What `openLocalPage` does for the page type a page sends: an address the system opens outside the
// app, the store app, or an address in a new web window (three types ask for that).
enum class LocalPage { outsideTheApp, storeApp, newWindow };

// The page type read as an integer, mapped to an action; a type not listed here gives nothing, and
// `openLocalPage` answers false.
constexpr std::pair<int, LocalPage> kLocalPageTypes[] = {
    {20, LocalPage::outsideTheApp}, {17, LocalPage::storeApp},
    {3, LocalPage::newWindow},      {7, LocalPage::newWindow}, {9, LocalPage::newWindow},
};

std::optional<LocalPage> localPageOfType(const Text& type) {
    const int number = core::intFromText(type.value_or(""));
    // The first matching entry wins; for example, "9" gives `newWindow`.
    for (const auto& [known, page] : kLocalPageTypes) {
        if (known == number) return page;
    }
    return std::nullopt;
}

// The method table: full name (one ":" per argument) to the call that unpacks the arguments.
using Method = std::function<JSBridgeResult(WebBridge&, const Arguments&)>;

// An argument the page did not send reads as nothing, so a short argument list never indexes past
// its end. Extra arguments are ignored.
const Text& at(const Arguments& arguments, size_t index) {
    // Static so that the returned reference outlives the call.
    static const Text none;
    return index < arguments.size() ? arguments[index].text : none;
}

const std::vector<std::pair<std::string, Method>>& methods() {
    using R = JSBridgeResult;
    // Built once, on first use. A page must use the full name with its colons: "share::::" is
    // found, "share" is not.
    static const std::vector<std::pair<std::string, Method>> table = {
        {"lastStepPage", [](WebBridge& b, const Arguments&) { b.lastStepPage(); return R::nothing(); }},
        {"refreshOnlineShop", [](WebBridge& b, const Arguments&) { b.refreshOnlineShop(); return R::nothing(); }},
        {"finish", [](WebBridge& b, const Arguments&) { b.finish(); return R::nothing(); }},
        {"share::::", [](WebBridge& b, const Arguments& a) {
             b.share(at(a, 0), at(a, 1), at(a, 2), at(a, 3));
             return R::nothing();
         }},
        {"getBssAccount", [](WebBridge& b, const Arguments&) { return R::of(b.getBssAccount()); }},
        {"getAccount", [](WebBridge& b, const Arguments&) { return R::of(b.getAccount()); }},
        {"getNickName", [](WebBridge& b, const Arguments&) { return R::of(b.getNickName()); }},
        {"getLoginInfo", [](WebBridge& b, const Arguments&) { return R::of(b.getLoginInfo()); }},
        {"getDeviceId", [](WebBridge& b, const Arguments&) { return R::of(b.getDeviceId()); }},
        {"login", [](WebBridge& b, const Arguments&) { b.login(); return R::nothing(); }},
        {"getVorndal", [](WebBridge& b, const Arguments&) { return R::of(b.getVorndal()); }},
        {"refreshUserInfo", [](WebBridge& b, const Arguments&) { b.refreshUserInfo(); return R::nothing(); }},
        {"getUserInfo", [](WebBridge& b, const Arguments&) { return R::of(b.getUserInfo()); }},
        {"loadUrlInNewWindow:", [](WebBridge& b, const Arguments& a) { b.loadUrlInNewWindow(at(a, 0)); return R::nothing(); }},
        {"quollVorndalinPay::::::", [](WebBridge& b, const Arguments& a) {
             b.quollVorndalinPay(at(a, 0), at(a, 1), at(a, 2), at(a, 3), at(a, 4), at(a, 5));
             return R::nothing();
         }},
        {"charge:", [](WebBridge& b, const Arguments& a) { b.charge(at(a, 0)); return R::nothing(); }},
        {"createDownloadTask:::::::::", [](WebBridge& b, const Arguments& a) {
             b.createDownloadTask(at(a, 0), at(a, 1), at(a, 2), at(a, 3), at(a, 4), at(a, 5), at(a, 6), at(a, 7), at(a, 8));
             return R::nothing();
         }},
        {"openLocalPage::::", [](WebBridge& b, const Arguments& a) {
             return R::of(b.openLocalPage(at(a, 0), at(a, 1), at(a, 2), at(a, 3)));
         }},
        {"installApp:", [](WebBridge& b, const Arguments& a) { return R::of(b.installApp(at(a, 0))); }},
        {"suspendPerchNook", [](WebBridge& b, const Arguments&) { return R::of(b.suspendPerchNook()); }},
    };
    return table;
}

}  // namespace

const std::shared_ptr<WebBridge>& WebBridge::sharedBridge() {
    // Created on first call; the same object serves both interface names.
    static const std::shared_ptr<WebBridge> bridge = std::make_shared<WebBridge>();
    return bridge;
}

std::vector<std::string> WebBridge::methodNames() const {
    std::vector<std::string> names;
    for (const auto& entry : methods()) names.push_back(entry.first);
    return names;
}

// Linear search over the table. An unknown name gives nothing, which is distinct from
// `R::nothing()`, the answer of a known method that returns no value.
std::optional<JSBridgeResult> WebBridge::invoke(const std::string& method, std::vector<JSBridgeArgument> arguments) {
    for (const auto& [name, call] : methods()) {
        if (name == method) return call(*this, arguments);
    }
    return std::nullopt;
}

void WebBridge::lastStepPage() { post(notifications::lastPage); }

void WebBridge::refreshOnlineShop() { post(notifications::chargeSucceeded); }

void WebBridge::finish() { post(notifications::popToRoot); }

// The first argument is ignored; only the parts the page gave go into the user info.
void WebBridge::share(const Text&, const Text& text, const Text& link, const Text& imageURL) {
    core::Value userInfo = core::Value::object();
    if (text) userInfo["SHARETEXT"] = *text;
    if (link) userInfo["SHARELINK"] = *link;
    if (imageURL) userInfo["SHAREIMGURL"] = *imageURL;
    post(notifications::shareText, std::move(userInfo));
}

bool WebBridge::getBssAccount() { return CurrentSession::sharedSession().bBssAccount; }

Text WebBridge::getAccount() { return CurrentSession::sharedSession().accountName; }

Text WebBridge::getNickName() { return CurrentSession::sharedSession().nickName; }

// The session keeps no user record: always nothing.
Text WebBridge::getLoginInfo() {
    const auto info = CurrentSession::sharedSession().getLoginInfo();
    // Only a string value is passed on; any other kind of value gives nothing.
    return info && info->is_string() ? std::optional<std::string>(info->get<std::string>()) : std::nullopt;
}

std::string WebBridge::getDeviceId() { return CurrentSession::sharedSession().getDeviceId(); }

void WebBridge::login() { post(notifications::otherDeviceLogin); }

std::string WebBridge::getVorndal() { return "ios_vornDal"; }

void WebBridge::refreshUserInfo() {}

std::string WebBridge::getUserInfo() { return {}; }

void WebBridge::loadUrlInNewWindow(const Text& address) {
    // An absent address does nothing. The address is escaped before the hand-off, and whether it
    // was opened is not reported.
    if (address) handleOpenURL(escapedAddress(*address));
}

void WebBridge::quollVorndalinPay(const Text& account, const Text& productName, const Text& orderNum,
                                  const Text& orderMoney, const Text& orderSource, const Text& platformId) {
    // With no live services, the payment request is dropped and no result notification follows.
    if (auto services = appServices()) {
        services->quollVorndalinPay(account, productName, orderNum, orderMoney, orderSource, platformId);
    }
}

void WebBridge::charge(const Text&) {}

void WebBridge::createDownloadTask(const Text&, const Text&, const Text&, const Text&, const Text&, const Text& count,
                                   const Text&, const Text&, const Text&) {
    // The sixth value is read as an integer: "3" goes on, while "0" or "-1" stop here.
    // `installApp`'s answer is not used.
    if (core::intFromText(count.value_or("")) < 1) return;
    handleOpenURL("downloadUrl");
    installApp(count);
}

bool WebBridge::openLocalPage(const Text&, const Text&, const Text& type, const Text& address) {
    // An unknown type answers false before the address is looked at.
    const auto page = localPageOfType(type);
    if (!page) return false;
    switch (*page) {
    case LocalPage::outsideTheApp:
        // An absent or unparsable address answers false without asking the system; otherwise the
        // system's answer is returned.
        return address && web::URL::parse(*address) && ui::Application::sharedApplication().openURL(*address);
    case LocalPage::storeApp:
        // Answers false when there are no app services or they decline.
        return handleOpenURL("PerchNookQR://");
    case LocalPage::newWindow:
        // Answers true even when nothing opens: for an absent address, or when the services
        // decline.
        loadUrlInNewWindow(address);
        return true;
    }
    return false;
}

// "5" gives true; "0" and "-2" give false.
bool WebBridge::installApp(const Text& number) { return core::intFromText(number.value_or("")) > 0; }

bool WebBridge::suspendPerchNook() {
    // The page gets true at once. The app suspends about 0.3 s later, on the main run loop.
    core::RunLoop::main().postDelayed(0.3, [] { ui::Application::sharedApplication().suspend(); });
    return true;
}

bool WebBridge::handleOpenURL(const std::string& url) {
    // Locked on each call, so the services' current lifetime decides the answer.
    auto services = appServices();
    return services && services->handleOpenURL(url);
}
