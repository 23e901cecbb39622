/*
 * Loads the bundled settings JSON, merges an optional overlay file named by an environment
 * variable, and checks every entry of the required table for its expected form. The public
 * constructor runs that check, so settings built by tests are judged the same way. Failures inside
 * load instead build an empty object with a one-line problem that names the file. shared loads
 * once per process through a function-local static. Lookups walk dotted paths one key at a time
 * through member, and return a shared null for anything missing.
 */
#include "platform/core/Settings.h"

#include <cstdlib>

#include "platform/core/Bundle.h"
#include "platform/core/Sandbox.h"

namespace core {
namespace {

constexpr std::string_view kFileName = "settings.json";
constexpr const char* kOverlayVariable = "VORNDAL_SETTINGS_OVERLAY";

// Each form needs a case in both hasForm and expected; a form missing from them fails every value
// and is described with an empty phrase.
enum class Form {
    text,         // a text that is not empty
    address,      // an http or https address
    cipherBlock,  // a text of at least one DES block (8 bytes): the cipher's key and initialisation vector
    textList,     // a list of texts, not empty
    seconds,      // a number of seconds above zero
    byteCount,    // a whole number of bytes above zero
};

// `path` is dotted, exactly as Settings::value takes it.
struct Required {
    std::string_view path;
    Form form;
};

// Every setting the app reads without a fallback ("device.systemVersion" has one: the system's own).
constexpr Required kRequired[] = {
    {"des.key", Form::cipherBlock},
    {"des.iv", Form::cipherBlock},
    {"keychain.accessGroup", Form::text},
    {"passport.test.accessId", Form::text},
    {"passport.test.accessPwd", Form::text},
    {"passport.test.accessSeed", Form::text},
    {"passport.test.passportHost", Form::address},
    {"passport.test.platformHost", Form::address},
    {"passport.test.paymentHost", Form::address},
    {"passport.test.registerHost", Form::address},
    {"passport.production.accessId", Form::text},
    {"passport.production.accessPwd", Form::text},
    {"passport.production.accessSeed", Form::text},
    {"passport.production.passportHost", Form::address},
    {"passport.production.platformHost", Form::address},
    {"passport.production.paymentHost", Form::address},
    {"passport.production.registerHost", Form::address},
    {"passport.topUpHost", Form::address},
    {"passport.accountSecurityHost", Form::address},
    {"requestLayer.makerCookieDomain", Form::text},
    {"requestLayer.ssoTicketService", Form::address},
    {"requestLayer.storeBase", Form::address},
    {"operatorPlatform.baseURL", Form::address},
    {"operatorPlatform.agentURL", Form::address},
    {"operatorPlatform.forumURL", Form::address},
    {"home.customerServiceNumber", Form::text},
    {"home.appGroup.suiteName", Form::text},
    {"home.appGroup.accessGroup", Form::text},
    {"hosts.productImage", Form::address},
    {"hosts.resourceServer", Form::address},
    {"web.makerDomain", Form::text},
    {"web.bridgeOrigins", Form::textList},
    {"network.requestDeadlineSeconds", Form::seconds},
    {"network.maxReplyBytes", Form::byteCount},
    {"network.maxDownloadBytes", Form::byteCount},
    {"app.urlScheme", Form::text},
    {"app.alipaySourceApplication", Form::text},
    {"hotPatch.appKey", Form::text},
    {"analytics.appKey", Form::text},
    {"share.url", Form::address},
    {"share.weChat.appId", Form::text},
    {"share.weChat.appSecret", Form::text},
    {"share.qq.appId", Form::text},
    {"share.qq.appKey", Form::text},
    {"appStore.lookupHost", Form::address},
    {"appStore.webPrefix", Form::address},
    {"appStore.appId", Form::text},
    {"sdk.accessPassword", Form::text},
    {"sdk.signingKey", Form::text},
    {"sdk.userInfoKey", Form::text},
    {"sdk.passportListKey", Form::text},
    {"sdk.passportHost", Form::address},
    {"sdk.storeHost", Form::address},
    {"sdk.registrationHost", Form::address},
    {"sdk.passportApiHost", Form::address},
    {"sdk.accountSecurityHost", Form::address},
    {"sdk.topUpApiHost", Form::address},
    {"sdk.payWebHost", Form::address},
    {"sdk.cardServiceHost", Form::address},
    {"sdk.statisticsURL", Form::address},
    {"sdk.storeAppBundleId", Form::text},
};

bool isText(const Value& value) { return value.is_string() && !value.get_ref<const std::string&>().empty(); }

bool hasForm(const Value& value, Form form) {
    switch (form) {
        case Form::text:
            return isText(value);
        case Form::address: {
            if (!value.is_string()) return false;
            const std::string_view text = value.get_ref<const std::string&>();
            for (const std::string_view scheme : {"http://", "https://"}) {
                if (text.starts_with(scheme) && text.size() > scheme.size()) return true;
            }
            return false;
        }
        case Form::cipherBlock:
            return value.is_string() && value.get_ref<const std::string&>().size() >= 8;
        case Form::textList:
            if (!value.is_array() || value.empty()) return false;
            for (const Value& element : value) {
                if (!isText(element)) return false;
            }
            return true;
        case Form::seconds:
            // Seconds may be fractional, such as 0.5, but zero and negatives fail. A byte count
            // must be stored as an integer.
            return value.is_number() && value.get<double>() > 0;
        case Form::byteCount:
            return value.is_number_integer() && value.get<long long>() > 0;
    }
    return false;
}

std::string_view expected(Form form) {
    switch (form) {
        case Form::text:
            return "a text";
        case Form::address:
            return "an http or https address";
        case Form::cipherBlock:
            return "a text of at least 8 bytes";
        case Form::textList:
            return "a list of texts";
        case Form::seconds:
            return "a number of seconds above zero";
        case Form::byteCount:
            return "a whole number of bytes above zero";
    }
    return "";
}

// All problems go into one line. For a missing "des.key" and a bad "share.url", the result is:
// settings.json: "des.key" is missing; "share.url" must be an http or https address.
std::optional<std::string> problemOf(const Settings& settings) {
    std::string problem;
    for (const auto& [path, form] : kRequired) {
        const Value& value = settings.value(path);
        if (hasForm(value, form)) continue;
        problem += problem.empty() ? std::string(kFileName) + ":" : ";";
        problem += " \"" + std::string(path) + "\" ";
        // A value present as JSON null is reported as missing, just like an absent key.
        problem += value.is_null() ? "is missing" : "must be " + std::string(expected(form));
    }
    if (problem.empty()) return std::nullopt;
    return problem;
}

}  // namespace

Settings::Settings(Value root) : root_(std::move(root)) { problem_ = problemOf(*this); }

Settings Settings::load() {
    // Without a bundle path nothing is read, and the problem reads the same as for an unreadable
    // file.
    const auto path = Bundle::mainBundle().pathForResource(kFileName);
    const auto bytes = path ? Sandbox::read(*path) : std::nullopt;
    if (!bytes) return Settings(Value::object(), std::string(kFileName) + ": missing or unreadable");
    auto root = parseJson(*bytes);
    // JSON that parses to an array or a scalar is rejected in the same way as text that does not
    // parse.
    if (!root || !root->is_object()) return Settings(Value::object(), std::string(kFileName) + ": no JSON object");
    // A run against other hosts (the local stand-ins) names a file merged over the app's own; one
    // that cannot be used stops the app rather than let it run against the hosts it was meant to replace.
    if (const char* overlayPath = std::getenv(kOverlayVariable); overlayPath != nullptr && *overlayPath != '\0') {
        // The problem names the overlay's path, so it says which file failed.
        const std::string name = std::string(kOverlayVariable) + " (" + overlayPath + ")";
        const auto overlayBytes = Sandbox::read(overlayPath);
        if (!overlayBytes) return Settings(Value::object(), name + ": missing or unreadable");
        const auto overlay = parseJson(*overlayBytes);
        if (!overlay || !overlay->is_object()) return Settings(Value::object(), name + ": no JSON object");
        // The required table is checked after the merge, so an overlay can break a required entry
        // or supply a missing one.
        root->merge_patch(*overlay);
    }
    return Settings(std::move(*root));
}

const Settings& Settings::shared() {
    // The first call runs load; its result and problem stay fixed for the life of the process.
    static const Settings settings = load();
    return settings;
}

// For "des.key", the walk is member(root, "des") and then member of that node with "key". An empty
// path returns the root itself.
const Value& Settings::value(std::string_view path) const {
    static const Value null;
    const Value* node = &root_;
    while (!path.empty()) {
        const auto dot = path.find('.');
        node = member(*node, path.substr(0, dot));
        if (node == nullptr) return null;
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return *node;
}

std::string Settings::text(std::string_view path) const {
    const Value& v = value(path);
    // A number or any other non-string value gives empty text; it is not converted.
    return v.is_string() ? v.get<std::string>() : std::string();
}

}  // namespace core
