/*
 * Builds a message row from three labels laid out by hand: the title on the left and the date on
 * the right of the top line, with the wrapped text below. fittingHeight repeats layoutSubviews'
 * arithmetic for a given width, so the two must change together. It measures whatever configCell
 * last set.
 */
#include "services/messages/MessageCell.h"

#include <algorithm>

namespace {

constexpr double kMargin = 15;
constexpr double kTop = 12;
constexpr double kTitleHeight = 20;
constexpr double kGap = 6;
constexpr double kDateWidth = 130;

// A key that stringMember gives nothing for shows as an empty label.
std::string textOf(const core::Value& message, const char* key) {
    return core::stringMember(message, key).value_or(std::string());
}

}  // namespace

MessageCell::MessageCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier),
      titleLbl_(std::make_shared<ui::Label>()),
      contextLbl_(std::make_shared<ui::Label>()),
      dateLbl_(std::make_shared<ui::Label>()) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    titleLbl_->setFont(ui::Font::boldSystemFontOfSize(16));
    titleLbl_->setTextColor(ui::Color::rgb255(51, 51, 51));
    dateLbl_->setFont(ui::Font::systemFontOfSize(12));
    dateLbl_->setTextColor(ui::Color::rgb255(153, 153, 153));
    dateLbl_->textAlignment = ui::TextAlignment::Right;
    contextLbl_->setFont(ui::Font::systemFontOfSize(14));
    contextLbl_->setTextColor(ui::Color::rgb255(102, 102, 102));
    contextLbl_->setNumberOfLines(0);
    contextLbl_->lineBreakMode = ui::LineBreakMode::CharWrap;
    for (const auto& label : {titleLbl_, dateLbl_, contextLbl_}) contentView()->addSubview(label);
}

void MessageCell::configCell(const core::Value& message) {
    titleLbl_->setText(textOf(message, "title"));
    contextLbl_->setText(textOf(message, "message"));
    dateLbl_->setText(textOf(message, "date"));
    setNeedsLayout();
}

double MessageCell::fittingHeight(double width) const {
    // Clamped at 0 so that a width narrower than both margins never measures the text at a
    // negative width.
    const double textWidth = std::max(0.0, width - 2 * kMargin);
    // Empty text takes no height; otherwise a height of 0 leaves the label free to wrap. At width
    // 320 textWidth is 290, and a text 17 high gives 12 + 20 + 6 + 17 + 12 = 67.
    const double context = contextLbl_->text().empty() ? 0 : contextLbl_->sizeThatFits({textWidth, 0}).height;
    return kTop + kTitleHeight + kGap + context + kTop;
}

void MessageCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    const double textWidth = std::max(0.0, width - 2 * kMargin);
    dateLbl_->setFrame({width - kMargin - kDateWidth, kTop, kDateWidth, kTitleHeight});
    // The title leaves room for the date's 130 plus 8. At width 320 the date starts at 175, and
    // the title, 152 wide, ends at 167.
    titleLbl_->setFrame({kMargin, kTop, std::max(0.0, textWidth - kDateWidth - 8), kTitleHeight});
    const double context = contextLbl_->text().empty() ? 0 : contextLbl_->sizeThatFits({textWidth, 0}).height;
    contextLbl_->setFrame({kMargin, kTop + kTitleHeight + kGap, textWidth, context});
}
