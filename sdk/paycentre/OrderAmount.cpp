#include "sdk/paycentre/OrderAmount.h"

#include <algorithm>

#include "platform/core/Text.h"
#include "platform/core/Value.h"

namespace {

bool digitsOnly(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

OrderAmount::Typed OrderAmount::readTyped(std::string_view text) {
    using Reading = Typed::Reading;
    const std::string_view figure = core::trimmed(text);
    if (figure.empty()) return {};
    const std::size_t point = figure.find('.');
    const std::string_view whole = figure.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : figure.substr(point + 1);
    // A sign, a second point or any other character leaves no figure; so does a lone point.
    if (!digitsOnly(whole) || !digitsOnly(fraction) || whole.size() + fraction.size() == 0) return {Reading::noAmount, ""};
    if (fraction.find_first_not_of('0') != std::string_view::npos) return {Reading::fraction, ""};
    const std::size_t firstDigit = std::min(whole.find_first_not_of('0'), whole.size());
    const std::string_view yuan = whole.substr(firstDigit);
    return {Reading::wholeYuan, yuan.empty() ? "0" : std::string(yuan)};
}

std::int64_t OrderAmount::fromText(const std::string& text) {
    // Too many digits clamp to the largest figure, which the maximum refuses.
    return !text.empty() && digitsOnly(text) ? core::longLongFromText(text) : 0;
}

std::optional<std::string> OrderAmount::refusal(std::int64_t amount) {
    if (amount <= 0) return "请输入充值金额!";
    if (amount > kMaximum) return "单笔金额超过最大限制：" + std::to_string(kMaximum) + "元";
    return std::nullopt;
}
