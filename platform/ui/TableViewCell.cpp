/*
 * A table row's view: it builds its content view, labels and image view at construction but puts
 * them into its view tree only through attachParts, which every accessor and setter calls.
 * layoutSubviews places the background, content view, accessory, image and labels by the cell's
 * style, with 15-point margins. drawRect paints the selection fill, the separator its enclosing
 * table asks for, and a drawn accessory glyph. Touches highlight the cell, and when a touch ends
 * the tap goes to the nearest TableView ancestor.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

#include "platform/ui/TableView.h"

namespace ui {

// Only the Default style leaves detailTextLabel_ null; Subtitle gets a 12-point detail label and
// Value1 a gray one.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::whiteColor());
    contentView_ = std::make_shared<View>(Rect{0, 0, 320, 44});
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(style == TableViewCellStyle::Subtitle ? Font::systemFontOfSize(17) : Font::systemFontOfSize(17));
    if (style != TableViewCellStyle::Default) {
        detailTextLabel_ = std::make_shared<Label>();
        detailTextLabel_->setFont(Font::systemFontOfSize(style == TableViewCellStyle::Subtitle ? 12 : 17));
        detailTextLabel_->setTextColor(style == TableViewCellStyle::Value1 ? Color{0.56, 0.56, 0.58, 1} : Color::blackColor());
    }
    imageView_ = std::make_shared<ImageView>();
}

void TableViewCell::attachParts() {
    // Returns without attaching while no shared_ptr owns the cell, as in the constructor, so the
    // parts are attached on a later call from an accessor, a setter or layoutSubviews.
    if (weak_from_this().expired()) return;
    // Index 0 keeps the background under the content view and the accessory; the superview check
    // keeps repeated calls from adding it again.
    if (backgroundView_ && backgroundView_->superview().get() != this) insertSubview(backgroundView_, 0);
    if (contentView_->superview().get() != this) addSubview(contentView_);
    for (const std::shared_ptr<View>& part : {std::static_pointer_cast<View>(imageView_), std::static_pointer_cast<View>(textLabel_),
                                            std::static_pointer_cast<View>(detailTextLabel_)}) {
        // The null detail label of the Default style is skipped.
        if (part && part->superview() != contentView_) contentView_->addSubview(part);
    }
    if (accessoryView_ && accessoryView_->superview().get() != this) addSubview(accessoryView_);
}

std::shared_ptr<View> TableViewCell::contentView() {
    attachParts();
    return contentView_;
}

std::shared_ptr<Label> TableViewCell::textLabel() {
    attachParts();
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    attachParts();
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    attachParts();
    return imageView_;
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    // The old accessory is removed only while it is still this cell's subview, so a view that has
    // moved to another parent is left there.
    if (accessoryView_ && accessoryView_->superview().get() == this) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    attachParts();
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    attachParts();
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    // The label shows as highlighted only when the cell's selection style is not None.
    textLabel_->highlighted = selected && selectionStyle != TableViewCellSelectionStyle::None;
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

std::shared_ptr<TableView> TableViewCell::tableView() const {
    // Walks up every ancestor, not just the direct superview, and answers the nearest TableView,
    // or null when the cell is not in one.
    for (auto v = superview(); v; v = v->superview()) {
        if (auto table = std::dynamic_pointer_cast<TableView>(v)) return table;
    }
    return nullptr;
}

double TableViewCell::accessoryWidth() const {
    // Room kept at the right: a custom view's width plus a 15-point margin; otherwise 60 for the
    // detail disclosure button, 33 for any other drawn type and 0 for None.
    if (accessoryView_) return accessoryView_->frame().width() + 15;
    switch (accessoryType) {
        case TableViewCellAccessoryType::None: return 0;
        case TableViewCellAccessoryType::DetailDisclosureButton: return 60;
        default: return 33;
    }
}

// The height is the largest of 44, the lowest bottom of the visible content subviews, and the text
// height plus 11. For example, a 20-point label and a 15-point Subtitle detail give 46.
Size TableViewCell::sizeThatFits(Size size) const {
    double h = 0;
    for (const auto& sub : contentView_->subviews()) {
        if (!sub->isHidden()) h = std::max(h, sub->frame().maxY());
    }
    const double textHeight = textLabel_->sizeThatFits({0, 0}).height +
                              (style_ == TableViewCellStyle::Subtitle && detailTextLabel_ ? detailTextLabel_->sizeThatFits({0, 0}).height : 0);
    // A width of zero or less keeps the cell's current width.
    return {size.width > 0 ? size.width : frame().width(), std::max({44.0, h, textHeight + 11})};
}

void TableViewCell::layoutSubviews() {
    attachParts();
    const Rect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    const double accessory = accessoryWidth();
    // For example, a 320-wide cell with a Checkmark accessory gets a 287-wide content view.
    contentView_->setFrame({0, 0, b.width() - accessory, b.height()});
    if (accessoryView_) {
        const Size s = accessoryView_->frame().size;
        // The accessory view keeps its own size and is right-aligned 15 points from the edge and
        // centered vertically.
        accessoryView_->setFrame({b.width() - 15 - s.width, (b.height() - s.height) / 2, s.width, s.height});
    }
    const Rect c = contentView_->bounds();
    double x = 15;
    if (auto img = imageView_->image()) {
        const Size s = img->size();
        imageView_->setFrame({15, (c.height() - s.height) / 2, s.width, s.height});
        // Text starts past the image and two 15-point gaps, so a 30-wide image puts the text at x
        // = 60.
        x = 15 + s.width + 15;
    } else {
        imageView_->setFrame({});
    }
    const double right = c.width() - 15;
    const double width = std::max(0.0, right - x);
    const Size text = textLabel_->sizeThatFits({0, 0});
    switch (style_) {
        case TableViewCellStyle::Subtitle: {
            const Size detail = detailTextLabel_ ? detailTextLabel_->sizeThatFits({0, 0}) : Size{};
            // The title and detail are stacked as one block that is centered vertically.
            const double top = (c.height() - text.height - detail.height) / 2;
            textLabel_->setFrame({x, top, std::min(width, text.width), text.height});
            if (detailTextLabel_) detailTextLabel_->setFrame({x, top + text.height, std::min(width, detail.width), detail.height});
            break;
        }
        case TableViewCellStyle::Value1:
        case TableViewCellStyle::Value2: {
            const Size detail = detailTextLabel_->sizeThatFits({0, 0});
            textLabel_->setFrame({x, (c.height() - text.height) / 2, std::min(width, text.width), text.height});
            // The detail gets only the width left after the title and a 10-point gap, and it is
            // right-aligned. For example, with a width of 257 and a 200-wide title, the detail
            // gets at most 47.
            const double dw = std::min(detail.width, std::max(0.0, width - text.width - 10));
            detailTextLabel_->setFrame({right - dw, (c.height() - detail.height) / 2, dw, detail.height});
            break;
        }
        default:
            textLabel_->setFrame({x, 0, width, c.height()});
            break;
    }
}

void TableViewCell::drawRect(DrawingContext& context, Rect) {
    const Rect b = bounds();
    // The gray fill is drawn only when no selectedBackgroundView is set.
    if ((selected_ || highlighted_) && selectionStyle != TableViewCellSelectionStyle::None && !selectedBackgroundView) {
        context.setFillColor(Color{0.85, 0.85, 0.85, 1});
        context.fillRect(b);
    }
    if (auto table = tableView(); table && table->separatorStyle != TableViewCellSeparatorStyle::None) {
        // The inset comes from the cell's own separatorInset, while the color and whether a
        // separator is drawn at all come from the table. The line is half a point tall along the
        // bottom.
        const EdgeInsets inset = separatorInset;
        context.setFillColor(table->separatorColor);
        context.fillRect({inset.left, b.height() - 0.5, b.width() - inset.left - inset.right, 0.5});
    }
    // A custom accessory view takes the place of the drawn glyph.
    if (accessoryView_) return;
    // The glyph is centered 19 points from the right edge and at half the height.
    const double cx = b.width() - 15 - 4, cy = b.height() / 2;
    switch (accessoryType) {
        case TableViewCellAccessoryType::DisclosureIndicator:
        case TableViewCellAccessoryType::DetailDisclosureButton:
            context.setStrokeColor(Color{0.78, 0.78, 0.8, 1});
            context.setLineWidth(2);
            context.beginPath();
            context.moveTo({cx - 4, cy - 7});
            context.addLineTo({cx + 3, cy});
            context.addLineTo({cx - 4, cy + 7});
            context.strokePath();
            break;
        case TableViewCellAccessoryType::Checkmark:
            context.setStrokeColor(tintColor());
            context.setLineWidth(2);
            context.beginPath();
            context.moveTo({cx - 10, cy});
            context.addLineTo({cx - 5, cy + 5});
            context.addLineTo({cx + 4, cy - 6});
            context.strokePath();
            break;
        default:
            break;
    }
}

void TableViewCell::touchesBegan(const std::vector<Touch>&) {
    if (selectionStyle != TableViewCellSelectionStyle::None) setHighlighted(true);
}

void TableViewCell::touchesEnded(const std::vector<Touch>&) {
    setHighlighted(false);
    // Holds a strong reference so the cell outlives the table's handling of the tap, even if that
    // handling lets go of the table's own references to it.
    auto keep = shared_from_this();
    if (auto table = tableView()) table->userTappedCell(*this);
}

void TableViewCell::touchesCancelled(const std::vector<Touch>&) { setHighlighted(false); }

}  // namespace ui
