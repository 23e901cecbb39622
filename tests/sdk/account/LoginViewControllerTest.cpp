// The SDK sign-in screen against a loopback passport and store platform: what it sends, what a
// sign-in leaves behind (record, saved passports, the store app's keychain item), each refusal,
// the saved-passport drop-down and the keyboard motion. Known answers were computed with md5sum
// over the tests' keys (tests/sdk/core/SdkTestSettings.h).
#include "sdk/account/LoginViewController.h"

#include <filesystem>

#include "platform/ui/Keyboard.h"
#include "platform/ui/Touches.h"
#include "sdk/account/AccountScreens.h"
#include "sdk/account/FindPWDViewController.h"
#include "sdk/account/KVRPGRegisterViewController.h"
#include "sdk/account/LockBtn.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/PassPortList.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/core/StoreAppCredentials.h"
#include "sdk/core/VxComPlatform.h"
#include "tests/sdk/account/SignInScreenTest.h"
#include "tests/sdk/core/UnwritableDocuments.h"

using testsupport::ScriptedReply;

namespace {

// The two requests the sign-in screen sends, passport first and store second; a passport refusal
// stops before the store.
constexpr const char* kPassport = "/passport/generalLogin.do";
constexpr const char* kStore = "/store/platform/sdk/login";
// msgcode arrives as the string 1 and aid as a number, yet the saved record holds aid as the
// string 5.
const char* kSessionReply = R"({"msgcode":"1","sessionId":"S1","aid":5})";
// The store's ID9 ends up as both identity and token in this screen's saved record.
const char* kIdentityReply = R"({"code":0,"item":{"cIdentity":"ID9","nUserId":5}})";

ScriptedReply json(const std::string& body) { return ScriptedReply{}.withBody(body); }

// Two saved passports: the screen prefills the first, and the drop-down offers both.
const std::vector<PassPortModel> kSaved{{.account = "first", .password = "1pw", .fast = "0"},
                                        {.account = "second", .password = "2pw", .fast = "0"}};

}  // namespace

// No SetUp of its own; each test opens the screen itself, and each open() replaces screen with a
// new one.
class LoginTest : public sdktest::SignInScreenTest {
protected:
    // Fields are set only for non-empty arguments, so open() with none keeps whatever the screen
    // prefilled from the saved list.
    std::shared_ptr<LoginViewController> open(const std::string& passport = "", const std::string& password = "") {
        screen = LoginViewController::showInWindow();
        if (!passport.empty()) screen->userNameTextf->setText(passport);
        if (!password.empty()) screen->passwordTextF->setText(password);
        return screen;
    }

    // Waits for a notification, so it suits only attempts that post one; passport refusals post
    // none.
    void signIn() {
        screen->loginBtu();
        runUntil([&] { return !posted.empty(); });
    }

    // The loading overlay is found by its tag on the screen's view.
    bool overlayShown() const { return screen->view()->viewWithTag(QuollUtil::kLoadingTag) != nullptr; }

    std::shared_ptr<LoginViewController> screen;
};

TEST_F(LoginTest, FieldsStartWithTheNewestSavedPassport) {
    // Each case sets up the list file, opens a screen and checks the prefilled fields and the
    // drop-down button; the list itself always starts hidden.
    struct Case {
        const char* name;
        std::optional<std::vector<PassPortModel>> saved;
        std::string passport, password;
        bool dropDownButton;
    };
    const Case cases[] = {
        {"no list file", std::nullopt, "", "", false},
        {"an empty list", std::vector<PassPortModel>{}, "", "", false},
        {"saved passports", kSaved, "first", "1pw", true},
    };
    for (const auto& c : cases) {
        // The file is removed first, so the no-list case sees no file at all, while the empty-list
        // case writes one with no entries.
        std::filesystem::remove(PassPortList::archivePath());
        if (c.saved) {
            ASSERT_TRUE(PassPortList::store(*c.saved));
        }
        open();
        EXPECT_EQ(screen->userNameTextf->text(), c.passport) << c.name;
        EXPECT_EQ(screen->passwordTextF->text(), c.password) << c.name;
        EXPECT_EQ(!screen->dropDownButton->isHidden(), c.dropDownButton) << c.name;
        EXPECT_TRUE(screen->dropDownView->isHidden()) << c.name;
        // Tags 100 and 200 mark the passport and password fields.
        EXPECT_EQ(screen->userNameTextf->tag, 100);
        EXPECT_EQ(screen->passwordTextF->tag, 200);
        // Each screen is closed before the next case opens its own.
        screen->close();
    }
}

TEST_F(LoginTest, SignInAtPassportThenStoreKeepsTheUserAndRemembersThePassport) {
    server.route("POST", kPassport, json(kSessionReply));
    server.route("POST", kStore, json(kIdentityReply));
    open("p1", "pw");
    screen->loginBtu();
    // The overlay shows as soon as the button is pressed, before any reply.
    EXPECT_TRUE(overlayShown());
    runUntil([&] { return !posted.empty(); });

    EXPECT_EQ(server.requestsFor(kPassport).at(0).body, sdktest::kPassportSignInBody);
    EXPECT_EQ(sentFields(kStore), sdktest::storeSignInFields());
    EXPECT_EQ(posted, std::vector<std::string>{"VxcLoginSucceedNotification"});
    EXPECT_FALSE(AccountScreens::isShown(*screen));
    EXPECT_FALSE(screen->view()->superview());
    // After sign-in, the gold server address is the loopback server's base url.
    EXPECT_EQ(KVRPToolConstants::getInstance().goldServerIP, server.url(""));

    const auto saved = KVRPUserInfo::unarchiveFromFile(KVRPUserInfo::archivePath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->identity, "ID9");
    EXPECT_EQ(saved->token, "ID9");
    EXPECT_EQ(saved->aid, "5");
    EXPECT_EQ(saved->passport, "p1");
    EXPECT_EQ(saved->password, "pw");
    // The store app's shared credentials hold the passport and password just used.
    const auto shared = StoreAppCredentials::read();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->passport, "p1");
    EXPECT_EQ(shared->password, "pw");

    // Opened again, the screen offers the passport just used.
    open();
    EXPECT_EQ(screen->userNameTextf->text(), "p1");
    EXPECT_EQ(screen->passwordTextF->text(), "pw");
    EXPECT_FALSE(screen->dropDownButton->isHidden());
}

TEST_F(LoginTest, StoreSignInSendsChannelFieldsWheneverTheChannelIsThereEvenEmpty) {
    server.route("POST", kPassport, json(kSessionReply));
    server.route("POST", kStore, json(kIdentityReply));
    // sExtend is JSON with an empty cChannel and the device string as cPhoneModel, the same in
    // both cases.
    const std::string extend = R"({"cChannel":"","cPhoneModel":")" + CMQuollUtil::deviceString() + R"("})";
    struct Case {
        const char* name;
        std::optional<std::string> channel;
        sdktest::Fields tail;
    };
    // With a channel, even an empty one, cAppChannel is 1 and iPlatformId 998 and cPlatformVersion
    // 1.0.0 are sent. With none, cAppChannel and cPlatformVersion are empty and iPlatformId is
    // left out.
    const Case cases[] = {
        {"empty channel", "", {{"sExtend", extend}, {"cChannel", ""}, {"cAppChannel", "1"}, {"iPlatformId", "998"},
                               {"cPlatformVersion", "1.0.0"}, {"cSdkVersion", "1.1.9"}}},
        {"no channel", std::nullopt, {{"sExtend", extend}, {"cChannel", ""}, {"cAppChannel", ""},
                                      {"cPlatformVersion", ""}, {"cSdkVersion", "1.1.9"}}},
    };
    // sent picks each case's store request, since the server keeps all of them.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        // Each case removes the record file and resets the record, so nothing carries over from
        // the case before.
        std::filesystem::remove(KVRPUserInfo::archivePath());
        user() = sdktest::kDeviceRecord;
        user().channel = c.channel;
        user().appid = "40";
        posted.clear();
        open("p1", "pw");
        signIn();
        const auto fields = sentFields(kStore, sent++);
        ASSERT_GE(fields.size(), 5u) << c.name;
        // Only the fields from index 5 on are compared.
        EXPECT_EQ(sdktest::Fields(fields.begin() + 5, fields.end()), c.tail) << c.name;
        EXPECT_EQ(posted, std::vector<std::string>{"VxcLoginSucceedNotification"}) << c.name;
    }
    EXPECT_FALSE(StoreAppCredentials::read()) << "only the host app's id shares the sign-in";
}

TEST_F(LoginTest, ARecordMadeForTheDeviceSignsInAsTheSdkAppAndKeepsTheSetUp) {
    server.route("POST", kPassport, json(kSessionReply));
    server.route("POST", kStore, json(kIdentityReply));
    std::filesystem::remove(KVRPUserInfo::archivePath());
    // Without a UUID or device id, the screen makes a record for the device, which signs in with
    // app id 36 even though 40 was set.
    user().UUID.reset();
    user().sourceUUID.reset();
    user().appid = "40";
    open("p1", "pw");
    signIn();

    const auto deviceId = user().sourceUUID;
    ASSERT_TRUE(deviceId && !deviceId->empty());
    // The passport's uuid is the encoded new device id, and the store's cImei is the device id
    // itself.
    EXPECT_EQ(sdktest::fieldIn(server.requestsFor(kPassport).at(0).body, "uuid"), CMQuollUtil::enCode(deviceId));
    const auto store = server.requestsFor(kStore).at(0).body;
    EXPECT_EQ(sdktest::fieldIn(store, "nAppId"), "36");
    EXPECT_EQ(sdktest::fieldIn(store, "cImei"), *deviceId);
    EXPECT_EQ(sdktest::fieldIn(store, "iPlatformId"), "998");
    EXPECT_EQ(posted, std::vector<std::string>{"VxcLoginSucceedNotification"});
    EXPECT_TRUE(StoreAppCredentials::read()) << "the SDK's own app shares the sign-in";
}

TEST_F(LoginTest, EmptyPassportOrPasswordSendsNothing) {
    // Each pair leaves one side empty.
    for (const auto& [passport, password] : {std::pair{"", "pw"}, std::pair{"p1", ""}}) {
        open(passport, password);
        // The fields are set again because open() skips empty arguments and the screen may prefill
        // them from a saved list.
        screen->userNameTextf->setText(passport);
        screen->passwordTextF->setText(password);
        screen->loginBtu();
        EXPECT_FALSE(overlayShown());
        // The screen asks for both and sends nothing; the run-loop turn after the loop gives any
        // stray request time to arrive before the count.
        EXPECT_EQ(toasts().back(), "请输入账号和密码");
        screen->close();
    }
    core::RunLoop::main().runFor(0.1);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(LoginTest, RefusedPassportSignInStopsThereWithoutNotification) {
    struct Case {
        const char* reply;
        const char* toast;
    };
    // An empty sessionId is refused with the screen's own toast, msgcode 0 shows the server's
    // message, and a body that is not JSON shows an empty toast.
    const Case cases[] = {
        {R"({"msgcode":1,"sessionId":""})", "此账号无法登陆"},
        {R"({"msgcode":0,"message":"通行证或密码错误"})", "通行证或密码错误"},
        {"not json", ""},
    };
    std::size_t sent = 0;
    open("p1", "pw");
    for (const auto& c : cases) {
        // Each case replaces the passport route; sent counts requests across cases, so each wait
        // is for one more.
        server.route("POST", kPassport, json(c.reply));
        screen->loginBtu();
        waitForRequests(kPassport, ++sent);
        // The test waits on the overlay, since a passport refusal posts nothing.
        runUntil([&] { return !overlayShown(); });
        EXPECT_EQ(toasts().back(), c.toast) << c.reply;
    }
    core::RunLoop::main().runFor(0.1);
    // No store request and no notification follow, and the screen stays up.
    EXPECT_EQ(server.requestsFor(kStore).size(), 0u);
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(AccountScreens::isShown(*screen));
}

TEST_F(LoginTest, RefusedOrFailedStoreSignInPostsTheFailureAndStays) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        const char* toast;
    };
    // Every store outcome posts the failure notification. Code 3 shows its msg, code 0 without an
    // item and a non-JSON body show the generic toast, and a broken transfer shows the network
    // toast.
    const Case cases[] = {
        {"refused", json(R"({"code":3,"msg":"会话已失效"})"), "会话已失效"},
        {"no item", json(R"({"code":0})"), "登录失败"},
        {"not json", json("<html>"), "登录失败"},
        {"transfer failed", json(R"({"code":0})").droppingAfter(2), "网络连接超时!@bottom"},
    };
    server.route("POST", kPassport, json(kSessionReply));
    open("p1", "pw");
    for (const auto& c : cases) {
        server.route("POST", kStore, c.reply);
        // posted is cleared, so each case sees only its own notification.
        posted.clear();
        signIn();
        EXPECT_EQ(posted, std::vector<std::string>{"VxcLoginFailNotification"}) << c.name;
        EXPECT_EQ(toasts().back(), c.toast) << c.name;
        EXPECT_FALSE(overlayShown()) << c.name;
        EXPECT_TRUE(AccountScreens::isShown(*screen)) << c.name;
    }
    // None of the failures writes a record file.
    EXPECT_FALSE(std::filesystem::exists(KVRPUserInfo::archivePath()));
}

TEST_F(LoginTest, ASignInWhoseRecordCannotBeWrittenFailsAndRemembersNothing) {
    // With documents unwritable, the record write after the store reply fails, and the sign-in is
    // reported as failed.
    sdktest::makeDocumentsUnwritable();
    server.route("POST", kPassport, json(kSessionReply));
    server.route("POST", kStore, json(kIdentityReply));
    open("p1", "pw");
    signIn();
    EXPECT_EQ(server.requestsFor(kStore).size(), 1u);
    EXPECT_EQ(posted, std::vector<std::string>{"VxcLoginFailNotification"});
    EXPECT_EQ(toasts().back(), "登录失败");
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(AccountScreens::isShown(*screen));
    EXPECT_FALSE(StoreAppCredentials::read()) << "the store app is told of no sign-in";
    // The getters still answer the record from before the attempt.
    EXPECT_EQ(VxComPlatform::getSessionId(), sdktest::kDeviceRecord.identity);
    EXPECT_EQ(VxComPlatform::getToken(), sdktest::kDeviceRecord.token);
    EXPECT_EQ(VxComPlatform::getPassport(), sdktest::kDeviceRecord.passport);
    EXPECT_EQ(VxComPlatform::getLoginUin(), sdktest::kDeviceRecord.aid);
}

TEST_F(LoginTest, BackPostsItsNotificationAndAReplyAfterwardsIsDropped) {
    // The passport reply is held, so back is pressed while the request is still out.
    server.route("POST", kPassport, json(kSessionReply).held());
    open("p1", "pw");
    screen->loginBtu();
    waitForRequests(kPassport, 1);
    // Back posts its notification at once and takes the view out of the window.
    screen->gobackBtu();
    EXPECT_EQ(posted, std::vector<std::string>{"VxcGobackFailNotification"});
    EXPECT_FALSE(screen->view()->superview());
    std::weak_ptr<LoginViewController> weak = screen;
    // The last strong reference goes before the held reply is released. The expired weak pointer
    // and the missing store request show the reply reached nothing, and posted still holds only
    // the back notification.
    screen.reset();
    server.release();
    core::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(server.requestsFor(kStore).size(), 0u);
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(LoginTest, RegisterAndFindPasswordTakeTheScreensPlace) {
    open();
    // Register removes the screen and leaves one other view in the window.
    screen->registerBtu();
    EXPECT_FALSE(AccountScreens::isShown(*screen));
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_NE(window->subviews()[0], screen->view());

    open();
    // Find password does the same from a second screen, so the window then holds the registration
    // and find-password views.
    screen->findPwdButtonAction();
    EXPECT_FALSE(AccountScreens::isShown(*screen));
    EXPECT_FALSE(screen->view()->superview());
    EXPECT_EQ(window->subviews().size(), 2u) << "registration and find password, one each";
    EXPECT_TRUE(posted.empty());
}

TEST_F(LoginTest, DropDownMovesTheControlsBelowItAndFillsTheFieldsFromAPick) {
    ASSERT_TRUE(PassPortList::store(kSaved));
    open();
    // Positions are taken before the list opens, so the moves can be measured against them.
    const double startY = screen->startButton->frame().y();
    const double registerY = screen->registerButton->frame().y();
    const double passportY = screen->userNameTextf->frame().y();

    screen->dropDownButtonAction();
    EXPECT_FALSE(screen->dropDownView->isHidden());
    EXPECT_EQ(screen->dropDownTableView->numberOfRowsInSection(0), 2);
    EXPECT_EQ(screen->dropDownTableView->rectForRowAtIndexPath({0, 1}).height(), 34);
    // Controls below the list move down by its height less 40, cut to a whole number; a list 108.5
    // high would move them 68.
    const double distance = std::trunc(screen->dropDownView->frame().height() - 40);
    EXPECT_EQ(screen->startButton->frame().y(), startY + distance);
    EXPECT_EQ(screen->registerButton->frame().y(), registerY + distance);
    EXPECT_EQ(screen->userNameTextf->frame().y(), passportY) << "the passport field stays above the list";

    auto row = screen->dropDownTableView->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(row);
    // Picking the second row fills both fields from it, hides the list, moves the controls back
    // and clears the selection.
    screen->dropDownTableView->userTappedCell(*row);
    EXPECT_EQ(screen->userNameTextf->text(), "second");
    EXPECT_EQ(screen->passwordTextF->text(), "2pw");
    EXPECT_TRUE(screen->dropDownView->isHidden());
    EXPECT_EQ(screen->startButton->frame().y(), startY);
    EXPECT_FALSE(screen->dropDownTableView->indexPathForSelectedRow());

    // Editing a field closes an open list the same way.
    screen->dropDownButtonAction();
    ASSERT_TRUE(ui::Touches::typeText(screen->passwordTextF, "x"));
    EXPECT_TRUE(screen->dropDownView->isHidden());
    EXPECT_EQ(screen->startButton->frame().y(), startY);
}

TEST_F(LoginTest, DeletingASavedPassportStoresTheListAtOnce) {
    ASSERT_TRUE(PassPortList::store(kSaved));
    open();
    screen->dropDownButtonAction();
    // Row 0 is deleted twice, so the counts go 1 and then 0, and after each deletion the stored
    // list already has the same size.
    for (int left : {1, 0}) {
        ASSERT_TRUE(screen->dropDownTableView->confirmDeletionOfRow({0, 0}));
        EXPECT_EQ(screen->dropDownTableView->numberOfRowsInSection(0), left);
        const auto stored = PassPortList::load();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->size(), static_cast<std::size_t>(left));
    }
    EXPECT_FALSE(screen->dropDownButton->isHidden()) << "the button stays until the screen opens again";
}

TEST_F(LoginTest, EditingLiftsTheInputsAndTheLogoAndPutsThemBack) {
    open();
    const double moveY = screen->moveView->frame().y();
    const double logoY = screen->LogoImageView->frame().y();
    // Typing into the passport field lifts the inputs by 66 and the logo by 44; hideKey puts both
    // back where they were.
    ASSERT_TRUE(ui::Touches::typeText(screen->userNameTextf, "a"));
    EXPECT_EQ(screen->moveView->frame().y(), moveY - 66);
    EXPECT_EQ(screen->LogoImageView->frame().y(), logoY - 44);
    screen->hideKey();
    EXPECT_EQ(screen->moveView->frame().y(), moveY);
    EXPECT_EQ(screen->LogoImageView->frame().y(), logoY);
}

TEST_F(LoginTest, WithAKeyboardOfThePersonsOwnEditingMovesNothing) {
    // With a hardware keyboard set, typing moves neither the inputs nor the logo.
    ui::Keyboard::setHardwareKeyboard(true);
    open();
    const double moveY = screen->moveView->frame().y();
    const double logoY = screen->LogoImageView->frame().y();
    ASSERT_TRUE(ui::Touches::typeText(screen->userNameTextf, "a"));
    EXPECT_EQ(screen->moveView->frame().y(), moveY);
    EXPECT_EQ(screen->LogoImageView->frame().y(), logoY);
    screen->hideKey();
    EXPECT_EQ(screen->moveView->frame().y(), moveY);
    // The flag is cleared at the end, so it does not carry into later tests.
    ui::Keyboard::setHardwareKeyboard(false);
}

TEST(LockBtnTest, ImageNamesFollowTheStateAndTheBaseName) {
    // There is no fixture here, so the SDK settings are loaded by hand before any image is named.
    sdktest::useSdkSettings();
    // Without a base name, locked gives login_check_0 and unlocked gives login_check_1; with
    // bg_check, locked gives _2 and unlocked gives _1.
    EXPECT_EQ(LockBtn::imageName(true, std::nullopt), "login_check_0.png");
    EXPECT_EQ(LockBtn::imageName(false, std::nullopt), "login_check_1.png");
    EXPECT_EQ(LockBtn::imageName(true, "bg_check"), "bg_check_2.png");
    EXPECT_EQ(LockBtn::imageName(false, "bg_check"), "bg_check_1.png");
    LockBtn box;
    // Starting locked with base bg_check, one change leaves the box unlocked, with the base name
    // kept as checkImage.
    box.initWithState(true, "bg_check");
    box.changeLockState();
    EXPECT_FALSE(box.isLock());
    EXPECT_EQ(box.checkImage(), "bg_check");
}
