/*
 * Keeps an ordered list of segments, each with a title, an image and an enabled flag, plus a
 * selected index that follows insertions and removals. All segments share the width equally.
 * Drawing outlines the control, fills the selected segment, draws dividers between the others, and
 * centers each image or title. A tap selects the enabled segment under the touch and sends a
 * value-changed event.
 */
#include "platform/ui/SegmentedControl.h"

#include <algorithm>

namespace ui {

SegmentedControl::SegmentedControl(const std::vector<std::string>& titles) : Control(Rect{0, 0, 0, 29}) {
    for (const auto& t : titles) segments_.push_back({t, nullptr, true});
    // Each title adds 60 points of width at a height of 29, so three titles give a 180-point-wide
    // frame.
    setFrame({0, 0, 60.0 * static_cast<double>(titles.size()), 29});
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index, bool) {
    // Out-of-range indexes are pinned to the ends: a negative index prepends and one past the
    // count appends.
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, Segment{title, nullptr, true});
    // Keeps the same segment selected: with segment 2 selected, inserting at 1 moves the selection
    // to 3.
    if (selected_ >= index) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithImage(std::shared_ptr<Image> image, int index, bool) {
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, Segment{{}, std::move(image), true});
    if (selected_ >= index) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeSegmentAtIndex(int index, bool) {
    if (index < 0 || index >= numberOfSegments()) return;
    segments_.erase(segments_.begin() + index);
    // Removing the selected segment clears the selection; removing one before it shifts the index
    // down by one.
    if (selected_ == index) selected_ = noSegment;
    else if (selected_ > index) --selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = noSegment;
    setNeedsDisplay();
}

void SegmentedControl::setTitle(const std::string& title, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    segments_[static_cast<std::size_t>(segment)].title = title;
    setNeedsDisplay();
}

std::string SegmentedControl::titleForSegmentAtIndex(int segment) const {
    if (segment < 0 || segment >= numberOfSegments()) return {};
    return segments_[static_cast<std::size_t>(segment)].title;
}

void SegmentedControl::setImage(std::shared_ptr<Image> image, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    segments_[static_cast<std::size_t>(segment)].image = std::move(image);
    setNeedsDisplay();
}

void SegmentedControl::setEnabledForSegmentAtIndex(bool enabled, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    segments_[static_cast<std::size_t>(segment)].enabled = enabled;
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int segment) const {
    return segment >= 0 && segment < numberOfSegments() && segments_[static_cast<std::size_t>(segment)].enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // Any index out of range, negative ones included, clears the selection.
    selected_ = index >= 0 && index < numberOfSegments() ? index : noSegment;
    setNeedsDisplay();
}

Rect SegmentedControl::rectForSegment(int segment) const {
    if (segments_.empty()) return {};
    const double w = bounds().width() / static_cast<double>(segments_.size());
    // Example: on a 180-point control with three segments, segment 2 starts at x 120.
    return {w * segment, 0, w, bounds().height()};
}

void SegmentedControl::drawRect(DrawingContext& context, Rect) {
    const Color tint = tintColor();
    context.setStrokeColor(tint);
    context.setLineWidth(1);
    context.strokeRect(bounds().insetBy(0.5, 0.5));
    for (int i = 0; i < numberOfSegments(); ++i) {
        const Rect r = rectForSegment(i);
        const auto& seg = segments_[static_cast<std::size_t>(i)];
        const bool on = i == selected_;
        if (on) {
            context.setFillColor(tint);
            context.fillRect(r);
        } else if (i > 0) {
            context.setFillColor(tint);
            context.fillRect({r.x(), 0, 1, r.height()});
        }
        // An image takes the place of a title; a segment with neither draws only its fill or
        // divider.
        if (seg.image) {
            const Size s = seg.image->size();
            context.drawImage(seg.image, {r.midX() - s.width / 2, r.midY() - s.height / 2, s.width, s.height});
        } else if (!seg.title.empty()) {
            const double h = titleFont.lineHeight();
            Color color = on ? selectedTitleColor.value_or(Color::whiteColor()) : tint;
            // Titles of disabled segments, or of a disabled control, are drawn at 40 percent of
            // the color's alpha.
            if (!seg.enabled || !isEnabled()) color.alpha *= 0.4;
            context.drawText(seg.title, {r.x(), r.midY() - h / 2, r.width(), h}, titleFont, color, TextAlignment::Center);
        }
    }
}

void SegmentedControl::didTapInside(const Touch& touch) {
    if (segments_.empty()) return;
    const double w = bounds().width() / static_cast<double>(segments_.size());
    if (w <= 0) return;
    // The touch's x divided by the segment width gives the index, clamped so a touch on the right
    // edge maps to the last segment; x 130 on 60-point segments gives 2.
    const int index = std::clamp(static_cast<int>(touch.locationInView(this).x / w), 0, numberOfSegments() - 1);
    if (!segments_[static_cast<std::size_t>(index)].enabled) return;
    const bool changed = index != selected_;
    selected_ = momentary ? noSegment : index;
    setNeedsDisplay();
    // A momentary control never keeps a selection and sends the event on every tap; otherwise only
    // a change of selection sends it.
    if (changed || momentary) sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
