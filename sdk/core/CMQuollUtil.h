#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Bytes.h"
#include "platform/core/Value.h"

namespace net {
class FormRequest;
class HttpRequest;
}  // namespace net

// The SDK's small helpers: the request envelope and signature of the maker's services, digests and
// hex forms, the text cipher of its stored records, device and carrier values, JSON text and times.
// Class operations only; they keep no state.
class CMQuollUtil {
public:
    CMQuollUtil() = delete;

    // The SDK's access to the maker's services, sent and signed by every passport and security request.
    static constexpr const char* kAccessId = "116";
    static constexpr const char* kAccessType = "6";
    // The SDK's own game at the maker's services, which its requests name and its getGameId gives.
    static constexpr const char* kGameId = "36";

    // Adds the envelope every passport and store request carries, in this order: "accessId" "116",
    // "accessPasswd" (setting "sdk.accessPassword"), "accessType" "6", "returnType" "json",
    // "extendValue" "AP".
    static void initRequest(net::FormRequest& request);
    static const std::string& accessPassword();
    // The signature of a request: upper-case MD5 hex of the values joined without separators,
    // followed by the SDK signing key (setting "sdk.signingKey").
    static std::string signature(std::initializer_list<std::string_view> values);
    static const std::string& signingKey();

    // Lower-case MD5 hex of the UTF-8 bytes up to the first NUL.
    static std::string md5(std::string_view text);
    // The form a password travels in to the passport service: its md5, upper-cased.
    static std::string passwordDigest(std::string_view password);
    // Upper-case hex of the UTF-8 bytes; "" for nothing.
    static std::string enCode(const std::optional<std::string>& text);
    // Upper-case hex of the GB18030 bytes; "" for the empty text or one GB18030 cannot hold.
    static std::string encode(std::string_view text);

    // The stored-record cipher. AES-128-ECB under a key built into the app: it hides the records
    // from a casual look and nothing more. The text's UTF-8 bytes ciphered, as upper-case hex;
    // nothing for nothing.
    static std::optional<std::string> stringEncodeToAES(const std::optional<std::string>& text, std::string_view key);
    // Back again; nothing for nothing, text that is not hex, a cipher failure or bytes that are not UTF-8.
    static std::optional<std::string> stringDecodeFromAES(const std::optional<std::string>& hex, std::string_view key);
    static std::optional<core::Bytes> hexStringToNSData(std::string_view hex);
    // The two cipher keys (settings "sdk.userInfoKey" and "sdk.passportListKey").
    static std::string userInfoKey();
    static std::string passportListKey();

    // Whether `newVersion` is newer than `current`, both dotted numbers: the first component that
    // differs decides; versions with different numbers of components are never newer.
    static bool isBigVersion(std::string_view current, std::string_view newVersion);

    // The SIM's carrier as the store platform codes it: "2", "1", "3" or "".
    static std::string CTCarrierName();
    // The code for a provider description: the name between its first "[" and the first "]" after it.
    static std::string carrierCode(std::string_view description);
    // The network type the status bar shows, by its value: 1 "2G", 2 "3G", other non-zero "WIFI",
    // 0 "". The platform has no status bar item, so the type comes from reachability.
    static std::string dataNetworkTypeFromStatusBar();
    static std::string networkTypeName(int value);
    // The device's model name for its hardware identifier; an unknown one as it stands.
    static std::string deviceString();
    static std::string modelName(std::string_view machine);
    // The Wi-Fi hardware address below system version 7, else "".
    static std::string macaddress();
    static std::string deviceID() { return macaddress(); }
    static std::string getDeviceInfo();
    static std::string getSystemInfo();
    // The size of the Documents file system in gigabytes, "%.1f"; "" when it cannot be read.
    static std::string getTotalDiskspace();
    static std::string deviceIPAdress() { return ""; }
    static bool isMobileNo(std::string_view text);

    static std::string getUniqueStrByUUID();
    static std::int64_t getNowSince1970();
    static std::string getNowFrom1970();

    // Pretty-printed JSON of a list or object; "" for anything else.
    static std::string jsonStr(const core::Value& object);
    // The same, but nothing for anything else.
    static std::optional<std::string> toJSONString(const core::Value& object);

    // A reply of the maker's services as an object: an empty one when the status is not 200 or the
    // body is no JSON object.
    static core::Value replyObject(const net::HttpRequest& request);
    // A number of a reply ("code", "msgcode", "bindState", "val"): a JSON number or numeric text,
    // read by the platform's lenient rule; 0 when missing.
    static int numberIn(const core::Value& reply, std::string_view key);
    // A text of a reply as the user record keeps it: a text as it stands, a number as its decimal
    // text; nothing when missing or null.
    static std::optional<std::string> textIn(const core::Value& reply, std::string_view key);

    // An alert with no title, the message and the one button "确定".
    static void showALert(const std::string& message);
};
