#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Font.h"

namespace ui {
class Label;
class View;
}  // namespace ui

// Frame arithmetic for the SDK's screens: place a view beside, above or below another, stretch it
// between margins, centre it, read or set one frame component. Each operation changes only the
// components it names. Coordinates marked trunc are cut toward zero. A missing view is left alone;
// a missing reference view counts as one with a zero frame.
class AutoLayoutUtil {
public:
    AutoLayoutUtil() = delete;
    using ViewPtr = std::shared_ptr<ui::View>;

    // A label sized to the text wrapped within `width` (and 2000 points of height).
    static std::shared_ptr<ui::Label> createAutoSizeLabel(const std::string& text, std::int32_t width,
                                                          const std::optional<ui::Font>& font);

    // x = trunc(target.x) - value - trunc(view.width): to the left of target.
    static void marginLeftView(const ViewPtr& view, const ViewPtr& target, std::int32_t value);
    // x = trunc(target.x) + value + trunc(target.width).
    static void marginRightView(const ViewPtr& view, const ViewPtr& target, std::int32_t value);
    // y = trunc(target.y) - (trunc(view.height) + value).
    static void marginTopView(const ViewPtr& view, const ViewPtr& target, std::int32_t value);
    // y = trunc(target.y) + value + trunc(target.height).
    static void marginBootomView(const ViewPtr& view, const ViewPtr& target, std::int32_t value);

    static void autoLayoutTopView(const ViewPtr& view, std::int32_t value, const ViewPtr& other);
    // y = H - value - height; H is other's bounds height, else the superview's frame height.
    static void autoLayoutBottomView(const ViewPtr& view, std::int32_t value, const ViewPtr& other);
    static void autoLayoutLeftView(const ViewPtr& view, std::int32_t value, const ViewPtr& other);
    // x = trunc(W) - width - value; W is other's bounds width, else the superview's bounds width.
    static void autoLayoutRightView(const ViewPtr& view, std::int32_t value, const ViewPtr& other);
    static void autoLayoutSizeWithTopAndBottom(const ViewPtr& view, std::int32_t top, std::int32_t bottom, const ViewPtr& other);
    static void autoLayoutSizeWithLeftAndRight(const ViewPtr& view, std::int32_t left, std::int32_t right, const ViewPtr& other);
    static void autoLayoutSizeWithTBLR(const ViewPtr& view, std::int32_t top, std::int32_t bottom, std::int32_t left,
                                       std::int32_t right, const ViewPtr& other);

    // Centred in target's own coordinates, trunc.
    static void centerViewTo(const ViewPtr& view, const ViewPtr& target);
    static void horizonCenterViewTo(const ViewPtr& view, const ViewPtr& target);
    static void verticalCenterViewTo(const ViewPtr& view, const ViewPtr& target);

    static float getUIview_X(const ViewPtr& view);
    static float getUIview_Y(const ViewPtr& view);
    static float getUIview_W(const ViewPtr& view);
    static float getUIview_H(const ViewPtr& view);
    static void setUIview_X(const ViewPtr& view, std::int32_t value);
    static void setUIview_Y(const ViewPtr& view, std::int32_t value);
    static void setUIview_W(const ViewPtr& view, std::int32_t value);
    static void setUIview_H(const ViewPtr& view, std::int32_t value);
};
