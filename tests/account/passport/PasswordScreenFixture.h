#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/session/XSDataCenter.h"
#include "platform/core/Text.h"
#include "platform/crypto/Hex.h"
#include "platform/crypto/Md5.h"
#include "platform/net/Url.h"
#include "tests/common/net/OperatorPlatformFixture.h"

namespace testsupport {

// The loopback server stands in for the passport service and the account-security service, and the
// passport configuration is production's (access id "302", type "6").
class PasswordScreenTest : public OperatorPlatformTest {
protected:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override {
        OperatorPlatformTest::SetUp();
        auto& center = XSDataCenter::getInstance();
        center.setIsDebug(false);
        center.quoll_innerme_web_url = server.url("");
    }

    core::Value moreSettings() const override { return {{"passport", {{"accountSecurityHost", server.url("")}}}}; }

    // A form body's fields, unescaped, in the order sent.
    static Fields formFields(const ReceivedRequest& request) {
        Fields fields;
        if (request.body.empty()) return fields;
        for (const auto pair : core::split(request.body, '&')) {
            const auto equals = pair.find('=');
            fields.emplace_back(net::percentUnescape(pair.substr(0, equals)).value_or("<bad>"),
                                net::percentUnescape(pair.substr(equals + 1)).value_or("<bad>"));
        }
        return fields;
    }

    static std::string upperMd5(const std::string& text) { return crypto::Hex::upper(crypto::Md5::digest(text)); }

    static const std::string& seed() { return XSDataCenter::getInstance().access_seed; }
};

}  // namespace testsupport
