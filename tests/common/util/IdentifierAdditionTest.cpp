/*
 * Checks IdentifierAddition against device facts installed through DeviceInfo::setCurrent. The
 * vendor identifier is preferred as the unique id, and a digest of the hardware address plus the
 * bundle identifier serves both as the older id and as the fallback. Without an address, the
 * digests cover the bundle identifier alone and the global id becomes "0". platformString maps
 * model codes to names and returns an unknown code itself.
 */
#include "common/util/IdentifierAddition.h"

#include <gtest/gtest.h>

#include "platform/device/DeviceInfo.h"

namespace {

// Digests of "02:1A:00:BC:DE:F0" followed by the bundle identifier, of the address alone and of the
// bundle identifier alone, worked out beforehand.
constexpr char kAddress[] = "02:1A:00:BC:DE:F0";
constexpr char kAddressAndBundle[] = "e90601d7b6c5419c1c099f4fe4d8f662";
constexpr char kAddressOnly[] = "695d306f2a273e5178e306d2829ee11c";
constexpr char kBundleOnly[] = "eacf79bbc8d028601b90e01f14248225";
constexpr char kVendor[] = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

// Installs facts with only the vendor identifier, hardware address and machine set; the machine
// defaults to x86_64, which maps to Simulator.
void useDevice(std::optional<std::string> vendor, std::optional<std::string> address, std::string machine = "x86_64") {
    device::DeviceInfo::Facts facts;
    facts.vendorIdentifier = std::move(vendor);
    facts.hardwareAddress = std::move(address);
    facts.machine = std::move(machine);
    device::DeviceInfo::setCurrent(facts);
}

}  // namespace

TEST(IdentifierAddition, DeviceWithVendorIdentifier) {
    useDevice(kVendor, kAddress);
    EXPECT_EQ(IdentifierAddition::uniqueDeviceIdentifier(), kVendor);
    EXPECT_EQ(IdentifierAddition::uniqueDeviceIdentifierOld(), kAddressAndBundle);
    EXPECT_EQ(IdentifierAddition::uniqueGlobalDeviceIdentifier(), kAddressOnly);
    EXPECT_EQ(IdentifierAddition::macaddress(), kAddress);
    const auto both = IdentifierAddition::vendorIdentifier();
    EXPECT_EQ(both.identifier, kVendor);
    EXPECT_EQ(both.oldIdentifier, kAddressAndBundle);
}

TEST(IdentifierAddition, DeviceWithoutVendorIdentifierFallsBackToTheAddressDigest) {
    useDevice(std::nullopt, kAddress);
    EXPECT_EQ(IdentifierAddition::uniqueDeviceIdentifier(), kAddressAndBundle);
    const auto old = IdentifierAddition::vendorIdentifier();
    EXPECT_EQ(old.identifier, kAddressAndBundle);
    // Without a vendor identifier, the address digest becomes the identifier and no older id is
    // reported.
    EXPECT_EQ(old.oldIdentifier, std::nullopt);
}

TEST(IdentifierAddition, DeviceWithoutHardwareAddress) {
    useDevice(std::nullopt, std::nullopt);
    testing::internal::CaptureStdout();
    // Stdout is captured because macaddress prints a diagnostic when the address is missing.
    EXPECT_EQ(IdentifierAddition::macaddress(), std::nullopt);
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());  // a short diagnostic
    EXPECT_EQ(IdentifierAddition::uniqueGlobalDeviceIdentifier(), "0");
    // With no address, both the old and the current identifiers are the digest of the bundle
    // identifier alone.
    EXPECT_EQ(IdentifierAddition::uniqueDeviceIdentifierOld(), kBundleOnly);
    EXPECT_EQ(IdentifierAddition::uniqueDeviceIdentifier(), kBundleOnly);
}

TEST(IdentifierAddition, ModelNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"iPhone1,1", "iPhone 2G"},
        {"iPhone3,2", "iPhone 4"},
        {"iPhone3,3", "iPhone 4 (CDMA)"},
        {"iPhone5,2", "iPhone 5 (GSM+CDMA)"},
        {"iPod5,1", "iPod Touch (5 Gen)"},
        {"iPad1,1", "iPad"},
        {"iPad2,4", "iPad 2"},
        {"iPad2,7", "iPad Mini (GSM+CDMA)"},
        {"iPad3,6", "iPad 4 (GSM+CDMA)"},
        {"i386", "Simulator"},
        {"x86_64", "Simulator"},
        {"iPhone7,2", "iPhone7,2"},  // not in the table: the identifier itself
        {"", ""},
    };
    for (const auto& [identifier, name] : cases) {
        useDevice(std::nullopt, kAddress, identifier);
        // platform returns the machine string unchanged, and only platformString maps it to a
        // name.
        EXPECT_EQ(IdentifierAddition::platform(), identifier);
        EXPECT_EQ(IdentifierAddition::platformString(), name) << identifier;
    }
}
