/*
 * Exercises XSUtility's helpers: hex and MD5 digests, URL checks, validators that report failures
 * through the shared XSDataCenter notice, and device identity from the current DeviceInfo. It also
 * covers hex colours, reference-date times in the device zone, and toasts and loading indicators
 * on the key window. Several tests change process-wide state that later code in the same process
 * sees: the TZ variable, DeviceInfo::setCurrent and the key window.
 */
#include "common/util/XSUtility.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "common/session/XSDataCenter.h"
#include "common/ui/HUD.h"
#include "common/util/DeviceIdentifierItem.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/RunLoop.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Sentinel written into the notice before each check; finding it afterwards proves the check left
// the notice alone.
constexpr const char* kUntouched = "untouched";

// Runs a check and answers the notice it left (kUntouched when it left none).
template <typename Check>
std::string noticeAfter(Check check, std::string_view text, bool expected) {
    // The notice is shared and keeps whatever the last failing check wrote, so it has to be reset
    // before every check.
    XSDataCenter::getInstance().notice = kUntouched;
    EXPECT_EQ(check(text), expected) << text;
    return XSDataCenter::getInstance().notice;
}

}  // namespace

TEST(XSUtility, HexEncodingsAndDigests) {
    // For the same character, encode gives two bytes and enCode its three UTF-8 bytes, both as
    // upper-case hex.
    EXPECT_EQ(XSUtility::encode("中"), "D6D0");
    EXPECT_EQ(XSUtility::enCode("中"), "E4B8AD");
    EXPECT_EQ(XSUtility::enCode("a\n"), "610A");
    EXPECT_EQ(XSUtility::encode(""), "");
    EXPECT_EQ(XSUtility::enCode(""), "");
    EXPECT_EQ(XSUtility::encode("\xff"), "");  // not UTF-8, so not convertible
    EXPECT_EQ(XSUtility::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    // md5 hashes empty text to the well-known empty digest, but stringFromMD5 returns nothing for
    // it.
    EXPECT_EQ(XSUtility::stringFromMD5(""), std::nullopt);
    EXPECT_EQ(XSUtility::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // md5 stops at the first NUL, so these seven bytes hash like abc.
    EXPECT_EQ(XSUtility::md5(std::string_view("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(XSUtility::stringFromMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Space, ~, / and non-ASCII bytes are escaped, while letters, digits, -, _ and . are kept.
    EXPECT_EQ(XSUtility::encodeURL("a b-_.~/中"), "a%20b-_.%7E%2F%E4%B8%AD");
    // A scheme found anywhere in the text counts, in any case, but ftp does not.
    EXPECT_TRUE(XSUtility::validURL("see HTTPS://x"));
    EXPECT_FALSE(XSUtility::validURL("ftp://x"));
}

// The steps run in order: length, then allowed characters, then simplicity, and the notice names
// the first step that failed. Six equal characters and ascending or descending runs count as too
// simple. 123457 breaks the run and passes, and Abcdef passes, so the run check is case-sensitive.
TEST(XSUtility, PasswordRuleReportsTheFirstFailingStep) {
    const std::string length = "密码长度必须是6-20个字符之间，请重新输入";
    const std::string characters = "只能使用英文字母和数字作为密码，请重新输入";
    const std::string simple = "您的密码设置过于简单，请重新输入";
    struct Case {
        const char* password;
        bool ok;
        std::string notice;
    } cases[] = {
        {"a1b2c", false, length},
        {"a1b2c3d4e5f6g7h8i9j0k", false, length},
        {"a1b2 c3", false, characters},
        {"a1b2中c3", false, characters},
        {"aaaaaa", false, simple},
        {"123456", false, simple},
        {"654321", false, simple},
        {"abcdefghij", false, simple},
        {"a1b2c3", true, kUntouched},
        {"Abcdef", true, kUntouched},
        {"123457", true, kUntouched},
        {"中中中中中中", false, characters},  // six characters pass the length step, then fail the characters
    };
    for (const auto& c : cases) {
        // noticeAfter checks the returned flag and gives back the notice, so a password that
        // passes must leave kUntouched.
        EXPECT_EQ(noticeAfter(XSUtility::validatePwdIsQuarified, c.password, c.ok), c.notice) << c.password;
    }
}

// The good numbers have eleven digits and prefixes such as 13, 15, 17 and 189. Prefixes 14, 16,
// 19, 154, 171, 175 and 179 fail, as do wrong lengths, a comma or a letter, all with the same
// notice.
TEST(XSUtility, MobileNumbersOfTheOperatorsRanges) {
    for (const char* good : {"13012345678", "18912345678", "15012345678", "15312345678", "15512345678",
                             "15912345678", "17012345678", "17612345678", "17812345678"}) {
        EXPECT_EQ(noticeAfter(XSUtility::validateMobile, good, true), kUntouched) << good;
    }
    for (const char* bad : {"14012345678", "16012345678", "19012345678", "15412345678", "17112345678",
                            "17512345678", "17912345678", "1301234567", "130123456789", "1,012345678",
                            "15,12345678", "", "1301234567a"}) {
        EXPECT_EQ(noticeAfter(XSUtility::validateMobile, bad, false), "手机号码错误，请重新输入") << bad;
    }
}

TEST(XSUtility, EmptinessAndVerificationCodeChecks) {
    EXPECT_EQ(noticeAfter(XSUtility::validateIsEmpty, "x", true), kUntouched);
    // Empty input fails validateIsEmpty yet leaves the notice untouched; only
    // validateVerificationCode writes one.
    EXPECT_EQ(noticeAfter(XSUtility::validateIsEmpty, "", false), kUntouched);
    EXPECT_EQ(noticeAfter(XSUtility::validateVerificationCode, "1234", true), kUntouched);
    EXPECT_EQ(noticeAfter(XSUtility::validateVerificationCode, "", false), "请输入验证码");
}

// The system version decides the identity source. At 12.0, deviceID comes from
// DeviceIdentifierItem and stays the same across calls; at 6.1, it is the hardware address.
// deviceType follows the machine name.
TEST(XSUtility, DeviceIdentityFollowsTheSystemVersion) {
    auto facts = device::DeviceInfo::current();
    facts.systemVersion = "12.0";
    facts.machine = "iPhone7,2";
    facts.hardwareAddress = "02:42:AC:11:00:02";
    device::DeviceInfo::setCurrent(facts);
    EXPECT_EQ(XSUtility::deviceID(), DeviceIdentifierItem::identifier());
    EXPECT_EQ(XSUtility::deviceID(), XSUtility::deviceID());
    EXPECT_EQ(XSUtility::deviceType(), 9);

    facts.systemVersion = "6.1";
    facts.machine = "x86_64";
    device::DeviceInfo::setCurrent(facts);
    EXPECT_EQ(XSUtility::deviceID(), "02:42:AC:11:00:02");
    EXPECT_EQ(XSUtility::deviceType(), 1);
    facts.machine = "iPhone9,9";
    device::DeviceInfo::setCurrent(facts);
    EXPECT_EQ(XSUtility::deviceType(), 11);
}

TEST(XSUtility, ColoursFromHashTexts) {
    // Each pair of hex digits is divided by 255, so 80 gives 128/255, and alpha defaults to 1.
    EXPECT_EQ(XSUtility::colorWith("#FF8000"), (ui::Color{1.0, 128 / 255.0, 0.0, 1.0}));
    EXPECT_EQ(XSUtility::colorWith("#00ff00", 0.5f), (ui::Color{0.0, 1.0, 0.0, 0.5}));
    // Short or non-hex texts still give a colour.
    EXPECT_EQ(XSUtility::colorWith("#F"), (ui::Color{0.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(XSUtility::colorWith("#GG0000"), (ui::Color{0.0, 0.0, 0.0, 1.0}));
}

// time counts from the reference date, not from 1970. One day, minus the eight-hour Shanghai
// offset, plus half an hour lands just after local midnight.
TEST(XSUtility, DatesCountFromTheReferenceDateInTheDeviceZone) {
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    // 2001-01-02 00:30 in Shanghai is 2001-01-01 16:30 UTC.
    const double time = 86400.0 - 8 * 3600 + 30 * 60;
    EXPECT_EQ(XSUtility::timeStringFromFormat("yyyy-MM-dd HH:mm", time), "2001-01-02 00:30");
    // Names in the device's locale, zh_CN.
    EXPECT_EQ(XSUtility::timeStringFromFormat("MMMM d日 EEEE EEE", time), "一月 2日 星期二 周二");
    // literalStringTI writes month-day for a past day and the localized today word for the current
    // device day.
    EXPECT_EQ(XSUtility::literalStringTI(time), "01-02");
    EXPECT_DOUBLE_EQ(XSUtility::timeintervalForDate(XSUtility::dateFromTI(time)), time);

    // A minute after local midnight the device's day has begun though the UTC day has not.
    const core::DateFormatter day("yyyy-MM-dd");
    // Formatting now as year-month-day and parsing it back gives the device's local midnight.
    const auto midnight = day.dateFromString(day.stringFromDate(core::Date::now()));
    ASSERT_TRUE(midnight.has_value());
    const double now = XSUtility::curTimeinterval();
    const double justAfterMidnight = XSUtility::timeintervalForDate(*midnight) + 60;
    // This is checked only once midnight plus a minute has already passed, so a run in the day's
    // first minute skips it.
    if (justAfterMidnight <= now) {
        EXPECT_EQ(XSUtility::literalStringTI(justAfterMidnight), "今天");
    }
    EXPECT_EQ(XSUtility::literalStringTI(now), "今天");
    EXPECT_EQ(XSUtility::literalStringTI(now - 86400), XSUtility::timeStringFromFormat("MM-dd", now - 86400));
    // One second of slack allows for time passing between the two calls.
    EXPECT_NEAR(XSUtility::timeintervalSinceTI(now - 10), 10.0, 1.0);
}

TEST(XSUtility, PromptsGoToTheTopMostScreen) {
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 568});
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto view = root->view();

    // The toast is posted, not shown, even from the main thread.
    XSUtility::prompt("手机号码错误，请重新输入");
    // prompt posts the toast to the main run loop, so none exists until runUntilIdle drains it.
    EXPECT_EQ(HUD::getCurrentToast(view), nullptr);
    core::RunLoop::main().runUntilIdle();
    auto toast = HUD::getCurrentToast(view);
    ASSERT_NE(toast, nullptr);
    ASSERT_FALSE(toast->subviews().empty());
    // The toast's first subview is the label that carries the prompt text.
    auto label = std::dynamic_pointer_cast<ui::Label>(toast->subviews().front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "手机号码错误，请重新输入");

    // Whoever showed the indicator, stopLoading hides it.
    auto indicator = HUD::showUIBlockingIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(ui::Application::sharedApplication().networkActivityIndicatorVisible);
    // stopLoading hides the indicator and clears the network activity flag at once. The view
    // leaves its superview only after the manual test clock moves on a second.
    XSUtility::stopLoading();
    EXPECT_TRUE(indicator->isHiding());
    EXPECT_FALSE(ui::Application::sharedApplication().networkActivityIndicatorVisible);
    testsupport::manualClock().advance(1);
    EXPECT_EQ(indicator->superview(), nullptr);
}
