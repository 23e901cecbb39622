#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// General helpers of the operator side: emptiness tests, digests, URL and query texts, network
// status, the app's cache folder, text and date helpers and version comparison. Class operations
// only; all of them are meant for the main thread.
class GToolUtil {
public:
    // True for nothing, the empty text, the number 0 and null; the one-character text "0" is not empty.
    static bool isEmpty(const core::Value& value);
    static bool isEmpty(const std::optional<std::string>& text);
    // True for nothing, null and the empty text; false for any other text and for every non-text.
    static bool isEmptyStr(const core::Value& value);

    // 32 lower-case hex digits of the MD5 of the text's UTF-8 bytes, up to the first NUL.
    static std::string md5(std::string_view text);

    // The text percent-escaped over its GB18030 bytes: only ASCII letters, digits, "-", "_", "." and
    // "~" stay; every other byte becomes "%XX" (upper-case hex). A text that is not valid UTF-8 has
    // its bytes escaped as they are.
    static std::string urlEscape(std::string_view text);
    // Decodes percent escapes as GB18030, except those of ! * ' ( ) ; : @ & = + $ , / ? % # [ ], the
    // double quotation mark and the blank, which stay escaped; nothing when an escape is malformed
    // or the bytes don't decode.
    static std::optional<std::string> urlUnescape(std::string_view text);
    // Appends each pair of `params` (an object, in its order) as "?k=v" or, once the text holds a
    // "?", "&k=v", key and value through urlEscape; the URL itself is copied as it is. Nothing for a
    // URL gives the empty text.
    static std::string addQueryStringToUrl(const std::optional<std::string>& url, const core::Value& params);
    // Query pairs of a URL or query text (the part after the first "?", unless that ends the text)
    // into an object, nothing decoded: a piece without "=" maps to " ", and a value that holds "=" is
    // kept whole after its first "=". A later key replaces an earlier one.
    static core::Value parsetUrl(std::string_view text);

    // The internet's reachability now: 0 none, 1 cellular, 2 Wi-Fi.
    static int checkNetworkStatus();
    static bool isNetworkWifiStatus();

    // An 11-character text (UTF-16 units) grouped 3-4-4 with single blanks; any other text unchanged.
    static std::string formatPhoneSpecifiedString(const std::string& text);

    // Documents/cachem in the app's sandbox, created with its parents when missing.
    static std::filesystem::path getAppSelfCacheFolder();
    // Whether the cache folder holds an entry of that name; a name that is not a plain file name
    // (a separator, "..") never does.
    static bool fileISExist(std::string_view name);

    // The text without blanks and line ends at either end; nothing for nothing.
    static std::optional<std::string> trim(const std::optional<std::string>& text);
    // An object's values as a list, in the object's order; any other value itself.
    static core::Value makeArray(const core::Value& object);
    // The text outside markup tags: script, style and img tags (and empty ones) hide the text after
    // them up to the next tag; br, /div, /p and /td end a line. Entities stay as written.
    static std::string stripTags(std::string_view text);

    // The address of a product image on the product-image host; nothing for no product id.
    static std::optional<std::string> getProductPic(const std::optional<std::string>& productId, std::string_view type,
                                                    int index);
    // The content at the URL, downloaded on the calling thread and decoded as GB18030; nothing when
    // the download fails, the server answers other than 2xx, or the bytes don't decode.
    static std::optional<std::string> UTF82GBK(const std::string& url);

    // The moment `seconds` after 1970 (now when not above 0): in `format` and the named zone (the
    // device's when none or an unknown one is named), or without a format as whole seconds.
    static std::string formatDate(double seconds, const std::optional<std::string>& format,
                                  const std::optional<std::string>& timeZone);
    // `text`, read in `oldFormat`, written in `newFormat`; `text` itself without a new format;
    // nothing when it does not read.
    static std::optional<std::string> getDateTimeString(const std::string& text, const std::string& oldFormat,
                                                        const std::optional<std::string>& newFormat);
    // Now as "yyyy-MM-dd HH:mm:ss", device time.
    static std::string getDAteTimeNow();
    // A duration as days, hours, minutes and seconds ("1天01小时01分01秒", "01分01秒", "05秒").
    static std::string stringFromTimeInterval(double seconds);
    // -1, 0 or 1 as dotted version `a` is before, equal to or after `b`; missing parts count as 0.
    static int compareVersion(std::string_view a, std::string_view b);
    // A length in which two ASCII characters (blanks included) weigh as one other character; 0 for
    // a text of blanks only.
    static int gCountWord(std::string_view text);

    // A server's message carried by an error: its "returnData" text, or that object's "errMsg".
    static std::optional<std::string> checkErrMessage(const std::optional<core::Error>& error);
    // System name, version, model, localized model and carrier, joined by blanks.
    static std::string getDeviceInfo();
    // The app resource svninfo.txt as ASCII text; nothing when missing or not ASCII.
    static std::optional<std::string> svnVersion();

    // A category list into its conditions: null for null or an empty list; with at least 8 elements
    // "cid", "sort", "pp", "p", "option" (elements 0, 2, 4, 6, 7), with 9 also "q"; else empty.
    static core::Value convertCategoryArrayToDictionary(const core::Value& list);
    // The first nine elements of a list under "path", "option", "areacode", "q", "classid", "sort",
    // "p", "pp", "price".
    static core::Value convertNewCateConditionToDictionary(const core::Value& list);

    // The picture at the URL, downloaded on the calling thread; nothing for no URL or when the
    // download or the picture fails. With `cache`, up to 21 pictures are kept by URL for the
    // process, the least recently used going first; a failed download is not kept.
    static std::shared_ptr<ui::Image> imageNamed(const std::optional<std::string>& url, bool cache);

    // --- views
    // Height of the text in the system font of the size, wrapped at words within the width, at
    // most 99999; 0 for no text or a font of no size.
    static double getHeightFittedForStr(const std::optional<std::string>& text, double fontSize, double viewWidth);
    // A 1 x 1 point image of the colour.
    static std::shared_ptr<ui::Image> createImageWithColor(ui::Color color);
    // System font of the size, clear background, the text colour, then sized to fit its text.
    static void configureLabel(const std::shared_ptr<ui::Label>& label, double fontSize, ui::Color textColor);
    // What _prepareLabelWithOptions may set; what is not given stays as it is.
    struct LabelOptions {
        std::optional<std::string> text;
        std::optional<ui::Color> textColor;
        std::optional<ui::Font> font;
        std::optional<ui::Color> shadowColor;
    };
    // Sets what the options give, then a clear background.
    static void _prepareLabelWithOptions(const std::shared_ptr<ui::Label>& label, const LabelOptions& options);
    static void removeAllSubViews(const std::shared_ptr<ui::View>& view);
    // A started grey 20 x 20 spinner in the middle of the view.
    static void showLoading(const std::shared_ptr<ui::View>& view);
    static void changeViewWidth(const std::shared_ptr<ui::View>& view, double width);
    static void changeViewHeight(const std::shared_ptr<ui::View>& view, double height);
    // The turn that puts content upright for the status bar's orientation. The app runs in
    // portrait only, so this is the identity.
    static ui::AffineTransform transformForCurrentOrientation();

    // Kept for callers of the older interface: no login check happens here and no message is shown.
    static void checkLogin(const core::Value& block, const core::Value& target);
    static bool showErrorMsg(const core::Value& message);
};
