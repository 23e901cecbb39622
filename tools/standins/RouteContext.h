#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"
#include "tools/standins/Fixtures.h"
#include "tools/standins/StandinState.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace standins {

// What every group of routes works with. Lives as long as the server.
struct RouteContext {
    StandinState& state;
    const Fixtures& fixtures;
    // The app's own settings (access ids, passwords and seeds the passport checks).
    const core::Value& appSettings;
    // "http://127.0.0.1:<port>"
    std::string origin;
    // Writes a line of the stand-ins' log; may be empty.
    std::function<void(const std::string&)> log;

    // `text` with "{origin}" replaced by the stand-ins' address.
    std::string withOrigin(std::string text) const;
    void answerJson(httplib::Response& res, const core::Value& value, int status = 200) const;
};

// The value of the request's form field or query parameter, or the empty text.
std::string field(const httplib::Request& req, const std::string& name);
// The text whose hex this is (either case); the empty text when it is no such hex.
std::string textOfHex(std::string_view hex);
// The value of the request's cookie of that name, or the empty text.
std::string cookie(const httplib::Request& req, std::string_view name);

// The operator platform's session cookie, set by its sign-in.
inline constexpr const char* kOperatorSessionCookie = "JSESSIONID";

void addOperatorRoutes(httplib::Server& server, const RouteContext& context);
void addPassportRoutes(httplib::Server& server, const RouteContext& context);
void addTicketRoutes(httplib::Server& server, const RouteContext& context);
void addPageRoutes(httplib::Server& server, const RouteContext& context);
void addAccountSecurityRoutes(httplib::Server& server, const RouteContext& context);
void addGestureRoutes(httplib::Server& server, const RouteContext& context);
void addSdkCoreRoutes(httplib::Server& server, const RouteContext& context);
void addBalanceRoutes(httplib::Server& server, const RouteContext& context);
void addBusinessRoutes(httplib::Server& server, const RouteContext& context);
void addSdkAccountRoutes(httplib::Server& server, const RouteContext& context);
void addPayChannelRoutes(httplib::Server& server, const RouteContext& context);
void addSdkPayRoutes(httplib::Server& server, const RouteContext& context);
void addCatalogueRoutes(httplib::Server& server, const RouteContext& context);
void addDownloadRoutes(httplib::Server& server, const RouteContext& context);
void addSdkLauncherRoutes(httplib::Server& server, const RouteContext& context);

// The security service's password reset once the request's access and signature are checked: the
// GB18030 hex "newPassword" replaces the password when "smscode" is the account's latest code.
void answerPasswordReset(const RouteContext& context, const httplib::Request& req, httplib::Response& res);

// A value of the app's "sdk" settings, or the empty text.
std::string sdkSetting(const RouteContext& context, const char* key);
// The SDK's signature of `joined`: upper-case MD5 hex of it followed by the SDK signing key.
std::string sdkSignature(const RouteContext& context, const std::string& joined);
// The SDK's passport sign-in and password change share their paths with the operator passport's;
// the SDK's carry its access id. Answers such a request and says true; false for any other.
bool answeredAsSdkRequest(const RouteContext& context, const httplib::Request& req, httplib::Response& res);

}  // namespace standins
