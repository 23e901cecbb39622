/*
 * Lays out one settings row built from six subviews that the constructor creates, styles and adds
 * once. layoutSubviews places the picture at the left, and only when it is shown and has an image.
 * It puts the switch, button and indicator against the same right edge, reserves room for the
 * first visible one of them, and fits the description and title into what is left. A tap on the
 * button reaches changeBtnHanble through changeButtonAction, and only when a handler is set.
 */
#include "services/settings/SettingTableViewCell.h"

#include <algorithm>

namespace {

// Layout metrics in points; for example, with a content view 320 wide the right edge starts at 320
// - 15 = 305.
constexpr double kMargin = 15;
constexpr double kLogoSide = 24;
constexpr double kGap = 10;
constexpr double kDescriptionWidth = 120;
constexpr double kButtonWidth = 64;
constexpr double kButtonHeight = 28;

}  // namespace

SettingTableViewCell::SettingTableViewCell(std::string reuseIdentifier)
    : SOTableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      settingLogoImageView(std::make_shared<ui::ImageView>()),
      settingTextLable(std::make_shared<ui::Label>()),
      settingTextDescLable(std::make_shared<ui::Label>()),
      settingButton(std::make_shared<ui::Button>()),
      settingSwitch(std::make_shared<ui::Switch>()),
      waitingIndicatorView(std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray)) {
    settingTextLable->setFont(ui::Font::systemFontOfSize(16));
    settingTextLable->setTextColor(ui::Color::rgb255(51, 51, 51));
    settingTextDescLable->setFont(ui::Font::systemFontOfSize(14));
    settingTextDescLable->setTextColor(ui::Color::rgb255(153, 153, 153));
    settingTextDescLable->textAlignment = ui::TextAlignment::Right;
    settingButton->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    settingSwitch->onTintColor = ui::Color{1, 0, 0, 1};
    waitingIndicatorView->setHidden(true);
    // The dynamic_cast drops any sender that is not a Button, so changeButtonAction only ever
    // receives a button.
    settingButton->addTarget(
        [this](ui::Control& sender) {
            if (auto* button = dynamic_cast<ui::Button*>(&sender)) changeButtonAction(*button);
        },
        ui::ControlEventTouchUpInside);
    // Subviews are added in this order, so later ones draw above earlier ones where frames
    // overlap, as the indicator does over the switch and button at the right edge.
    for (const std::shared_ptr<ui::View>& part :
         {std::static_pointer_cast<ui::View>(settingLogoImageView), std::static_pointer_cast<ui::View>(settingTextLable),
          std::static_pointer_cast<ui::View>(settingTextDescLable), std::static_pointer_cast<ui::View>(settingButton),
          std::static_pointer_cast<ui::View>(settingSwitch), std::static_pointer_cast<ui::View>(waitingIndicatorView)}) {
        contentView()->addSubview(part);
    }
}

void SettingTableViewCell::changeButtonAction(ui::Button& sender) {
    // With no handler set, a tap does nothing.
    if (changeBtnHanble) changeBtnHanble(sender);
}

void SettingTableViewCell::layoutSubviews() {
    SOTableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    const double middle = bounds.height() / 2;
    double left = kMargin;
    // A hidden picture, or one without an image, takes no room; the title then starts at 15
    // instead of 15 + 24 + 10 = 49.
    if (!settingLogoImageView->isHidden() && settingLogoImageView->image()) {
        settingLogoImageView->setFrame({left, middle - kLogoSide / 2, kLogoSide, kLogoSide});
        left += kLogoSide + kGap;
    }
    // The right edge holds the one accessory the row shows.
    double right = bounds.width() - kMargin;
    // All three accessories are framed on every pass, so whichever one is unhidden later is
    // already in place.
    settingSwitch->setFrame({right - 51, middle - 15.5, 51, 31});
    settingButton->setFrame({right - kButtonWidth, middle - kButtonHeight / 2, kButtonWidth, kButtonHeight});
    waitingIndicatorView->setFrame({right - 20, middle - 10, 20, 20});
    // Only the first visible accessory, in this order, reserves space: at width 320 a switch
    // leaves right = 305 - 61 = 244, a button 305 - 74 = 231, and none 305.
    if (!settingSwitch->isHidden()) right -= 51 + kGap;
    else if (!settingButton->isHidden()) right -= kButtonWidth + kGap;
    else if (!waitingIndicatorView->isHidden()) right -= 20 + kGap;
    // A hidden or empty description gets zero width, and the title takes its place.
    const bool described = !settingTextDescLable->isHidden() && !settingTextDescLable->text().empty();
    const double descriptionWidth = described ? kDescriptionWidth : 0;
    settingTextDescLable->setFrame({right - descriptionWidth, 0, descriptionWidth, bounds.height()});
    // The clamp keeps the width at zero or above on narrow rows; at width 320, with a picture, a
    // switch and a description, the title gets 244 - 120 - 49 = 75.
    settingTextLable->setFrame({left, 0, std::max(0.0, right - descriptionWidth - left), bounds.height()});
}
