/*
 * Helpers shared by the app's screens: emptiness tests on values, GB18030 percent-escaping and its
 * reverse, building and parsing queries, date and duration text, version comparison, word counts,
 * search-condition maps, view tweaks and a small picture cache keyed by URL. Unescaping goes
 * through Gb18030Bytes, which gathers escaped and literal bytes until a character is complete and
 * only then decodes them. Fetches block the calling thread through downloadSynchronously. The
 * picture cache has its own mutex and evicts entries by their last-use stamps.
 */
#include "common/util/GToolUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "common/ui/GImageExtension.h"
#include "common/util/GReachability.h"
#include "common/util/GTelephonyNetworkInfoAddition.h"
#include "common/util/MD5Addition.h"
#include "platform/core/Bundle.h"
#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/core/TimeZone.h"
#include "platform/core/Utf8.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/TextEncoding.h"
#include "platform/device/DeviceInfo.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/ActivityIndicator.h"

namespace {

using crypto::TextEncoding;

// The UTF-16 length of one code point, so that word counts agree with the platform's character
// counts.
std::size_t utf16Units(char32_t codePoint) { return codePoint >= 0x10000 ? 2 : 1; }

// The platform's blank class: the tab and the Unicode space separators.
bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Blanks and line ends.
bool isBlankOrLineEnd(char32_t c) {
    return isBlank(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The unreserved URL characters; urlEscape percent-escapes every other byte.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

// The characters whose escapes urlUnescape leaves in place.
bool staysEscaped(unsigned char c) {
    // This is checked only for a byte that starts a character, so the same byte inside a
    // multi-byte GB18030 character is still decoded.
    return std::string_view("!*'();:@&=+$,/?%#[]\" ").find(static_cast<char>(c)) != std::string_view::npos;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// GB18030 bytes gathered until they can be decoded together: one character may span several
// escapes. GB18030 has one byte below 0x80, four when the byte after the lead is a digit, else two.
class Gb18030Bytes {
public:
    // missing_ counts the bytes the current character still needs. A lead from 0x81 to 0xFE needs
    // one more; if that next byte is a digit 0x30 to 0x39, the character has four bytes and two
    // more are needed. For 0x81 0x30 0x81 0x30, missing_ goes 1, 2, 1, 0.
    void add(std::uint8_t byte) {
        bytes_.push_back(byte);
        if (missing_ == 0) {
            afterLead_ = byte >= 0x81 && byte <= 0xFE;
            missing_ = afterLead_ ? 1 : 0;
        } else if (afterLead_ && byte >= 0x30 && byte <= 0x39) {
            afterLead_ = false;
            missing_ = 2;
        } else {
            afterLead_ = false;
            --missing_;
        }
    }
    // Whether the last character begun still lacks bytes.
    bool insideCharacter() const { return missing_ > 0; }
    // Appends the gathered bytes as UTF-8 and starts afresh; false when they are no GB18030 text.
    bool decodeInto(std::string& out) {
        // Having nothing gathered counts as success, so a flush can come before every literal.
        if (bytes_.empty()) return true;
        const auto decoded = TextEncoding::toUtf8(bytes_, TextEncoding::Encoding::GB18030);
        bytes_.clear();
        // The state resets whether or not decoding succeeds.
        missing_ = 0;
        afterLead_ = false;
        if (!decoded) return false;
        out += *decoded;
        return true;
    }

private:
    core::Bytes bytes_;
    int missing_ = 0;
    bool afterLead_ = false;
};

// Whole seconds of a duration or moment, kept within range.
long long wholeSeconds(double seconds) {
    // NaN and infinities give 0. The bounds keep the cast inside the range of long long.
    if (!std::isfinite(seconds)) return 0;
    constexpr double limit = 9.0e18;
    if (seconds >= limit) return static_cast<long long>(limit);
    if (seconds <= -limit) return static_cast<long long>(-limit);
    return static_cast<long long>(seconds);
}

// The body at the URL, fetched on the calling thread; nothing when the transfer fails or the
// server answers anything but success.
std::optional<core::Bytes> downloadSynchronously(const std::string& url) {
    // Blocks until the transfer ends. A status outside 200 to 299 counts as failure even when a
    // body arrived.
    auto request = net::HttpRequest::create(url);
    request->startSynchronous();
    const int status = request->responseStatusCode();
    if (request->error() || status < 200 || status > 299) return std::nullopt;
    return request->responseData();
}

}  // namespace

// False, zero and the empty string count as empty. Arrays and objects, even empty ones, never do.
bool GToolUtil::isEmpty(const core::Value& value) {
    if (value.is_null()) return true;
    if (value.is_string()) return value.get_ref<const std::string&>().empty();
    if (value.is_boolean()) return !value.get<bool>();
    if (value.is_number()) return value.get<double>() == 0.0;
    return false;
}

bool GToolUtil::isEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

// Only null and the empty string count here; false and 0 do not.
bool GToolUtil::isEmptyStr(const core::Value& value) {
    if (value.is_null()) return true;
    return value.is_string() && value.get_ref<const std::string&>().empty();
}

std::string GToolUtil::md5(std::string_view text) {
    // If MD5Addition gives nothing, the result is the digest of the empty text, whatever the input
    // was.
    if (auto digest = MD5Addition::stringFromMD5(text)) return std::move(*digest);
    // The empty text still has a digest here: callers send it as a password field.
    return crypto::Md5::hex(std::string_view());
}

std::string GToolUtil::urlEscape(std::string_view text) {
    // The text is converted to GB18030 first. If that fails, its UTF-8 bytes are escaped instead.
    // "a b" becomes "a%20b".
    const auto encoded = TextEncoding::fromUtf8(text, TextEncoding::Encoding::GB18030);
    const core::Bytes bytes = encoded ? *encoded : core::bytesOf(text);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const std::uint8_t b : bytes) {
        if (isUnreserved(b)) {
            out += static_cast<char>(b);
        } else {
            out += '%';
            // The high nibble comes first, then the low one: byte 0xC4 gives "%C4".
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

// Returns nothing for a cut-off or non-hex escape, or for gathered bytes that are not GB18030.
std::optional<std::string> GToolUtil::urlUnescape(std::string_view text) {
    std::string out;
    Gb18030Bytes pending;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c != '%') {
            // An encoder leaves letters and digits unescaped even inside a character ("%81A", and the
            // digits of every four-byte form).
            if (pending.insideCharacter() && c < 0x80) {
                pending.add(c);
            } else {
                // A byte that cannot belong to the pending character first flushes what was
                // gathered, then is copied as it is.
                if (!pending.decodeInto(out)) return std::nullopt;
                out += text[i];
            }
            ++i;
            continue;
        }
        // A "%" needs two characters after it, so "%4" at the end fails.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const auto byte = static_cast<std::uint8_t>(high * 16 + low);
        // Escapes of reserved characters stay as written: "%2F" stays "%2F" instead of becoming
        // "/".
        if (!pending.insideCharacter() && staysEscaped(byte)) {
            if (!pending.decodeInto(out)) return std::nullopt;
            out.append(text.substr(i, 3));
        } else {
            pending.add(byte);
        }
        i += 3;
    }
    // Decodes whatever is still gathered. A character cut off at the end makes the result nothing.
    if (!pending.decodeInto(out)) return std::nullopt;
    return out;
}

std::string GToolUtil::addQueryStringToUrl(const std::optional<std::string>& url, const core::Value& params) {
    // No URL gives empty text. Params that are not an object give the URL unchanged.
    if (!url) return {};
    std::string result = *url;
    if (!params.is_object()) return result;
    for (const auto& [key, value] : params.items()) {
        // The separator is chosen again for each pair: "?" if the URL has none so far, "&"
        // otherwise. Keys and values are escaped, with each value first turned into text by
        // core::description.
        result += result.find('?') == std::string::npos ? '?' : '&';
        result += urlEscape(key);
        result += '=';
        result += urlEscape(core::description(value));
    }
    return result;
}

core::Value GToolUtil::parsetUrl(std::string_view text) {
    std::string_view query = text;
    const std::size_t mark = text.find('?');
    // A "?" at the very end leaves the whole text as the query, so "page?" gives the key "page?".
    if (mark != std::string_view::npos && mark + 1 < text.size()) query = text.substr(mark + 1);
    core::Value result = core::Value::object();
    for (const std::string_view piece : core::split(query, '&')) {
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) {
            // A piece without "=" maps to a single blank: "a&b=1" gives a as " " and b as "1". The
            // last of any repeated keys wins.
            result[std::string(piece)] = " ";
            continue;
        }
        // Everything after the first "=", further "=" included.
        result[std::string(piece.substr(0, equals))] = std::string(piece.substr(equals + 1));
    }
    return result;
}

int GToolUtil::checkNetworkStatus() {
    // The status's numeric value; isNetworkWifiStatus treats 2 as Wi-Fi.
    return static_cast<int>(GReachability::sharedReachability()->currentReachabilityStatus());
}

bool GToolUtil::isNetworkWifiStatus() { return checkNetworkStatus() == 2; }

std::string GToolUtil::formatPhoneSpecifiedString(const std::string& text) {
    // Only texts of exactly 11 UTF-16 units are grouped, 3-4-4: "13812345678" becomes "138 1234
    // 5678".
    if (core::Utf8::utf16Length(text) != 11) return text;
    const std::size_t cut3 = core::Utf8::byteOffsetOfUtf16(text, 3);
    const std::size_t cut7 = core::Utf8::byteOffsetOfUtf16(text, 7);
    // A character beyond the basic plane across a group boundary can't be split: leave the text.
    if (core::Utf8::utf16Length(std::string_view(text).substr(0, cut3)) != 3 ||
        core::Utf8::utf16Length(std::string_view(text).substr(0, cut7)) != 7) {
        return text;
    }
    return text.substr(0, cut3) + " " + text.substr(cut3, cut7 - cut3) + " " + text.substr(cut7);
}

std::filesystem::path GToolUtil::getAppSelfCacheFolder() {
    // The folder is created on every call. A failure to create it is ignored and the path is
    // returned anyway.
    const std::filesystem::path folder = core::Sandbox::documents() / "cachem";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder;
}

bool GToolUtil::fileISExist(std::string_view name) {
    // When fileIn gives no path for the name, the file counts as absent.
    const auto file = core::Sandbox::fileIn(getAppSelfCacheFolder(), name);
    std::error_code error;
    return file && std::filesystem::exists(*file, error);
}

std::optional<std::string> GToolUtil::trim(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto characters = core::Utf8::characters(*text);
    const auto isEdge = [](const std::string& character) {
        // Each element from core::Utf8::characters is judged by its first code point only, and
        // only whole elements are removed.
        return isBlankOrLineEnd(core::Utf8::codePoints(character).front());
    };
    std::size_t first = 0;
    std::size_t last = characters.size();
    while (first < last && isEdge(characters[first])) ++first;
    while (last > first && isEdge(characters[last - 1])) --last;
    std::string trimmed;
    for (std::size_t i = first; i < last; ++i) trimmed += characters[i];
    return trimmed;
}

core::Value GToolUtil::makeArray(const core::Value& object) {
    // Anything but an object comes back unchanged. An object becomes an array of its values in
    // iteration order, without its keys.
    if (!object.is_object()) return object;
    core::Value list = core::Value::array();
    for (const auto& [key, value] : object.items()) list.push_back(value);
    return list;
}

// Text after a tag is dropped when the tag is empty or starts with script, style or img. br and
// closing div, p and td add a line end. "a<br>b<script>x</script>c" gives "a\nbc".
std::string GToolUtil::stripTags(std::string_view text) {
    std::string result;
    bool hidden = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = std::min(text.find('<', at), text.size());
        if (!hidden) result.append(text.substr(at, open - at));
        if (open == text.size()) break;
        // A "<" that is never closed takes the rest of the text as its tag.
        const std::size_t close = std::min(text.find('>', open + 1), text.size());
        const std::string_view tag = text.substr(open + 1, close - open - 1);
        at = close == text.size() ? close : close + 1;
        hidden = tag.empty() || tag.starts_with("script") || tag.starts_with("style") || tag.starts_with("img");
        if (tag.starts_with("br") || tag.starts_with("/div") || tag.starts_with("/p") || tag.starts_with("/td")) {
            result += '\n';
        }
    }
    return result;
}

std::optional<std::string> GToolUtil::getProductPic(const std::optional<std::string>& productId,
                                                    std::string_view type, int index) {
    if (!productId) return std::nullopt;
    // The id is cut at its first "R". Its first two "-" parts become folders only when there are
    // at least three parts; otherwise both are empty.
    const std::string id = productId->substr(0, productId->find('R'));
    const auto parts = core::split(id, '-');
    const std::string_view first = parts.size() >= 3 ? parts[0] : std::string_view();
    const std::string_view second = parts.size() >= 3 ? parts[1] : std::string_view();
    std::string suffix;
    // Index 3 adds "-03", 12 adds "-12" and 0 adds nothing. So "12-34-567R9" with index 3 ends in
    // "/12/34/12-34-567-03.jpg" after the host and type.
    if (index != 0) suffix = std::string("-") + (index < 10 ? "0" : "") + std::to_string(index);
    std::string url = core::Settings::shared().text("hosts.productImage");
    url.append("/product/").append(type).append("/").append(first).append("/").append(second).append("/");
    url.append(id).append(suffix).append(".jpg");
    return url;
}

std::optional<std::string> GToolUtil::UTF82GBK(const std::string& url) {
    // Fetches on the calling thread and decodes the body from GB18030 to UTF-8. A failed fetch or
    // a body that does not decode gives nothing.
    const auto body = downloadSynchronously(url);
    if (!body) return std::nullopt;
    return TextEncoding::toUtf8(*body, TextEncoding::Encoding::GB18030);
}

std::string GToolUtil::formatDate(double seconds, const std::optional<std::string>& format,
                                  const std::optional<std::string>& timeZone) {
    // Zero, negative or non-finite seconds mean the current moment.
    const core::Date date = seconds > 0 && std::isfinite(seconds) ? core::Date::dateWithTimeIntervalSince1970(seconds)
                                                                  : core::Date::now();
    // With no format, the result is the whole seconds since 1970 as decimal text.
    if (!format) return std::to_string(wholeSeconds(date.timeIntervalSince1970()));
    core::DateFormatter formatter(*format);
    if (timeZone) {
        // An unknown zone name leaves the formatter's own default zone in place.
        if (auto zone = core::TimeZone::named(*timeZone)) formatter.setTimeZone(*zone);
    }
    return formatter.stringFromDate(date);
}

std::optional<std::string> GToolUtil::getDateTimeString(const std::string& text, const std::string& oldFormat,
                                                        const std::optional<std::string>& newFormat) {
    // With no new format the text comes back unchanged. Text that does not match oldFormat gives
    // nothing.
    if (!newFormat) return text;
    const auto date = core::DateFormatter(oldFormat).dateFromString(text);
    if (!date) return std::nullopt;
    return core::DateFormatter(*newFormat).stringFromDate(*date);
}

std::string GToolUtil::getDAteTimeNow() {
    return core::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(core::Date::now());
}

std::string GToolUtil::stringFromTimeInterval(double seconds) {
    const long long s = wholeSeconds(seconds);
    // The largest unit present picks the form. From one day on, the days are unpadded and hours,
    // minutes and seconds follow with two digits each, each with its unit. 90061 gives 1, 01, 01,
    // 01, and 59 gives only 59 seconds.
    const long long days = s / 86400;
    const long long hours = s / 3600 % 24;
    const long long minutes = s / 60 % 60;
    const long long secs = s % 60;
    char buffer[96];
    if (s >= 86400) {
        std::snprintf(buffer, sizeof buffer, "%lld天%02lld小时%02lld分%02lld秒", days, hours, minutes, secs);
    } else if (hours >= 1) {
        std::snprintf(buffer, sizeof buffer, "%02lld小时%02lld分%02lld秒", hours, minutes, secs);
    } else if (minutes >= 1) {
        std::snprintf(buffer, sizeof buffer, "%02lld分%02lld秒", minutes, secs);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02lld秒", secs);
    }
    return buffer;
}

int GToolUtil::compareVersion(std::string_view a, std::string_view b) {
    // A part counts by its leading digits; one that does not begin with a digit ("-1", " 2") is 0.
    const auto partValue = [](const auto& parts, std::size_t i) {
        if (i >= parts.size()) return 0;
        const std::string_view part = parts[i];
        return !part.empty() && part[0] >= '0' && part[0] <= '9' ? core::intFromText(part) : 0;
    };
    // Missing parts count as 0, so "1.2" equals "1.2.0" and "1.10" is above "1.9".
    const auto first = core::split(a, '.');
    const auto second = core::split(b, '.');
    for (std::size_t i = 0; i < std::max(first.size(), second.size()); ++i) {
        const int x = partValue(first, i);
        const int y = partValue(second, i);
        if (x < y) return -1;
        if (x > y) return 1;
    }
    return 0;
}

int GToolUtil::gCountWord(std::string_view text) {
    long long blanks = 0;
    long long ascii = 0;
    long long others = 0;
    // Blanks and ASCII characters count as halves, rounded up together. Every other character
    // counts once per UTF-16 unit. "ab c" gives (1+3+1)/2 = 2, "ab" plus one emoji gives 1+2 = 3,
    // and blanks alone give 0.
    for (const char32_t c : core::Utf8::codePoints(text)) {
        if (isBlank(c)) {
            ++blanks;
        } else if (c < 128) {
            ++ascii;
        } else {
            others += static_cast<long long>(utf16Units(c));
        }
    }
    if (ascii == 0 && others == 0) return 0;
    const long long count = (blanks + ascii + 1) / 2 + others;
    // Clamped so that very long texts do not overflow int.
    return count > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(count);
}

std::optional<std::string> GToolUtil::checkErrMessage(const std::optional<core::Error>& error) {
    if (!error) return std::nullopt;
    // Reads returnData from the error's user info: a string is used as it is, otherwise its errMsg
    // member is read through core::stringMember.
    const core::Value* returned = core::member(error->userInfo, "returnData");
    if (returned == nullptr) return std::nullopt;
    if (returned->is_string()) return returned->get<std::string>();
    return core::stringMember(*returned, "errMsg");
}

std::string GToolUtil::getDeviceInfo() {
    const device::DeviceInfo::Facts facts = device::DeviceInfo::current();
    const auto carrier = GTelephonyNetworkInfoAddition::sharedTelephonyNetworkInfo()->subscriberCellularProvider();
    // System name, version, model, localized model and carrier name, joined by single spaces.
    // "unknown" stands in for the carrier name when there is no provider.
    return facts.systemName + " " + facts.systemVersion + " " + facts.model + " " + facts.localizedModel + " " +
           (carrier ? carrier->carrierName : std::string("unknown"));
}

std::optional<std::string> GToolUtil::svnVersion() {
    const auto path = core::Bundle::mainBundle().pathForResource("svninfo.txt");
    if (!path) return std::nullopt;
    const auto bytes = core::Sandbox::read(*path);
    if (!bytes) return std::nullopt;
    // Any byte at 0x80 or above gives nothing, so only ASCII files are returned.
    for (const std::uint8_t b : *bytes) {
        if (b >= 0x80) return std::nullopt;
    }
    return core::textOf(*bytes);
}

core::Value GToolUtil::convertCategoryArrayToDictionary(const core::Value& list) {
    // Non-arrays and empty arrays give null, not an empty object. The first five keys need at
    // least eight entries and take slots 0, 2, 4, 6 and 7; a ninth entry becomes q. With 1 to 7
    // entries the result is an empty object.
    if (!list.is_array() || list.empty()) return core::Value();
    core::Value conditions = core::Value::object();
    if (list.size() >= 8) {
        conditions["cid"] = list[0];
        conditions["sort"] = list[2];
        conditions["pp"] = list[4];
        conditions["p"] = list[6];
        conditions["option"] = list[7];
    }
    if (list.size() >= 9) conditions["q"] = list[8];
    return conditions;
}

core::Value GToolUtil::convertNewCateConditionToDictionary(const core::Value& list) {
    static constexpr const char* kKeys[] = {"path", "option", "areacode", "q", "classid", "sort", "p", "pp", "price"};
    core::Value conditions = core::Value::object();
    if (!list.is_array()) return conditions;
    // Entries map to keys by position. Entries past the ninth are dropped, and a short array fills
    // only the first keys.
    for (std::size_t i = 0; i < list.size() && i < std::size(kKeys); ++i) conditions[kKeys[i]] = list[i];
    return conditions;
}

void GToolUtil::checkLogin(const core::Value&, const core::Value&) {}

bool GToolUtil::showErrorMsg(const core::Value&) { return false; }

namespace {

// Pictures kept by URL, each with the use count of its latest lookup.
struct ImageCache {
    struct Entry {
        std::shared_ptr<ui::Image> image;
        // The counter value at this entry's latest lookup or insert; larger means more recently
        // used.
        std::uint64_t idx = 0;
    };
    std::mutex lock;
    std::map<std::string, Entry> entries;
    // Stamps each hit and insert, read and advanced only while lock is held.
    std::uint64_t counter = 0;
};

ImageCache& imageCache() {
    static ImageCache cache;
    return cache;
}

// At most this many pictures stay when a new one joins.
constexpr std::size_t cacheKeeps = 20;

std::shared_ptr<ui::Image> downloadImage(const std::string& url) {
    const auto bytes = downloadSynchronously(url);
    // Null when the fetch fails or the data is not a picture.
    return bytes ? ui::Image::imageWithData(*bytes) : nullptr;
}

}  // namespace

std::shared_ptr<ui::Image> GToolUtil::imageNamed(const std::optional<std::string>& url, bool cache) {
    if (!url) return nullptr;
    // Without the cache, every call downloads again and nothing is stored.
    if (!cache) return downloadImage(*url);
    auto& c = imageCache();
    {
        std::lock_guard guard(c.lock);
        if (auto found = c.entries.find(*url); found != c.entries.end()) {
            // A hit refreshes the entry's stamp, so it is the last to be evicted.
            found->second.idx = c.counter++;
            return found->second.image;
        }
    }
    // Downloaded without the lock, so that other lookups need not wait for the network.
    auto image = downloadImage(*url);
    if (!image) return nullptr;
    std::lock_guard guard(c.lock);
    // Once 20 or more are kept, the 20 with the latest stamps stay and the new entry is added
    // beside them. If two threads fetch the same URL, the later insert replaces the earlier one.
    if (c.entries.size() >= cacheKeeps) {
        std::vector<std::pair<std::uint64_t, std::string>> byUse;
        for (const auto& [key, entry] : c.entries) byUse.emplace_back(entry.idx, key);
        // Pairs compare by stamp first, so this sorts from most to least recently used.
        std::sort(byUse.begin(), byUse.end(), std::greater<>());
        for (std::size_t i = cacheKeeps; i < byUse.size(); ++i) c.entries.erase(byUse[i].second);
    }
    c.entries[*url] = ImageCache::Entry{image, c.counter++};
    return image;
}

double GToolUtil::getHeightFittedForStr(const std::optional<std::string>& text, double fontSize, double viewWidth) {
    if (!text || !(fontSize > 0)) return 0;
    // The text's height in the system font, wrapped to viewWidth with practically unlimited
    // height. Gives 0 for no text or for a size that is not positive, NaN included.
    return ui::Font::systemFontOfSize(fontSize).boundingSizeOfText(*text, {viewWidth, 99999}).height;
}

std::shared_ptr<ui::Image> GToolUtil::createImageWithColor(ui::Color color) {
    return GImageExtension::imageWithColor(color);
}

void GToolUtil::configureLabel(const std::shared_ptr<ui::Label>& label, double fontSize, ui::Color textColor) {
    if (!label) return;
    label->setFont(ui::Font::systemFontOfSize(fontSize));
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextColor(textColor);
    // Sizing comes after the font is set, so the label is measured with the new font.
    label->sizeToFit();
}

void GToolUtil::_prepareLabelWithOptions(const std::shared_ptr<ui::Label>& label, const LabelOptions& options) {
    if (!label) return;
    if (options.text) label->setText(*options.text);
    if (options.textColor) label->setTextColor(*options.textColor);
    if (options.font) label->setFont(*options.font);
    // Each option is applied only when given. The background is always made clear.
    if (options.shadowColor) label->shadowColor = options.shadowColor;
    label->setBackgroundColor(ui::Color::clearColor());
}

void GToolUtil::removeAllSubViews(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    // The list is copied first, because each removal changes the view's own subview list.
    const auto subviews = view->subviews();
    for (const auto& subview : subviews) subview->removeFromSuperview();
}

void GToolUtil::showLoading(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    auto spinner = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    spinner->setFrame({0, 0, 20, 20});
    // The middle of the view's own bounds, wherever the view itself sits.
    const ui::Rect bounds = view->bounds();
    // A 20-by-20 spinner centred in the view's bounds and started at once. Each call adds another
    // spinner.
    spinner->setCenter({bounds.midX(), bounds.midY()});
    view->addSubview(spinner);
    spinner->startAnimating();
}

void GToolUtil::changeViewWidth(const std::shared_ptr<ui::View>& view, double width) {
    if (!view) return;
    const ui::Rect f = view->frame();
    // Keeps the origin and height; only the width changes.
    view->setFrame({f.x(), f.y(), width, f.height()});
}

void GToolUtil::changeViewHeight(const std::shared_ptr<ui::View>& view, double height) {
    if (!view) return;
    const ui::Rect f = view->frame();
    // Keeps the origin and width; only the height changes.
    view->setFrame({f.x(), f.y(), f.width(), height});
}

ui::AffineTransform GToolUtil::transformForCurrentOrientation() { return ui::AffineTransform::identity(); }

