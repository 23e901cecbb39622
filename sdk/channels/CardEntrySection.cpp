/*
 * Builds the card section's views once, in the constructor, and then serves the screen that holds
 * it. slideWhileEditing makes one keyboard slider the delegate of all three fields. checkEntries
 * checks the fields in a fixed order and toasts the first gap. renewCaptcha loads a new captcha
 * image into the row and returns the random the order must send.
 */
#include "sdk/channels/CardEntrySection.h"

#include <optional>

#include "sdk/channels/ChannelViews.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/paycentre/CaptchaRow.h"
#include "sdk/paycentre/PayServiceURLs.h"

namespace {

std::optional<std::string> missingEntry(const std::string& cardNo, const std::string& password,
                                        const std::string& captcha, bool captchaNeeded) {
    // An empty card number together with an empty password toasts only the card-number message.
    if (cardNo.empty()) return "请填写充值卡号!";
    if (password.empty()) return "请填写密码!";
    if (captchaNeeded && captcha.empty()) return "请填写验证码!";
    return std::nullopt;
}

}  // namespace

CardEntrySection::CardEntrySection(double width, const std::string& numberPlaceholder,
                                   const std::string& passwordPlaceholder) {
    section_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kHeight});
    // Fields are inset 15 points on each side, so a 320-wide section gets 290-wide fields.
    cardId_ = ChannelViews::field({15, 0, width - 30, 40}, numberPlaceholder);
    password_ = ChannelViews::field({15, 50, width - 30, 40}, passwordPlaceholder);
    password_->secureTextEntry = true;
    section_->addSubview(cardId_);
    section_->addSubview(password_);
    // The captcha row takes the last 40 points of the 140-high section, starting at y 100.
    captchaRow_ = std::make_shared<ui::View>(ui::Rect{0, 100, width, 40});
    captchaRow_->setHidden(true);
    captcha_ = ChannelViews::field({15, 0, 150, 40}, "请输入验证码");
    captchaImage_ = std::make_shared<ui::Button>(ui::Rect{175, 0, 100, 40});
    captchaRow_->addSubview(captcha_);
    captchaRow_->addSubview(captchaImage_);
    section_->addSubview(captchaRow_);
}

void CardEntrySection::slideWhileEditing(const std::shared_ptr<ui::View>& screenView, double distance) {
    // A new call replaces the slider; the section holds the only strong reference, since the
    // fields keep their delegate weakly.
    slider_ = std::make_shared<FieldSlider>(screenView, distance);
    for (const auto& field : {cardId_, password_, captcha_}) field->delegate = slider_;
}

bool CardEntrySection::checkEntries(bool captchaNeeded) const {
    const auto missing = missingEntry(cardId_->text(), password_->text(), captcha_->text(), captchaNeeded);
    if (missing) ChannelViews::toast(*missing);
    return !missing;
}

std::string CardEntrySection::renewCaptcha(const std::string& host) const {
    // The random is made before the fetch, so it is returned even when no image arrives.
    std::string random = CMQuollUtil::getUniqueStrByUUID();
    captchaImage_->setBackgroundImage(CaptchaRow::fetchImage(PayServiceURLs::captchaImage(host, random)),
                                      ui::ControlStateNormal);
    return random;
}
