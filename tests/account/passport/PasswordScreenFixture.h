#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/session/XSDataCenter.h"
#include "platform/core/Text.h"
#include "platform/crypto/Hex.h"
#include "platform/crypto/Md5.h"
#include "platform/net/Url.h"
#include "tests/account/passport/PassportFixture.h"

namespace testsupport {

// The password screens' services on the loopback server, with production's passport configuration
// (access id "302", type "6").
class PasswordScreenTest : public PassportServiceTest {
protected:
    using Fields = std::vector<std::pair<std::string, std::string>>;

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
