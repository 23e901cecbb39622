/*
 * Checks that localizedString returns the table's text for a known key, and the key itself, even
 * an empty one, when nothing matches.
 */
#include "platform/core/Localization.h"

#include <gtest/gtest.h>

using core::Localization;

TEST(Localization, LooksKeysUpInTheTableAndFallsBackToTheKey) {
    EXPECT_EQ(Localization::localizedString("today"), "今天");
    EXPECT_EQ(Localization::localizedString("no such key"), "no such key");
    EXPECT_EQ(Localization::localizedString(""), "");
}
