/*
 * Implements the shared request flow of typed requests. `sendRequest` builds a form request for
 * POST or a plain request for GET and PUT, runs `preprocessRequest`, attaches completion and
 * failure blocks and queues the request with the shared provider. The text reading checks the
 * status and hands over the reply's text. The JSON reading goes through `readEnvelope`, which
 * checks the status, then the body, then that the reply is a JSON object, then its "code", and
 * reports the first failed check as a request error under `errorDomain`. Status errors from the
 * JSON reading carry headers, cookies and body, so a subclass can read a status it expects.
 */
#include "common/net/HttpClientBase.h"

#include <cstdio>

#include "common/net/ASIDataProvider.h"
#include "common/net/HTTPLogicDataBuilder.h"
#include "common/util/GToolUtil.h"
#include "platform/net/FormRequest.h"

namespace {

// A cookie as the error information carries it.
core::Value cookieValue(const net::Cookie& cookie) {
    core::Value value = core::Value::object();
    value["name"] = cookie.name();
    value["value"] = cookie.value();
    value["domain"] = cookie.domain();
    value["path"] = cookie.path();
    if (cookie.expiresAt()) value["expiresAt"] = *cookie.expiresAt();
    value["secure"] = cookie.isSecure();
    value["httpOnly"] = cookie.isHttpOnly();
    return value;
}

// Only 200 and 304 are readable; any other status, 201 and 204 included, becomes a status error.
bool isReadableStatus(int status) { return status == 200 || status == 304; }

// The status error of the JSON and table readings: headers, cookies and (when there is one) body.
core::Error statusError(const net::HttpRequest& request) {
    core::Value info = core::Value::object();
    info["responseHeaders"] = request.responseHeaders().toValue();
    core::Value cookies = core::Value::array();
    for (const auto& cookie : request.responseCookies()) cookies.push_back(cookieValue(cookie));
    info["responseCookies"] = std::move(cookies);
    // The body is attached as binary only when it is non-empty, so an empty reply has no
    // "responseData" key.
    if (!request.responseData().empty()) info["responseData"] = core::Value::binary(request.responseData());
    return HttpClientBase::requestError(request.responseStatusCode(), std::move(info));
}

}  // namespace

const std::string& HttpClientBase::errorDomain() {
    // Built once on first use; the static local keeps one string for all calls, so the returned
    // reference stays valid.
    static const std::string domain = [] {
        char text[32];
        std::snprintf(text, sizeof text, "quoll_%d", 2000);
        return std::string(text);
    }();
    return domain;
}

core::Error HttpClientBase::requestError(int code, core::Value userInfo) {
    // A userInfo that is not an object is replaced by an empty object. This covers the text
    // reading's headers when they are not a dictionary, so every request error carries an object.
    return core::Error{errorDomain(), code, userInfo.is_object() ? std::move(userInfo) : core::Value::object()};
}

HttpClientBase::HttpClientBase(ConstructionKey) {}
HttpClientBase::~HttpClientBase() = default;

std::string HttpClientBase::requestGroup() const { return "JsonGroup"; }
double HttpClientBase::timeoutDuration() const { return 10.0; }
int HttpClientBase::priority() const { return 0; }
std::optional<core::Value> HttpClientBase::userInfo() const { return std::nullopt; }
std::optional<std::vector<net::Cookie>> HttpClientBase::userCookies() const { return std::nullopt; }
std::string HttpClientBase::keyForUrl(const std::string& url) const { return url; }

void HttpClientBase::preprocessRequest(net::HttpRequest& request) {
    if (auto* form = dynamic_cast<net::FormRequest*>(&request)) {
        // Only form requests get the POST fields; a PUT is built as a plain request, so
        // `_reqPostDict` never goes out with it.
        for (const auto& [name, value] : _reqPostDict.items()) form->addPostValue(name, value);
    }
    request.setQueuePriority(priority());
    request.setTimeOutSeconds(timeoutDuration());
    // A hook that answers nothing leaves the HTTP request's own setting in place.
    if (auto info = userInfo()) request.setUserInfo(std::move(*info));
    if (auto cookies = userCookies()) request.setRequestCookies(std::move(*cookies));
}

void HttpClientBase::sendRequest(const std::optional<std::string>& url, int type, ReplyReader reader, Failure fail) {
    // An empty string counts as no URL, and nothing is built, so no HTTP client callback follows.
    if (!url || url->empty()) {
        if (fail) fail(std::nullopt);
        return;
    }
    // The query is appended only when there are parameters; otherwise the URL goes out exactly as
    // given.
    const std::string address = _reqGetDict.empty() ? *url : GToolUtil::addQueryStringToUrl(url, _reqGetDict);
    std::shared_ptr<net::HttpRequest> request;
    if (type == kTypePost) {
        request = net::FormRequest::create(address);
    } else {
        request = net::HttpRequest::create(address);
        request->setRequestMethod(type == kTypePut ? "PUT" : "GET");
    }
    // Runs after the method is chosen and before the blocks are attached and the request is
    // queued, so overrides see the final request.
    preprocessRequest(*request);
    // Both hold this typed request, so that it lives until one of them has run, whoever owns it.
    request->setCompletionBlock([self = shared_from_this(), reader = std::move(reader)](net::HttpRequest& finished) {
        if (reader) reader(finished);
    });
    // The readers hold their own copy of `fail`, so status and body problems reach it through the
    // completion block, while transfer failures arrive through this block.
    request->setFailedBlock([self = shared_from_this(), fail](net::HttpRequest&, const core::Error& error) {
        if (fail) fail(error);
    });
    ASIDataProvider::sharedASIDataProvider().addASIRequest(request, requestGroup());
}

std::variant<core::Value, core::Error> HttpClientBase::readEnvelope(const net::HttpRequest& request) {
    if (!isReadableStatus(request.responseStatusCode())) return statusError(request);
    const core::Bytes& body = request.responseData();
    // Checked after the status, so a 304 without a body reports `kErrorNoBody`.
    if (body.empty()) return requestError(kErrorNoBody);
    auto reply = GJSONObjectFromData(body);
    // Unparsable bytes, a JSON array and a JSON scalar all give `kErrorNotJson`.
    if (!reply || !reply->is_object()) return requestError(kErrorNotJson);
    // A missing "code" reads as 0; numeric text counts as its number.
    const core::Value* code = core::member(*reply, "code");
    const int value = code != nullptr ? core::intValue(*code) : 0;
    // For example, {"code":"5"} reads as 5 and becomes a request error with code 5 and the whole
    // reply as userInfo, while {"code":0,"item":[1]} is returned as it is.
    if (value != 0) return requestError(value, std::move(*reply));
    return std::move(*reply);
}

void HttpClientBase::nocacheRequestWithURLCompletiontext(const std::optional<std::string>& url, int type,
                                                         TextCompletion completion, Failure fail) {
    auto reader = [completion, fail](net::HttpRequest& request) {
        if (!isReadableStatus(request.responseStatusCode())) {
            // Unlike the JSON reading, this status error carries only the response headers, with
            // no cookies or body.
            if (fail) fail(requestError(request.responseStatusCode(), request.responseHeaders().toValue()));
            return;
        }
        if (auto text = request.responseString()) {
            if (completion) completion(*text);
            return;
        }
        // A readable status for which the HTTP client gives no text is reported as `kErrorNoBody`.
        if (fail) fail(requestError(kErrorNoBody));
    };
    sendRequest(url, type, std::move(reader), std::move(fail));
}

void HttpClientBase::nocacheRequestWithURL(const std::optional<std::string>& url, int type, Completion completion,
                                           Failure fail) {
    // `_needRawData` is copied when the request starts, so changing it later does not affect a
    // request in flight.
    auto reader = [needRawData = _needRawData, completion, fail](net::HttpRequest& request) {
        auto outcome = readEnvelope(request);
        if (auto* error = std::get_if<core::Error>(&outcome)) {
            if (fail) fail(*error);
            return;
        }
        const core::Value& reply = std::get<core::Value>(outcome);
        // Without a completion a successful reply is dropped, but errors still reach `fail`.
        if (!completion) return;
        const core::Value* item = core::member(reply, "item");
        // The whole reply goes out when it has no "item" or raw data was asked for; otherwise only
        // "item" does.
        completion(item == nullptr || needRawData ? reply : *item);
    };
    sendRequest(url, type, std::move(reader), std::move(fail));
}

void HttpClientBase::requestWithURL(const std::optional<std::string>& url, int type, Completion completion, Failure fail) {
    // Forwards with an expiry of 0 to the virtual overload, which is the one a subclass overrides.
    requestWithURL(url, type, std::move(completion), std::move(fail), 0);
}

void HttpClientBase::requestWithURL(const std::optional<std::string>&, int, Completion, Failure, double) {}
