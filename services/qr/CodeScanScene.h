#pragma once

#include <functional>
#include <optional>
#include <string>

// What the home page needs of the scan screen it pushes: somewhere to leave the completion that
// receives the text of the first code detected, or nothing when the camera reported none. The
// screen does not close itself; the completion's owner pops it.
class CodeScanScene {
public:
    using Completion = std::function<void(const std::optional<std::string>& text)>;
    virtual ~CodeScanScene() = default;
    virtual void comple(Completion completion) = 0;
};
