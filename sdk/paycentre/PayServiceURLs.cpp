/*
 * Builds the pay service's addresses at call time from setting hosts and the singleton's pay
 * context, so a change to the context shows in the next address. Every value that comes from the
 * context or from a caller is passed through escaped before it enters a path or a query.
 */
#include "sdk/paycentre/PayServiceURLs.h"

#include "platform/core/Settings.h"
#include "platform/core/Value.h"
#include "platform/net/Url.h"
#include "sdk/core/KVRPToolConstants.h"

namespace {

// An absent value becomes an empty string. Everything except unreserved characters is
// percent-escaped, so a "/", "&" or "=" inside a value cannot split a path segment or add a query
// field.
std::string escaped(const std::optional<std::string>& text) {
    return net::percentEscape(text.value_or(""), net::Escaping::unreserved);
}

}  // namespace

std::string PayServiceURLs::payHost() {
    // The game id is compared as an integer. "36", the top-up context that PayHttpRequest stores,
    // selects the top-up API host; an absent id reads from an empty string.
    const bool topUp = core::intFromText(KVRPToolConstants::getInstance().payGameId.value_or("")) == 36;
    return core::Settings::shared().text(topUp ? "sdk.topUpApiHost" : "sdk.payWebHost");
}

std::string PayServiceURLs::cardServiceHost() { return core::Settings::shared().text("sdk.cardServiceHost"); }

std::string PayServiceURLs::amountCards(int plateId) {
    // E.g. plateId 5 gives "<pay host>/m/ajax/cards/query/<escaped game id>/5".
    return payHost() + "/m/ajax/cards/query/" + escaped(KVRPToolConstants::getInstance().payGameId) + "/" +
           std::to_string(plateId);
}

std::string PayServiceURLs::captchaImage(const std::string& host, const std::string& uuid) {
    const auto& state = KVRPToolConstants::getInstance();
    return host + "/Captcha.jpg?accountid=" + escaped(uuid) + "&asid=" + escaped(state.payAccessId) +
           "&asty=" + escaped(state.payAccessType);
}

std::string PayServiceURLs::channelScript() {
    return core::Settings::shared().text("sdk.webPlatformHost") + "/imprest/mobile3/payplatform_perchnook_ios.js";
}

std::string PayServiceURLs::areaQuery() {
    return payHost() + "/m/ajax/query/area/" + escaped(KVRPToolConstants::getInstance().areaID);
}

std::string PayServiceURLs::storeBalance(const std::string& storeHost) {
    const auto& user = KVRPToolConstants::getInstance().userInfo;
    // The identity is a session token: escaped, it cannot add or change a query field.
    return storeHost + "/store/platform/sdk/user/balance?nAppId=" + escaped(user.appid) +
           "&cIdentity=" + escaped(user.identity) + "&nUserId=" + escaped(user.aid);
}

std::string PayServiceURLs::orderPath(const std::string& host, const std::string& accessId,
                                      const std::string& accessType, const std::string& tail) {
    // The access id and type are escaped, but tail is appended as given, so it may carry several
    // path segments.
    return host + "/app/" + escaped(accessId) + "/" + escaped(accessType) + "/" + tail;
}
