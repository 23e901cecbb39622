#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace ui {

// Look shared by every navigation bar unless a bar sets its own.
struct NavigationBarAppearance {
    std::optional<Color> tintColor;
    std::optional<Color> barTintColor;
    std::shared_ptr<Image> backgroundImage;
    std::optional<Color> titleColor;
    std::optional<Font> titleFont;
};

// The bar at the top of a navigation controller, 44 points high under the status bar. It shows
// the top item: a back button (titled by the item below it), the left items, the title (or title
// view) and the right items. Its background also covers the status bar above it.
class NavigationBar : public View {
public:
    static constexpr double height = 44;
    static NavigationBarAppearance& appearance();

    NavigationBar();

    // Items bottom to top, as the controllers of the stack hold them. The bar holds them weakly:
    // an item whose controller is gone leaves the bar, which may outlive its stack.
    void setItems(std::vector<std::weak_ptr<NavigationItem>> items);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    // This bar's own look; unset parts come from the appearance.
    std::optional<Color> barTintColor;
    std::shared_ptr<Image> backgroundImage;
    std::optional<Color> titleColor;
    std::optional<Font> titleFont;
    void setBarItemTintColor(std::optional<Color> color);
    bool translucent = true;

    Color effectiveBarTintColor() const;
    std::shared_ptr<Image> effectiveBackgroundImage() const;
    Color effectiveTintColor() const;

    std::shared_ptr<Button> backButton() const { return backButton_; }
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    // What the back button does (the navigation controller pops).
    std::function<void()> onBack;

    void layoutSubviews() override;
    void drawRect(DrawingContext& context, Rect rect) override;

private:
    // The items whose controllers are still alive, bottom to top.
    std::vector<std::shared_ptr<NavigationItem>> liveItems() const;

    std::vector<std::weak_ptr<NavigationItem>> items_;
    std::optional<Color> ownTint_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Label> titleLabel_;
};

}  // namespace ui
