/*
 * Implements the frame helpers. Each one first reads the reference view's frame or bounds, then
 * rewrites the moved view's frame through reframe, which reads, changes and writes back the whole
 * frame in one step. Because the reference values are captured before reframe runs, passing one
 * view as both view and target uses its old frame. The getters narrow to float, and the setters
 * take whole numbers only.
 */
#include "sdk/core/AutoLayoutUtil.h"

#include <cmath>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace {

using ViewPtr = AutoLayoutUtil::ViewPtr;

// A null view reads as an all-zero rectangle, which is how missing reference views count as
// zero-sized at the origin.
ui::Rect frameOf(const ViewPtr& view) { return view ? view->frame() : ui::Rect{}; }
ui::Rect boundsOf(const ViewPtr& view) { return view ? view->bounds() : ui::Rect{}; }

// Changes the view's frame through `change`; nothing for no view.
template <typename Change>
void reframe(const ViewPtr& view, Change change) {
    if (!view) return;
    ui::Rect frame = view->frame();
    change(frame);
    view->setFrame(frame);
}

}  // namespace

std::shared_ptr<ui::Label> AutoLayoutUtil::createAutoSizeLabel(const std::string& text, std::int32_t width,
                                                              const std::optional<ui::Font>& font) {
    auto label = std::make_shared<ui::Label>();
    // The font is set before measuring, because the size below comes from label->font(), which is
    // the label's default font when none is given.
    if (font) label->setFont(*font);
    label->setText(text);
    label->setBackgroundColor(ui::Color::clearColor());
    // Zero lines lets the label wrap onto as many lines as the measured height holds; the frame
    // stays at the origin for the caller to place.
    label->setNumberOfLines(0);
    const ui::Size size = label->font().boundingSizeOfText(text, {double(width), 2000});
    label->setFrame({0, 0, size.width, size.height});
    return label;
}

void AutoLayoutUtil::marginLeftView(const ViewPtr& view, const ViewPtr& target, std::int32_t value) {
    const ui::Rect t = frameOf(target);
    // Example: target at x 100.7, view 40.9 wide, value 8 gives 100 - 8 - 40 = 52.
    reframe(view, [&](ui::Rect& f) { f.origin.x = std::trunc(t.x()) - value - std::trunc(f.width()); });
}

void AutoLayoutUtil::marginRightView(const ViewPtr& view, const ViewPtr& target, std::int32_t value) {
    const ui::Rect t = frameOf(target);
    reframe(view, [&](ui::Rect& f) { f.origin.x = std::trunc(t.x()) + value + std::trunc(t.width()); });
}

void AutoLayoutUtil::marginTopView(const ViewPtr& view, const ViewPtr& target, std::int32_t value) {
    const ui::Rect t = frameOf(target);
    // Example: target at y 200, view 30 high, value 10 gives 200 - 40 = 160, leaving the view's
    // bottom 10 above the target.
    reframe(view, [&](ui::Rect& f) { f.origin.y = std::trunc(t.y()) - (std::trunc(f.height()) + value); });
}

void AutoLayoutUtil::marginBootomView(const ViewPtr& view, const ViewPtr& target, std::int32_t value) {
    const ui::Rect t = frameOf(target);
    reframe(view, [&](ui::Rect& f) { f.origin.y = std::trunc(t.y()) + value + std::trunc(t.height()); });
}

// The third argument is not read; y is set to value directly, in the superview's coordinates.
void AutoLayoutUtil::autoLayoutTopView(const ViewPtr& view, std::int32_t value, const ViewPtr&) {
    reframe(view, [&](ui::Rect& f) { f.origin.y = value; });
}

void AutoLayoutUtil::autoLayoutBottomView(const ViewPtr& view, std::int32_t value, const ViewPtr& other) {
    if (!view) return;
    // With no other view and no superview, H is 0, so y becomes -value - height.
    const double height = other ? other->bounds().height() : frameOf(view->superview()).height();
    reframe(view, [&](ui::Rect& f) { f.origin.y = height - value - f.height(); });
}

void AutoLayoutUtil::autoLayoutLeftView(const ViewPtr& view, std::int32_t value, const ViewPtr&) {
    reframe(view, [&](ui::Rect& f) { f.origin.x = value; });
}

void AutoLayoutUtil::autoLayoutRightView(const ViewPtr& view, std::int32_t value, const ViewPtr& other) {
    if (!view) return;
    const double width = other ? other->bounds().width() : boundsOf(view->superview()).width();
    // Only W is truncated: W 320.5, width 100 and value 10 give 320 - 100 - 10 = 210.
    reframe(view, [&](ui::Rect& f) { f.origin.x = std::trunc(width) - f.width() - value; });
}

void AutoLayoutUtil::autoLayoutSizeWithTopAndBottom(const ViewPtr& view, std::int32_t top, std::int32_t bottom,
                                                    const ViewPtr& other) {
    const double height = boundsOf(other).height();
    reframe(view, [&](ui::Rect& f) {
        f.origin.y = top;
        // Example: other 480 high, top 44 and bottom 0 give y 44 and height 436.
        f.size.height = height - top - bottom;
    });
}

void AutoLayoutUtil::autoLayoutSizeWithLeftAndRight(const ViewPtr& view, std::int32_t left, std::int32_t right,
                                                    const ViewPtr& other) {
    const double width = boundsOf(other).width();
    reframe(view, [&](ui::Rect& f) {
        f.origin.x = left;
        f.size.width = width - left - right;
    });
}

void AutoLayoutUtil::autoLayoutSizeWithTBLR(const ViewPtr& view, std::int32_t top, std::int32_t bottom,
                                            std::int32_t left, std::int32_t right, const ViewPtr& other) {
    const ui::Rect b = boundsOf(other);
    // The whole frame is replaced, so the view's old origin and size are discarded; the four
    // margins are offsets inside other's bounds.
    reframe(view, [&](ui::Rect& f) { f = {double(left), double(top), b.width() - left - right, b.height() - top - bottom}; });
}

void AutoLayoutUtil::centerViewTo(const ViewPtr& view, const ViewPtr& target) {
    // The two passes change different components, so their order does not matter.
    horizonCenterViewTo(view, target);
    verticalCenterViewTo(view, target);
}

void AutoLayoutUtil::horizonCenterViewTo(const ViewPtr& view, const ViewPtr& target) {
    const double width = frameOf(target).width();
    // Example: target 320 wide and view 101 wide give trunc(109.5) = 109.
    reframe(view, [&](ui::Rect& f) { f.origin.x = std::trunc((width - f.width()) / 2); });
}

void AutoLayoutUtil::verticalCenterViewTo(const ViewPtr& view, const ViewPtr& target) {
    const double height = frameOf(target).height();
    reframe(view, [&](ui::Rect& f) { f.origin.y = std::trunc((height - f.height()) / 2); });
}

// A null view reads 0 from every getter.
float AutoLayoutUtil::getUIview_X(const ViewPtr& view) { return static_cast<float>(frameOf(view).x()); }
float AutoLayoutUtil::getUIview_Y(const ViewPtr& view) { return static_cast<float>(frameOf(view).y()); }
float AutoLayoutUtil::getUIview_W(const ViewPtr& view) { return static_cast<float>(frameOf(view).width()); }
float AutoLayoutUtil::getUIview_H(const ViewPtr& view) { return static_cast<float>(frameOf(view).height()); }

void AutoLayoutUtil::setUIview_X(const ViewPtr& view, std::int32_t value) { reframe(view, [&](ui::Rect& f) { f.origin.x = value; }); }
void AutoLayoutUtil::setUIview_Y(const ViewPtr& view, std::int32_t value) { reframe(view, [&](ui::Rect& f) { f.origin.y = value; }); }
void AutoLayoutUtil::setUIview_W(const ViewPtr& view, std::int32_t value) { reframe(view, [&](ui::Rect& f) { f.size.width = value; }); }
void AutoLayoutUtil::setUIview_H(const ViewPtr& view, std::int32_t value) { reframe(view, [&](ui::Rect& f) { f.size.height = value; }); }
