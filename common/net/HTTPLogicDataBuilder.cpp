/*
 * Builds each operator-platform request, starts it and routes the outcome to one completion. GET
 * requests go through DoHTTPRequestWithUrl, whose completion block checks the reply's code for an
 * expired session before delivering. Form POSTs go through postHTTPRequest, which delivers any 200
 * reply unchecked. Both read replies with replyOf, so a status other than 200, an empty body or
 * non-JSON yields nothing, and both turn a failed transfer into nothing. Requests that cannot be
 * built or are refused post nothing to the main run loop and return no request.
 */
#include "common/net/HTTPLogicDataBuilder.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <utility>

#include "common/session/LoginInfo.h"
#include "common/session/SessionNotifications.h"
#include "common/session/StoredCredentials.h"
#include "common/ui/HUD.h"
#include "common/util/GToolUtil.h"
#include "common/util/Json.h"
#include "platform/core/Bundle.h"
#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/net/Url.h"

namespace {

using Completion = HTTPLogicDataBuilder::Completion;

// These three codes sign the subscriber out; the last does so without a toast.
constexpr int kExpiredCode = 1013;
constexpr int kExpiredElsewhereCode = 1310;
constexpr int kExpiredSilentCode = 88888888;

// An empty completion is skipped, so every path may call this without checking.
void deliver(const Completion& complete, std::optional<core::Value> reply) {
    if (complete) complete(std::move(reply));
}

// A reply counts only with status 200; anything else, like a failed transfer, is nothing.
std::optional<core::Value> replyOf(const net::HttpRequest& request) {
    // A 500 with a JSON error body still yields nothing, and an empty 200 body yields nothing
    // without being parsed.
    if (request.responseStatusCode() != 200) return std::nullopt;
    return GJSONObjectFromData(request.responseData());
}

// The operator session has expired: sign the subscriber out everywhere. The screen that asked gets
// no reply, so its blocking indicator is hidden here rather than left up for its whole minute.
void signOutAfterExpiry(bool withToast) {
    // The stored phone and credentials are cleared before the logout notification is posted, so
    // its observers already find them gone.
    LoginInfo::sharedInstance().loginPhone = std::string();
    StoredCredentials::clearUserData();
    HUD::hideUIBlockingIndicator();
    if (withToast) HUD::showToast("登录信息失效，请重新登录");
    core::NotificationCenter::defaultCenter().post(notifications::logout);
}

std::shared_ptr<net::FormRequest> formRequest(const std::string& url,
                                              std::initializer_list<std::pair<const char*, core::Value>> fields) {
    auto request = net::FormRequest::create(url);
    // Fields are added in the order written at the call.
    for (const auto& [name, value] : fields) request->addPostValue(name, value);
    return request;
}

bool isDecimalDigits(const std::string& text) {
    // Only ASCII 0 to 9 count: "17" passes, while "", "+17", "-1", " 17" and "1.0" fail.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<core::Value> GJSONObjectFromData(std::span<const std::uint8_t> data) {
    // Empty data gives nothing without calling the parser.
    if (data.empty()) return std::nullopt;
    return Json::toJSONObject(data, Json::kMutableContainers);
}

std::string HTTPLogicDataBuilder::baseURL() { return core::Settings::shared().text("operatorPlatform.baseURL"); }

std::string HTTPLogicDataBuilder::agentURL() { return core::Settings::shared().text("operatorPlatform.agentURL"); }

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::requestWithData(const core::Value& fields,
                                                                        const std::string& url, int method,
                                                                        Completion complete) {
    // With methodGet, or any value other than methodPost, the request takes the GET path,
    // including its expiry check, and fields is ignored.
    if (method != methodPost) return DoHTTPRequestWithUrl(url, std::move(complete));
    auto request = net::FormRequest::create(url);
    // Fields that are not an object add nothing, giving a POST with no form values.
    if (fields.is_object()) {
        for (const auto& [name, value] : fields.items()) request->addPostValue(name, value);
    }
    // This path delivers the reply without the session-expiry check.
    return postHTTPRequest(std::move(request), fields, std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::DoHTTPRequestWithUrl(const std::string& url,
                                                                             Completion complete) {
    auto request = net::HttpRequest::create(url);
    // The completion is copied into both blocks, one for a finished transfer and one for a failed
    // transfer.
    request->setCompletionBlock([complete](net::HttpRequest& done) {
        auto reply = replyOf(done);
        // Only an object carries a code; a list or a configuration file without one passes.
        if (reply && reply->is_object()) {
            const core::Value* code = core::member(*reply, "code");
            // A missing code counts as 0, which signs no one out. {"code":1310} signs out with a
            // toast, and {"code":88888888} signs out silently; in both cases the completion never
            // runs.
            const int value = code != nullptr ? core::intValue(*code) : 0;
            if (value == kExpiredCode || value == kExpiredElsewhereCode || value == kExpiredSilentCode) {
                signOutAfterExpiry(value != kExpiredSilentCode);
                return;
            }
        }
        // Any other reply reaches the completion, including nothing for a non-200 status or a
        // non-JSON body.
        deliver(complete, std::move(reply));
    });
    request->setFailedBlock([complete](net::HttpRequest&, const core::Error&) { deliver(complete, std::nullopt); });
    request->startAsynchronous();
    return request;
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::postHTTPRequest(std::shared_ptr<net::FormRequest> request,
                                                                        const core::Value&, Completion complete) {
    if (!request) {
        // Posting to the main run loop keeps the completion from running before this returns, and
        // the caller gets no request to hold or cancel.
        core::RunLoop::main().post([complete] { deliver(complete, std::nullopt); });
        return nullptr;
    }
    // There is no code check here, so a POST reply with an expired-session code is delivered like
    // any other.
    request->setCompletionBlock([complete](net::HttpRequest& done) { deliver(complete, replyOf(done)); });
    request->setFailedBlock([complete](net::HttpRequest&, const core::Error&) { deliver(complete, std::nullopt); });
    request->startAsynchronous();
    return request;
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::loginVorndalWithAccount(const std::string& account,
                                                                                const std::string& password,
                                                                                Completion complete) {
    // Only the MD5 of the password is sent; "source" is the number 0.
    auto request = formRequest(baseURL() + "/platform/base/identity/login",
                               {{"account", account}, {"password", GToolUtil::md5(password)}, {"source", 0}});
    return postHTTPRequest(std::move(request), core::Value(), std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::loginVorndalWithUerID(const std::string& userID,
                                                                              const std::string& account,
                                                                              const std::string& identity,
                                                                              Completion complete) {
    // The identity goes as given, unhashed.
    auto request = formRequest(baseURL() + "/platform/base/identity/dls/login",
                               {{"userId", userID}, {"identity", identity}, {"account", account}, {"source", 0}});
    return postHTTPRequest(std::move(request), core::Value(), std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::loginDLSWithPhone(const std::string& phone,
                                                                          const std::string& password,
                                                                          const std::optional<std::string>& channelID,
                                                                          Completion complete) {
    auto request = formRequest(agentURL() + "/platform/agentuser/login",
                               {{"account", phone}, {"password", GToolUtil::md5(password)}, {"source", 0}});
    // Without a channel id the field is left out rather than sent empty.
    if (channelID) request->addPostValue("channel", *channelID);
    // The bundle version is read on each call from the main bundle's info dictionary.
    request->addPostValue("version", core::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleVersion"));
    return postHTTPRequest(std::move(request), core::Value(), std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::getTopAdsDataFromServerFinishBlock(Completion complete) {
    // Like the other fixed-path GETs below, this one differs only in the path appended to baseURL.
    return DoHTTPRequestWithUrl(baseURL() + "/platform/index/1/0", std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::getCardsWeSellorFromServerFinishBlock(Completion complete) {
    return DoHTTPRequestWithUrl(baseURL() + "/platform/activity/cardinfo", std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::getPhoneCardInfoWithFinishBlock(Completion complete) {
    return DoHTTPRequestWithUrl(baseURL() + "/platform/personal/center/user/info", std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::getPhoneCardBalanceWithFinishBlock(Completion complete) {
    return DoHTTPRequestWithUrl(baseURL() + "/platform/personal/center/user/resource", std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::isHaveAccess(const std::optional<std::string>& cardType,
                                                                     Completion complete) {
    // The card type comes from a server's reply; only the documented decimal form may name a file.
    if (!cardType || !isDecimalDigits(*cardType)) {
        // A refused card type is answered on a later main run loop turn, never inside this call.
        core::RunLoop::main().post([complete] { deliver(complete, std::nullopt); });
        return nullptr;
    }
    // Only a digit string reaches here, so the path gains one file name with no separators or dots
    // from it.
    return DoHTTPRequestWithUrl(baseURL() + "/clientConfig/json/cardFunction/" + *cardType + ".json",
                                std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::getPhoneCardBiboBalanceWithFinishBlock(Completion complete) {
    return DoHTTPRequestWithUrl(baseURL() + "/platform/personal/center/user/balance", std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::getPhoneCardDetailConsumeWithBillType(
    const std::string& billType, Completion complete) {
    // The month is the current date formatted as four year digits followed by two month digits.
    const std::string month = core::DateFormatter("yyyyMM").stringFromDate(core::Date::now());
    // The bill type is escaped as unreserved text, so "a&b" becomes "a%26b" and cannot add a query
    // parameter. The page number and current page are both fixed at 1.
    const std::string url = baseURL() + "/platform/personal/bill/user/info?billType=" +
                            net::percentEscape(billType, net::Escaping::unreserved) +
                            "&pageNumber=1&billTime=" + month + "&currentPage=1";
    return DoHTTPRequestWithUrl(url, std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::getPhoneCardShowCallNumberWithFinishBlock(
    Completion complete) {
    return DoHTTPRequestWithUrl(baseURL() + "/platform/auto/recall/user/order", std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::postComeCallWhenEndDay(const std::string& action,
                                                                               Completion complete) {
    // The action is escaped only in the path; the field carries it unescaped.
    auto request = formRequest(
        baseURL() + "/platform/auto/recall/order/" + net::percentEscape(action, net::Escaping::unreserved),
        {{"actionStr", action}});
    return postHTTPRequest(std::move(request), core::Value(), std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::queryProductWithType(std::int64_t type,
                                                                             Completion complete) {
    // The type is written in decimal, so -5 gives the segment "-5".
    return DoHTTPRequestWithUrl(baseURL() + "/platform/product/order/user/lists/0/" + std::to_string(type),
                                std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::checkAppVersionWithFinishBlock(Completion complete) {
    // A FormRequest switched to GET with a fixed query and sent through postHTTPRequest, so its
    // reply skips the expiry check.
    auto request =
        net::FormRequest::create(agentURL() + "/store/apk/check/version?versionCode=1&type=1&channelId=1&category=1");
    request->setRequestMethod("GET");
    return postHTTPRequest(std::move(request), core::Value(), std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::createOrderWithGoodID(std::int64_t goodID,
                                                                              std::int64_t count, double amount,
                                                                              Completion complete) {
    // Ids and counts go whole, whatever their size.
    char prodIds[512];
    // Example: good 12, count 3 and amount 9.5 give "#12:3:9.50". The amount is rounded to two
    // places, so 9.999 gives "10.00".
    std::snprintf(prodIds, sizeof prodIds, "#%" PRId64 ":%" PRId64 ":%0.2f", goodID, count, amount);
    auto request = formRequest(baseURL() + "/platform/product/order/user/batch/order", {{"prodIds", std::string(prodIds)}});
    return postHTTPRequest(std::move(request), core::Value(), std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::verifyOrderWithAccount(const std::string& account,
                                                                               const std::string& password,
                                                                               const std::string& orderID,
                                                                               Completion complete) {
    // The password goes as its MD5, as in sign-in.
    auto request = formRequest(baseURL() + "/platform/identity/drow/user/login",
                               {{"account", account}, {"password", GToolUtil::md5(password)}, {"orderId", orderID}});
    return postHTTPRequest(std::move(request), core::Value(), std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::biboPayForWithOrderID(const std::string& orderID,
                                                                              const std::string& userID,
                                                                              const std::string& account,
                                                                              Completion complete) {
    // Same endpoint as paymentWithData, with these three fields only.
    auto request = formRequest(baseURL() + "/platform/identity/drow/user/pay",
                               {{"account", account}, {"orderId", orderID}, {"userId", userID}});
    return postHTTPRequest(std::move(request), core::Value(), std::move(complete));
}

std::shared_ptr<net::HttpRequest> HTTPLogicDataBuilder::paymentWithData(const core::Value& data,
                                                                        Completion complete) {
    auto request = net::FormRequest::create(baseURL() + "/platform/identity/drow/user/pay");
    if (data.is_object()) {
        // Entries are added in the object's iteration order; a non-object adds none. Unlike
        // biboPayForWithOrderID, the data is also passed to postHTTPRequest, which does not read
        // it.
        for (const auto& [name, value] : data.items()) request->addPostValue(name, value);
    }
    return postHTTPRequest(std::move(request), data, std::move(complete));
}

void HTTPLogicDataBuilder::sendFeedBackToServer(const core::Value&, const std::function<void(bool)>& handle) {
    // The handler runs at once with false, on the calling thread.
    if (handle) handle(false);
}
