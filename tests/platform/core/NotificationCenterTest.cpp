/*
 * Tests NotificationCenter. Observers register for a name with an optional sender filter and get
 * an Observation handle. post calls the matching observers in registration order, passing the
 * sender and user info. A registration ends when its handle is destroyed, reassigned or removed.
 * Observers may add or remove registrations while a post runs, and a handle may outlive its
 * center.
 */
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using core::Notification;
using core::NotificationCenter;
using core::Observation;

TEST(NotificationCenter, ObserversRunInRegistrationOrderWithNameSenderAndUserInfo) {
    NotificationCenter center;
    std::vector<std::string> calls;
    int sender = 0;
    // nullptr as the sender filter matches posts from any sender.
    auto first = center.addObserver("LoginInfo", nullptr, [&](const Notification& n) {
        EXPECT_EQ(n.sender, &sender);
        EXPECT_EQ(n.userInfo.value("username", ""), "13800000000");
        calls.push_back("first");
    });
    auto second = center.addObserver("LoginInfo", nullptr, [&](const Notification&) { calls.push_back("second"); });
    // This observer is registered for another name, so the post does not call it.
    auto other = center.addObserver("QZLogout", nullptr, [&](const Notification&) { calls.push_back("other"); });
    center.post("LoginInfo", &sender, {{"username", "13800000000"}});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST(NotificationCenter, SenderFilterMatchesOnlyThatSender) {
    NotificationCenter center;
    int a = 0;
    int b = 0;
    int fromA = 0;
    int fromAny = 0;
    // onlyA hears only posts whose sender is &a. A post without a sender reaches only unfiltered
    // observers, so fromAny counts all three.
    auto onlyA = center.addObserver("tick", &a, [&](const Notification&) { ++fromA; });
    auto any = center.addObserver("tick", nullptr, [&](const Notification&) { ++fromAny; });
    center.post("tick", &a);
    center.post("tick", &b);
    center.post("tick");
    EXPECT_EQ(fromA, 1);
    EXPECT_EQ(fromAny, 3);
}

TEST(NotificationCenter, ObservationEndsWhenDestroyedRemovedOrReplaced) {
    NotificationCenter center;
    int calls = 0;
    {
        auto scoped = center.addObserver("n", nullptr, [&](const Notification&) { ++calls; });
        center.post("n");
    }
    center.post("n");
    EXPECT_EQ(calls, 1);

    Observation kept = center.addObserver("n", nullptr, [&](const Notification&) { calls += 10; });
    // Moving hands the registration over and leaves kept inactive.
    Observation moved = std::move(kept);
    EXPECT_FALSE(kept.isActive());
    EXPECT_TRUE(moved.isActive());
    center.post("n");
    EXPECT_EQ(calls, 11);
    // Assigning a new registration ends the old one, so only the +100 observer runs.
    moved = center.addObserver("n", nullptr, [&](const Notification&) { calls += 100; });
    center.post("n");
    EXPECT_EQ(calls, 111);
    moved.remove();
    center.post("n");
    EXPECT_EQ(calls, 111);
}

TEST(NotificationCenter, ChangesDuringAPostAreSafe) {
    NotificationCenter center;
    std::vector<std::string> calls;
    std::optional<Observation> second;
    std::optional<Observation> added;
    // The first observer removes the second and adds a third; the second is not called afterwards,
    // the third first hears the next post.
    auto first = center.addObserver("n", nullptr, [&](const Notification&) {
        calls.push_back("first");
        // Resetting the optional destroys the second handle in mid-post, so the post already under
        // way skips it.
        second.reset();
        // added stops a new third from being added on each later post. A registration made during
        // a post is not called by that post.
        if (!added) added = center.addObserver("n", nullptr, [&](const Notification&) { calls.push_back("third"); });
    });
    second = center.addObserver("n", nullptr, [&](const Notification&) { calls.push_back("second"); });
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "third"}));

    // An observer that removes itself while it runs.
    std::optional<Observation> self;
    int selfCalls = 0;
    self = center.addObserver("once", nullptr, [&](const Notification&) {
        ++selfCalls;
        // Ending its own registration inside its callback is allowed and keeps later posts from
        // calling it.
        self.reset();
    });
    center.post("once");
    center.post("once");
    EXPECT_EQ(selfCalls, 1);
}

TEST(NotificationCenter, ObservationMayOutliveItsCenter) {
    Observation observation;
    {
        NotificationCenter center;
        observation = center.addObserver("n", nullptr, [](const Notification&) {});
    }
    // Destroying the center deactivates its handles, and remove on such a handle must still work
    // without failing.
    EXPECT_FALSE(observation.isActive());
    observation.remove();
}

TEST(NotificationCenter, DefaultCenterIsOneProcessWideInstance) {
    // defaultCenter returns the same object on every call.
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
    bool heard = false;
    auto observation = NotificationCenter::defaultCenter().addObserver(
        "QZLogout", nullptr, [&](const Notification&) { heard = true; });
    NotificationCenter::defaultCenter().post("QZLogout");
    EXPECT_TRUE(heard);
}
