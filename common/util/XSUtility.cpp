/*
 * Gathers helpers for device identity, text encodings, input checks, colours, dates and small
 * screen tasks. Device data comes from DeviceInfo, and digests are delegated to MD5Addition and
 * GToolUtil. The input checks share one rule through fail: a failing check stores exactly one
 * notice in the XSDataCenter singleton and returns false, while a passing check writes nothing.
 * Every "time" here is seconds since the reference date, converted through core::Date.
 */
#include "common/util/XSUtility.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>

#include "common/session/XSDataCenter.h"
#include "common/ui/HUD.h"
#include "common/util/DeviceIdentifierItem.h"
#include "common/util/GToolUtil.h"
#include "common/util/IdentifierAddition.h"
#include "common/util/MD5Addition.h"
#include "platform/core/Bundle.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Localization.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/core/TimeZone.h"
#include "platform/core/Utf8.h"
#include "platform/core/Value.h"
#include "platform/crypto/Hex.h"
#include "platform/crypto/TextEncoding.h"
#include "platform/device/DeviceInfo.h"
#include "platform/ui/Screen.h"

namespace {

// These are the messages the failing checks leave in the shared notice; each check uses its own.
constexpr const char* kPasswordLengthNotice = "密码长度必须是6-20个字符之间，请重新输入";
constexpr const char* kPasswordCharactersNotice = "只能使用英文字母和数字作为密码，请重新输入";
constexpr const char* kPasswordTooSimpleNotice = "您的密码设置过于简单，请重新输入";
constexpr const char* kMobileNotice = "手机号码错误，请重新输入";
constexpr const char* kVerificationCodeNotice = "请输入验证码";

// Returns false so a check can end with `return fail(...)`. Any earlier notice is overwritten.
bool fail(const char* notice) {
    XSDataCenter::getInstance().notice = notice;
    return false;
}

// Whether every neighbour's character code differs from the one before it by exactly `step`.
bool isRun(std::string_view text, int step) {
    // The difference is computed on unsigned chars promoted to int, so a step of -1 works. For
    // example, "111111" is a run of step 0, "abcdef" of step 1 and "987654" of step -1. Text
    // shorter than two characters counts as a run.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) - static_cast<unsigned char>(text[i - 1]) != step) return false;
    }
    return true;
}

int hexPair(std::string_view text, std::size_t at) {
    // Returns 0 when fewer than two characters are left. A character that is not a hex digit
    // counts as 0.
    if (at + 2 > text.size()) return 0;
    int value = 0;
    for (char c : text.substr(at, 2)) {
        // For example, 'B' is lowered to 'b' and gives 11.
        const int digit = std::isdigit(static_cast<unsigned char>(c))  ? c - '0'
                          : std::isxdigit(static_cast<unsigned char>(c)) ? core::asciiLower(c) - 'a' + 10
                                                                         : 0;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

std::optional<std::string> XSUtility::deviceID() {
    // For example, a system version of "6.1" parses to 6.1, which is below 7, so the hardware
    // address is used.
    if (core::doubleFromText(device::DeviceInfo::current().systemVersion) < 7.0) return macaddress();
    return DeviceIdentifierItem::identifier();
}

std::optional<std::string> XSUtility::macaddress() { return IdentifierAddition::macaddress(); }

std::string XSUtility::deviceString() { return device::DeviceInfo::current().machine; }

int XSUtility::deviceType() {
    struct Row {
        std::initializer_list<std::string_view> models;
        int type;
    };
    // Models are matched by exact text and the first matching row wins.
    static const Row rows[] = {
        {{"i386", "x86_64"}, 1},
        {{"iPhone1,1"}, 2},
        {{"iPhone1,2", "iPhone2,1"}, 3},
        {{"iPhone3,1", "iPhone3,2", "iPhone3,3"}, 4},
        {{"iPhone4,1"}, 5},
        {{"iPhone5,1", "iPhone5,2"}, 6},
        {{"iPhone5,3", "iPhone5,4"}, 7},
        {{"iPhone6,1", "iPhone6,2"}, 8},
        {{"iPhone7,2"}, 9},
        {{"iPhone7,1"}, 10},
    };
    const std::string model = deviceString();
    for (const auto& row : rows) {
        if (std::find(row.models.begin(), row.models.end(), model) != row.models.end()) return row.type;
    }
    // Any model not listed, including an empty one, gets 11.
    return 11;
}

bool XSUtility::isIpad() { return device::DeviceInfo::current().isPad; }

std::string XSUtility::bunderVersion() { return core::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleVersion"); }

std::optional<std::string> XSUtility::stringFromMD5(std::string_view text) { return MD5Addition::stringFromMD5(text); }

std::string XSUtility::md5(std::string_view text) { return GToolUtil::md5(text); }

std::string XSUtility::encode(std::string_view text) {
    // Empty text returns "" without attempting a conversion.
    if (text.empty()) return "";
    const auto bytes = crypto::TextEncoding::fromUtf8(text, crypto::TextEncoding::Encoding::GB18030);
    // A text GB18030 cannot represent also yields "".
    return bytes ? crypto::Hex::upper(*bytes) : "";
}

std::string XSUtility::enCode(std::string_view text) {
    // Hex of the raw bytes; for example, "Ab" gives "4162".
    return crypto::Hex::upper(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string XSUtility::encodeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // In the default C locale only ASCII counts as alphanumeric, so each UTF-8 byte of "é" is
        // escaped, giving "%C3%A9". A blank becomes "%20" here, unlike escape's "+".
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

bool XSUtility::validURL(std::string_view text) {
    // The test is a substring match, so "xHTTPy" passes.
    return core::asciiLowercased(text).find("http") != std::string::npos;
}

bool XSUtility::validateIsEmpty(std::string_view text) { return !text.empty(); }

bool XSUtility::validatePwdIsQuarified(std::string_view password) {
    // Length is counted in UTF-16 units rather than UTF-8 bytes. It is checked first, so a wrong
    // length is reported even when the characters are also refused.
    const std::size_t length = core::Utf8::utf16Length(password);
    if (length < 6 || length > 20) return fail(kPasswordLengthNotice);
    // The u < 0x80 test keeps bytes of non-ASCII characters from ever passing through isalnum.
    const bool lettersAndDigits = std::all_of(password.begin(), password.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && std::isalnum(u);
    });
    if (!lettersAndDigits) return fail(kPasswordCharactersNotice);
    // "111111", "abcdef" and "987654" are refused, while "123457" passes.
    if (isRun(password, 0) || isRun(password, 1) || isRun(password, -1)) return fail(kPasswordTooSimpleNotice);
    return true;
}

bool XSUtility::validateMobile(std::string_view mobile) {
    // 13x, 18x, 150-153, 155-159, 170 and 176-178, eleven digits in all.
    static const std::regex pattern(R"(^1([38]\d|5[0-35-9]|7[06-8])\d{8}$)");
    // regex_match must cover the whole text, so a "+86" prefix or surrounding blanks make the
    // check fail.
    if (std::regex_match(mobile.begin(), mobile.end(), pattern)) return true;
    return fail(kMobileNotice);
}

bool XSUtility::validateVerificationCode(std::string_view code) {
    if (!code.empty()) return true;
    return fail(kVerificationCodeNotice);
}

ui::Color XSUtility::colorWith(std::string_view text, float alpha) {
    // For example, "#FF8000" gives red 1.0, green 128/255 and blue 0, with the alpha passed
    // through as given.
    return ui::Color{hexPair(text, 1) / 255.0, hexPair(text, 3) / 255.0, hexPair(text, 5) / 255.0, alpha};
}

std::string XSUtility::timeStringFromFormat(const std::string& format, double time) {
    return core::DateFormatter(format).stringFromDate(dateFromTI(time));
}

std::string XSUtility::literalStringTI(double time) {
    const core::DateFormatter day("yyyy-MM-dd");
    // Formatted days are compared rather than intervals, so any two times on the same calendar day
    // match, such as 00:01 and 23:59.
    if (day.stringFromDate(dateFromTI(time)) == day.stringFromDate(core::Date::now())) {
        return core::Localization::localizedString("today");
    }
    return timeStringFromFormat("MM-dd", time);
}

double XSUtility::curTimeinterval() { return core::Date::now().timeIntervalSinceReferenceDate(); }

core::Date XSUtility::dateFromTI(double time) { return core::Date::dateWithTimeIntervalSinceReferenceDate(time); }

// Positive for a time in the past.
double XSUtility::timeintervalSinceTI(double time) { return curTimeinterval() - time; }

double XSUtility::timeintervalForDate(const core::Date& date) { return date.timeIntervalSinceReferenceDate(); }

void XSUtility::prompt(const std::string& text) {
    // The text is captured by value, so the toast does not depend on the caller's string outliving
    // the post.
    core::RunLoop::main().post([text] { HUD::showToast(text); });
}

void XSUtility::stopLoading() { HUD::hideUIBlockingIndicator(); }

void XSUtility::addLineViewFor(const std::shared_ptr<ui::View>& view, ui::Point origin) {
    // A null view is ignored.
    if (!view) return;
    // The width is read once, at call time; a later resize of the view does not change the line.
    auto line = std::make_shared<ui::View>(ui::Rect{origin.x, origin.y, view->frame().width(), 0.5});
    line->setBackgroundColor(ui::Color{19 / 255.0, 20 / 255.0, 20 / 255.0, 1});
    view->addSubview(line);
}

namespace {

// The current mode must match this exact pixel size; every other screen keeps values unchanged.
bool isScreenOf750By1334Pixels() { return ui::Screen::mainScreen().currentModeSize() == ui::Size{750, 1334}; }

}  // namespace

double XSUtility::calcuteLayoutHorizontalValueInCurrentScreenWithValue(double value) {
    // For example, 160 becomes 187.5; on the vertical side, 284 becomes 333.5.
    return isScreenOf750By1334Pixels() ? value / 320 * 375 : value;
}

double XSUtility::calcuteLayoutVerticalValueInCurrentScreenWithValue(double value) {
    return isScreenOf750By1334Pixels() ? value / 568 * 667 : value;
}

// Does nothing with its argument.
void XSUtility::preloadForDetailViewControllerWith(const std::shared_ptr<void>&) {}
