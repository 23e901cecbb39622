#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The amount one order of the pay centre carries: whole yuan, from 1 to 5000. The channel screens
// check a typed amount by these rules before they order it, and the pay service takes no other.
class OrderAmount {
public:
    OrderAmount() = delete;

    static constexpr std::int64_t kMaximum = 5000;

    // The amount written in `text`, digits only, as the order sends it: "12.5", "1e9" or " 12" must
    // not pass as 12, 1 or 12; 0 for any text that is no whole number (a sign included).
    static std::int64_t fromText(const std::string& text);
    // Why `amount` cannot be ordered, as the toast tells it, or nothing when it can.
    static std::optional<std::string> refusal(std::int64_t amount);
};
