/*
 * Tests the passport sign-in screen. Its layout is shifted down by a status-bar allowance that
 * depends on the system version. It rejects bad input before sending, caps the passport field at
 * eleven characters, and fills it from the last or the newest remembered account. The
 * remembered-account drop-down is sized, picked from and deleted from under a confirming alert.
 * Signing in runs a passport stage against the loopback server and waits for QZLoginFinished or
 * QZLoginFailed from the operator stage before closing. Helpers read cell views by tag and clear
 * remembered state between cases.
 */
#include "account/passport/XSLoginViewController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "account/passport/XSButton.h"
#include "account/passport/XSForgetPasswordViewController.h"
#include "common/util/XSUtility.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "tests/account/passport/PassportScreenFixture.h"

using testsupport::NotificationCounter;

namespace {

// Prefix shared by the bundle's image names; imageName strips it so assertions use short names.
constexpr const char* kImages = "QZUserSDKBundle.bundle/Contents/Resources/";

// Returns "(none)" for a missing view or image, so such cases fail the comparison.
std::string imageName(const std::shared_ptr<ui::ImageView>& view) {
    const auto image = view ? view->image() : nullptr;
    return image ? image->name().substr(std::string(kImages).size()) : std::string("(none)");
}

// The passports the drop-down shows, top to bottom.
std::vector<std::string> shownPassports(ui::TableView& table) {
    // Only visible rows are read, so with more than three accounts remembered at most three come
    // back.
    std::vector<std::string> passports;
    for (const auto& path : table.indexPathsForVisibleRows()) {
        // Each cell's passport label is tagged 222; a cell without it yields "(no label)".
        const auto label = std::dynamic_pointer_cast<ui::Label>(table.cellForRowAtIndexPath(path)->viewWithTag(222));
        passports.push_back(label ? label->text() : "(no label)");
    }
    return passports;
}

std::vector<std::string> rememberedPassports() {
    std::vector<std::string> passports;
    for (const auto& record : XSUserInfo::getAllUserInfo()) passports.push_back(record->passport);
    return passports;
}

// Clears both sources the screen fills the passport from: the saved account list under the
// LoginInfoList key and the last passport.
void forgetEverything() {
    core::UserDefaults::standard().removeObjectForKey("LoginInfoList");
    XSDataCenter::getInstance().lastPassport.clear();
}

}  // namespace

class XSLoginViewControllerTest : public testsupport::PassportScreenTest {
protected:
    std::shared_ptr<XSButton> deleteButtonOfRow(int row) {
        // The delete button is tagged 111 in the row's cell; the result is null when the row has
        // no cell.
        const auto cell = shown()->tableview()->cellForRowAtIndexPath({0, row});
        return cell ? std::dynamic_pointer_cast<XSButton>(cell->viewWithTag(111)) : nullptr;
    }
    void typeIn(const std::string& passport, const std::string& password) {
        const auto screen = shown();
        // setText bypasses the eleven-character typing limit and does not start editing.
        screen->passportTextField()->setText(passport);
        screen->passwordTextField()->setText(password);
    }
};

TEST_F(XSLoginViewControllerTest, TheFormIsLaidOutBelowTheStatusBarAllowance) {
    struct Case {
        const char* systemVersion;
        double s;
    };
    // The status-bar allowance s is 20 on version 12.0 and 0 on 6.1. With s = 20, for example, the
    // passport field sits at y 64 and the sign-in button at y 210.
    for (const Case c : {Case{"12.0", 20}, Case{"6.1", 0}}) {
        SCOPED_TRACE(c.systemVersion);
        auto facts = device::DeviceInfo::current();
        facts.systemVersion = c.systemVersion;
        device::DeviceInfo::setCurrent(facts);
        auto screen = std::make_shared<XSLoginViewController>("袋鼬移动");
        auto navigation = std::make_shared<ui::NavigationController>(screen);
        // Asking for the view loads it, so the frames below exist.
        navigation->view();
        const double w = screen->view()->frame().width();
        const double s = c.s;

        EXPECT_TRUE(navigation->isNavigationBarHidden());
        EXPECT_EQ(screen->passportTextField()->frame(), (ui::Rect{48, s + 44, w - 80, 48}));
        EXPECT_EQ(screen->passwordTextField()->frame(), (ui::Rect{48, s + 93, w - 48, 47}));
        EXPECT_TRUE(screen->passwordTextField()->secureTextEntry);
        EXPECT_EQ(screen->moreImageView()->frame(), (ui::Rect{w - 32, s + 60, 16, 16}));
        EXPECT_EQ(screen->userListButton()->center(), screen->moreImageView()->center());
        EXPECT_EQ(screen->backButton.lock()->center(), (ui::Point{33, s + 22}));
        const auto signIn = button(screen->view(), "登录");
        ASSERT_NE(signIn, nullptr);
        EXPECT_EQ(signIn->center().x, w / 2);
        EXPECT_NEAR(signIn->frame().y(), s + 190, 1e-9);
        const auto forgot = button(screen->view(), "忘记密码?");
        ASSERT_NE(forgot, nullptr);
        EXPECT_EQ(forgot->frame().maxX(), w - 8);
        EXPECT_EQ(forgot->frame().y(), s + 142);
        // From the passport field's bottom to the sign-in button's middle, whatever the allowance.
        EXPECT_EQ(screen->heightOfTableView(), 118);
        // The frame is 117 tall: three rows of 39, as the drop-down test shows, one point less
        // than heightOfTableView.
        EXPECT_EQ(screen->tableview()->frame(), (ui::Rect{0, s + 92, w, 117}));
        EXPECT_TRUE(screen->tableview()->isHidden());
        EXPECT_EQ(imageName(screen->promptLineForPassport()), "分割线－未输入状态");
        EXPECT_EQ(imageName(screen->moreImageView()), "下拉");
    }
}

TEST_F(XSLoginViewControllerTest, AnInputProblemIsShownAndNothingIsSent) {
    routePassport();
    const auto screen = present();
    ASSERT_NE(screen, nullptr);
    struct Case {
        const char* passport;
        const char* password;
        const char* toast;
    };
    // An empty passport is reported whatever the password is. The empty password comes next, and
    // then a password equal to the passport.
    for (const Case c : {Case{"", "secret", "无效的账号"}, Case{"", "", "无效的账号"}, Case{"17088886666", "", "密码不合法"},
                         Case{"17088886666", "17088886666", "通行证与密码不能相同，请重新输入"}}) {
        SCOPED_TRACE(std::string(c.passport) + "/" + c.password);
        typeIn(c.passport, c.password);
        ASSERT_TRUE(ui::Touches::tap(button(screen->view(), "登录")));
        // Toasts appear through the main run loop, so it is drained before they are read.
        core::RunLoop::main().runUntilIdle();
        ASSERT_FALSE(toasts().empty());
        EXPECT_EQ(toasts().back(), c.toast);
        // A rejected form does not start a sign-in, so the centre's user stays null.
        EXPECT_EQ(XSDataCenter::getInstance().userInfo, nullptr);
        EXPECT_FALSE(indicatorShown());
    }
    EXPECT_TRUE(server.requestsFor(kLoginPath).empty());
}

TEST_F(XSLoginViewControllerTest, ThePassportFieldTakesElevenCharactersAtMost) {
    const auto screen = present();
    const auto passport = screen->passportTextField();
    // Eleven digits fit; a twelfth typed character is refused and the text stays as it was.
    EXPECT_TRUE(ui::Touches::typeText(passport, "17088886666"));
    EXPECT_FALSE(ui::Touches::typeText(passport, "7"));
    EXPECT_EQ(passport->text(), "17088886666");
    EXPECT_TRUE(ui::Touches::deleteBackward(passport));
    // A paste that would pass the limit goes in not at all.
    EXPECT_FALSE(passport->insertText("66"));
    EXPECT_EQ(passport->text(), "1708888666");
    // With one character deleted, ten remain: one more fits, while two did not.
    EXPECT_TRUE(passport->insertText("6"));
    // Characters beyond the basic plane count twice.
    passport->setText("1708888666");
    // Ten characters plus an emoji counting as two would make twelve, so nothing goes in.
    EXPECT_FALSE(passport->insertText("😀"));

    const auto password = screen->passwordTextField();
    // The password field has no such limit.
    EXPECT_TRUE(ui::Touches::typeText(password, "a-rather-long-password"));
    EXPECT_EQ(password->text(), "a-rather-long-password");
}

// The field shows the last passport when one is set, else the newest remembered account, else
// nothing.
TEST_F(XSLoginViewControllerTest, ThePassportIsFilledWithTheLastOneElseTheNewestRemembered) {
    struct Case {
        const char* lastPassport;
        std::vector<const char*> remembered;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"", {}, ""},
        {"", {"13800138000", "17088886666"}, "17088886666"},
        // Text put there by the screen is not held to the typing limit.
        {"passport-of-many-letters", {"13800138000"}, "passport-of-many-letters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        forgetEverything();
        // Each remember call saves one account, so the later one is the newest.
        for (const char* passport : c.remembered) remember({passport});
        XSDataCenter::getInstance().lastPassport = c.lastPassport;
        auto screen = std::make_shared<XSLoginViewController>("袋鼬移动");
        screen->view();
        EXPECT_EQ(screen->passportTextField()->text(), c.shown);
    }
}

TEST_F(XSLoginViewControllerTest, TheDropDownIsSizedByTheRememberedAccounts) {
    const std::vector<const char*> passports = {"13800000001", "13800000002", "13800000003", "13800000004", "13800000005"};
    struct Case {
        std::size_t count;
        double height;
    };
    // One account gives a list 39 tall; from three accounts on, it stops at 117, three rows of 39.
    for (const Case c : {Case{1, 39}, Case{3, 117}, Case{4, 117}, Case{5, 117}}) {
        SCOPED_TRACE(c.count);
        forgetEverything();
        for (std::size_t i = 0; i < c.count; ++i) remember({passports[i]});
        const auto screen = present();
        ASSERT_TRUE(ui::Touches::tap(screen->userListButton()));
        const auto table = screen->tableview();
        EXPECT_TRUE(screen->isShowTableView());
        EXPECT_FALSE(table->isHidden());
        EXPECT_FALSE(screen->shadeButtonForUserList()->isHidden());
        EXPECT_EQ(imageName(screen->moreImageView()), "下拉效果");
        EXPECT_EQ(table->frame().height(), c.height);
        EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 39);
        EXPECT_EQ(table->numberOfRowsInSection(0), static_cast<int>(c.count));
        // Newest first; beyond three the list scrolls.
        EXPECT_EQ(shownPassports(*table).front(), passports[c.count - 1]);
        EXPECT_EQ(shownPassports(*table).size(), std::min<std::size_t>(c.count, 3));

        // The shade over the form takes the next tap, on the arrow as anywhere else.
        ASSERT_TRUE(ui::Touches::tapAt(screen->shadeButtonForUserList(), screen->moreImageView()->center()));
        EXPECT_FALSE(screen->isShowTableView());
        EXPECT_TRUE(table->isHidden());
        EXPECT_TRUE(screen->shadeButtonForUserList()->isHidden());
        EXPECT_EQ(imageName(screen->moreImageView()), "下拉");
        // Closing and draining the loop leave nothing on screen for the next case's present().
        screen->close();
        core::RunLoop::main().runUntilIdle();
    }
}

// With nothing remembered, the open state and the arrow's image still toggle, but the table and
// the shade stay hidden. That is why the second tap reaches the arrow's button itself.
TEST_F(XSLoginViewControllerTest, WithNothingRememberedTheArrowOpensButNoListShows) {
    const auto screen = present();
    ASSERT_TRUE(ui::Touches::tap(screen->userListButton()));
    EXPECT_TRUE(screen->isShowTableView());
    EXPECT_EQ(imageName(screen->moreImageView()), "下拉效果");
    EXPECT_TRUE(screen->tableview()->isHidden());
    EXPECT_TRUE(screen->shadeButtonForUserList()->isHidden());
    ASSERT_TRUE(ui::Touches::tap(screen->userListButton()));
    EXPECT_FALSE(screen->isShowTableView());
    EXPECT_EQ(imageName(screen->moreImageView()), "下拉");
}

TEST_F(XSLoginViewControllerTest, PickingARowFillsOnlyThePassportAndTheShadeCloses) {
    remember({"13800000001", "13800000002", "13800000003"});
    const auto screen = present();
    screen->passwordTextField()->setText("secret");
    ASSERT_TRUE(ui::Touches::tap(screen->userListButton()));
    // The list is newest first, 03, 02, 01, so row 1 holds the account ending in 02.
    ASSERT_TRUE(ui::Touches::tap(screen->tableview()->cellForRowAtIndexPath({0, 1})));
    EXPECT_EQ(screen->passportTextField()->text(), "13800000002");
    EXPECT_EQ(screen->passwordTextField()->text(), "secret");
    EXPECT_FALSE(screen->isShowTableView());
    EXPECT_TRUE(screen->tableview()->isHidden());

    ASSERT_TRUE(ui::Touches::tap(screen->userListButton()));
    // A tap on the shade away from the rows closes the list and changes nothing.
    ASSERT_TRUE(ui::Touches::tapAt(screen->shadeButtonForUserList(), {10, 500}));
    EXPECT_FALSE(screen->isShowTableView());
    EXPECT_EQ(screen->passportTextField()->text(), "13800000002");
}

// Deleting asks through an alert first. The account to forget is the one the row showed when its
// button was tapped, not the one in that row when the alert is confirmed. After the deletion the
// list reloads and stays open.
TEST_F(XSLoginViewControllerTest, DeletingAsksFirstAndForgetsThatRowsAccountEvenAfterTheListMoved) {
    remember({"13800000001", "13800000002", "13800000003"});
    const auto screen = present();
    ASSERT_TRUE(ui::Touches::tap(screen->userListButton()));

    // Cancelled: nothing is forgotten.
    ASSERT_TRUE(ui::Touches::tap(deleteButtonOfRow(1)));
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    auto alert = ui::AlertView::visibleAlerts().back();
    EXPECT_EQ(alert->title, "");
    EXPECT_EQ(alert->message, "确认删除？");
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "取消");
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->firstOtherButtonIndex()), "删除");
    alert->tapButtonAtIndex(alert->cancelButtonIndex());
    EXPECT_EQ(rememberedPassports(), (std::vector<std::string>{"13800000003", "13800000002", "13800000001"}));

    // Row 1 is "13800000002" when its button is tapped; a sign-in elsewhere then moves it to row 2.
    ASSERT_TRUE(ui::Touches::tap(deleteButtonOfRow(1)));
    // A new account arriving before the confirmation shifts every row down by one.
    remember({"13800000004"});
    EXPECT_EQ(shownPassports(*screen->tableview()).at(1), "13800000003");
    alert = ui::AlertView::visibleAlerts().back();
    alert->tapButtonAtIndex(alert->firstOtherButtonIndex());
    EXPECT_EQ(rememberedPassports(), (std::vector<std::string>{"13800000004", "13800000003", "13800000001"}));
    EXPECT_EQ(shownPassports(*screen->tableview()),
              (std::vector<std::string>{"13800000004", "13800000003", "13800000001"}));
    EXPECT_TRUE(screen->isShowTableView());
}

// Deleting the last remembered account also hides the table and the shade and resets the arrow.
TEST_F(XSLoginViewControllerTest, DeletingTheOnlyAccountClosesTheDropDown) {
    remember({"13800000001"});
    const auto screen = present();
    ASSERT_TRUE(ui::Touches::tap(screen->userListButton()));
    ASSERT_TRUE(ui::Touches::tap(deleteButtonOfRow(0)));
    const auto alert = ui::AlertView::visibleAlerts().back();
    alert->tapButtonAtIndex(alert->firstOtherButtonIndex());
    EXPECT_TRUE(rememberedPassports().empty());
    EXPECT_FALSE(screen->isShowTableView());
    EXPECT_TRUE(screen->tableview()->isHidden());
    EXPECT_TRUE(screen->shadeButtonForUserList()->isHidden());
    EXPECT_EQ(imageName(screen->moreImageView()), "下拉");
}

TEST_F(XSLoginViewControllerTest, EditingMarksTheFieldAndTheKeyboardShadeEndsIt) {
    const auto screen = present();
    const auto passport = screen->passportTextField();
    const auto scroll = screen->scrollView();
    const double height = screen->view()->frame().height();
    const auto grey = XSUtility::colorWith("#c0c0c0");
    EXPECT_EQ(passport->textColor, grey);

    ASSERT_TRUE(ui::Touches::tap(passport));
    EXPECT_TRUE(passport->isEditing());
    EXPECT_EQ(passport->textColor, ui::Color::blackColor());
    EXPECT_EQ(imageName(screen->promptLineForPassport()), "分割线－输入状态");
    EXPECT_EQ(imageName(screen->promptLineForPassword()), "分割线－未输入状态");
    EXPECT_FALSE(screen->shadeButtonForKeyBoard()->isHidden());
    EXPECT_EQ(scroll->contentSize().height, ui::Keyboard::height + height);
    EXPECT_TRUE(scroll->scrollEnabled);

    // A tap beside the form ends editing; the empty field turns grey again.
    ASSERT_TRUE(ui::Touches::tapAt(screen->bgImageView(), {10, height - 10}));
    EXPECT_FALSE(passport->isEditing());
    EXPECT_EQ(passport->textColor, grey);
    EXPECT_EQ(imageName(screen->promptLineForPassport()), "分割线－未输入状态");
    EXPECT_TRUE(screen->shadeButtonForKeyBoard()->isHidden());
    // The content shrinks back to 20 less than the view height and scrolling turns off.
    EXPECT_EQ(scroll->contentSize().height, height - 20);
    EXPECT_FALSE(scroll->scrollEnabled);

    // Return ends editing too; typed text stays black.
    const auto password = screen->passwordTextField();
    ASSERT_TRUE(ui::Touches::typeText(password, "secret"));
    EXPECT_EQ(imageName(screen->promptLineForPassword()), "分割线－输入状态");
    EXPECT_TRUE(ui::Touches::pressReturn(password));
    EXPECT_FALSE(password->isEditing());
    EXPECT_EQ(password->textColor, ui::Color::blackColor());
}

// Tapping sign-in ends editing, shows the indicator and sets the centre's user at once. When the
// passport stage succeeds, it posts LoginInfo with the typed values and sends one binding request.
// The screen then waits for the operator stage. QZLoginFailed hides the indicator and keeps the
// screen. QZLoginFinished closes it, runs the back action and the completion in that order, and
// remembers the account once.
TEST_F(XSLoginViewControllerTest, ASignInRunsThePassportStageAndClosesWhenTheOperatorStageFinishes) {
    routePassport();
    NotificationCounter passportSignedIn("LoginInfo");
    const auto screen = present();
    ASSERT_TRUE(ui::Touches::typeText(screen->passportTextField(), "17088886666"));
    ASSERT_TRUE(ui::Touches::typeText(screen->passwordTextField(), "demo2026"));
    ASSERT_TRUE(ui::Touches::tap(button(screen->view(), "登录")));
    EXPECT_FALSE(screen->passwordTextField()->isEditing());
    EXPECT_TRUE(indicatorShown());
    ASSERT_NE(XSDataCenter::getInstance().userInfo, nullptr);
    EXPECT_EQ(XSDataCenter::getInstance().userInfo->passport, "17088886666");

    ASSERT_TRUE(waitFor([&] { return passportSignedIn.count == 1; }));
    // The notification carries the password exactly as typed.
    EXPECT_EQ(passportSignedIn.last, (core::Value{{"username", "17088886666"}, {"password", "demo2026"}}));
    EXPECT_EQ(server.requestsFor(kBindingPath).size(), 1u);
    // The indicator stays up while the operator stage runs.
    core::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(indicatorShown());

    // A refused operator stage leaves the screen open, ready for another try.
    core::NotificationCenter::defaultCenter().post("QZLoginFailed");
    settle();
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(shown(), screen);
    EXPECT_TRUE(journal.empty());

    ASSERT_TRUE(ui::Touches::tap(button(screen->view(), "登录")));
    ASSERT_TRUE(waitFor([&] { return passportSignedIn.count == 2; }));
    core::NotificationCenter::defaultCenter().post("QZLoginFinished");
    settle();
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"backButtonClicked", "complete"}));
    EXPECT_EQ(rememberedPassports(), std::vector<std::string>{"17088886666"});
}

// A refusal from either the sign-in request or the binding request shows the reply's message.
// LoginInfo is never posted, and the typed values stay in the fields.
TEST_F(XSLoginViewControllerTest, AFailedPassportStageKeepsTheScreenAndTheTypedValues) {
    struct Case {
        const char* name;
        std::string loginReply;
        std::string bindingReply;
        const char* toast;
    };
    const std::vector<Case> cases = {
        {"refused sign-in", R"({"msgcode":0,"message":"通行证或密码错误"})", "{}", "通行证或密码错误"},
        {"refused binding", R"({"msgcode":1,"sessionId":"S1","aid":"42"})", R"({"msgcode":0,"message":"会话已失效"})", "会话已失效"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Routes this case's replies for the sign-in and binding paths.
        routePassport(c.loginReply, c.bindingReply);
        NotificationCounter passportSignedIn("LoginInfo");
        const auto screen = present();
        ASSERT_NE(screen, nullptr);
        typeIn("17088886666", "wrong");
        ASSERT_TRUE(ui::Touches::tap(button(screen->view(), "登录")));
        ASSERT_TRUE(waitFor([&] { return !indicatorShown(); }));
        settle();
        EXPECT_EQ(passportSignedIn.count, 0);
        ASSERT_FALSE(toasts().empty());
        EXPECT_EQ(toasts().back(), c.toast);
        EXPECT_EQ(shown(), screen);
        EXPECT_EQ(screen->passportTextField()->text(), "17088886666");
        EXPECT_EQ(screen->passwordTextField()->text(), "wrong");
        // Nobody is being signed in, so the sign-in can be offered again.
        EXPECT_EQ(XSDataCenter::getInstance().userInfo, nullptr);
        // Each case closes its screen so the next present() opens a new one.
        screen->close();
        settle();
    }
}

TEST_F(XSLoginViewControllerTest, ForgotPasswordOpensItsScreenOnTheSameStack) {
    const auto screen = present();
    ASSERT_TRUE(ui::Touches::tap(button(screen->view(), "忘记密码?")));
    EXPECT_NE(std::dynamic_pointer_cast<XSForgetPasswordViewController>(screen->navigationController()->topViewController()),
              nullptr);
}

// The operator stage may never end (its notifications never come): closed meanwhile, the screen
// takes its indicator along.
TEST_F(XSLoginViewControllerTest, ClosedDuringTheOperatorStageTheScreenTakesItsIndicatorAlong) {
    routePassport();
    NotificationCounter passportSignedIn("LoginInfo");
    const auto screen = present();
    typeIn("17088886666", "demo2026");
    ASSERT_TRUE(ui::Touches::tap(button(screen->view(), "登录")));
    ASSERT_TRUE(waitFor([&] { return passportSignedIn.count == 1; }));
    // The indicator is taken from the HUD's root view before closing, so it can still be checked
    // once the screen is gone.
    const auto indicator = ui::ProgressHUD::HUDForView(HUD::rootView());
    ASSERT_NE(indicator, nullptr);
    screen->close();
    settle();
    EXPECT_EQ(shown(), nullptr);
    // The indicator is being hidden when the screen closes, not left running.
    EXPECT_TRUE(indicator->isHiding());
    EXPECT_FALSE(indicatorShown());
}
