#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// One saved passport in the sign-in screen's drop-down, from the interface file
// "passPortTableViewCell": the passport and a separator line under it.
class passPortTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kNibName = "passPortTableViewCell";
    static constexpr const char* kReuseIdentifier = "Cell";
    static constexpr double kRowHeight = 34;

    explicit passPortTableViewCell(ui::Rect frame);
    // A new cell from its interface file.
    static std::shared_ptr<passPortTableViewCell> loadFromNib();

    std::shared_ptr<ui::Label> passportLabel;
    std::shared_ptr<ui::ImageView> LineImageView;
};
