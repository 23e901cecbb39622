#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Date.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

// Helpers of the passport side: device identity, hex encodings and digests for passport requests,
// the input checks of the passport screens, colours, dates and the screens' prompts. A failed input check leaves its
// message in `XSDataCenter::getInstance().notice`; a passing one leaves the notice alone.
class XSUtility {
public:
    // --- device
    // The keychain identifier; below system version 7 the network hardware address (or nothing).
    static std::optional<std::string> deviceID();
    static std::optional<std::string> macaddress();
    static std::string deviceString();
    static int deviceType();
    static bool isIpad();
    static std::string bunderVersion();

    // --- encodings and digests
    // Lower-case MD5 hex of the UTF-8 bytes; nothing for an empty text.
    static std::optional<std::string> stringFromMD5(std::string_view text);
    // Lower-case MD5 hex of the UTF-8 bytes up to the first NUL; the digest of no bytes for "".
    static std::string md5(std::string_view text);
    // Upper-case hex of the GB18030 bytes; "" when empty or not convertible.
    static std::string encode(std::string_view text);
    // Upper-case hex of the UTF-8 bytes; "" when empty.
    static std::string enCode(std::string_view text);
    // Percent-escapes every UTF-8 byte but ASCII letters, digits, "-", "_" and ".".
    static std::string encodeURL(std::string_view text);
    // True when "http" occurs anywhere, in any letter case.
    static bool validURL(std::string_view text);
    static bool isValidURLString(std::string_view text) { return validURL(text); }

    // --- input checks
    // True when the text is not empty (despite its name).
    static bool validateIsEmpty(std::string_view text);
    static bool validatePwdIsQuarified(std::string_view password);
    static bool validateMobile(std::string_view mobile);
    static bool validateVerificationCode(std::string_view code);

    // --- colours written "#RRGGBB"
    static ui::Color colorWith(std::string_view text, float alpha = 1.0f);

    // --- dates; a "time" is seconds since 2001-01-01 00:00:00 UTC
    static std::string timeStringFromFormat(const std::string& format, double time);
    // The localised "today" for a time on the device's current day, else "MM-dd".
    static std::string literalStringTI(double time);
    static double curTimeinterval();
    static core::Date dateFromTI(double time);
    static double timeintervalSinceTI(double time);
    static double timeintervalForDate(const core::Date& date);

    // --- views and layout
    // Adds to the view a separator line at the point, as wide as the view, 0.5 high, near black.
    static void addLineViewFor(const std::shared_ptr<ui::View>& view, ui::Point origin);
    // A length laid out for the 320-point-wide (568 high) screen, scaled to the 750 x 1334-pixel
    // one when that is the screen; unchanged on any other.
    static double calcuteLayoutHorizontalValueInCurrentScreenWithValue(double value);
    static double calcuteLayoutVerticalValueInCurrentScreenWithValue(double value);
    // Kept for callers that preload a detail screen: nothing is preloaded.
    static void preloadForDetailViewControllerWith(const std::shared_ptr<void>& object);

    // --- prompts, on the top-most screen
    // Posts the toast to the main run loop and returns at once, also on the main thread.
    static void prompt(const std::string& text);
    // Hides the blocking indicator on show, whoever showed it; screens show theirs through
    // BlockingIndicator.
    static void stopLoading();
};
