#include "sdk/paycentre/OrderAmount.h"

#include <algorithm>

#include "platform/core/Value.h"

std::int64_t OrderAmount::fromText(const std::string& text) {
    const bool wholeNumber =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Too many digits clamp to the largest figure, which the maximum refuses.
    return wholeNumber ? core::longLongFromText(text) : 0;
}

std::optional<std::string> OrderAmount::refusal(std::int64_t amount) {
    if (amount <= 0) return "请输入充值金额!";
    if (amount > kMaximum) return "单笔金额超过最大限制：" + std::to_string(kMaximum) + "元";
    return std::nullopt;
}
