/*
 * Checks DeviceInfo against the running machine and the test override. detect is expected to take
 * the machine and system name from uname and the system version from the settings. It is also
 * expected to give a vendor identifier whenever /etc/machine-id holds a valid id. current returns
 * the detected facts until setCurrent replaces them.
 */
#include "platform/device/DeviceInfo.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <regex>

#include "platform/core/Sandbox.h"

using device::DeviceInfo;

TEST(DeviceInfo, ReadsThisMachine) {
    const auto facts = DeviceInfo::detect();
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    EXPECT_EQ(facts.machine, names.machine);
    EXPECT_EQ(facts.systemName, names.sysname);
    EXPECT_EQ(facts.systemVersion, "12.0");  // the version the app reports, from the settings
    EXPECT_FALSE(facts.isPad);
    EXPECT_EQ(facts.carrierName, std::nullopt);

    // The hardware address is optional; when present it must be six upper-case hex pairs and not
    // all zeros.
    if (facts.hardwareAddress) {
        EXPECT_TRUE(std::regex_match(*facts.hardwareAddress, std::regex("([0-9A-F]{2}:){5}[0-9A-F]{2}")))
            << *facts.hardwareAddress;
        EXPECT_NE(*facts.hardwareAddress, "00:00:00:00:00:00");
    }

    const auto machineId = core::Sandbox::read("/etc/machine-id");
    // Checked only where the machine id file holds 32 lower-case hex digits, optionally followed
    // by whitespace such as a trailing newline.
    if (machineId && std::regex_match(core::textOf(*machineId), std::regex("[0-9a-f]{32}\\s*"))) {
        ASSERT_TRUE(facts.vendorIdentifier);
        // Upper-case UUID whose third group starts with 5, the name-based version, and whose
        // fourth group starts with 8, 9, A or B.
        EXPECT_TRUE(std::regex_match(*facts.vendorIdentifier,
                                     std::regex("[0-9A-F]{8}-[0-9A-F]{4}-5[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
            << *facts.vendorIdentifier;
        // Stable, and not the machine id itself.
        EXPECT_EQ(DeviceInfo::detect().vendorIdentifier, facts.vendorIdentifier);
        // With the dashes removed, the identifier must not appear anywhere in the machine id
        // file's text.
        std::string plain = *facts.vendorIdentifier;
        std::erase(plain, '-');
        EXPECT_EQ(core::textOf(*machineId).find(plain), std::string::npos);
    }
}

TEST(DeviceInfo, TestsCanReplaceTheCurrentDevice) {
    EXPECT_EQ(DeviceInfo::current().machine, DeviceInfo::detect().machine);

    DeviceInfo::Facts pad;
    pad.machine = "iPad2,5";
    pad.isPad = true;
    pad.systemVersion = "6.1";
    pad.hardwareAddress = "02:1A:00:BC:DE:F0";
    DeviceInfo::setCurrent(pad);

    const auto current = DeviceInfo::current();
    EXPECT_EQ(current.machine, "iPad2,5");
    EXPECT_TRUE(current.isPad);
    EXPECT_EQ(current.systemVersion, "6.1");
    EXPECT_EQ(current.hardwareAddress, "02:1A:00:BC:DE:F0");
    // Fields not set on the replacement read as empty, so setCurrent replaces the whole record
    // instead of merging it with detected facts.
    EXPECT_EQ(current.vendorIdentifier, std::nullopt);
}
