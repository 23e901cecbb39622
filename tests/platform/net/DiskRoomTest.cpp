#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "platform/core/Sandbox.h"
#include "platform/net/DiskRoom.h"

using net::DiskRoom;

// The disk's free space moves with whatever else runs, so the figures keep clear of it: the whole
// of what is free never fits (the reserve stays), a byte does.
TEST(DiskRoom, ADownloadNeverTakesTheReserve) {
    const auto folder = core::Sandbox::documents();
    std::filesystem::create_directories(folder);
    const auto available = static_cast<long long>(std::filesystem::space(folder).available);
    DiskRoom room(folder);
    EXPECT_FALSE(room.fits(available));
    EXPECT_TRUE(room.fits(1));
    EXPECT_FALSE(room.take(std::numeric_limits<long long>::max()));
    EXPECT_TRUE(room.take(1));
    EXPECT_FALSE(room.take(available));
}

TEST(DiskRoom, ADiskThatCannotTellRefusesNothing) {
    DiskRoom room(core::Sandbox::documents() / "missing" / "folder");
    EXPECT_TRUE(room.fits(std::numeric_limits<long long>::max()));
    EXPECT_TRUE(room.take(std::numeric_limits<long long>::max()));
}
