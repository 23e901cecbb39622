#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/net/Cookie.h"
#include "platform/net/HttpRequest.h"

// The base of typed requests: one subclass per endpoint fills the query and form dictionaries, may
// override the hooks, then calls a request operation with a URL and a kind. The request runs in the
// shared provider's queue group named by `requestGroup`; its callbacks run on the main thread.
//
// Typed requests are made only through `create` (`HttpClientBase::create<AppListRequest>()`), so each
// is shared; a request operation keeps its typed request alive until its callbacks have run, so the
// owner may let go of it once started, and a subclass's callbacks may use `this`. A subclass takes
// the construction key first (or inherits the base's constructor with `using HttpClientBase::HttpClientBase;`).
class HttpClientBase : public std::enable_shared_from_this<HttpClientBase> {
protected:
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    template <typename Request, typename... Arguments>
    static std::shared_ptr<Request> create(Arguments&&... arguments) {
        return std::make_shared<Request>(ConstructionKey{}, std::forward<Arguments>(arguments)...);
    }

    // Receives the reply's text.
    using TextCompletion = std::function<void(const std::string& text)>;
    // Receives the envelope's "item" (or the whole reply).
    using Completion = std::function<void(const core::Value& item)>;
    // Receives the request error, the HTTP client's own error, or nothing (no URL).
    using Failure = std::function<void(const std::optional<core::Error>& error)>;

    // Request kinds; any other value sends a GET as well.
    static constexpr int kTypePost = 0;
    static constexpr int kTypeGet = 1;
    static constexpr int kTypePut = 2;

    // Codes of the request error beside the HTTP status and the server's own code.
    static constexpr int kErrorNoBody = 1002;
    static constexpr int kErrorNotJson = 1003;
    static constexpr int kErrorTableUnreadable = 1007;

    // "quoll_2000", the domain of every request error.
    static const std::string& errorDomain();
    static core::Error requestError(int code, core::Value userInfo = core::Value::object());

    explicit HttpClientBase(ConstructionKey);
    virtual ~HttpClientBase();
    HttpClientBase(const HttpClientBase&) = delete;
    HttpClientBase& operator=(const HttpClientBase&) = delete;

    // Query parameters and form fields, sent in the order they were added.
    core::Value _reqGetDict = core::Value::object();
    core::Value _reqPostDict = core::Value::object();
    // The JSON reading hands over the whole reply instead of its "item".
    bool _needRawData = false;

    bool enableUrlKeyMapping() const { return _enableUrlKeyMapping; }
    void setEnableUrlKeyMapping(bool enable) { _enableUrlKeyMapping = enable; }

    // Hooks.
    virtual std::string requestGroup() const;
    virtual double timeoutDuration() const;
    // On the platform's queue scale (0 normal, 4 high).
    virtual int priority() const;
    // Attached to the HTTP request when there is one.
    virtual std::optional<core::Value> userInfo() const;
    // When there is a list, exactly these cookies go out and the shared store is neither read nor filled.
    virtual std::optional<std::vector<net::Cookie>> userCookies() const;
    virtual std::string keyForUrl(const std::string& url) const;

    // The reply as text.
    void nocacheRequestWithURLCompletiontext(const std::optional<std::string>& url, int type, TextCompletion completion,
                                             Failure fail);
    // The reply as a JSON envelope {"code", "item"}.
    void nocacheRequestWithURL(const std::optional<std::string>& url, int type, Completion completion, Failure fail);
    // A place for a caching variant; the base sends nothing.
    void requestWithURL(const std::optional<std::string>& url, int type, Completion completion, Failure fail);
    virtual void requestWithURL(const std::optional<std::string>& url, int type, Completion completion, Failure fail,
                                double expireDuration);

    // Applies the form fields and the hooks to the HTTP request just before it is queued.
    virtual void preprocessRequest(net::HttpRequest& request);

protected:
    // Reads any reply of a finished HTTP request.
    using ReplyReader = std::function<void(net::HttpRequest& request)>;

    // Builds the HTTP request for the URL (with the query) and the kind, preprocesses it, and queues
    // it in `requestGroup`. Without a URL, `fail` runs at once with nothing and nothing is queued.
    // A failed transfer goes to `fail` with the HTTP client's error unchanged.
    void sendRequest(const std::optional<std::string>& url, int type, ReplyReader reader, Failure fail);

    // The status, body and envelope checks of the JSON and table readings: the parsed reply when it
    // is a JSON object whose "code" reads as 0, else the error to report.
    static std::variant<core::Value, core::Error> readEnvelope(const net::HttpRequest& request);

private:
    bool _enableUrlKeyMapping = true;
};
