/*
 * Derives device identifiers and a model name from the platform's device facts. The vendor
 * identifier is used when present; otherwise the identifier is an MD5 digest of the hardware
 * address followed by the bundle identifier. The machine identifier is turned into a display name
 * through a fixed table. Each method asks DeviceInfo::current() again, and this code keeps nothing
 * between calls.
 */
#include "common/util/IdentifierAddition.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "common/util/MD5Addition.h"
#include "platform/core/Bundle.h"
#include "platform/device/DeviceInfo.h"

namespace {

// stringFromMD5 gives nothing only for the empty text, so "0" comes out only when there is nothing
// at all to digest.
std::string digestOrZero(const std::string& text) { return MD5Addition::stringFromMD5(text).value_or("0"); }

struct ModelName {
    std::string_view identifier;
    std::string_view name;
};

// Matched exactly and in order, so an identifier listed twice resolves to its first entry.
constexpr ModelName kModelNames[] = {
    {"iPhone1,1", "iPhone 2G"},
    {"iPhone1,2", "iPhone 3G"},
    {"iPhone2,1", "iPhone 3GS"},
    {"iPhone3,1", "iPhone 4"},
    {"iPhone3,2", "iPhone 4"},
    {"iPhone3,3", "iPhone 4 (CDMA)"},
    {"iPhone4,1", "iPhone 4S"},
    {"iPhone5,1", "iPhone 5"},
    {"iPhone5,2", "iPhone 5 (GSM+CDMA)"},
    {"iPod1,1", "iPod Touch (1 Gen)"},
    {"iPod2,1", "iPod Touch (2 Gen)"},
    {"iPod3,1", "iPod Touch (3 Gen)"},
    {"iPod4,1", "iPod Touch (4 Gen)"},
    {"iPod5,1", "iPod Touch (5 Gen)"},
    {"iPad1,1", "iPad"},
    {"iPad1,2", "iPad 3G"},
    {"iPad2,1", "iPad 2 (WiFi)"},
    {"iPad2,2", "iPad 2"},
    {"iPad2,3", "iPad 2 (CDMA)"},
    {"iPad2,4", "iPad 2"},
    {"iPad2,5", "iPad Mini (WiFi)"},
    {"iPad2,6", "iPad Mini"},
    {"iPad2,7", "iPad Mini (GSM+CDMA)"},
    {"iPad3,1", "iPad 3 (WiFi)"},
    {"iPad3,2", "iPad 3 (GSM+CDMA)"},
    {"iPad3,3", "iPad 3"},
    {"iPad3,4", "iPad 4 (WiFi)"},
    {"iPad3,5", "iPad 4"},
    {"iPad3,6", "iPad 4 (GSM+CDMA)"},
    {"i386", "Simulator"},
    {"x86_64", "Simulator"},
};

}  // namespace

std::string IdentifierAddition::uniqueDeviceIdentifier() {
    if (auto vendor = device::DeviceInfo::current().vendorIdentifier) return std::move(*vendor);
    return uniqueDeviceIdentifierOld();
}

std::string IdentifierAddition::uniqueDeviceIdentifierOld() {
    // A missing address adds the empty text, so only the bundle identifier is digested; macaddress
    // has already printed its line by then.
    return digestOrZero(macaddress().value_or(std::string()) + core::Bundle::mainBundle().bundleIdentifier());
}

IdentifierAddition::VendorIdentifier IdentifierAddition::vendorIdentifier() {
    if (auto vendor = device::DeviceInfo::current().vendorIdentifier) {
        // This reads the hardware address a second time, and macaddress may print its line again.
        return {std::move(*vendor), uniqueDeviceIdentifierOld()};
    }
    // Without a vendor identifier, the old form takes the identifier's place and nothing is given
    // beside it.
    return {uniqueDeviceIdentifierOld(), std::nullopt};
}

std::string IdentifierAddition::uniqueGlobalDeviceIdentifier() {
    const auto address = macaddress();
    // No bundle identifier is mixed in, so for the same address the result does not depend on the
    // app.
    return address ? digestOrZero(*address) : "0";
}

std::optional<std::string> IdentifierAddition::macaddress() {
    auto address = device::DeviceInfo::current().hardwareAddress;
    // The line goes to standard output, not standard error; the caller still gets nothing.
    if (!address) std::fputs("Error: no hardware address for the primary network interface\n", stdout);
    return address;
}

std::string IdentifierAddition::platform() { return device::DeviceInfo::current().machine; }

std::string IdentifierAddition::platformString() {
    const std::string identifier = platform();
    for (const auto& model : kModelNames) {
        if (model.identifier == identifier) return std::string(model.name);
    }
    return identifier;
}
