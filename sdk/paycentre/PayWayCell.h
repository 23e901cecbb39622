#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of the pay centre's channel list, from the interface file "iPhonePayWayCell": icon, name,
// description and a disclosure arrow.
class PayWayCell : public ui::TableViewCell {
public:
    static constexpr const char* kNibName = "iPhonePayWayCell";
    static constexpr const char* kReuseIdentifier = "payWayCell";
    static constexpr double kRowHeight = 70;

    // The first object of the interface file.
    static std::shared_ptr<PayWayCell> loadFromNib();

    PayWayCell();

    std::shared_ptr<ui::ImageView> payWayImage;
    std::shared_ptr<ui::Label> payWayName;
    std::shared_ptr<ui::Label> payWayDesc;
    std::shared_ptr<ui::ImageView> tableViewCellArrowsImage;
};
