#pragma once

#include <optional>
#include <string>

// What the gesture pad hands a finished pattern to, by the pad's style. Each method is optional:
// one that a delegate leaves alone answers nothing and the pad keeps its last answer; an answer is
// kept as the pad's `success`.
class gestureViewDelegate {
public:
    virtual ~gestureViewDelegate() = default;

    // Style 0; and style 2, after initializePassword.
    virtual std::optional<bool> verification(const std::string& /*pattern*/) { return std::nullopt; }
    // Style 1.
    virtual std::optional<bool> resetPassword(const std::string& /*pattern*/) { return std::nullopt; }
    // Style 2.
    virtual std::optional<bool> initializePassword(const std::string& /*pattern*/) { return std::nullopt; }
};
