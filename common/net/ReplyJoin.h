#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Value.h"

// Waits for a fixed number of requests that each answer once, with a reply or with nothing, and hands
// every answer over together, in slot order, when the last one is in. The request clients deliver
// their answers on the main thread, so the count needs no lock. Main thread only.
//
// The completions made by `answer` keep the join alive; a request that never answers keeps `done`
// from ever running.
class ReplyJoin {
public:
    using Reply = std::optional<core::Value>;
    using Done = std::function<void(std::vector<Reply> replies)>;

    ReplyJoin(std::size_t count, Done done);

    // The completion that fills slot `index`: its first call counts, later calls change nothing.
    static std::function<void(Reply reply)> answer(const std::shared_ptr<ReplyJoin>& join, std::size_t index);

private:
    void fill(std::size_t index, Reply reply);

    std::vector<Reply> replies_;
    std::vector<bool> answered_;
    std::size_t missing_;
    Done done_;
};
