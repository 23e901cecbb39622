#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace net {

struct Transfer;

// Decides when the transfers of a lane may start, and holds those it keeps back until then. A lane
// names a group of transfers (a queue's, numbered by its owner; 0 is no lane, and nothing here ever
// holds it back). A transfer waiting in a lane, reserved or parked, is held here and nowhere else;
// it leaves by being given back (to launch, or to its owner's withdrawal) or dropped. Not
// thread-safe: the network thread keeps it under its lock.
//
// The rules:
// - A transfer that ends badly holds its lane until the lane's owner has heard of that end and
//   decided what to do (cancel the rest, say): `hold` for each bad end, `letGo` for each once heard.
// - A start taken in while its lane is held is parked (or refused, or let through: `InHeldLane`).
//   Once the last hold is let go, the parked ones of the lane are given back to launch, each once.
// - A reserved transfer takes the place a good end of its lane frees, first reserved first, if it
//   was reserved before that end was taken in: the owner may hear of an end before the thread has
//   given its place out (a synchronous start's caller wakes at once), and a reservation it makes
//   after that counts the place as its own already. The places freed in a pass over
//   the ends are given out only once every end of the pass is in, so that a bad end read with a
//   good one holds the lane first, whichever came first: a place freed in a held lane is not kept,
//   as the owner decides what runs once it has heard of the failure.
class TransferLanes {
public:
    // What becomes of a start taken in while its lane is held: it waits until the lane is let go,
    // is refused (for a caller that cannot wait and whose owner will cancel it on hearing of the
    // failure), or goes at once (for one that cannot wait and whose owner will not).
    enum class InHeldLane { wait, cancel, go };
    enum class Admission { launch, park, refuse };
    // Where `drop` found a transfer.
    enum class Dropped { nowhere, reserved, parked };

    // A start taken in: a parked one stays here (`transfer` is then empty); one to launch or to
    // refuse comes back.
    struct Admitted {
        Admission admission;
        std::unique_ptr<Transfer> transfer;
    };

    TransferLanes();
    ~TransferLanes();
    TransferLanes(const TransferLanes&) = delete;
    TransferLanes& operator=(const TransferLanes&) = delete;

    Admitted admit(std::unique_ptr<Transfer> transfer);
    // Holds `transfer` for a place freed in its lane, behind those reserved there before.
    void reserve(std::unique_ptr<Transfer> transfer);
    // Gives back every reservation of `lane` in one step, in the order they were made.
    std::vector<std::unique_ptr<Transfer>> withdraw(std::uint64_t lane);
    // Drops the transfer `id` if it waits here, reserved or parked, and says where it was.
    Dropped drop(std::uint64_t id);
    // Gives back the transfer `id` if it is parked, to be taken in again (by a caller that can no
    // longer wait); nothing otherwise.
    std::unique_ptr<Transfer> unpark(std::uint64_t id);
    std::size_t parkedCount() const { return parked_.size(); }

    // How many reservations were made so far: asked as an end is taken in, before its owner may
    // hear of it.
    std::uint64_t reservationsMade() const { return nextReservation_; }
    // A transfer of `lane` ended well: its place goes to the lane's first reserved, by
    // `nextForFreedPlace`, if that one was among the first `reservedBefore` reservations made.
    void freePlace(std::uint64_t lane, std::uint64_t reservedBefore);
    // A transfer of `lane` ended badly: answers whether that holds the lane (no lane is never held),
    // and so calls for a `letGo` once the owner has heard of the end.
    bool hold(std::uint64_t lane);
    // The owner heard of one bad end of `lane`. Gives back the starts parked in the lane, in the
    // order they came, once no bad end of it is left unheard.
    std::vector<std::unique_ptr<Transfer>> letGo(std::uint64_t lane);
    // The reserved transfer to launch in the next place freed, skipping the places of held lanes and
    // of lanes with nothing reserved before the place was freed; nothing once no freed place is
    // left. Asked once every end of a pass is in.
    std::unique_ptr<Transfer> nextForFreedPlace();

private:
    struct Reserved {
        std::unique_ptr<Transfer> transfer;
        // Reservations are numbered in the order they are made.
        std::uint64_t number;
    };
    struct FreedPlace {
        std::uint64_t lane;
        // The place goes to a reservation numbered below this.
        std::uint64_t reservedBefore;
    };

    bool isHeld(std::uint64_t lane) const;

    std::vector<Reserved> reserved_;
    std::vector<std::unique_ptr<Transfer>> parked_;
    std::uint64_t nextReservation_ = 0;
    // Lanes held by bad ends, with how many such ends their owners have still to hear of.
    std::map<std::uint64_t, int> held_;
    // The places good ends freed that are not yet given out, once for each end.
    std::deque<FreedPlace> freedPlaces_;
};

}  // namespace net
