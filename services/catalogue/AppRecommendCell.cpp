/*
 * Builds and lays out one recommendation row: an icon, a name over a two-line description, and a
 * bordered download button. The constructor styles the four subviews and wires the button to
 * download(). refreshUI fills the subviews from one app object and keeps that app's link.
 * layoutSubviews centres the icon and button on the row's height and gives the text column
 * whatever width is left between them.
 */
#include "services/catalogue/AppRecommendCell.h"

#include "common/net/UIImageViewCategory.h"
#include "platform/net/Url.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

namespace {

// Sizes in points used only by layoutSubviews.
constexpr double kMargin = 15;
constexpr double kIconSide = 48;
constexpr double kGap = 10;
constexpr double kButtonWidth = 60;
constexpr double kButtonHeight = 28;

}  // namespace

AppRecommendCell::AppRecommendCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier),
      appICON_(std::make_shared<ui::ImageView>()),
      appName_(std::make_shared<ui::Label>()),
      appDesc_(std::make_shared<ui::Label>()),
      appDownBtn_(std::make_shared<ui::Button>()) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    appICON_->layer().cornerRadius = 10;
    appICON_->setClipsToBounds(true);
    appName_->setFont(ui::Font::systemFontOfSize(16));
    appName_->setTextColor(ui::Color::rgb255(51, 51, 51));
    appDesc_->setFont(ui::Font::systemFontOfSize(13));
    appDesc_->setTextColor(ui::Color::rgb255(153, 153, 153));
    appDesc_->setNumberOfLines(2);
    appDownBtn_->setTitle("下载", ui::ControlStateNormal);
    appDownBtn_->setTitleColor(ui::Color::rgb255(226, 25, 50), ui::ControlStateNormal);
    appDownBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    appDownBtn_->layer().cornerRadius = 4;
    appDownBtn_->layer().borderWidth = 1;
    appDownBtn_->layer().borderColor = ui::Color::rgb255(226, 25, 50);
    // The cell owns the button, so the action never outlives it.
    appDownBtn_->addTarget([this](ui::Control&) { download(); }, ui::ControlEventTouchUpInside);
    contentView()->addSubview(appICON_);
    contentView()->addSubview(appName_);
    contentView()->addSubview(appDesc_);
    contentView()->addSubview(appDownBtn_);
}

void AppRecommendCell::refreshUI(const core::Value& app) {
    const auto picture = core::stringMember(app, "cpictureUrl");
    const auto placeholder = ui::Image::imageNamed(kPlaceholderImage);
    // A picture text that does not parse as a URL shows the placeholder and starts no load.
    if (picture && net::Url::parse(*picture)) {
        UIImageViewCategory::setImageWithURL(appICON_, *picture, placeholder, {});
    } else {
        appICON_->setImage(placeholder);
    }
    appName_->setText(core::stringMember(app, "sname").value_or(""));
    appDesc_->setText(core::stringMember(app, "sdesc").value_or(""));
    // Replaced on every refresh, even with nothing, so a reused cell never keeps the previous
    // app's link.
    link_ = core::stringMember(app, "curl");
    setNeedsLayout();
}

void AppRecommendCell::download() {
    // An absent link and one that fails to parse both give no URL, and the next line returns
    // without opening anything.
    const auto url = link_ ? net::Url::parse(*link_) : std::nullopt;
    if (!url || (url->scheme() != "http" && url->scheme() != "https")) return;
    ui::Application::sharedApplication().openURL(url->text());
}

void AppRecommendCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    // With a 72-point content view the middle is 36, so the icon spans 12 to 60 and the button 22
    // to 50.
    const double middle = bounds.height() / 2;
    appICON_->setFrame({kMargin, middle - kIconSide / 2, kIconSide, kIconSide});
    // On a 320-point width the button starts at 320 - 15 - 60 = 245.
    const double buttonLeft = bounds.width() - kMargin - kButtonWidth;
    appDownBtn_->setFrame({buttonLeft, middle - kButtonHeight / 2, kButtonWidth, kButtonHeight});
    const double textLeft = kMargin + kIconSide + kGap;
    // textLeft is 15 + 48 + 10 = 73; at width 320 the text is 245 - 10 - 73 = 162 wide, and on a
    // view too narrow for both it is clamped to 0.
    const double textWidth = std::max(0.0, buttonLeft - kGap - textLeft);
    // The name runs from middle - 24 to middle - 4 and the description from middle - 2 to middle +
    // 30, so the two lines sit around the centre.
    appName_->setFrame({textLeft, middle - 24, textWidth, 20});
    appDesc_->setFrame({textLeft, middle - 2, textWidth, 32});
}
