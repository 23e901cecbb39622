/*
 * Checks that random UUIDs are upper-case hex with the version digit 4 and a variant digit of 8,
 * 9, A or B, and that two calls differ.
 */
#include "platform/crypto/Uuid.h"

#include <gtest/gtest.h>

#include <regex>

TEST(Uuid, RandomVersionFourInUpperCase) {
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    const std::string first = crypto::Uuid::random();
    const std::string second = crypto::Uuid::random();
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_TRUE(std::regex_match(second, form)) << second;
    EXPECT_NE(first, second);
}
