/*
 * Declares the indicator styles and the ActivityIndicator view. The style sets the size and the
 * default colour, and `color` overrides that colour. Visibility follows the animating flag unless
 * hidesWhenStopped is turned off.
 */
#pragma once

#include <optional>

#include "platform/ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// A spinner; by default hidden while it is stopped.
class ActivityIndicator : public View {
public:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    // When empty, Gray draws in mid grey and the other styles draw in white.
    std::optional<Color> color;
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size) const override;
    void drawRect(DrawingContext& context, Rect rect) override;

private:
    ActivityIndicatorStyle style_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

}  // namespace ui
