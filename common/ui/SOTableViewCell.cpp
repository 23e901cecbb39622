/*
 * A table cell base whose separator image view is made in the constructor but joins the cell
 * later, from layoutSubviews, didMoveToSuperview or showCellLine. It joins only once
 * weak_from_this shows that a shared pointer owns the cell. layoutSubviews places a visible
 * separator at the picture's x or at 15, and showCellLine shows or hides it.
 */
#include "common/ui/SOTableViewCell.h"

namespace {

constexpr const char* separatorImage = "CellSeparateLine";

}  // namespace

SOTableViewCell::SOTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    // Placed from the cell's frame at construction, 0.3 high; showing or laying out later replaces
    // this with a 0.5-high frame.
    cellLineImageView = std::make_shared<ui::ImageView>(separatorFrame(15, 0.3));
    cellLineImageView->setImage(ui::Image::imageNamed(separatorImage));
    cellLineImageView->setHidden(true);
}

ui::Rect SOTableViewCell::separatorFrame(double x, double height) const {
    return {x, frame().height() - 1, frame().width(), height};
}

void SOTableViewCell::attachSeparator() {
    // An expired weak_from_this means no shared pointer owns the cell yet, as inside the
    // constructor, so the add waits for a later call.
    if (!cellLineImageView || weak_from_this().expired()) return;
    // Added only when not already in this cell, so repeated layouts do not add it again.
    if (cellLineImageView->superview().get() != this) addSubview(cellLineImageView);
}

void SOTableViewCell::showCellLine(bool show) {
    if (!show) {
        if (cellLineImageView) cellLineImageView->setHidden(true);
        return;
    }
    if (!cellLineImageView) {
        // Made again if the member was cleared; its frame is set at the end of this method.
        cellLineImageView = std::make_shared<ui::ImageView>(ui::Image::imageNamed(separatorImage));
    }
    attachSeparator();
    cellLineImageView->setHidden(false);
    if (!weak_from_this().expired()) bringSubviewToFront(cellLineImageView);
    cellLineImageView->setFrame(separatorFrame(15, 0.5));
}

void SOTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    attachSeparator();
    if (!cellLineImageView || cellLineImageView->isHidden()) return;
    auto picture = imageView();
    // With a picture showing, the line starts at the picture's x: a picture at 16 gives a line
    // from 16, otherwise 15.
    const double x = picture && picture->image() ? static_cast<float>(picture->frame().x()) : 15.0;
    cellLineImageView->setFrame(separatorFrame(x, 0.5));
}

void SOTableViewCell::didMoveToSuperview() {
    ui::TableViewCell::didMoveToSuperview();
    attachSeparator();
}
