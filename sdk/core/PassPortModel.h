#pragma once

#include <optional>
#include <string>

// One saved passport of the sign-in screen's list. The password is in clear in memory only.
struct PassPortModel {
    std::optional<std::string> account;
    std::optional<std::string> password;
    // "1" marks a record whose stored password a later save keeps; every save in the SDK passes "0".
    std::optional<std::string> fast;

    bool operator==(const PassPortModel&) const = default;

    // True for nothing and for the empty text.
    static bool checkNil(const std::optional<std::string>& text) { return !text || text->empty(); }
};
