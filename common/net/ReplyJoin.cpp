/*
 * Collects a fixed number of replies by index through the callbacks that `answer` makes, each of
 * which keeps the join alive. Out-of-range and repeated answers are ignored. When the last slot
 * fills, `done` runs once with the replies in index order; with a count of 0 it never runs.
 */
#include "common/net/ReplyJoin.h"

#include <utility>

ReplyJoin::ReplyJoin(std::size_t count, Done done)
    : replies_(count), answered_(count, false), missing_(count), done_(std::move(done)) {}

std::function<void(ReplyJoin::Reply)> ReplyJoin::answer(const std::shared_ptr<ReplyJoin>& join, std::size_t index) {
    return [join, index](Reply reply) { join->fill(index, std::move(reply)); };
}

void ReplyJoin::fill(std::size_t index, Reply reply) {
    if (index >= answered_.size() || answered_[index]) return;
    answered_[index] = true;
    replies_[index] = std::move(reply);
    if (--missing_ != 0 || !done_) return;
    // Run once: the completion may be the last owner of whatever `done` captured.
    auto done = std::move(done_);
    done_ = nullptr;
    done(std::move(replies_));
}
