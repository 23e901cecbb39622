/*
 * Holds back the transfers of lanes until they may start. Reservations are numbered in the order
 * they are made and wait for a good end to free a place; parked starts wait for a held lane to be
 * let go. held_ counts each lane's bad ends that the owner has not yet heard of. Freed places are
 * queued with the reservation count taken when the end came in, and they are handed out later, so
 * a bad end read in the same pass can hold the lane first.
 */
#include "platform/net/TransferLanes.h"

#include <algorithm>
#include <utility>

#include "platform/net/Transfer.h"

namespace net {
namespace {

constexpr std::uint64_t kNoLane = 0;

}  // namespace

TransferLanes::TransferLanes() = default;

TransferLanes::~TransferLanes() = default;

TransferLanes::Admitted TransferLanes::admit(std::unique_ptr<Transfer> transfer) {
    // A lane that is not held, lane 0 included, or a caller that asked to go launches at once; a
    // parked transfer stays owned here, so nullptr comes back.
    if (!isHeld(transfer->lane) || transfer->inHeldLane == InHeldLane::go) return {Admission::launch, std::move(transfer)};
    if (transfer->inHeldLane == InHeldLane::cancel) return {Admission::refuse, std::move(transfer)};
    parked_.push_back(std::move(transfer));
    return {Admission::park, nullptr};
}

void TransferLanes::reserve(std::unique_ptr<Transfer> transfer) {
    reserved_.push_back({std::move(transfer), nextReservation_++});
}

std::vector<std::unique_ptr<Transfer>> TransferLanes::withdraw(std::uint64_t lane) {
    std::vector<std::unique_ptr<Transfer>> withdrawn;
    std::erase_if(reserved_, [&](Reserved& r) {
        if (r.transfer->lane != lane) return false;
        withdrawn.push_back(std::move(r.transfer));
        return true;
    });
    return withdrawn;
}

TransferLanes::Dropped TransferLanes::drop(std::uint64_t id) {
    if (std::erase_if(reserved_, [&](const Reserved& r) { return r.transfer->id == id; }) > 0) return Dropped::reserved;
    if (std::erase_if(parked_, [&](const auto& transfer) { return transfer->id == id; }) > 0) return Dropped::parked;
    return Dropped::nowhere;
}

std::unique_ptr<Transfer> TransferLanes::unpark(std::uint64_t id) {
    const auto found = std::find_if(parked_.begin(), parked_.end(), [&](const auto& transfer) { return transfer->id == id; });
    if (found == parked_.end()) return nullptr;
    std::unique_ptr<Transfer> transfer = std::move(*found);
    parked_.erase(found);
    return transfer;
}

void TransferLanes::freePlace(std::uint64_t lane, std::uint64_t reservedBefore) {
    if (lane != kNoLane) freedPlaces_.push_back({lane, reservedBefore});
}

bool TransferLanes::hold(std::uint64_t lane) {
    if (lane == kNoLane) return false;
    ++held_[lane];
    return true;
}

std::vector<std::unique_ptr<Transfer>> TransferLanes::letGo(std::uint64_t lane) {
    const auto held = held_.find(lane);
    // A lane that is not held gives nothing back. With two bad ends, the first letGo takes the
    // count from 2 to 1 and returns nothing; the second erases the hold and releases the parked
    // starts.
    if (held == held_.end() || --held->second > 0) return {};
    held_.erase(held);
    std::vector<std::unique_ptr<Transfer>> parked;
    std::erase_if(parked_, [&](std::unique_ptr<Transfer>& transfer) {
        if (transfer->lane != lane) return false;
        parked.push_back(std::move(transfer));
        return true;
    });
    return parked;
}

std::unique_ptr<Transfer> TransferLanes::nextForFreedPlace() {
    while (!freedPlaces_.empty()) {
        const FreedPlace place = freedPlaces_.front();
        freedPlaces_.pop_front();
        if (isHeld(place.lane)) continue;
        // Reservations are kept in the order they were made: the first of the lane is the oldest.
        const auto found = std::find_if(reserved_.begin(), reserved_.end(), [&](const Reserved& r) { return r.transfer->lane == place.lane; });
        // A place freed with reservedBefore 3 can go to reservation 2 but not to reservation 3,
        // which the owner made already counting that place; otherwise the place is dropped.
        if (found == reserved_.end() || found->number >= place.reservedBefore) continue;
        std::unique_ptr<Transfer> next = std::move(found->transfer);
        reserved_.erase(found);
        return next;
    }
    return nullptr;
}

bool TransferLanes::isHeld(std::uint64_t lane) const { return held_.contains(lane); }

}  // namespace net
