/*
 * Checks that ErrorFactory::ErrorWithCode builds errors in the "DefaultError" domain. Their
 * userInfo is a copy of the given info with NSLocalizedDescription set to the description, so the
 * caller's info is left unchanged. Passing no info and passing std::nullopt give the same error.
 */
#include "common/util/ErrorFactory.h"

#include <gtest/gtest.h>

using core::Value;

TEST(ErrorFactory, DefaultDomainWithDescriptionInACopyOfTheInfo) {
    const Value info = {{"url", "https://h/p"}, {"NSLocalizedDescription", "old"}};
    const core::Error error = ErrorFactory::ErrorWithCode(-1009, "网络不可用", info);
    EXPECT_EQ(error.domain, "DefaultError");
    EXPECT_EQ(error.code, -1009);
    EXPECT_EQ(error.userInfo, (Value{{"url", "https://h/p"}, {"NSLocalizedDescription", "网络不可用"}}));
    EXPECT_EQ(info["NSLocalizedDescription"], "old");

    const core::Error bare = ErrorFactory::ErrorWithCode(7, "failed");
    EXPECT_EQ(bare, (core::Error{"DefaultError", 7, Value{{"NSLocalizedDescription", "failed"}}}));
    EXPECT_EQ(ErrorFactory::ErrorWithCode(7, "failed", std::nullopt), bare);
}
