#include "platform/net/TransferLanes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

using net::TransferLanes;
using Admission = TransferLanes::Admission;
using InHeldLane = TransferLanes::InHeldLane;
using Ids = std::vector<std::uint64_t>;

namespace {

constexpr std::uint64_t kLane = 7;
constexpr std::uint64_t kOtherLane = 8;
constexpr std::uint64_t kNoLane = 0;

// Every reserved transfer the freed places give out now, in order.
Ids launchedInFreedPlaces(TransferLanes& lanes) {
    Ids launched;
    while (const auto id = lanes.nextForFreedPlace()) launched.push_back(*id);
    return launched;
}

}  // namespace

TEST(TransferLanes, AFailureHoldsOnlyItsOwnLane) {
    TransferLanes lanes;
    EXPECT_FALSE(lanes.hold(kNoLane));
    EXPECT_EQ(lanes.admit(1, kNoLane, InHeldLane::wait), Admission::launch);
    EXPECT_EQ(lanes.admit(2, kLane, InHeldLane::wait), Admission::launch);

    EXPECT_TRUE(lanes.hold(kLane));
    EXPECT_EQ(lanes.admit(3, kOtherLane, InHeldLane::wait), Admission::launch);
    EXPECT_EQ(lanes.admit(4, kNoLane, InHeldLane::wait), Admission::launch);
    EXPECT_EQ(lanes.parkedCount(), 0u);
}

TEST(TransferLanes, AStartTakenInWhileItsLaneIsHeldIsParkedRefusedOrLetThroughAsItsCallerAsks) {
    const struct {
        InHeldLane inHeldLane;
        Admission admission;
        std::size_t parked;
    } cases[] = {
        {InHeldLane::wait, Admission::park, 1},
        {InHeldLane::cancel, Admission::refuse, 0},
        {InHeldLane::go, Admission::launch, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.inHeldLane));
        TransferLanes lanes;
        lanes.hold(kLane);
        EXPECT_EQ(lanes.admit(1, kLane, c.inHeldLane), c.admission);
        EXPECT_EQ(lanes.parkedCount(), c.parked);
        // Only a parked start comes back when the lane is let go.
        EXPECT_EQ(lanes.letGo(kLane), c.parked == 1 ? Ids{1} : Ids{});
    }
}

// Two failures of the lane: the parked starts wait until the owner has heard of both, then come
// back once, in the order they came; a start cancelled while parked does not.
TEST(TransferLanes, LettingGoOfTheLastFailureLaunchesTheParkedStartsOnce) {
    TransferLanes lanes;
    lanes.hold(kLane);
    lanes.hold(kLane);
    lanes.hold(kOtherLane);
    for (const std::uint64_t id : {1, 2, 3}) EXPECT_EQ(lanes.admit(id, kLane, InHeldLane::wait), Admission::park);
    EXPECT_EQ(lanes.admit(4, kOtherLane, InHeldLane::wait), Admission::park);
    EXPECT_TRUE(lanes.dropParked(2));
    EXPECT_FALSE(lanes.dropParked(2));

    EXPECT_EQ(lanes.letGo(kLane), Ids{});
    EXPECT_EQ(lanes.admit(5, kLane, InHeldLane::wait), Admission::park);
    EXPECT_EQ(lanes.letGo(kLane), (Ids{1, 3, 5}));
    EXPECT_EQ(lanes.letGo(kLane), Ids{});
    EXPECT_EQ(lanes.admit(6, kLane, InHeldLane::wait), Admission::launch);
    // The other lane's stay until it is let go.
    EXPECT_EQ(lanes.parkedCount(), 1u);
    EXPECT_EQ(lanes.letGo(kOtherLane), Ids{4});
    EXPECT_EQ(lanes.parkedCount(), 0u);
}

TEST(TransferLanes, EachPlaceAGoodEndFreesGoesToTheFirstReservedOfItsLane) {
    TransferLanes lanes;
    lanes.reserve(1, kLane);
    lanes.reserve(2, kOtherLane);
    lanes.reserve(3, kLane);
    EXPECT_EQ(launchedInFreedPlaces(lanes), Ids{});
    lanes.freePlace(kNoLane);
    for (const std::uint64_t lane : {kOtherLane, kLane, kOtherLane, kLane}) lanes.freePlace(lane);
    // The other lane's second place finds nothing reserved; it is not kept for a later reservation.
    EXPECT_EQ(launchedInFreedPlaces(lanes), (Ids{2, 1, 3}));
    lanes.reserve(4, kOtherLane);
    EXPECT_EQ(launchedInFreedPlaces(lanes), Ids{});
}

// However the good end and the failure of a lane come within one pass, the freed place launches
// nothing; once the owner has heard of the failure, the next good end launches the first reserved.
TEST(TransferLanes, AGoodEndReadWithAFailureLaunchesNothingUntilTheFailureIsHandled) {
    for (const bool goodEndFirst : {true, false}) {
        SCOPED_TRACE(goodEndFirst ? "good end first" : "failure first");
        TransferLanes lanes;
        lanes.reserve(1, kLane);
        lanes.reserve(2, kLane);
        if (goodEndFirst) lanes.freePlace(kLane);
        lanes.hold(kLane);
        if (!goodEndFirst) lanes.freePlace(kLane);
        EXPECT_EQ(launchedInFreedPlaces(lanes), Ids{});

        EXPECT_EQ(lanes.letGo(kLane), Ids{});
        EXPECT_EQ(launchedInFreedPlaces(lanes), Ids{});
        lanes.freePlace(kLane);
        EXPECT_EQ(launchedInFreedPlaces(lanes), Ids{1});
    }
}

TEST(TransferLanes, WithdrawingTakesBackEveryReservationOfTheLaneInOrder) {
    TransferLanes lanes;
    for (const std::uint64_t id : {1, 2, 3, 4}) lanes.reserve(id, id == 2 ? kOtherLane : kLane);
    EXPECT_TRUE(lanes.dropReserved(3));
    EXPECT_FALSE(lanes.dropReserved(3));
    EXPECT_EQ(lanes.withdraw(kLane), (Ids{1, 4}));
    EXPECT_EQ(lanes.withdraw(kLane), Ids{});
    lanes.freePlace(kLane);
    lanes.freePlace(kOtherLane);
    EXPECT_EQ(launchedInFreedPlaces(lanes), Ids{2});
}
