#pragma once

#include <string>

#include "platform/core/Value.h"
#include "tests/support/TestResources.h"

namespace sdktest {

// Keys of the tests' own, so that the known answers below do not hang on the app's settings.
constexpr const char* kAccessPassword = "AccessPw123456";
constexpr const char* kSigningKey = "SignKey123456";
constexpr const char* kUserInfoKey = "TestUserKey16chr";
constexpr const char* kPassportListKey = "TestListKey13";

// Points every SDK host, and the single-sign-on ticket service, at `base` (a loopback server) and
// uses the tests' keys.
inline void useSdkSettings(const std::string& base = "https://sdk.test.example") {
    testsupport::useResources({{"requestLayer", {{"ssoTicketService", base}}},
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
                                 {"cardServiceHost", base + "/card"}}}});
}

}  // namespace sdktest
