#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

// The base cell of the settings lists: no selection look, and a thin separator picture
// ("CellSeparateLine") 1 point above the bottom edge, 15 points in or under the cell's picture.
class SOTableViewCell : public ui::TableViewCell {
public:
    explicit SOTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             std::string reuseIdentifier = {});

    // The separator, hidden until shown. It joins the cell once the cell is owned and laid out
    // (or shown), since a view cannot take subviews while it is being made.
    std::shared_ptr<ui::ImageView> cellLineImageView;

    // Shows the separator on top, 0.5 points high; or hides it.
    void showCellLine(bool show);

    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void attachSeparator();
    ui::Rect separatorFrame(double x, double height) const;
};
