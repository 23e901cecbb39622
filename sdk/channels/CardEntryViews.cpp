/*
 * Builds the same card section layout as CardEntrySection but returns the views in a plain struct
 * with no behaviour attached. The caller adds the section to its screen and wires its own actions.
 */
#include "sdk/channels/CardEntryViews.h"

#include "sdk/channels/ChannelViews.h"

CardEntryViews CardEntryViews::build(double width, const std::string& numberPlaceholder, const std::string& passwordPlaceholder) {
    CardEntryViews views;
    views.section = std::make_shared<ui::View>(ui::Rect{0, 0, width, kHeight});
    views.cardId = ChannelViews::field({15, 0, width - 30, 40}, numberPlaceholder);
    views.password = ChannelViews::field({15, 50, width - 30, 40}, passwordPlaceholder);
    views.password->secureTextEntry = true;
    views.section->addSubview(views.cardId);
    views.section->addSubview(views.password);
    views.captchaRow = std::make_shared<ui::View>(ui::Rect{0, 100, width, 40});
    // The section shows only the two card fields until a screen reveals the captcha row.
    views.captchaRow->setHidden(true);
    views.captcha = ChannelViews::field({15, 0, 150, 40}, "请输入验证码");
    views.captchaImage = std::make_shared<ui::Button>(ui::Rect{175, 0, 100, 40});
    views.captchaRow->addSubview(views.captcha);
    views.captchaRow->addSubview(views.captchaImage);
    views.section->addSubview(views.captchaRow);
    return views;
}
