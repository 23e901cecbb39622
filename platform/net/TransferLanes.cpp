#include "platform/net/TransferLanes.h"

#include <algorithm>

namespace net {
namespace {

constexpr std::uint64_t kNoLane = 0;

}  // namespace

TransferLanes::Admission TransferLanes::admit(std::uint64_t id, std::uint64_t lane, InHeldLane inHeldLane) {
    if (!isHeld(lane) || inHeldLane == InHeldLane::go) return Admission::launch;
    if (inHeldLane == InHeldLane::cancel) return Admission::refuse;
    parked_.push_back({id, lane});
    return Admission::park;
}

void TransferLanes::reserve(std::uint64_t id, std::uint64_t lane) { reserved_.push_back({id, lane}); }

std::vector<std::uint64_t> TransferLanes::withdraw(std::uint64_t lane) { return takeLane(reserved_, lane); }

bool TransferLanes::dropReserved(std::uint64_t id) {
    return std::erase_if(reserved_, [&](const Waiting& w) { return w.id == id; }) > 0;
}

bool TransferLanes::dropParked(std::uint64_t id) {
    return std::erase_if(parked_, [&](const Waiting& w) { return w.id == id; }) > 0;
}

void TransferLanes::freePlace(std::uint64_t lane) {
    if (lane != kNoLane) freedPlaces_.push_back(lane);
}

bool TransferLanes::hold(std::uint64_t lane) {
    if (lane == kNoLane) return false;
    ++held_[lane];
    return true;
}

std::vector<std::uint64_t> TransferLanes::letGo(std::uint64_t lane) {
    const auto held = held_.find(lane);
    if (held == held_.end() || --held->second > 0) return {};
    held_.erase(held);
    return takeLane(parked_, lane);
}

std::optional<std::uint64_t> TransferLanes::nextForFreedPlace() {
    while (!freedPlaces_.empty()) {
        const std::uint64_t lane = freedPlaces_.front();
        freedPlaces_.pop_front();
        if (isHeld(lane)) continue;
        const auto found = std::find_if(reserved_.begin(), reserved_.end(), [&](const Waiting& w) { return w.lane == lane; });
        if (found == reserved_.end()) continue;
        const std::uint64_t id = found->id;
        reserved_.erase(found);
        return id;
    }
    return std::nullopt;
}

bool TransferLanes::isHeld(std::uint64_t lane) const { return held_.contains(lane); }

std::vector<std::uint64_t> TransferLanes::takeLane(std::vector<Waiting>& from, std::uint64_t lane) {
    std::vector<std::uint64_t> taken;
    std::erase_if(from, [&](const Waiting& w) {
        if (w.lane != lane) return false;
        taken.push_back(w.id);
        return true;
    });
    return taken;
}

}  // namespace net
