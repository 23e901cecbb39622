#pragma once

#include <cstdint>
#include <string>

// How many wrong gesture patterns a user may still draw, counted per user name for the whole
// process, so that leaving and reopening a lock screen gives no new tries. Once they are used up,
// every pattern is refused, a right one included, until the account password has been proven again
// (the forgotten-gesture flow calls `restore`). Main thread only.
class GestureTryLimit {
public:
    GestureTryLimit() = delete;

    static constexpr std::int64_t kTries = 6;

    // Tries left; zero or less once they are used up.
    static std::int64_t triesLeft(const std::string& userName);
    static bool isExhausted(const std::string& userName) { return triesLeft(userName) <= 0; }
    // Counts a refused pattern; answers the tries left afterwards.
    static std::int64_t spendTry(const std::string& userName);
    // All tries back: after a right pattern, or once the account password has been proven.
    static void restore(const std::string& userName);

    // Whether the drawing unlocks the user's gesture lock now: refused without a try left, else
    // compared with the stored pattern. A refusal spends a try, a match gives every try back.
    static bool check(const std::string& drawing, const std::string& userName);
};
