/*
 * Checks the JSON bridge in both directions. stringFromJson writes compact text, but only for a
 * list or object whose leaves JSON can hold. toJSONObject and toJSONObjectFO parse bytes back into
 * core::Value and refuse malformed, over-deep or trailing input. A bare string or number at the
 * top level parses only when kAllowFragments is among the options.
 */
#include "common/util/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Bytes.h"

using core::Value;

TEST(Json, WritesCompactJsonOfListsAndObjects) {
    // Keys keep their insertion order, b before a, and non-ASCII text is written as it is rather
    // than as an escape.
    EXPECT_EQ(Json::stringFromJson(Value{{"b", 1}, {"a", {true, nullptr, "中"}}}), R"({"b":1,"a":[true,null,"中"]})");
    EXPECT_EQ(Json::stringFromJson(Value::array()), "[]");
}

TEST(Json, NothingForWhatJsonCannotHold) {
    EXPECT_FALSE(Json::stringFromJson(Value("text")));
    EXPECT_FALSE(Json::stringFromJson(Value(3)));
    EXPECT_FALSE(Json::stringFromJson(Value()));
    // NaN and infinity have no JSON spelling, so any such leaf makes the whole write fail, even
    // one nested in a list.
    EXPECT_FALSE(Json::stringFromJson(Value{{"x", std::numeric_limits<double>::quiet_NaN()}}));
    EXPECT_FALSE(Json::stringFromJson(Value{{"x", {1.0, std::numeric_limits<double>::infinity()}}}));
    EXPECT_FALSE(Json::stringFromJson(Value{{"x", "bad \xff text"}}));
    EXPECT_FALSE(Json::stringFromJson(Value{{"x", Value::binary({1, 2})}}));
}

TEST(Json, ReadsJsonData) {
    EXPECT_EQ(Json::toJSONObject(core::bytesOf(R"({"code":0,"list":[1,"a"]})")), (Value{{"code", 0}, {"list", {1, "a"}}}));
    EXPECT_EQ(Json::toJSONObjectFO(core::bytesOf(" [1] ")), Value({1}));
    const std::string tooDeep = std::string(10'000, '[') + std::string(10'000, ']');
    // Each bad input must fail both with and without kAllowFragments. Ten thousand nested brackets
    // are rejected rather than parsed.
    for (const std::string bad : {"", "{", "{'a':1}", "[1,]", "[\"\xff\"]", "[1] x", tooDeep.c_str()}) {
        EXPECT_FALSE(Json::toJSONObject(core::bytesOf(bad))) << bad.substr(0, 10);
        EXPECT_FALSE(Json::toJSONObjectFO(core::bytesOf(bad), Json::kAllowFragments)) << bad.substr(0, 10);
    }
    // A top level that is no list or object needs the fragments option.
    EXPECT_FALSE(Json::toJSONObject(core::bytesOf("\"text\"")));
    // kMutableContainers alone does not let a bare number stand at the top level.
    EXPECT_FALSE(Json::toJSONObject(core::bytesOf("3"), Json::kMutableContainers));
    EXPECT_EQ(Json::toJSONObject(core::bytesOf("\"text\""), Json::kAllowFragments), Value("text"));
    EXPECT_EQ(Json::toJSONObjectFO(core::bytesOf("3"), Json::kAllowFragments | Json::kMutableLeaves), Value(3));
}
