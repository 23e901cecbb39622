// The screenless account requests through the entry class, against a loopback server: what each
// request sends, byte for byte where it is signed, and what each reply makes of it. Known answers
// were computed with md5sum, iconv and xxd over the tests' keys (tests/sdk/core/SdkTestSettings.h).
#include "sdk/signin/PerchmartRequest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/net/Url.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/PassPortList.h"
#include "sdk/core/StoreAppCredentials.h"
#include "sdk/core/VxComPlatform.h"
#include "tests/sdk/core/FormFields.h"
#include "tests/sdk/core/SdkTestSettings.h"
#include "tests/sdk/core/SignInAnswers.h"
#include "tests/sdk/core/UnwritableDocuments.h"
#include "tests/sdk/signin/AccountNotifications.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ViewTexts.h"

using testsupport::LoopbackServer;
using testsupport::ReceivedRequest;
using testsupport::ScriptedReply;

namespace {

using sdktest::Fields;
using sdktest::fieldsOf;
using sdktest::kDeviceRecord;

// The user record in the shared constants; tests replace it whole or set it field by field.
KVRPUserInfo& user() { return KVRPToolConstants::getInstance().userInfo; }

}  // namespace

class PerchmartRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the server base is given here, with no host overrides.
        sdktest::useSdkSettings(server.url(""));
        ui::Screen::mainScreen().setSize({320, 568});
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        // Every account outcome plus VxcInitFailNotification, which sign-in posts when the record
        // has no appid.
        std::vector<const char*> names(std::begin(sdktest::kAccountNotifications), std::end(sdktest::kAccountNotifications));
        names.push_back("VxcInitFailNotification");
        for (const char* name : names) {
            // Each post is recorded as its name, a space and its userInfo as JSON, in post order;
            // a post with no info shows as "{}" in the expected strings.
            observations.push_back(core::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const core::Notification& n) { posted.push_back(n.name + " " + n.userInfo.dump()); }));
        }
        // Each test starts from kDeviceRecord, so fields such as appid are set unless a test
        // clears them.
        user() = kDeviceRecord;
    }

    // Lets every toast run its course, so that none is left keeping itself; puts the registration
    // service back where the app starts it, for a test may point it elsewhere.
    void TearDown() override {
        clearToasts();
        // HTTP_ADDRESS is reset from registrationBase() because the registration test points it at
        // "/other/".
        KVRPToolConstants::getInstance().HTTP_ADDRESS = KVRPToolConstants::registrationBase();
    }
    static void clearToasts() {
        // The 2.5 seconds are split into two advances, so anything scheduled during the first one
        // is also reached by the second.
        testsupport::manualClock().advance(2.0);
        testsupport::manualClock().advance(0.5);
    }

    // Runs the loop until something was posted.
    void waitForPost() {
        // After 5 seconds it gives up without failing; the assertions that follow then show what
        // was not posted.
        core::RunLoop::main().runUntil([&] { return !posted.empty(); }, 5.0);
    }

    // The toasts on the window, oldest first; "@bottom" marks one 20 points above the bottom.
    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const auto& bubble : window->subviews()) {
            // Every window subview is read as a toast; 548 is the 568-point screen height set in
            // SetUp minus 20.
            texts.push_back(testsupport::labelTextIn(bubble) + (bubble->frame().maxY() == 548 ? "@bottom" : ""));
        }
        return texts;
    }

    // The requests the server recorded for the path, in the order they arrived.
    std::vector<ReceivedRequest> sent(const std::string& path) const { return server.requestsFor(path); }

    // Signs "p1" in through the entry class against services that accept it, until the outcome is posted.
    void signInAsP1() {
    // The passport accepts with session S1 and aid 5; the store answers with identity ID9 and user
    // id 5.
    server.route("POST", "/passport/generalLogin.do",
                 ScriptedReply{}.withBody(R"({"msgcode":"1","sessionId":"S1","aid":5})"));
    server.route("POST", "/store/platform/sdk/login",
                 ScriptedReply{}.withBody(R"({"code":0,"item":{"cIdentity":"ID9","nUserId":5}})"));
    // Only the final outcome is posted, so waitForPost returns once both requests are done.
    VxComPlatform::noInterfaceLogin("p1", "pw");
    waitForPost();
    }

    LoopbackServer& server = LoopbackServer::ofThisProgram();
    std::shared_ptr<ui::Window> window;
    std::vector<core::Observation> observations;
    // Each entry is a notification name followed by its userInfo as JSON.
    std::vector<std::string> posted;
};

TEST_F(PerchmartRequestTest, PassportSignInThenStoreSignInSignsTheUserIn) {
    signInAsP1();

    const auto passport = sent("/passport/generalLogin.do");
    ASSERT_EQ(passport.size(), 1u);
    // The passport body is compared byte for byte with the signed known answer; the store body is
    // compared field by field.
    EXPECT_EQ(passport[0].body, sdktest::kPassportSignInBody);
    const auto store = sent("/store/platform/sdk/login");
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(fieldsOf(store[0].body), sdktest::storeSignInFields());

    // Exactly one post, with the store reply as its userInfo; the passport step posts nothing of
    // its own.
    EXPECT_EQ(posted, std::vector<std::string>{R"(VxcLoginSucceedNotification {"code":0,"item":{"cIdentity":"ID9","nUserId":5}})"});
    EXPECT_TRUE(VxComPlatform::isLogin());
    EXPECT_EQ(user().identity, "ID9");
    // The token also takes the store identity ID9, not the passport session S1.
    EXPECT_EQ(user().token, "ID9");
    // The numeric aid 5 from the reply is stored as the string "5".
    EXPECT_EQ(user().aid, "5");
    EXPECT_EQ(user().passport, "p1");
    EXPECT_EQ(user().password, "pw");
    // goldServerIP is set to the server base from the settings.
    EXPECT_EQ(KVRPToolConstants::getInstance().goldServerIP, server.url(""));
    // The account and password go both to the saved passport list and to the credentials that
    // other store apps read.
    const auto saved = PassPortList::load();
    ASSERT_TRUE(saved && !saved->empty());
    EXPECT_EQ(saved->front().account, "p1");
    EXPECT_EQ(saved->front().password, "pw");
    const auto shared = StoreAppCredentials::read();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->passport, "p1");
    EXPECT_EQ(shared->password, "pw");
}

TEST_F(PerchmartRequestTest, ASignInWhoseRecordCannotBeWrittenFailsAndSharesNothing) {
    // With Documents unwritable, the signed-in record cannot be saved.
    sdktest::makeDocumentsUnwritable();
    signInAsP1();
    // The store request still goes out; the failure comes from saving its result.
    EXPECT_EQ(sent("/store/platform/sdk/login").size(), 1u);
    EXPECT_EQ(posted, std::vector<std::string>{"VxcLoginFailNotification {}"});
    EXPECT_EQ(toasts(), std::vector<std::string>{"登录失败"});
    EXPECT_FALSE(StoreAppCredentials::read());
    // The getters still answer the record from before the attempt.
    EXPECT_EQ(VxComPlatform::getSessionId(), kDeviceRecord.identity);
    EXPECT_EQ(VxComPlatform::getToken(), kDeviceRecord.token);
    EXPECT_EQ(VxComPlatform::getPassport(), kDeviceRecord.passport);
    EXPECT_EQ(VxComPlatform::getLoginUin(), kDeviceRecord.aid);
}

TEST_F(PerchmartRequestTest, WithoutAnAppIdSignInSendsNothing) {
    // An empty appid stops sign-in before any request. The init failure is already posted when the
    // call returns, with no wait.
    user().appid = "";
    VxComPlatform::noInterfaceLogin("p1", "pw");
    EXPECT_EQ(posted, std::vector<std::string>{"VxcInitFailNotification {}"});
    // Gives any request 0.1 seconds to arrive, in case one was sent.
    core::RunLoop::main().runFor(0.1);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(PerchmartRequestTest, StoreSignInWithoutAChannelSendsTheChannelFieldsEmptyAndOtherAppsShareNothing) {
    server.route("POST", "/store/platform/sdk/login",
                 ScriptedReply{}.withBody(R"({"code":0,"item":{"cIdentity":"ID9","nUserId":5}})"));
    // No channel and appid 40, which is not the host app's game id 36 used elsewhere.
    user().channel = std::nullopt;
    user().appid = "40";
    user().token = "S1";
    user().aid = "5";
    // testingLogin goes straight to the store sign-in, with the token and aid set beforehand.
    PerchmartRequest::PerchMartRequestInit("p1", "pw")->testingLogin();
    waitForPost();
    const auto store = sent("/store/platform/sdk/login");
    ASSERT_EQ(store.size(), 1u);
    const Fields fields = fieldsOf(store[0].body);
    // The first five fields are not checked here; the tail holds the channel and version fields.
    const Fields tail(fields.begin() + 5, fields.end());
    // A missing channel becomes an empty string, both inside sExtend and in cChannel and
    // cAppChannel.
    EXPECT_EQ(tail, (Fields{{"sExtend", R"({"cChannel":"","cPhoneModel":")" + CMQuollUtil::deviceString() + R"("})"},
                            {"cChannel", ""},
                            {"cAppChannel", ""},
                            {"cPlatformVersion", ""},
                            {"cSdkVersion", "1.1.9"}}));
    EXPECT_TRUE(VxComPlatform::isLogin());
    EXPECT_FALSE(StoreAppCredentials::read()) << "only the host app's id shares the sign-in";
}

TEST_F(PerchmartRequestTest, SmsRequestsSignTheirDataExactlyAsSent) {
    // The replies give msgcode and code as numbers in one place and strings in another; the flow
    // treats both as success.
    server.route("POST", "/papi/fbi/passport/oneKeyToLogin/sendSMSCode.do", ScriptedReply{}.withBody(R"({"msgcode":1})"));
    server.route("POST", "/papi/fbi/passport/oneKeyToLogin/login.do",
                 ScriptedReply{}.withBody(R"({"msgcode":1,"sessionId":"S2","aid":"6"})"));
    server.route("POST", "/store/platform/sdk/login",
                 ScriptedReply{}.withBody(R"({"code":"0","item":{"cIdentity":"ID2","nUserId":"6"}})"));

    VxComPlatform::noInterfaceFastLgoinSendVerification("13800138000");
    waitForPost();
    EXPECT_EQ(posted, std::vector<std::string>{R"(VxcFastLoginSendAuthSucceedNotification {"msgcode":1})"});
    const auto code = sent("/papi/fbi/passport/oneKeyToLogin/sendSMSCode.do");
    ASSERT_EQ(code.size(), 1u);
    // Both fields are JSON strings, and verifyStr is the known answer for this exact dataInfo.
    EXPECT_EQ(fieldsOf(code[0].body),
              (Fields{{"dataInfo", R"({"mobileNo":"13800138000","smsRegType":"LOGIN-ONEKEY"})"},
                      {"securityInfo", R"({"accessId":"116","accessPasswd":"AccessPw123456","accessType":"6",)"
                                       R"("returnType":"json","verifyStr":"B8232D4B07C45802B5655A05CC529E39"})"}}));

    posted.clear();
    VxComPlatform::noInterfaceFastLgoin("13800138000", "654321");
    waitForPost();
    const auto login = sent("/papi/fbi/passport/oneKeyToLogin/login.do");
    ASSERT_EQ(login.size(), 1u);
    // The login request repeats the mobile number and type and adds the game, device and code
    // fields; its verifyStr covers this longer dataInfo.
    EXPECT_EQ(fieldsOf(login[0].body),
              (Fields{{"dataInfo", R"({"mobileNo":"13800138000","smsRegType":"LOGIN-ONEKEY","extendValue":"IOS",)"
                                   R"("version":"2","gameId":"36","pid":"7","uuid":"4142","smsCode":"654321",)"
                                   R"("fromValue":"1|1.0.0|dev-1"})"},
                      {"securityInfo", R"({"accessId":"116","accessPasswd":"AccessPw123456","accessType":"6",)"
                                       R"("returnType":"json","verifyStr":"18B17DC6080FF2F44C349DC4C5F782D1"})"}}));
    ASSERT_EQ(posted.size(), 1u);
    // Only the name is checked, because the userInfo is the store reply.
    EXPECT_EQ(posted[0].rfind("VxcLoginSucceedNotification", 0), 0u);
    // A fast sign-in records the mobile number as the passport and leaves the password empty.
    EXPECT_EQ(user().passport, "13800138000");
    EXPECT_EQ(user().password, "");
    EXPECT_TRUE(VxComPlatform::isLogin()) << "an empty password still counts";
}

TEST_F(PerchmartRequestTest, FindPasswordAsksTheBoundMobileThenSendsTheCode) {
    // The bound-mobile query answers bound, with the mobile number; only then is the code sent.
    server.route("POST", "/sec/api/116/6/querypassportmobile",
                 ScriptedReply{}.withBody(R"({"bindState":"1","mobile":"13800138000"})"));
    server.route("POST", "/sec/api/116/6/sendsmscode", ScriptedReply{}.withBody(R"({"code":1})"));
    VxComPlatform::noInterfaceFPSendVerification("p1");
    waitForPost();
    // sign = upper-case md5 of "account", "p1" and the key.
    const std::string fourFields = "accessId=116&accessType=6&account=p1&sign=3E375BCA99A6BAACDE36EFF2BD87BE2D";
    ASSERT_EQ(sent("/sec/api/116/6/querypassportmobile").size(), 1u);
    EXPECT_EQ(sent("/sec/api/116/6/querypassportmobile")[0].body, fourFields);
    ASSERT_EQ(sent("/sec/api/116/6/sendsmscode").size(), 1u);
    EXPECT_EQ(sent("/sec/api/116/6/sendsmscode")[0].body, fourFields);
    EXPECT_EQ(posted, std::vector<std::string>{R"(VxcFindPasswordSendAuthSucceedNotification {"code":1})"});
    // The toast names the mobile number that the query returned.
    EXPECT_EQ(toasts(), std::vector<std::string>{"已发送验证码至13800138000"});
}

TEST_F(PerchmartRequestTest, PasswordResetSendsTheNewPasswordAsGb18030Hex) {
    server.route("POST", "/sec/api/116/6/resetpassword", ScriptedReply{}.withBody(R"({"code":1})"));
    // The new password mixes multi-byte characters with an ASCII letter, so the hex shows both
    // widths.
    VxComPlatform::noInterfaceFindPassword("新密a", "123456", "p1");
    waitForPost();
    const auto reset = sent("/sec/api/116/6/resetpassword");
    ASSERT_EQ(reset.size(), 1u);
    // "新密a" in GB18030 is D0 C2 C3 DC 61.
    EXPECT_EQ(reset[0].body,
              "accessId=116&accessType=6&account=p1&smscode=123456&newPassword=D0C2C3DC61"
              "&sign=44C26ED37E9DD6C295DCBB617CF67EF7");
    EXPECT_EQ(posted, std::vector<std::string>{R"(VxcFindPasswordSucceedNotification {"code":1})"});
}

TEST_F(PerchmartRequestTest, PasswordChangeSignsTheHexOfTheDigestsAndStoresTheNewPassword) {
    server.route("POST", "/passport/login/updatePwd.do", ScriptedReply{}.withBody(R"({"msgcode":1,"sessionId":"S7"})"));
    user() = kDeviceRecord;
    user().token = "tok";
    user().aid = "77";
    user().identity = "ID";
    user().passport = "p1";
    user().password = "old1";
    // goldServerIP points elsewhere, yet the request reaches updatePwd.do at the server root, so
    // this request does not use goldServerIP.
    KVRPToolConstants::getInstance().goldServerIP = server.url("/elsewhere");
    VxComPlatform::noInterfaceResetPassword("new1", "old1");
    waitForPost();
    const auto change = sent("/passport/login/updatePwd.do");
    ASSERT_EQ(change.size(), 1u);
    // sessionId = hex of "tok"; oldpwd and newpwd = hex of the upper-case md5 of each password.
    EXPECT_EQ(change[0].body,
              "accessId=116&accessType=6&sessionId=746F6B&uuid=4142&aid=77&gameId=36"
              "&oldpwd=3132304243313846304645444542364434303736384331394338433545413437"
              "&newpwd=3536354430303834373438333438333144343445334530303045364639363930"
              "&returnType=json&sVerifyStr=CE50F923328A2369F3BFA1D8CCBFDE60");
    EXPECT_EQ(posted, std::vector<std::string>{R"(VxcFindPasswordSucceedNotification {"msgcode":1,"sessionId":"S7"})"});
    // Success stores the new session as the token and the new password, both in the archived
    // record and in the saved passport list.
    const auto stored = KVRPUserInfo::unarchiveFromFile(KVRPUserInfo::archivePath());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->token, "S7");
    EXPECT_EQ(stored->password, "new1");
    EXPECT_EQ(PassPortList::load()->front().password, "new1");
}

TEST_F(PerchmartRequestTest, RegistrationRequestsCarryTheAccessFieldsAndTheSeed) {
    server.route("POST", "/reg/QuollStatisticTool/user/RegisterServlet",
                 ScriptedReply{}.withBody(R"({"msgcode":1,"message":"注册成功"})"));
    // A ten-digit number and an empty one each show a toast and send nothing; the toasts stay in
    // call order.
    VxComPlatform::noInterfaceRegisterSendVerification("1380013800");
    VxComPlatform::noInterfaceRegisterSendVerification("");
    EXPECT_EQ(toasts(), (std::vector<std::string>{"号码位数不正确", "请输入手机号"}));

    VxComPlatform::noInterfaceRegisterSendVerification("13800138000");
    waitForPost();
    posted.clear();
    // HTTP_ADDRESS is moved away, yet the registration below still posts to the servlet at the
    // server root.
    KVRPToolConstants::getInstance().HTTP_ADDRESS = server.url("/other/");
    VxComPlatform::noInterfaceRegister("13800138000", "246810", "a&b");
    waitForPost();
    const auto sentForms = sent("/reg/QuollStatisticTool/user/RegisterServlet");
    ASSERT_EQ(sentForms.size(), 2u) << "a short mobile sends nothing; the registration ignores HTTP_ADDRESS";
    EXPECT_EQ(sentForms[0].body,
              "cmd=sendsms&mobile=13800138000&accessId=116&accessPwd=AccessPw123456&accessType=6"
              "&seed=SignKey123456&gameId=36&isDebug=0");
    const Fields registration = fieldsOf(sentForms[1].body);
    // The password "a&b" comes back as one value, so its '&' must have been escaped in the body.
    EXPECT_EQ(registration,
              (Fields{{"cmd", "mregister"},
                      {"mobile", "13800138000"},
                      {"password", "a&b"},
                      {"phonetype", CMQuollUtil::deviceID() + "|" + CMQuollUtil::CTCarrierName()},
                      {"channelid", "7"},
                      {"version", "1"},
                      {"accessId", "116"},
                      {"accessPwd", "AccessPw123456"},
                      {"accessType", "6"},
                      {"seed", "SignKey123456"},
                      {"gameId", "36"},
                      {"isDebug", "0"},
                      {"smsCode", "246810"}}));
    EXPECT_EQ(posted, std::vector<std::string>{R"(VxcRegisterSucceedNotification {"msgcode":1,"message":"注册成功"})"});
}

TEST_F(PerchmartRequestTest, BalanceEscapesItsQueryValues) {
    server.route("GET", "/store/platform/sdk/user/balance", ScriptedReply{}.withBody(R"({"code":0,"val":120})"));
    // An identity with '&' and a space tests query escaping: "a&b c" is sent as a%26b%20c.
    user().identity = "a&b c";
    user().aid = "77";
    VxComPlatform::inquireBalance();
    waitForPost();
    ASSERT_EQ(sent("/store/platform/sdk/user/balance").size(), 1u);
    EXPECT_EQ(sent("/store/platform/sdk/user/balance")[0].query, "nAppId=36&cIdentity=a%26b%20c&nUserId=77");
    EXPECT_EQ(posted, std::vector<std::string>{R"(VxcInquireBalanceSucceedNotification {"code":0,"val":120})"});
    // Asking for the balance sets quollNetIp to the server base.
    EXPECT_EQ(KVRPToolConstants::getInstance().quollNetIp, server.url(""));
}

// Each request's replies: what is posted (name and user info) and which toasts show.
TEST_F(PerchmartRequestTest, EachRequestsRepliesEndInItsNotificationsAndToasts) {
    // One starting call, one path and one scripted reply per case, with the posts and toasts
    // expected after it.
    struct Case {
        const char* name;
        std::function<void()> start;
        std::string path;
        std::string reply;  // "DROP" for a failed transfer
        std::vector<std::string> posted;
        std::vector<std::string> toasts;
    };
    const auto signIn = [] { VxComPlatform::noInterfaceLogin("p1", "pw"); };
    const auto fastCode = [] { VxComPlatform::noInterfaceFastLgoinSendVerification("13800138000"); };
    const auto fastLogin = [] { VxComPlatform::noInterfaceFastLgoin("13800138000", "1"); };
    const auto storeSignIn = [] { PerchmartRequest::PerchMartRequestInit("p1", "pw")->testingLogin(); };
    const auto boundMobile = [] { VxComPlatform::noInterfaceFPSendVerification("p1"); };
    const auto resetCode = [] { PerchmartRequest::PerchMartRequestInit("p1", std::nullopt)->getAuthNumber(); };
    const auto reset = [] { VxComPlatform::noInterfaceFindPassword("n", "1", "p1"); };
    const auto change = [] { VxComPlatform::noInterfaceResetPassword("n", "o"); };
    const auto registerCode = [] { VxComPlatform::noInterfaceRegisterSendVerification("13800138000"); };
    const auto registration = [] { VxComPlatform::noInterfaceRegister("13800138000", "1", "p"); };
    const auto balance = [] { VxComPlatform::inquireBalance(); };
    const std::string login = "/passport/generalLogin.do", fast = "/papi/fbi/passport/oneKeyToLogin/login.do",
                      code = "/papi/fbi/passport/oneKeyToLogin/sendSMSCode.do", store = "/store/platform/sdk/login",
                      query = "/sec/api/116/6/querypassportmobile", sms = "/sec/api/116/6/sendsmscode",
                      resetPath = "/sec/api/116/6/resetpassword", update = "/passport/login/updatePwd.do",
                      servlet = "/reg/QuollStatisticTool/user/RegisterServlet", money = "/store/platform/sdk/user/balance";
    // The toast for a failed transfer sits 20 points above the bottom; most others do not.
    const std::string timeout = "网络连接超时!@bottom";
    const Case cases[] = {
        {"8 no session", signIn, login, R"({"msgcode":1,"sessionId":""})",
         {R"(VxcLoginFailNotification {"msgcode":1,"sessionId":""})"}, {"此账号无法登陆"}},
        {"8 refused", signIn, login, R"({"msgcode":"3","message":"密码错误"})",
         {R"(VxcLoginFailNotification {"msgcode":"3","message":"密码错误"})"}, {"密码错误"}},
        {"8 not json", signIn, login, "<html>", {"VxcLoginFailNotification {}"}, {""}},
        {"8 transfer", signIn, login, "DROP", {"VxcLoginFailNotification {}"}, {timeout}},
        {"39 refused", fastLogin, fast, R"({"msgcode":0,"message":"验证码错误"})",
         {R"(VxcLoginFailNotification {"msgcode":0,"message":"验证码错误"})"}, {"验证码错误"}},
        {"39 transfer", fastLogin, fast, "DROP", {"VxcLoginFailNotification {}"}, {timeout}},
        {"29 refused", fastCode, code, R"({"msgcode":2,"message":"太频繁"})",
         {R"(VxcFastLoginSendAuthFailNotification {"msgcode":2,"message":"太频繁"})"}, {"太频繁"}},
        {"29 not json", fastCode, code, "x", {"VxcFastLoginSendAuthFailNotification {}"}, {""}},
        {"29 transfer", fastCode, code, "DROP", {"VxcFastLoginSendAuthFailNotification {}"}, {timeout}},
        {"7 no identity", storeSignIn, store, R"({"code":0,"item":{}})", {"VxcLoginFailNotification {}"}, {"登录失败"}},
        {"7 refused", storeSignIn, store, R"({"code":5,"msg":"会话失效"})",
         {R"(VxcLoginFailNotification {"code":5,"msg":"会话失效"})"}, {"会话失效"}},
        {"7 not json", storeSignIn, store, "x", {"VxcLoginFailNotification {}"}, {"登录失败"}},
        {"7 transfer", storeSignIn, store, "DROP", {"VxcLoginFailNotification {}"}, {timeout}},
        {"1001 unbound", boundMobile, query, R"({"bindState":0})",
         {R"(VxcFindPasswordSendAuthFailNotification {"bindState":0})"}, {"此账号未绑定手机"}},
        {"1001 refused", boundMobile, query, R"({"bindState":-1,"message":"无此账号"})",
         {R"(VxcFindPasswordSendAuthFailNotification {"bindState":-1,"message":"无此账号"})"}, {"无此账号"}},
        {"1001 transfer", boundMobile, query, "DROP", {"VxcFindPasswordSendAuthFailNotification {}"}, {timeout}},
        {"1002 refused", resetCode, sms, R"({"code":0,"message":"发送失败"})",
         {R"(VxcFindPasswordSendAuthFailNotification {"code":0,"message":"发送失败"})"}, {"发送失败"}},
        {"1002 transfer", resetCode, sms, "DROP", {"VxcFindPasswordSendAuthFailNotification {}"}, {timeout}},
        {"1003 refused", reset, resetPath, R"({"code":1012,"message":"验证码错误"})",
         {R"(VxcFindPasswordFailNotification {"code":1012,"message":"验证码错误"})"}, {"验证码错误"}},
        {"1003 not json", reset, resetPath, "x", {"VxcFindPasswordFailNotification {}"}, {""}},
        {"1003 transfer", reset, resetPath, "DROP", {"VxcFindPasswordFailNotification {}"}, {timeout}},
        {"1005 wrong old", change, update, R"({"msgcode":13107,"sessionId":"S8"})",
         {R"(VxcFindPasswordFailNotification {"msgcode":13107,"sessionId":"S8"})"}, {"原密码错误"}},
        {"1005 refused", change, update, R"({"msgcode":0,"message":"会话失效"})",
         {R"(VxcFindPasswordFailNotification {"msgcode":0,"message":"会话失效"})"}, {"会话失效"}},
        {"1005 transfer", change, update, "DROP", {"VxcFindPasswordFailNotification {}"}, {timeout}},
        {"26 sent", registerCode, servlet, R"({"msgcode":1})",
         {R"(VxcRegisterSendAuthSucceedNotification {"msgcode":1})"}, {"已发送验证码至您的手机"}},
        {"26 refused", registerCode, servlet, R"({"msgcode":2,"message":"已注册"})",
         {R"(VxcRegisterSendAuthFailNotification {"msgcode":2,"message":"已注册"})"}, {"已注册"}},
        {"26 transfer", registerCode, servlet, "DROP", {"VxcRegisterSendAuthFailNotification {}"}, {timeout}},
        {"27 stale code", registration, servlet, R"({"msgcode":54069,"message":"x"})",
         {R"(VxcRegisterFailNotification {"msgcode":54069,"message":"x"})"}, {"验证码已失效，请从新获取"}},
        {"27 refused", registration, servlet, R"({"msgcode":3,"message":"密码太短"})",
         {R"(VxcRegisterFailNotification {"msgcode":3,"message":"密码太短"})"}, {"密码太短"}},
        {"27 transfer", registration, servlet, "DROP", {"VxcRegisterFailNotification {}"}, {timeout}},
        {"1004 refused", balance, money, R"({"code":2,"msg":"未登录"})",
         {R"(VxcInquireBalanceFailNotification {"code":2,"msg":"未登录"})"}, {"未登录@bottom"}},
        {"1004 not json", balance, money, "x", {"VxcInquireBalanceFailNotification {}"}, {"@bottom"}},
        {"1004 transfer", balance, money, "DROP", {"VxcInquireBalanceFailNotification {}"}, {timeout}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts and posts from the previous case are cleared, and the user record is reset, so
        // every case starts the same way.
        clearToasts();
        posted.clear();
        user() = kDeviceRecord;
        // Routed for any method. DROP sends a reply built with droppingAfter(2), and every DROP
        // case expects it to end in the timeout toast.
        server.route("*", c.path,
                     c.reply == "DROP" ? ScriptedReply{}.withBody(std::string(64, ' ')).droppingAfter(2)
                                       : ScriptedReply{}.withBody(c.reply));
        const std::size_t before = server.requestCount();
        c.start();
        waitForPost();
        // 50 more milliseconds let any late toast or follow-up request appear before the checks.
        core::RunLoop::main().runFor(0.05);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(toasts(), c.toasts);
        // Exactly one request per case, so nothing is chained after a failure.
        EXPECT_EQ(server.requestCount(), before + 1) << "no request follows a failure";
    }
}

TEST_F(PerchmartRequestTest, AWrongOldPasswordStillTakesTheNewSession) {
    // Code 13107 is a refusal, yet its sessionId is taken as the new token.
    server.route("POST", "/passport/login/updatePwd.do", ScriptedReply{}.withBody(R"({"msgcode":13107,"sessionId":"S8"})"));
    user().token = "tok";
    VxComPlatform::noInterfaceResetPassword("n", "o");
    waitForPost();
    EXPECT_EQ(user().token, "S8");
    // After the refusal, no user record is archived.
    EXPECT_FALSE(std::filesystem::exists(KVRPUserInfo::archivePath()));
}

TEST_F(PerchmartRequestTest, FirstLuncherTakesTheKeychainIdentifierOnce) {
    // No UUID yet and a leftover passport, as on a first launch.
    user().UUID = std::nullopt;
    user().passport = "left over";
    PerchmartRequest::processQueryConfig();
    const std::string identifier = *user().sourceUUID;
    // A 36-character identifier, the length of a UUID in text form.
    EXPECT_EQ(identifier.size(), 36u);
    // The stored UUID is the identifier encoded by CMQuollUtil::enCode, and the raw value is kept
    // in sourceUUID.
    EXPECT_EQ(user().UUID, CMQuollUtil::enCode(identifier));
    // Setting up the config clears the passport and sets platformid "998" and appid "36".
    EXPECT_EQ(user().passport, "");
    EXPECT_EQ(user().platformid, "998");
    EXPECT_EQ(user().appid, "36");
    // A later firstLuncher keeps the identifier it already has.
    PerchmartRequest::firstLuncher();
    EXPECT_EQ(user().sourceUUID, identifier);
}
