#pragma once

#include <optional>
#include <string>

namespace vendor {

// The hot-patch client, one per process. This stand-in never fetches and never runs code: it only
// keeps what it was started with. A real client would have to check a script's signature before
// running it.
class HotPatchClient {
public:
    static HotPatchClient& shared();

    void startWithAppKey(const std::string& appKey, bool runAfterFetch);

    const std::optional<std::string>& appKey() const { return appKey_; }
    bool runAfterFetchRequested() const { return runAfterFetch_; }

private:
    std::optional<std::string> appKey_;
    bool runAfterFetch_ = false;
};

}  // namespace vendor
