/*
 * Lays out one services row: an icon at the left, the name above the description, and a caller-ID
 * state label at the right that only the row named kCallerIdName shows. refreshUI fills the views
 * from the row's texts, and layoutSubviews places them, narrowing the text while the state label
 * shows.
 */
#include "services/business/ServieCell.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "common/util/GColor.h"
#include "platform/ui/Image.h"

namespace {

constexpr double kMargin = 15;
constexpr double kImageSide = 32;
// 59 points: the margin, the icon and a 12-point gap.
constexpr double kTextLeft = kMargin + kImageSide + 12;
constexpr double kStateWidth = 60;

// Missing or non-text members become empty, so the labels go blank instead of keeping a reused
// cell's old text.
std::string textOf(const core::Value& item, const char* key) { return core::stringMember(item, key).value_or(std::string()); }

}  // namespace

ServieCell::ServieCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier),
      imageV_(std::make_shared<ui::ImageView>()),
      nameLbl_(std::make_shared<ui::Label>()),
      descLbl_(std::make_shared<ui::Label>()),
      kaitongLbl_(std::make_shared<ui::Label>()) {
    accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
    imageV_->contentMode = ui::ContentMode::ScaleAspectFit;
    nameLbl_->setFont(ui::Font::systemFontOfSize(16));
    nameLbl_->setTextColor(ui::Color::rgb255(51, 51, 51));
    descLbl_->setFont(ui::Font::systemFontOfSize(12));
    descLbl_->setTextColor(ui::Color::rgb255(153, 153, 153));
    kaitongLbl_->setFont(ui::Font::systemFontOfSize(13));
    kaitongLbl_->textAlignment = ui::TextAlignment::Right;
    // Alpha also serves as the state label's visibility flag, which layoutSubviews reads back.
    kaitongLbl_->setAlpha(0);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{imageV_, nameLbl_, descLbl_, kaitongLbl_}) {
        contentView()->addSubview(view);
    }
}

void ServieCell::refreshUI(const core::Value& item, bool isKaiTong) {
    imageV_->setImage(ui::Image::imageNamed(textOf(item, "IMAGE")));
    const std::string name = textOf(item, "NAME");
    nameLbl_->setText(name);
    descLbl_->setText(textOf(item, "DESC"));
    if (name == kCallerIdName) {
        kaitongLbl_->setAlpha(1);
        kaitongLbl_->setText(isKaiTong ? "已开通" : "未开通");
        kaitongLbl_->setTextColor(isKaiTong ? GColor::colorWithHexString("2AC474") : ui::Color::lightGrayColor());
    } else {
        kaitongLbl_->setAlpha(0);
    }
    setNeedsLayout();
}

void ServieCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    const double width = content.width();
    const double height = content.height();
    imageV_->setFrame({kMargin, (height - kImageSide) / 2, kImageSide, kImageSide});
    const double stateWidth = kaitongLbl_->alpha() > 0 ? kStateWidth : 0;
    // Example: a 320 × 60 content view with the state shown gives a text width of 320 − 59 − 60 −
    // 8 = 193, the name at y 9, the description at y 33 and the state label at x 256; with it
    // hidden, the text gets 253. The max stops narrow cells from getting negative widths.
    const double textWidth = std::max(0.0, width - kTextLeft - stateWidth - 8);
    nameLbl_->setFrame({kTextLeft, height / 2 - 21, textWidth, 20});
    descLbl_->setFrame({kTextLeft, height / 2 + 3, textWidth, 16});
    kaitongLbl_->setFrame({width - kStateWidth - 4, (height - 20) / 2, kStateWidth, 20});
}
