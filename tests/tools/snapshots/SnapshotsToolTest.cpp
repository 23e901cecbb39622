/*
 * Runs the snapshots tool into a sandbox folder and checks that every file it wrote is a readable
 * PNG with mode 0644 and a 750 by 1334 pixel size.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Sandbox.h"
#include "platform/render/Picture.h"

namespace fs = std::filesystem;

TEST(SnapshotsTool, WritesEveryScreenAsAPhoneSizedPictureAnyoneCanRead) {
    const fs::path folder = core::Sandbox::tmp() / "pictures";
    // The folder is quoted for the shell and the tool's standard output is discarded; a nonzero
    // status stops the test at once.
    const std::string command = std::string(VORNDAL_SNAPSHOTS_TOOL) + " '" + folder.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    EXPECT_TRUE(fs::exists(folder / "toolkit_navigation_table.png"));
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        ++pictures;
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
        const fs::perms expected = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::others_read;
        // Masked to the permission bits and compared exactly, so any extra bit, group write for
        // one, fails the check.
        EXPECT_EQ(entry.status().permissions() & fs::perms::all, expected) << entry.path();
        const auto picture = render::Picture::readPNG(entry.path());
        ASSERT_TRUE(picture.has_value()) << entry.path();
        EXPECT_EQ(picture->pixelWidth(), 750);
        EXPECT_EQ(picture->pixelHeight(), 1334);
    }
    // The named picture alone is not enough; at least two must exist.
    EXPECT_GT(pictures, 1);
}
