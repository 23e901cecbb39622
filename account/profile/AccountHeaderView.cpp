/*
 * Builds and lays out the account tab's header. create builds the two stacked panels, the activity
 * indicator and a transparent mask button, then the white amount strip, then lays them out once.
 * Every layoutSubviews pass splits the height by kPanelShare and places each part from the
 * header's width and height. The screen switches the panels and fills the labels.
 * clearBalanceForRefresh and showRefreshedBalance share balanceBeforeRefresh_ so that a refresh
 * that brings no balance restores the earlier figure.
 */
#include "account/profile/AccountHeaderView.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

// The operator's red, as the navigation bar has it.
constexpr ui::Color kHeaderRed = ui::Color::rgb255(226, 25, 50);
constexpr ui::Color kTranslucentWhite{1, 1, 1, 0.85};
constexpr ui::Color kCaptionGrey = ui::Color::rgb255(140, 140, 140);
constexpr ui::Color kAmountColour = ui::Color::rgb255(51, 51, 51);
constexpr ui::Color kLineGrey = ui::Color::rgb255(220, 220, 220);

// Share of the header's height taken by the panels; the amount strip has the rest.
constexpr double kPanelShare = 0.6;
constexpr double kMargin = 15;
constexpr double kAvatarSide = 56;
constexpr double kLoginWidth = 72, kLoginHeight = 30;
constexpr double kChargeWidth = 64, kChargeHeight = 30;
// Column widths of the strip as shares of the header's width; the top-up column has the rest.
constexpr double kAmountColumnShare = 0.36;
// The separators stop short of the strip's top and bottom edges.
constexpr double kLineInset = 14;

// Returns a label with the system font, bold only when asked, and the given colour. Text and
// alignment are left to the caller.
std::shared_ptr<ui::Label> makeLabel(double size, ui::Color colour, bool bold = false) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(bold ? ui::Font::boldSystemFontOfSize(size) : ui::Font::systemFontOfSize(size));
    label->setTextColor(colour);
    return label;
}

std::shared_ptr<ui::ImageView> makeAvatar() {
    // Both panels get their own avatar from this helper, since a view can have only one superview.
    auto avatar = std::make_shared<ui::ImageView>(ui::Image::imageNamed("defaultHead"));
    // The picture is a white figure, so the circle behind it is a lighter red.
    avatar->setBackgroundColor(ui::Color{1, 1, 1, 0.25});
    // Half the side rounds the 56-point square into a circle. clipsToBounds keeps the picture
    // inside it.
    avatar->layer().cornerRadius = kAvatarSide / 2;
    avatar->layer().borderWidth = 2;
    avatar->layer().borderColor = kTranslucentWhite;
    avatar->setClipsToBounds(true);
    return avatar;
}

std::shared_ptr<ui::Button> makeOutlinedButton(const std::string& title, ui::Color fill, ui::Color text, double radius) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(text, ui::ControlStateNormal);
    // The disabled title uses the same colour at half opacity. The border always takes the normal
    // title colour.
    button->setTitleColor(ui::Color{text.red, text.green, text.blue, 0.5}, ui::ControlStateDisabled);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
    button->setBackgroundColor(fill);
    button->layer().cornerRadius = radius;
    button->layer().borderWidth = 1;
    button->layer().borderColor = text;
    return button;
}

}  // namespace

// Parts are built before the first layout, because layoutSubviews reaches every member and would
// meet null pointers otherwise. The Passkey restricts construction to this class, so every header
// goes through create.
std::shared_ptr<AccountHeaderView> AccountHeaderView::create(ui::Rect frame) {
    auto header = std::make_shared<AccountHeaderView>(Passkey{}, frame);
    header->buildPanels();
    header->buildAmountStrip();
    header->layoutSubviews();
    return header;
}

AccountHeaderView::AccountHeaderView(Passkey, ui::Rect frame) : ui::View(frame) { setBackgroundColor(kHeaderRed); }

void AccountHeaderView::buildPanels() {
    userInfoV_ = std::make_shared<ui::View>();
    signedInAvatar_ = makeAvatar();
    userInfoV_->addSubview(signedInAvatar_);
    mobileLbl_ = makeLabel(20, ui::Color::whiteColor(), true);
    userInfoV_->addSubview(mobileLbl_);
    userNameLbl_ = makeLabel(14, kTranslucentWhite);
    userInfoV_->addSubview(userNameLbl_);
    cardNameLbl_ = makeLabel(12, ui::Color::whiteColor());
    cardNameLbl_->textAlignment = ui::TextAlignment::Center;
    cardNameLbl_->layer().cornerRadius = 9;
    cardNameLbl_->layer().borderWidth = 1;
    cardNameLbl_->layer().borderColor = kTranslucentWhite;
    userInfoV_->addSubview(cardNameLbl_);
    addSubview(userInfoV_);

    unLoginedV_ = std::make_shared<ui::View>();
    signedOutAvatar_ = makeAvatar();
    unLoginedV_->addSubview(signedOutAvatar_);
    signedOutTitle_ = makeLabel(18, ui::Color::whiteColor(), true);
    signedOutTitle_->setText("您还未登录");
    unLoginedV_->addSubview(signedOutTitle_);
    signedOutHint_ = makeLabel(13, kTranslucentWhite);
    signedOutHint_->setText("登录后查看余额和消费");
    unLoginedV_->addSubview(signedOutHint_);
    loginButton_ = makeOutlinedButton("登录", ui::Color::clearColor(), ui::Color::whiteColor(), kLoginHeight / 2);
    unLoginedV_->addSubview(loginButton_);
    addSubview(unLoginedV_);

    // The indicator is a sibling of the panels, not a child, so it stays in place whichever panel
    // is shown.
    activityV_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::White);
    addSubview(activityV_);
    // Over the panels, so a tap anywhere on the upper part reaches it.
    maskButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    maskButton_->setBackgroundColor(ui::Color::clearColor());
    addSubview(maskButton_);
}

void AccountHeaderView::buildAmountStrip() {
    strip_ = std::make_shared<ui::View>();
    strip_->setBackgroundColor(ui::Color::whiteColor());
    addSubview(strip_);

    bus1_ = std::make_shared<ui::View>();
    balanceCaption_ = makeLabel(12, kCaptionGrey);
    balanceCaption_->setText("栗栗币余额");
    bus1_->addSubview(balanceCaption_);
    yueBBBLbl_ = makeLabel(17, kAmountColour, true);
    yueBBBLbl_->setText(kNoAmount);
    bus1_->addSubview(yueBBBLbl_);
    strip_->addSubview(bus1_);

    bus2_ = std::make_shared<ui::View>();
    consumptionCaption_ = makeLabel(12, kCaptionGrey);
    consumptionCaption_->setText("本月消费");
    bus2_->addSubview(consumptionCaption_);
    xiaofeiBBBLbl_ = makeLabel(17, kAmountColour, true);
    xiaofeiBBBLbl_->setText(kNoAmount);
    bus2_->addSubview(xiaofeiBBBLbl_);
    strip_->addSubview(bus2_);

    // Centres the amounts as well as the captions. The loop runs over the members' addresses so
    // that the labels themselves are changed.
    for (auto* caption : {&balanceCaption_, &consumptionCaption_, &yueBBBLbl_, &xiaofeiBBBLbl_}) {
        (*caption)->textAlignment = ui::TextAlignment::Center;
    }

    chargeButton_ = makeOutlinedButton("充值", kHeaderRed, ui::Color::whiteColor(), 4);
    // makeOutlinedButton draws the border in the title colour (white). Here it is set to the fill,
    // so the red button has no visible outline.
    chargeButton_->layer().borderColor = kHeaderRed;
    strip_->addSubview(chargeButton_);

    line1_ = std::make_shared<ui::View>();
    line1_->setBackgroundColor(kLineGrey);
    strip_->addSubview(line1_);
    line2_ = std::make_shared<ui::View>();
    line2_->setBackgroundColor(kLineGrey);
    strip_->addSubview(line2_);
}

void AccountHeaderView::layoutSubviews() {
    const double width = bounds().width(), height = bounds().height();
    // For a 375×200 header, the panels take 120 points and the strip takes the remaining 80,
    // starting at y = 120.
    const double panelHeight = height * kPanelShare;
    layoutPanels(width, panelHeight);
    layoutAmountStrip(width, panelHeight, height - panelHeight);
}

void AccountHeaderView::layoutPanels(double width, double height) {
    const ui::Rect panel{0, 0, width, height};
    userInfoV_->setFrame(panel);
    unLoginedV_->setFrame(panel);
    maskButton_->setFrame(panel);

    // With height 120, avatarY = (120 − 56) / 2 = 32. The text column starts at x = 15 + 56 + 12 =
    // 83 and is 375 − 83 − 15 = 277 wide.
    const double avatarY = (height - kAvatarSide) / 2;
    const double textX = kMargin + kAvatarSide + 12;
    const double textWidth = width - textX - kMargin;
    signedInAvatar_->setFrame({kMargin, avatarY, kAvatarSide, kAvatarSide});
    mobileLbl_->setFrame({textX, avatarY + 2, textWidth, 26});
    // The card's name follows the customer's name, each kept to its share of the line.
    const double nameWidth = std::min(userNameLbl_->sizeThatFits({}).width, textWidth * 0.5);
    userNameLbl_->setFrame({textX, avatarY + 34, nameWidth, 20});
    const double cardX = textX + nameWidth + (nameWidth > 0 ? 10 : 0);
    // The 16 points pad the rounded border. The card never extends past the text column's right
    // edge.
    const double cardWidth = std::min(cardNameLbl_->sizeThatFits({}).width + 16, textX + textWidth - cardX);
    cardNameLbl_->setFrame({cardX, avatarY + 35, cardWidth, 18});
    // Re-evaluated on each layout, so the card's border frame hides while it has no text.
    cardNameLbl_->setHidden(cardNameLbl_->text().empty());

    signedOutAvatar_->setFrame({kMargin, avatarY, kAvatarSide, kAvatarSide});
    // In the 375-wide example, loginX = 375 − 15 − 72 = 288, which leaves the signed-out texts 288
    // − 83 − 8 = 197 points.
    const double loginX = width - kMargin - kLoginWidth;
    signedOutTitle_->setFrame({textX, avatarY + 2, loginX - textX - 8, 26});
    signedOutHint_->setFrame({textX, avatarY + 34, loginX - textX - 8, 20});
    loginButton_->setFrame({loginX, (height - kLoginHeight) / 2, kLoginWidth, kLoginHeight});
    // Left of the sign-in button, where a refresh turns it.
    activityV_->setFrame({loginX - 28, (height - 20) / 2, 20, 20});
}

void AccountHeaderView::layoutAmountStrip(double width, double top, double height) {
    strip_->setFrame({0, top, width, height});
    // For a 375-wide header, each amount column is 135 wide. The top-up column gets 375 − 270 =
    // 105, and the button sits at x = 270 + (105 − 64) / 2 = 20.5 + 270 = 290.5.
    const double column = width * kAmountColumnShare;
    // With an 80-point strip, the caption sits at y = 20 and the amount below it at y = 38.
    const double captionY = height / 2 - 20;
    for (const auto& [box, caption, amount, x] :
         {std::tuple{bus1_, balanceCaption_, yueBBBLbl_, 0.0}, std::tuple{bus2_, consumptionCaption_, xiaofeiBBBLbl_, column}}) {
        box->setFrame({x, 0, column, height});
        caption->setFrame({0, captionY, column, 16});
        amount->setFrame({0, captionY + 18, column, 22});
    }
    const double chargeColumn = width - 2 * column;
    chargeButton_->setFrame({2 * column + (chargeColumn - kChargeWidth) / 2, (height - kChargeHeight) / 2, kChargeWidth,
                             kChargeHeight});

    // One device pixel wide; the first sits on the balance column's right edge, half a pixel out.
    const double pixel = 1 / ui::Screen::mainScreen().scale();
    const ui::Rect bus = bus1_->frame();
    line1_->setFrame({bus.maxX() + pixel / 2 - pixel, kLineInset, pixel, height - 2 * kLineInset});
    line2_->setFrame({bus2_->frame().maxX(), kLineInset, pixel, height - 2 * kLineInset});
}

void AccountHeaderView::clearBalanceForRefresh() {
    // A refresh started while another is on its way finds the label already emptied.
    if (!yueBBBLbl_->text().empty()) balanceBeforeRefresh_ = yueBBBLbl_->text();
    yueBBBLbl_->setText("");
}

void AccountHeaderView::showRefreshedBalance(const std::optional<std::string>& text) {
    // Only an absent value restores the earlier figure. An engaged empty string is shown as it is.
    yueBBBLbl_->setText(text.value_or(balanceBeforeRefresh_));
}
