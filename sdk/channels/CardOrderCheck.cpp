/*
 * Stateless check that returns the toast text for the first empty entry. The captcha counts only
 * when captchaNeeded is true.
 */
#include "sdk/channels/CardOrderCheck.h"

std::optional<std::string> CardOrderCheck::missingEntry(const std::string& cardNo, const std::string& password,
                                                        const std::string& captcha, bool captchaNeeded) {
    if (cardNo.empty()) return "请填写充值卡号!";
    if (password.empty()) return "请填写密码!";
    if (captchaNeeded && captcha.empty()) return "请填写验证码!";
    return std::nullopt;
}
