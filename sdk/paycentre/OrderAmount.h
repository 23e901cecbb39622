#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The amount one order of the pay centre carries: whole yuan, from 1 to 5000. The channel screens
// check a typed amount by these rules before they order it, and the pay service takes no other.
class OrderAmount {
public:
    OrderAmount() = delete;

    static constexpr std::int64_t kMaximum = 5000;

    // What a person typed as an amount, read as the figure it is.
    struct Typed {
        enum class Reading {
            // Nothing, or blanks only: no amount was typed.
            blank,
            // Whole yuan, in `yuan`.
            wholeYuan,
            // A figure with a fraction of a yuan ("12.5").
            fraction,
            // Anything else: a negative figure ("-5"), or no figure at all ("abc", "1e9", "+5").
            noAmount,
        };
        Reading reading = Reading::blank;
        // The whole yuan in plain digits, as the order carries them: "050", "  20 " and "20.00"
        // give "50", "20" and "20"; "000" gives "0". Empty for any other reading.
        std::string yuan;
    };
    // Blanks (spaces, tabs) around the figure are not part of it.
    static Typed readTyped(std::string_view text);

    // The amount written in `text`, digits only, as the order sends it: "12.5", "1e9" or " 12" must
    // not pass as 12, 1 or 12; 0 for any text that is no whole number (a sign included).
    static std::int64_t fromText(const std::string& text);
    // Why `amount` cannot be ordered, as the toast tells it, or nothing when it can.
    static std::optional<std::string> refusal(std::int64_t amount);
};
