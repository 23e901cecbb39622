/*
 * Tests the keyed archive. KeyedArchiver collects typed values under string keys with a root class
 * name and writes them as bytes or a file. KeyedUnarchiver reads them back only when the byte
 * stream is intact, matches the expected root class and has a supported version. Decoding works
 * per key and type, and a missing key or a value of another type gives nothing, zero or false
 * rather than failing.
 */
#include "platform/core/KeyedArchive.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/core/Sandbox.h"

using core::Bytes;
using core::KeyedArchiver;
using core::KeyedUnarchiver;

namespace {

// Holds one value of each type the archiver writes, among them an empty string, a negative 32-bit
// integer, the largest 64-bit integer and non-ASCII text.
Bytes sampleArchive() {
    KeyedArchiver archiver("CurrentSession");
    archiver.encodeString("13800000000", "PHONE");
    archiver.encodeString("", "OPID");
    archiver.encodeInt32(-4, "CARDTYPE");
    archiver.encodeInt64(std::numeric_limits<std::int64_t>::max(), "REMAINEDPOINTS");
    archiver.encodeBool(true, "ISFIRSTLOGIN");
    archiver.encodeDouble(1.5, "RATIO");
    archiver.encodeBytes(Bytes{0, 255, 10}, "RAW");
    archiver.encodeString("中文", "CUSTOMERNAME");
    return archiver.encodedData();
}

}  // namespace

TEST(KeyedArchive, EveryTypeReadsBackByKey) {
    const auto archive = KeyedUnarchiver::fromBytes(sampleArchive(), "CurrentSession");
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->rootClassName(), "CurrentSession");
    EXPECT_EQ(archive->decodeString("PHONE"), "13800000000");
    // An empty string is stored and read back as empty, unlike a missing key, which gives nothing.
    EXPECT_EQ(archive->decodeString("OPID"), "");
    EXPECT_EQ(archive->decodeString("CUSTOMERNAME"), "中文");
    EXPECT_EQ(archive->decodeInt32("CARDTYPE"), -4);
    EXPECT_EQ(archive->decodeInt64("REMAINEDPOINTS"), std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(archive->decodeBool("ISFIRSTLOGIN"));
    EXPECT_DOUBLE_EQ(archive->decodeDouble("RATIO"), 1.5);
    EXPECT_EQ(archive->decodeBytes("RAW"), (Bytes{0, 255, 10}));
}

TEST(KeyedArchive, MissingKeysAndOtherTypesDecodeAsNothingZeroOrFalse) {
    const auto archive = KeyedUnarchiver::fromBytes(sampleArchive(), "CurrentSession");
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->containsKey("OPID"));
    EXPECT_FALSE(archive->containsKey("AUTHKEY"));
    EXPECT_EQ(archive->decodeString("AUTHKEY"), std::nullopt);
    EXPECT_EQ(archive->decodeInt32("AUTHKEY"), 0);
    EXPECT_FALSE(archive->decodeBool("AUTHKEY"));
    EXPECT_EQ(archive->decodeBytes("AUTHKEY"), std::nullopt);
    // Other types.
    EXPECT_EQ(archive->decodeString("CARDTYPE"), std::nullopt);
    EXPECT_EQ(archive->decodeInt32("PHONE"), 0);
    EXPECT_FALSE(archive->decodeBool("CARDTYPE"));
    EXPECT_EQ(archive->decodeDouble("CARDTYPE"), 0.0);
    EXPECT_EQ(archive->decodeBytes("PHONE"), std::nullopt);
    // Integers widen, and narrow only when they fit.
    EXPECT_EQ(archive->decodeInt64("CARDTYPE"), -4);
    EXPECT_EQ(archive->decodeInt32("REMAINEDPOINTS"), 0);
}

TEST(KeyedArchive, EncodingAKeyAgainReplacesItsValue) {
    KeyedArchiver archiver("Record");
    archiver.encodeString("old", "username");
    archiver.encodeInt32(1, "other");
    archiver.encodeString("new", "username");
    const auto archive = KeyedUnarchiver::fromBytes(archiver.encodedData(), "Record");
    ASSERT_TRUE(archive);
    // Only the last value written under username remains.
    EXPECT_EQ(archive->decodeString("username"), "new");
}

TEST(KeyedArchive, FileRoundTripAndMissingFile) {
    const auto file = core::Sandbox::caches() / "local.dat";
    KeyedArchiver archiver("CurrentSession");
    archiver.encodeString("x", "PHONE");
    ASSERT_TRUE(archiver.archiveToFile(file));
    const auto archive = KeyedUnarchiver::fromFile(file, "CurrentSession");
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->decodeString("PHONE"), "x");
    // A file that does not exist gives nothing.
    EXPECT_FALSE(KeyedUnarchiver::fromFile(core::Sandbox::caches() / "absent.dat", "CurrentSession"));
}

TEST(KeyedArchive, DamagedForeignOrNewerArchivesReadAsNothing) {
    const Bytes good = sampleArchive();
    ASSERT_TRUE(KeyedUnarchiver::fromBytes(good, "CurrentSession"));

    // Every strict prefix of the archive, the empty one included, must be rejected.
    for (std::size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(KeyedUnarchiver::fromBytes(Bytes(good.begin(), good.begin() + static_cast<long>(length)),
                                                "CurrentSession"))
            << "cut at " << length;
    }
    // Flipping the low bit of any single byte must also be rejected, so every byte takes part in
    // some check.
    for (std::size_t at = 0; at < good.size(); ++at) {
        Bytes flipped = good;
        flipped[at] ^= 0x01;
        EXPECT_FALSE(KeyedUnarchiver::fromBytes(flipped, "CurrentSession")) << "flipped byte " << at;
    }

    struct Case {
        const char* what;
        Bytes data;
        const char* expectedClass;
    };
    Bytes wrongMagic = good;
    // The first byte belongs to the magic, so changing it marks the data as foreign.
    wrongMagic[0] = 'X';
    Bytes newer = good;
    newer[4] = 2;  // format version, low byte
    Bytes trailing = good;
    trailing.push_back(0);
    const Case cases[] = {
        {"empty", Bytes{}, "CurrentSession"},
        {"wrong magic", wrongMagic, "CurrentSession"},
        {"newer version", newer, "CurrentSession"},
        {"wrong root class", good, "XSUserInfo"},
        {"trailing byte", trailing, "CurrentSession"},
        {"text file", core::bytesOf("{\"PHONE\":\"1\"}"), "CurrentSession"},
    };
    // Each case differs from a readable archive in the one respect that its what names.
    for (const auto& c : cases) EXPECT_FALSE(KeyedUnarchiver::fromBytes(c.data, c.expectedClass)) << c.what;
}
