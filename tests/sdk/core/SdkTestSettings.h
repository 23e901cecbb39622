#pragma once

#include <filesystem>
#include <string>

#include "platform/core/Value.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestResources.h"

namespace sdktest {

// Keys of the tests' own, so that the known answers below do not hang on the app's settings.
constexpr const char* kAccessPassword = "AccessPw123456";
constexpr const char* kSigningKey = "SignKey123456";
constexpr const char* kUserInfoKey = "TestUserKey16chr";
constexpr const char* kPassportListKey = "TestListKey13";

// Points every SDK host, and the single-sign-on ticket service, at `base` (by default the program's
// loopback server, which this starts over), uses the tests' keys, and lays `changes` over that;
// returns the resource folder. The app reads its settings (and its bundle) once per process, so every
// test of a program that reaches them asks for the same ones first, whether or not it uses the server;
// a test with changes of its own runs where it is the first to read them (testsupport::inFreshProcess).
inline std::filesystem::path useSdkSettings(const std::string& base = testsupport::LoopbackServer::ofThisProgram().url(""),
                                            const core::Value& changes = core::Value::object()) {
    core::Value settings = {{"requestLayer", {{"ssoTicketService", base}}},
                            {"sdk",
                             {{"accessPassword", kAccessPassword},
                              {"signingKey", kSigningKey},
                              {"userInfoKey", kUserInfoKey},
                              {"passportListKey", kPassportListKey},
                              {"passportHost", base},
                              {"storeHost", base},
                              {"passportApiHost", base + "/papi"},
                              {"accountSecurityHost", base + "/sec"},
                              {"registrationHost", base + "/reg"},
                              {"topUpApiHost", base + "/topup"},
                              {"payWebHost", base + "/payweb"},
                              {"cardServiceHost", base + "/card"},
                              {"webPlatformHost", base + "/web"}}}};
    settings.merge_patch(changes);
    return testsupport::useResources(settings);
}

}  // namespace sdktest
