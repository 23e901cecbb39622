/*
 * Builds a channel row in code. loadFromNib registers a builder under the nib name that returns
 * one default-constructed PayWayCell, then instantiates it. The constructor lays out four subviews
 * against the main screen's width, and the table's data source fills the image and labels for each
 * row.
 */
#include "sdk/paycentre/PayWayCell.h"

#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "sdk/core/QuollUtil.h"

std::shared_ptr<PayWayCell> PayWayCell::loadFromNib() {
    // Registers the builder only when the name is still free, so later loads reuse it.
    if (!ui::Nib::exists(kNibName)) {
        ui::Nib::registerNib(kNibName, [](const std::shared_ptr<ui::ViewController>&) {
            return std::vector<std::shared_ptr<ui::View>>{std::make_shared<PayWayCell>()};
        });
    }
    const auto objects = ui::Nib::instantiate(kNibName);
    // Null when the nib yields nothing or its first object is not a PayWayCell.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<PayWayCell>(objects.front());
}

PayWayCell::PayWayCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double width = ui::Screen::mainScreen().bounds().width();
    setFrame({0, 0, width, kRowHeight});
    payWayImage = std::make_shared<ui::ImageView>(ui::Rect{15, 15, 40, 40});
    // Widths follow the screen; e.g. at width 375 the labels are 265 wide and the arrow sits at x
    // 345.
    payWayName = std::make_shared<ui::Label>(ui::Rect{70, 12, width - 110, 24});
    payWayName->setFont(ui::Font::systemFontOfSize(17));
    payWayName->setTextColor(ui::Color::rgb255(40, 40, 40));
    payWayDesc = std::make_shared<ui::Label>(ui::Rect{70, 38, width - 110, 20});
    payWayDesc->setFont(ui::Font::systemFontOfSize(13));
    payWayDesc->setTextColor(ui::Color::rgb255(130, 130, 130));
    tableViewCellArrowsImage = std::make_shared<ui::ImageView>(ui::Rect{width - 30, 27, 10, 16});
    tableViewCellArrowsImage->setImage(QuollUtil::imagesNamedFromCustomBundle("arrow.png"));
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{payWayImage, payWayName, payWayDesc,
                                                                             tableViewCellArrowsImage}) {
        contentView()->addSubview(view);
    }
}
