/*
 * Builds the saved-passport row in code behind a registered nib name, so loadFromNib can make it
 * like an interface file; the builder fills the passportLabel and LineImageView outlets that
 * callers write to.
 */
#include "sdk/account/passPortTableViewCell.h"

#include "platform/ui/Nib.h"
#include "sdk/core/QuollUtil.h"

namespace {

std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>&) {
    auto cell = std::make_shared<passPortTableViewCell>(ui::Rect{0, 0, 280, passPortTableViewCell::kRowHeight});
    auto label = std::make_shared<ui::Label>(ui::Rect{12, 0, 256, passPortTableViewCell::kRowHeight - 1});
    label->setFont(ui::Font::systemFontOfSize(15));
    label->setTextColor(ui::Color::rgb255(51, 51, 51));
    label->autoresizingMask = ui::AutoresizingFlexibleWidth;
    cell->contentView()->addSubview(label);
    auto line = std::make_shared<ui::ImageView>(QuollUtil::imagesNamedFromCustomBundle("passPortTableViewCellLine.png"));
    // The divider takes the row's last point, which the label leaves free by ending one point
    // short.
    line->setFrame({0, passPortTableViewCell::kRowHeight - 1, 280, 1});
    line->setBackgroundColor(ui::Color::rgb255(221, 221, 221));
    line->autoresizingMask = ui::AutoresizingFlexibleWidth;
    cell->contentView()->addSubview(line);
    cell->passportLabel = label;
    cell->LineImageView = line;
    return {cell};
}

}  // namespace

passPortTableViewCell::passPortTableViewCell(ui::Rect frame)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    setFrame(frame);
}

std::shared_ptr<passPortTableViewCell> passPortTableViewCell::loadFromNib() {
    // The builder is registered only on the first call; later calls reuse it.
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
    const auto views = ui::Nib::instantiate(kNibName);
    // Null when the nib yields no views or its first view is not this cell type.
    return views.empty() ? nullptr : std::dynamic_pointer_cast<passPortTableViewCell>(views.front());
}
