/*
 * Gathers the SDK's request helpers: fixed form fields and MD5 signatures for service calls, AES
 * text encryption carried as hex, readers for JSON replies, and device, carrier, network, memory
 * and disk descriptions. Secrets come from the shared settings. The password and signing key are
 * cached on first use, while the user-info and passport-list keys are read on every call. Most
 * helpers return an empty string or nothing when a value is missing rather than failing.
 */
#include "sdk/core/CMQuollUtil.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <unordered_map>

#include "common/util/DataEncryption.h"
#include "common/util/GTelephonyNetworkInfoAddition.h"
#include "common/util/XSUtility.h"
#include "platform/core/Date.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/core/Utf8.h"
#include "platform/crypto/Hex.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/Uuid.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/TelephonyNetworkInfo.h"
#include "platform/net/FormRequest.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertView.h"

namespace {

// Views the text's bytes without copying, so the span is valid only while the text it points into
// lives.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Upper-case MD5 hex of the text up to its first NUL, as `md5` reads it.
std::string upperDigest(std::string_view text) {
    // A text with no NUL is hashed whole, since find returns npos and substr(0, npos) keeps
    // everything.
    return crypto::Hex::upper(crypto::Md5::digest(text.substr(0, text.find('\0'))));
}

}  // namespace

void CMQuollUtil::initRequest(net::FormRequest& request) {
    request.addPostValue("accessId", kAccessId);
    request.addPostValue("accessPasswd", accessPassword());
    request.addPostValue("accessType", kAccessType);
    request.addPostValue("returnType", "json");
    request.addPostValue("extendValue", "AP");
}

// The settings load once and never change while the app runs, so these two, read for every signed
// request, are looked up once.
const std::string& CMQuollUtil::accessPassword() {
    // A function-local static is initialised once, on the first call, and the language makes that
    // initialisation thread-safe.
    static const std::string password = core::Settings::shared().text("sdk.accessPassword");
    return password;
}

const std::string& CMQuollUtil::signingKey() {
    static const std::string key = core::Settings::shared().text("sdk.signingKey");
    return key;
}

// Concatenates the values in order with the signing key last and takes the upper-case MD5, so
// values "a", "b" with key K hash "abK". The length is summed first so the joined text is
// allocated once.
std::string CMQuollUtil::signature(std::initializer_list<std::string_view> values) {
    const std::string& key = signingKey();
    std::size_t length = key.size();
    for (const auto value : values) length += value.size();
    std::string joined;
    joined.reserve(length);
    for (const auto value : values) joined += value;
    joined += key;
    return upperDigest(joined);
}

std::string CMQuollUtil::md5(std::string_view text) { return XSUtility::md5(text); }

std::string CMQuollUtil::passwordDigest(std::string_view password) { return upperDigest(password); }

std::string CMQuollUtil::enCode(const std::optional<std::string>& text) { return text ? XSUtility::enCode(*text) : ""; }

std::string CMQuollUtil::encode(std::string_view text) { return XSUtility::encode(text); }

// Encrypts the text's bytes and returns the cipher as hex; no text or a failed encryption gives
// nothing.
std::optional<std::string> CMQuollUtil::stringEncodeToAES(const std::optional<std::string>& text, std::string_view key) {
    if (!text) return std::nullopt;
    const auto cipher = DataEncryption::quollAES256EncryptWithKey(bytesOf(*text), key);
    if (!cipher) return std::nullopt;
    return DataEncryption::stringWithHexBytes2(*cipher);
}

std::optional<std::string> CMQuollUtil::stringDecodeFromAES(const std::optional<std::string>& hex, std::string_view key) {
    if (!hex) return std::nullopt;
    const auto cipher = hexStringToNSData(*hex);
    if (!cipher) return std::nullopt;
    const auto plain = DataEncryption::quollAES256DecryptWithKey(*cipher, key);
    if (!plain) return std::nullopt;
    std::string text = core::textOf(*plain);
    // Decrypted bytes that are not valid UTF-8 give nothing instead of a text.
    if (!core::Utf8::isValid(text)) return std::nullopt;
    return text;
}

std::optional<core::Bytes> CMQuollUtil::hexStringToNSData(std::string_view hex) { return crypto::Hex::decode(hex); }

std::string CMQuollUtil::userInfoKey() { return core::Settings::shared().text("sdk.userInfoKey"); }

std::string CMQuollUtil::passportListKey() { return core::Settings::shared().text("sdk.passportListKey"); }

// Compares dotted versions part by part as integers and is true only when newVersion is higher.
// Different part counts always give false, so "1.2" against "1.2.1" is false, while "1.2.3"
// against "1.10.0" is true because 2 < 10.
bool CMQuollUtil::isBigVersion(std::string_view current, std::string_view newVersion) {
    const auto mine = core::split(current, '.');
    const auto theirs = core::split(newVersion, '.');
    if (mine.size() != theirs.size()) return false;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const auto a = core::intFromText(mine[i]);
        const auto b = core::intFromText(theirs[i]);
        if (a != b) return a < b;
    }
    return false;
}

std::string CMQuollUtil::CTCarrierName() {
    const auto provider = GTelephonyNetworkInfoAddition::sharedTelephonyNetworkInfo()->subscriberCellularProvider();
    // A missing provider gives an empty code.
    return provider ? carrierCode(provider->carrierName) : "";
}

std::string CMQuollUtil::carrierCode(std::string_view description) {
    // The name is read from between the first '[' and the next ']'; text without both brackets
    // gives an empty code.
    const std::size_t open = description.find('[');
    if (open == std::string_view::npos) return "";
    const std::size_t close = description.find(']', open);
    if (close == std::string_view::npos) return "";
    const std::string_view name = description.substr(open + 1, close - open - 1);
    // Three carrier names map to the codes 2, 1 and 3; any other name gives an empty code.
    if (name == "中国移动") return "2";
    if (name == "中国联通") return "1";
    if (name == "中国电信") return "3";
    return "";
}

std::string CMQuollUtil::dataNetworkTypeFromStatusBar() {
    // Reachability tells Wi-Fi from none; a cellular generation it cannot tell, so it reads as 3G.
    switch (net::Reachability::shared().currentReachabilityStatus()) {
        case net::NetworkStatus::notReachable:
            // 0 gives the empty string, and 5 falls through to networkTypeName's last branch,
            // "WIFI".
            return networkTypeName(0);
        case net::NetworkStatus::reachableViaWiFi:
            return networkTypeName(5);
        default:
            return networkTypeName(2);
    }
}

std::string CMQuollUtil::networkTypeName(int value) {
    if (value == 0) return "";
    if (value == 1) return "2G";
    if (value == 2) return "3G";
    // Every value other than 0, 1 and 2, negatives included, reads as "WIFI".
    return "WIFI";
}

std::string CMQuollUtil::deviceString() { return modelName(device::DeviceInfo::current().machine); }

std::string CMQuollUtil::modelName(std::string_view machine) {
    static const std::unordered_map<std::string_view, std::string_view> kModels = {
        {"iPhone1,1", "iPhone 1G"},         {"iPhone1,2", "iPhone 3G"},
        {"iPhone2,1", "iPhone 3GS"},        {"iPhone3,1", "iPhone 4"},
        {"iPhone3,2", "Verizon iPhone 4"},  {"iPhone3,3", "CDMA iPhone 4"},
        {"iPhone4,1", "iPhone 4S"},         {"iPhone5,1", "iPhone 5"},
        {"iPhone5,2", "iPhone 5"},          {"iPhone5,3", "iPhone 5c"},
        {"iPhone5,4", "iPhone 5c"},         {"iPhone6,1", "iPhone 5s"},
        {"iPhone6,2", "iPhone 5s"},         {"iPhone7,1", "iPhone 6 +"},
        {"iPhone7,2", "iPhone 6"},          {"iPod1,1", "iPod Touch 1G"},
        {"iPod2,1", "iPod Touch 2G"},       {"iPod3,1", "iPod Touch 3G"},
        {"iPod4,1", "iPod Touch 4G"},       {"iPod5,1", "iPod Touch 5G"},
        {"iPad1,1", "iPad"},                {"iPad2,1", "iPad 2 (WiFi)"},
        {"iPad2,2", "iPad 2 (GSM)"},        {"iPad2,3", "iPad 2 (CDMA)"},
        {"iPad2,4", "iPad Mini"},           {"iPad2,7", "iPad Mini"},
        {"iPad2,5", "iPad Mini (WiFi)"},    {"iPad2,6", "iPad Mini (GSM)"},
        {"iPad3,1", "iPad3 (Wifi)"},        {"iPad3,2", "iPad3 (4G)"},
        {"iPad3,3", "iPad3 (4G)"},          {"iPad3,4", "iPad4 (Wifi)"},
        {"iPad3,5", "iPad4 (GSM)"},         {"iPad3,6", "iPad4 (4G)"},
        {"iPad4,1", "iPad Air (WiFi)"},     {"iPad4,2", "iPad Air (4G)"},
        {"iPad4,3", "iPad Air"},            {"iPad4,4", "iPad Mini2 (Wifi)"},
        {"iPad4,5", "iPad Mini2"},          {"iPad4,6", "iPad Mini2"},
        {"iPad4,7", "iPad Mini3 (Wifi)"},   {"iPad4,8", "iPad Mini3"},
        {"iPad4,9", "iPad Mini3"},          {"iPad5,3", "iPad Air2 (Wifi)"},
        {"iPad5,4", "iPad Air2"},           {"i386", "Simulator"},
        {"x86_64", "Simulator"},
    };
    const auto found = kModels.find(machine);
    // An unknown machine identifier is returned as it stands, so unlisted hardware still reports
    // something.
    return std::string(found != kModels.end() ? found->second : machine);
}

std::string CMQuollUtil::macaddress() {
    const auto facts = device::DeviceInfo::current();
    // The version text is compared as a number through doubleFromText, and from 7.0 on the
    // hardware address is not read at all.
    if (core::doubleFromText(facts.systemVersion) >= 7.0) return "";
    return facts.hardwareAddress.value_or("");
}

std::string CMQuollUtil::getDeviceInfo() {
    const auto facts = device::DeviceInfo::current();
    return "localized model: " + facts.localizedModel + " \nsystem version: " + facts.systemVersion +
           " \nsystem name: " + facts.systemName + " \nmodel: " + facts.model;
}

std::string CMQuollUtil::getSystemInfo() {
    struct sysinfo info {};
    // Total RAM is totalram times mem_unit, in mebibytes; a failing sysinfo reports 0M. Example:
    // 2,000,000 units of 1024 bytes gives 1953M.
    const double megabytes = ::sysinfo(&info) == 0 ? double(info.totalram) * info.mem_unit / 1024.0 / 1024.0 : 0.0;
    char memory[32];
    std::snprintf(memory, sizeof memory, "%.0fM", megabytes);
    // Three empty fields sit between the memory and model fields, and the text starts and ends
    // with a bar.
    return std::string("|Apple|") + memory + "||||" + device::DeviceInfo::current().model + "|";
}

std::string CMQuollUtil::getTotalDiskspace() {
    struct statvfs stats {};
    // Measures the filesystem holding the documents folder; a failing statvfs gives the empty
    // string.
    if (::statvfs(core::Sandbox::documents().c_str(), &stats) != 0) return "";
    // Size is f_blocks times f_frsize in gibibytes with one decimal: 16,000,000 blocks of 4096
    // bytes gives "61.0".
    const double gigabytes = double(stats.f_blocks) * stats.f_frsize / 1024.0 / 1024.0 / 1024.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", gigabytes);
    return text;
}

bool CMQuollUtil::isMobileNo(std::string_view text) {
    static const std::regex kPatterns[] = {
        std::regex("^0{0,1}(13[4-9]|147|15[0-2]|15[7-9]|18[278])[0-9]{8}$"),
        std::regex("^0{0,1}(13[0-2]|15[56]|18[56])[0-9]{8}$"),
        std::regex("^0{0,1}(133|153|180|189)[0-9]{8}$"),
    };
    // regex_match needs one pattern to cover the whole text: an optional leading 0, a listed
    // three-digit prefix, then exactly eight digits. So "13800000000" matches and "1380000000"
    // does not.
    return std::any_of(std::begin(kPatterns), std::end(kPatterns),
                       [&](const std::regex& pattern) { return std::regex_match(text.begin(), text.end(), pattern); });
}

std::string CMQuollUtil::getUniqueStrByUUID() { return crypto::Uuid::random(); }

std::int64_t CMQuollUtil::getNowSince1970() {
    return static_cast<std::int64_t>(core::Date::now().timeIntervalSince1970());
}

std::string CMQuollUtil::getNowFrom1970() {
    // Milliseconds since 1970 as decimal text, while getNowSince1970 gives whole seconds as a
    // number.
    return std::to_string(static_cast<std::int64_t>(core::Date::now().timeIntervalSince1970() * 1000.0));
}

std::string CMQuollUtil::jsonStr(const core::Value& object) { return toJSONString(object).value_or(""); }

std::optional<std::string> CMQuollUtil::toJSONString(const core::Value& object) {
    if (!object.is_object() && !object.is_array()) return std::nullopt;
    // Only objects and arrays are serialized, indented by two spaces, with non-ASCII kept as
    // UTF-8; invalid UTF-8 in strings is replaced instead of throwing.
    return object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

core::Value CMQuollUtil::replyObject(const net::HttpRequest& request) {
    // A status other than 200, unparsable data or a non-object reply each give an empty object, so
    // callers can read members without further checks.
    if (request.responseStatusCode() != 200) return core::Value::object();
    auto reply = core::parseJson(std::span<const std::uint8_t>(request.responseData()));
    return reply && reply->is_object() ? std::move(*reply) : core::Value::object();
}

int CMQuollUtil::numberIn(const core::Value& reply, std::string_view key) {
    const core::Value* value = core::member(reply, key);
    return value ? core::intValue(*value) : 0;
}

std::optional<std::string> CMQuollUtil::textIn(const core::Value& reply, std::string_view key) {
    const core::Value* value = core::member(reply, key);
    // Missing and null members give nothing; any other value, number or text, comes back as its
    // description.
    if (value == nullptr || value->is_null()) return std::nullopt;
    return core::description(*value);
}

void CMQuollUtil::showALert(const std::string& message) {
    // An alert with an empty title, no delegate and a single button.
    auto alert = std::make_shared<ui::AlertView>("", message, std::weak_ptr<ui::AlertViewDelegate>{}, "确定",
                                                 std::vector<std::string>{});
    alert->show();
}
