#include "platform/net/TransferLanes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/net/Transfer.h"

using net::Transfer;
using net::TransferLanes;
using Admission = TransferLanes::Admission;
using Dropped = TransferLanes::Dropped;
using InHeldLane = TransferLanes::InHeldLane;
using Ids = std::vector<std::uint64_t>;

namespace {

constexpr std::uint64_t kLane = 7;
constexpr std::uint64_t kOtherLane = 8;
constexpr std::uint64_t kNoLane = 0;

std::unique_ptr<Transfer> transfer(std::uint64_t id, std::uint64_t lane, InHeldLane inHeldLane = InHeldLane::wait) {
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->lane = lane;
    t->inHeldLane = inHeldLane;
    return t;
}

Ids idsOf(const std::vector<std::unique_ptr<Transfer>>& transfers) {
    Ids ids;
    for (const auto& t : transfers) ids.push_back(t->id);
    return ids;
}

// What admitting a start answers, and whether the start came back with it.
Admission admit(TransferLanes& lanes, std::unique_ptr<Transfer> start) {
    const std::uint64_t id = start->id;
    auto admitted = lanes.admit(std::move(start));
    const bool kept = admitted.admission == Admission::park;
    EXPECT_EQ(admitted.transfer == nullptr, kept);
    if (admitted.transfer) {
        EXPECT_EQ(admitted.transfer->id, id);
    }
    return admitted.admission;
}

// A good end of `lane`, taken in now.
void freePlace(TransferLanes& lanes, std::uint64_t lane) { lanes.freePlace(lane, lanes.reservationsMade()); }

// Every reserved transfer the freed places give out now, in order.
Ids launchedInFreedPlaces(TransferLanes& lanes) {
    Ids launched;
    while (const auto next = lanes.nextForFreedPlace()) launched.push_back(next->id);
    return launched;
}

}  // namespace

TEST(TransferLanes, AFailureHoldsOnlyItsOwnLane) {
    TransferLanes lanes;
    EXPECT_FALSE(lanes.hold(kNoLane));
    EXPECT_EQ(admit(lanes, transfer(1, kNoLane)), Admission::launch);
    EXPECT_EQ(admit(lanes, transfer(2, kLane)), Admission::launch);

    EXPECT_TRUE(lanes.hold(kLane));
    EXPECT_EQ(admit(lanes, transfer(3, kOtherLane)), Admission::launch);
    EXPECT_EQ(admit(lanes, transfer(4, kNoLane)), Admission::launch);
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
        EXPECT_EQ(admit(lanes, transfer(1, kLane, c.inHeldLane)), c.admission);
        EXPECT_EQ(lanes.parkedCount(), c.parked);
        // Only a parked start comes back when the lane is let go.
        EXPECT_EQ(idsOf(lanes.letGo(kLane)), c.parked == 1 ? Ids{1} : Ids{});
    }
}

// Two failures of the lane: the parked starts wait until the owner has heard of both, then come
// back once, in the order they came; a start dropped while parked does not.
TEST(TransferLanes, LettingGoOfTheLastFailureLaunchesTheParkedStartsOnce) {
    TransferLanes lanes;
    lanes.hold(kLane);
    lanes.hold(kLane);
    lanes.hold(kOtherLane);
    for (const std::uint64_t id : {1, 2, 3}) EXPECT_EQ(admit(lanes, transfer(id, kLane)), Admission::park);
    EXPECT_EQ(admit(lanes, transfer(4, kOtherLane)), Admission::park);
    EXPECT_EQ(lanes.drop(2), Dropped::parked);
    EXPECT_EQ(lanes.drop(2), Dropped::nowhere);

    EXPECT_EQ(idsOf(lanes.letGo(kLane)), Ids{});
    EXPECT_EQ(admit(lanes, transfer(5, kLane)), Admission::park);
    EXPECT_EQ(idsOf(lanes.letGo(kLane)), (Ids{1, 3, 5}));
    EXPECT_EQ(idsOf(lanes.letGo(kLane)), Ids{});
    EXPECT_EQ(admit(lanes, transfer(6, kLane)), Admission::launch);
    // The other lane's stay until it is let go.
    EXPECT_EQ(lanes.parkedCount(), 1u);
    EXPECT_EQ(idsOf(lanes.letGo(kOtherLane)), Ids{4});
    EXPECT_EQ(lanes.parkedCount(), 0u);
}

// A parked start whose caller can no longer wait comes back at once; the rest keep their order.
TEST(TransferLanes, AParkedStartCanBeTakenBackAlone) {
    TransferLanes lanes;
    lanes.hold(kLane);
    for (const std::uint64_t id : {1, 2, 3}) admit(lanes, transfer(id, kLane));
    lanes.reserve(transfer(4, kLane));
    const auto unparked = lanes.unpark(2);
    ASSERT_TRUE(unparked);
    EXPECT_EQ(unparked->id, 2u);
    EXPECT_FALSE(lanes.unpark(2));
    EXPECT_FALSE(lanes.unpark(4)) << "reserved, not parked";
    EXPECT_EQ(idsOf(lanes.letGo(kLane)), (Ids{1, 3}));
    EXPECT_EQ(idsOf(lanes.withdraw(kLane)), Ids{4});
}

TEST(TransferLanes, EachPlaceAGoodEndFreesGoesToTheFirstReservedOfItsLane) {
    TransferLanes lanes;
    lanes.reserve(transfer(1, kLane));
    lanes.reserve(transfer(2, kOtherLane));
    lanes.reserve(transfer(3, kLane));
    EXPECT_EQ(launchedInFreedPlaces(lanes), Ids{});
    freePlace(lanes, kNoLane);
    for (const std::uint64_t lane : {kOtherLane, kLane, kOtherLane, kLane}) freePlace(lanes, lane);
    // The other lane's second place finds nothing reserved; it is not kept for a later reservation.
    EXPECT_EQ(launchedInFreedPlaces(lanes), (Ids{2, 1, 3}));
    lanes.reserve(transfer(4, kOtherLane));
    EXPECT_EQ(launchedInFreedPlaces(lanes), Ids{});
}

// The owner may hear of an end before the place it frees is given out, and reserve the next one
// counting that place as its own: a place goes only to a reservation made before its end was taken
// in. A later end's place is the new reservation's.
TEST(TransferLanes, APlaceGoesOnlyToAReservationMadeBeforeItsEndWasTakenIn) {
    TransferLanes lanes;
    lanes.reserve(transfer(1, kLane));
    const std::uint64_t firstEnd = lanes.reservationsMade();
    const std::uint64_t secondEnd = lanes.reservationsMade();
    lanes.reserve(transfer(2, kLane));
    lanes.reserve(transfer(3, kOtherLane));
    lanes.freePlace(kLane, firstEnd);
    lanes.freePlace(kLane, secondEnd);
    freePlace(lanes, kOtherLane);
    EXPECT_EQ(launchedInFreedPlaces(lanes), (Ids{1, 3}));
    freePlace(lanes, kLane);
    EXPECT_EQ(launchedInFreedPlaces(lanes), Ids{2});
}

// However the good end and the failure of a lane come within one pass, the freed place launches
// nothing; once the owner has heard of the failure, the next good end launches the first reserved.
TEST(TransferLanes, AGoodEndReadWithAFailureLaunchesNothingUntilTheFailureIsHandled) {
    for (const bool goodEndFirst : {true, false}) {
        SCOPED_TRACE(goodEndFirst ? "good end first" : "failure first");
        TransferLanes lanes;
        lanes.reserve(transfer(1, kLane));
        lanes.reserve(transfer(2, kLane));
        if (goodEndFirst) freePlace(lanes, kLane);
        lanes.hold(kLane);
        if (!goodEndFirst) freePlace(lanes, kLane);
        EXPECT_EQ(launchedInFreedPlaces(lanes), Ids{});

        EXPECT_EQ(idsOf(lanes.letGo(kLane)), Ids{});
        EXPECT_EQ(launchedInFreedPlaces(lanes), Ids{});
        freePlace(lanes, kLane);
        EXPECT_EQ(launchedInFreedPlaces(lanes), Ids{1});
    }
}

TEST(TransferLanes, WithdrawingGivesBackEveryReservationOfTheLaneInOrder) {
    TransferLanes lanes;
    for (const std::uint64_t id : {1, 2, 3, 4}) lanes.reserve(transfer(id, id == 2 ? kOtherLane : kLane));
    EXPECT_EQ(lanes.drop(3), Dropped::reserved);
    EXPECT_EQ(lanes.drop(3), Dropped::nowhere);
    EXPECT_EQ(idsOf(lanes.withdraw(kLane)), (Ids{1, 4}));
    EXPECT_EQ(idsOf(lanes.withdraw(kLane)), Ids{});
    freePlace(lanes, kLane);
    freePlace(lanes, kOtherLane);
    EXPECT_EQ(launchedInFreedPlaces(lanes), Ids{2});
}
