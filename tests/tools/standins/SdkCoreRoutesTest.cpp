// The SDK's set-up and sign-out requests, made by the app's own code, against the stand-ins.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/net/FormRequest.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/VxComPlatform.h"
#include "tests/tools/standins/StandinsFixture.h"

namespace {

class SdkCoreRoutesTest : public standinstest::StandinsFixture {};

// The one-key sign-out's form as the SDK builds it, with the signature it makes or a changed one.
std::string oneKeyLogoutForm(bool tampered) {
    auto request = net::FormRequest::create("https://unused.example/");
    // initRequest runs before the route's own fields so the form also carries whatever common
    // fields the SDK adds to every request.
    CMQuollUtil::initRequest(*request);
    request->addPostValue("uuid", "4142");
    request->addPostValue("aid", "77");
    request->addPostValue("gameId", "36");
    // The signed list repeats the posted uuid, aid and gameId in that order. With tampered set,
    // the signature covers aid 78 while 77 is still posted, so the signature is the only thing
    // that disagrees with the form.
    request->addPostValue("sVerifyStr", CMQuollUtil::signature({"116", CMQuollUtil::accessPassword(), "6", "4142",
                                                                tampered ? "78" : "77", "36", "json"}));
    return request->encodedFields();
}

}  // namespace

TEST_F(SdkCoreRoutesTest, TheOneKeySignOutChecksTheSdksSignature) {
    pointTheAppAtTheStandins();
    httplib::Client http(server->origin());
    // The same server must answer 200 to the SDK's own form and 403 to the form whose signature
    // was changed.
    for (const bool tampered : {false, true}) {
        const auto reply = http.Post("/passport/oneKeyToLogout.do", oneKeyLogoutForm(tampered),
                                     "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, tampered ? 403 : 200);
    }
}

TEST_F(SdkCoreRoutesTest, TheAppKeyCheckKnowsTheHostAppOnly) {
    pointTheAppAtTheStandins();
    std::vector<std::string> heard;
    auto& center = core::NotificationCenter::defaultCenter();
    auto ok = center.addObserver("VxcInitSucceedNotification", nullptr, [&](const core::Notification&) { heard.push_back("ok"); });
    auto ko = center.addObserver("VxcInitFailNotification", nullptr, [&](const core::Notification&) { heard.push_back("fail"); });
    // Both calls send the same key and version and differ only in the game id: 36 is expected to
    // succeed and 99 to fail.
    VxComPlatform::noInterfaceQuollInit("key", "36", "1");
    // Waiting up to five seconds for the first answer before the second init keeps the two
    // notifications in a known order.
    core::RunLoop::main().runUntil([&] { return !heard.empty(); }, 5.0);
    VxComPlatform::noInterfaceQuollInit("key", "99", "1");
    core::RunLoop::main().runUntil([&] { return heard.size() > 1; }, 5.0);
    // The comparison checks both order and count: exactly one success followed by exactly one
    // failure.
    EXPECT_EQ(heard, (std::vector<std::string>{"ok", "fail"}));
}
