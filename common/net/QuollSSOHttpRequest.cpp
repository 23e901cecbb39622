/*
 * Runs a two-step sign-on. `GetQuollSSOInfo` posts the account fields through the JSON reading.
 * The service's 201 reply arrives as a status error carrying headers and cookies, and
 * `ticketGrantingFailed` takes the "bsid" cookie into the web session. It then takes the Location
 * header, resolves it against the ticket endpoint and checks it is on the same origin. `GetSTInfo`
 * then posts the store's sign-on address through the text reading and hands the text to the
 * delegate through `tell`. `_reqPostDict` is replaced before each request because
 * `preprocessRequest` copies it when the request is sent.
 */
#include "common/net/QuollSSOHttpRequest.h"

#include "common/net/DataParseUtil.h"
#include "common/session/CurrentSession.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/Url.h"

namespace {

constexpr int kTicketGranted = 201;

// A function-local static shared by every instance; it stays empty until `setSdkAccountSource`
// runs.
QuollSSOHttpRequest::SdkAccountSource& sdkAccountSource() {
    static QuollSSOHttpRequest::SdkAccountSource source;
    return source;
}

// The "Location" of the reply's headers, whatever case the server wrote it in; "" when the headers
// are no dictionary or the value is no text.
std::string locationOf(const core::Value& info) {
    const core::Value* headers = core::member(info, "responseHeaders");
    if (headers == nullptr || !headers->is_object()) return {};
    for (const auto& [name, value] : headers->items()) {
        if (net::HttpHeaders::sameName(name, "Location")) return DataParseUtil::getDataAsString(value).value_or("");
    }
    return {};
}

// The value of the first cookie named "bsid" the reply set.
std::optional<std::string> billingSessionOf(const core::Value& info) {
    const core::Value* cookies = core::member(info, "responseCookies");
    if (cookies == nullptr || !cookies->is_array()) return std::nullopt;
    for (const auto& cookie : *cookies) {
        if (core::stringMember(cookie, "name") == "bsid") return core::stringMember(cookie, "value");
    }
    return std::nullopt;
}

}  // namespace

QuollSSOHttpRequest::QuollSSOHttpRequest(ConstructionKey key)
    : HttpClientBase(key),
      ticketService_(core::Settings::shared().text("requestLayer.ssoTicketService")),
      serviceAddress_(core::Settings::shared().text("requestLayer.storeBase") + "/site/ssousername/bbs") {}

void QuollSSOHttpRequest::setSdkAccountSource(SdkAccountSource source) { sdkAccountSource() = std::move(source); }

int QuollSSOHttpRequest::priority() const { return 4; }

void QuollSSOHttpRequest::preprocessRequest(net::HttpRequest& request) {
    HttpClientBase::preprocessRequest(request);
    request.setRedirects(net::Redirects::sameOrigin);
}

void QuollSSOHttpRequest::GetQuollSSOInfo() {
    const auto& source = sdkAccountSource();
    // With no source set the call answers nothing, which counts as nobody signed in.
    const auto account = source ? source() : std::nullopt;
    if (!account) return;
    // Cleared first so that the "service" field of an earlier `GetSTInfo` does not go along.
    _reqPostDict = core::Value::object();
    const std::string& billing = CurrentSession::sharedSession().BillingSessionID;
    // The web session's own billing session wins over the SDK's session id.
    _reqPostDict["bSessionId"] = !billing.empty() ? billing : account->sessionId;
    _reqPostDict["uuid"] = account->sourceUUID;
    _reqPostDict["aid"] = account->loginUin;
    _reqPostDict["gameId"] = account->gameId;
    // The service answers 201 Created, which arrives as a failure; a plain success carries no address.
    nocacheRequestWithURL(
        ticketService_ + "/v1/tickets", kTypePost, [](const core::Value&) {},
        [this](const std::optional<core::Error>& error) { ticketGrantingFailed(error); });
}

void QuollSSOHttpRequest::ticketGrantingFailed(const std::optional<core::Error>& error) {
    // A missing error, a transfer error from the HTTP client and any other status all reach the
    // delegate unchanged.
    if (!error || error->domain != errorDomain() || error->code != kTicketGranted) {
        tell(std::nullopt, error);
        return;
    }
    const std::string location = locationOf(error->userInfo);
    // The billing cookie is saved before the Location is checked, so it is kept even when the
    // address is missing or rejected.
    if (const auto billing = billingSessionOf(error->userInfo)) {
        auto& session = CurrentSession::sharedSession();
        session.BillingSessionID = *billing;
        session.saveToDisk();
    }
    if (location.empty()) {
        tell(std::nullopt, error);
        return;
    }
    const auto service = net::Url::parse(ticketService_ + "/v1/tickets");
    // A relative Location such as "/v1/tickets/abc" resolves onto the ticket service's host. When
    // the service URL itself does not parse, the check below stops before `service` is
    // dereferenced.
    const auto target = service ? service->resolve(location) : std::nullopt;
    if (!target || !service->sameOrigin(*target)) {
        tell(std::nullopt, error);
        return;
    }
    // The resolved absolute address is passed on, not the raw header text.
    GetSTInfo(target->text());
}

void QuollSSOHttpRequest::GetSTInfo(const std::string& location) {
    // Cleared so that only "service" goes out and none of the account fields do.
    _reqPostDict = core::Value::object();
    _reqPostDict["service"] = serviceAddress_;
    nocacheRequestWithURLCompletiontext(
        location, kTypePost, [this](const std::string& ticket) { tell(ticket, std::nullopt); },
        [this](const std::optional<core::Error>& error) { tell(std::nullopt, error); });
}

void QuollSSOHttpRequest::tell(const std::optional<std::string>& ticket, const std::optional<core::Error>& error) {
    // The delegate is held weakly; once it is gone, the outcome is dropped.
    if (auto delegate = delegate_.lock()) delegate->QuollSSOCallback(ticket, error);
}
