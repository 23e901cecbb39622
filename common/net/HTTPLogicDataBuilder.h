#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/core/Value.h"
#include "platform/net/FormRequest.h"
#include "platform/net/HttpRequest.h"

// The bytes as JSON with mutable containers: a list or an object; nothing when the bytes (none
// included) are not JSON or hold a bare scalar.
std::optional<core::Value> GJSONObjectFromData(std::span<const std::uint8_t> data);

// The client of the operator self-service platform's API: stateless class operations that send one
// request each and hand the parsed reply, or nothing on any failure, to a completion on the main
// thread. Every request goes through the shared cookie store; the platform knows the subscriber by
// the session cookies its sign-in set.
//
// GET replies are checked for an expired operator session (codes 1013, 1310 and 88888888): the
// subscriber is signed out, the blocking indicator the asking screen showed is hidden, "QZLogout" is
// posted and the completion is not called. POST replies are
// handed over whatever their code. A reply whose HTTP status is not 200 counts as a failure.
class HTTPLogicDataBuilder {
public:
    // Receives the parsed reply, or nothing when the request failed. May be empty.
    using Completion = std::function<void(std::optional<core::Value> reply)>;

    // The operator platform's base URL (scheme and host, no trailing slash); screens format their
    // own paths onto it.
    static std::string baseURL();
    // The operator's agent and version service.
    static std::string agentURL();

    // The `method` values of requestWithData: a form POST, and a GET (any value but `methodPost` is one).
    static constexpr int methodGet = 0;
    static constexpr int methodPost = 1;

    // `methodPost`: a form POST of `fields` (an object, in its order) to `url`. Any other method: a
    // GET of `url`, `fields` unread. The URL text is used as it is.
    static std::shared_ptr<net::HttpRequest> requestWithData(const core::Value& fields, const std::string& url,
                                                             int method, Completion complete);
    // GET with the session-expiry check.
    static std::shared_ptr<net::HttpRequest> DoHTTPRequestWithUrl(const std::string& url, Completion complete);
    // Starts a prepared form request; `params` is not read.
    static std::shared_ptr<net::HttpRequest> postHTTPRequest(std::shared_ptr<net::FormRequest> request,
                                                             const core::Value& params, Completion complete);

    // Operator sign-in (the password goes as its MD5).
    static std::shared_ptr<net::HttpRequest> loginVorndalWithAccount(const std::string& account,
                                                                     const std::string& password,
                                                                     Completion complete);
    static std::shared_ptr<net::HttpRequest> loginVorndalWithUerID(const std::string& userID,
                                                                   const std::string& account,
                                                                   const std::string& identity, Completion complete);
    // Agent sign-in. "channel" is sent only when the application knows its channel id.
    static std::shared_ptr<net::HttpRequest> loginDLSWithPhone(const std::string& phone, const std::string& password,
                                                               const std::optional<std::string>& channelID,
                                                               Completion complete);

    static std::shared_ptr<net::HttpRequest> getTopAdsDataFromServerFinishBlock(Completion complete);
    static std::shared_ptr<net::HttpRequest> getCardsWeSellorFromServerFinishBlock(Completion complete);
    static std::shared_ptr<net::HttpRequest> getPhoneCardInfoWithFinishBlock(Completion complete);
    static std::shared_ptr<net::HttpRequest> getPhoneCardBalanceWithFinishBlock(Completion complete);
    // The per-card feature switches. The card type must be decimal digits; any other text is refused
    // (the completion then gets nothing, later on the main thread, and no request is sent).
    static std::shared_ptr<net::HttpRequest> isHaveAccess(const std::optional<std::string>& cardType,
                                                          Completion complete);
    static std::shared_ptr<net::HttpRequest> getPhoneCardBiboBalanceWithFinishBlock(Completion complete);
    // The bills of the current month (device clock and zone) of that type.
    static std::shared_ptr<net::HttpRequest> getPhoneCardDetailConsumeWithBillType(const std::string& billType,
                                                                                   Completion complete);
    static std::shared_ptr<net::HttpRequest> getPhoneCardShowCallNumberWithFinishBlock(Completion complete);
    // The action goes into the path as one escaped segment, and as the field "actionStr".
    static std::shared_ptr<net::HttpRequest> postComeCallWhenEndDay(const std::string& action, Completion complete);
    static std::shared_ptr<net::HttpRequest> queryProductWithType(std::int64_t type, Completion complete);
    static std::shared_ptr<net::HttpRequest> checkAppVersionWithFinishBlock(Completion complete);
    // "prodIds" = "#<good id>:<count>:<amount with two decimals>".
    static std::shared_ptr<net::HttpRequest> createOrderWithGoodID(std::int64_t goodID, std::int64_t count,
                                                                   double amount, Completion complete);
    static std::shared_ptr<net::HttpRequest> verifyOrderWithAccount(const std::string& account,
                                                                    const std::string& password,
                                                                    const std::string& orderID, Completion complete);
    static std::shared_ptr<net::HttpRequest> biboPayForWithOrderID(const std::string& orderID,
                                                                   const std::string& userID,
                                                                   const std::string& account, Completion complete);
    // Every entry of `data` (an object, in its order) as a field.
    static std::shared_ptr<net::HttpRequest> paymentWithData(const core::Value& data, Completion complete);
    // Feedback has no endpoint here: nothing is sent, and the handler, when given, hears at once
    // that nothing was.
    static void sendFeedBackToServer(const core::Value& feedback, const std::function<void(bool sent)>& handle);
};
