/*
 * Checks that a ReplyJoin for three slots calls its callback once, only after every slot has
 * answered, with the replies ordered by slot index rather than by arrival.
 */
#include "common/net/ReplyJoin.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using core::Value;

TEST(ReplyJoinTest, HandsEveryAnswerOverInSlotOrderOnceTheLastIsIn) {
    std::vector<std::vector<ReplyJoin::Reply>> calls;
    auto join = std::make_shared<ReplyJoin>(3, [&](std::vector<ReplyJoin::Reply> replies) { calls.push_back(replies); });
    auto first = ReplyJoin::answer(join, 0);
    auto second = ReplyJoin::answer(join, 1);
    auto third = ReplyJoin::answer(join, 2);
    // The test drops its own reference, so the callback still firing shows the answer functions
    // keep the join alive on their own.
    join.reset();

    third(Value{{"code", 0}});
    // An empty optional is a real answer: it fills slot 0 and counts toward completion.
    first(std::nullopt);
    // A slot answers once: a second answer neither counts nor replaces the first.
    third(Value{{"code", 9}});
    EXPECT_TRUE(calls.empty());
    second(Value{{"value", 12}});
    ASSERT_EQ(calls.size(), 1u);
    const auto& replies = calls.front();
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0], std::nullopt);
    EXPECT_EQ(replies[1], (Value{{"value", 12}}));
    EXPECT_EQ(replies[2], (Value{{"code", 0}}));

    // Once the join has fired, a later answer calls nothing.
    first(Value::object());
    EXPECT_EQ(calls.size(), 1u);
}
