#pragma once

#include <optional>
#include <string>

// What a card channel asks before it sends a card order: the first missing entry's message, in
// the order card number, password, captcha (only when one is needed); nothing when all are there.
class CardOrderCheck {
public:
    CardOrderCheck() = delete;
    static std::optional<std::string> missingEntry(const std::string& cardNo, const std::string& password,
                                                   const std::string& captcha, bool captchaNeeded);
};
