/*
 * Checks the password check used when a gesture is forgotten: it answers only to a signed-in
 * session and compares against the current password. validate posts the MD5 hex of the password
 * with an optional cookie and returns the reply's code, or -1 when there is no reply or no code.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "platform/crypto/Md5.h"
#include "tests/tools/standins/StandinsFixture.h"

namespace {

class GestureRoutesTest : public standinstest::StandinsFixture {
protected:
    int validate(const std::string& password, const std::string& cookie) {
        httplib::Client http(server->origin());
        const auto reply = http.Post("/platform/base/identity/user/validate",
                                     cookie.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", cookie}},
                                     httplib::Params{{"password", crypto::Md5::hex(password)}});
        if (!reply) return -1;
        return core::parseJson(reply->body).value_or(core::Value::object()).value("code", -1);
    }
};

}  // namespace

TEST_F(GestureRoutesTest, TheForgottenGestureCheckWantsTheSignedInSubscribersPassword) {
    // A missing session cookie and a made-up one both get 1013, whatever the password.
    EXPECT_EQ(validate("demo2026", ""), 1013);
    EXPECT_EQ(validate("demo2026", "JSESSIONID=forged"), 1013);

    const std::string session = operatorSession();
    ASSERT_FALSE(session.empty());
    EXPECT_EQ(validate("demo2026", session), 0);
    EXPECT_EQ(validate("demo2027", session), 1001);

    // A password changed or reset in the app is the one the check wants from then on.
    server->state().setPassword("demo2030");
    EXPECT_EQ(validate("demo2030", session), 0);
    EXPECT_EQ(validate("demo2026", session), 1001);
}
