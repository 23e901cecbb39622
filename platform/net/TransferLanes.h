#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace net {

// Decides when the transfers of a lane may start. A lane names a group of transfers (a queue's,
// numbered by its owner; 0 is no lane, and nothing here ever holds it back). It keeps the ids of
// the transfers waiting in lanes, never the transfers: the network thread keeps those, asks here,
// and launches what it is told. Not thread-safe: the thread keeps it under its lock.
//
// The rules:
// - A transfer that ends badly holds its lane until the lane's owner has heard of that end and
//   decided what to do (cancel the rest, say): `hold` for each bad end, `letGo` for each once heard.
// - A start taken in while its lane is held is parked (or refused, or let through: `InHeldLane`).
//   Once the last hold is let go, the parked ones of the lane are launched, each once.
// - A reserved transfer takes the place a good end of its lane frees, first reserved first. The
//   places freed in a pass over the ends are given out only once every end of the pass is in, so
//   that a bad end read with a good one holds the lane first, whichever came first: a place freed in
//   a held lane is not kept, as the owner decides what runs once it has heard of the failure.
class TransferLanes {
public:
    // What becomes of a start taken in while its lane is held: it waits until the lane is let go,
    // is refused (for a caller that cannot wait and whose owner will cancel it on hearing of the
    // failure), or goes at once (for one that cannot wait and whose owner will not).
    enum class InHeldLane { wait, cancel, go };
    enum class Admission { launch, park, refuse };

    // A start the thread takes in; parked ones are remembered here until `letGo` or `dropParked`.
    Admission admit(std::uint64_t id, std::uint64_t lane, InHeldLane inHeldLane);
    // Reserves `id` for the next place freed in `lane`, behind those reserved there before.
    void reserve(std::uint64_t id, std::uint64_t lane);
    // Takes back every reservation of `lane` in one step, in the order they were made.
    std::vector<std::uint64_t> withdraw(std::uint64_t lane);
    // Each answers whether `id` was reserved (parked), and forgets it.
    bool dropReserved(std::uint64_t id);
    bool dropParked(std::uint64_t id);
    std::size_t parkedCount() const { return parked_.size(); }

    // A transfer of `lane` ended well: its place goes to the lane's first reserved, by
    // `nextForFreedPlace`.
    void freePlace(std::uint64_t lane);
    // A transfer of `lane` ended badly: answers whether that holds the lane (no lane is never held),
    // and so calls for a `letGo` once the owner has heard of the end.
    bool hold(std::uint64_t lane);
    // The owner heard of one bad end of `lane`. Answers the starts parked in the lane, in the order
    // they came, once no bad end of it is left unheard; they are forgotten here.
    std::vector<std::uint64_t> letGo(std::uint64_t lane);
    // The reserved transfer to launch in the next place freed, skipping the places of held lanes and
    // of lanes with nothing reserved; nothing once no freed place is left. Asked once every end of a
    // pass is in.
    std::optional<std::uint64_t> nextForFreedPlace();

private:
    struct Waiting {
        std::uint64_t id;
        std::uint64_t lane;
    };

    bool isHeld(std::uint64_t lane) const;
    // Removes the waiting ones of `lane` from `from`; answers their ids, in order.
    static std::vector<std::uint64_t> takeLane(std::vector<Waiting>& from, std::uint64_t lane);

    std::vector<Waiting> reserved_;
    std::vector<Waiting> parked_;
    // Lanes held by bad ends, with how many such ends their owners have still to hear of.
    std::map<std::uint64_t, int> held_;
    // The lanes of good ends whose places are not yet given out, once for each end.
    std::deque<std::uint64_t> freedPlaces_;
};

}  // namespace net
