#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

namespace ui {

// The bar of a tab bar controller, 49 points high: one button per item, the selected one in the
// tint colour. A tap on a button asks the controller to select that tab.
class TabBar : public View {
public:
    static constexpr double height = 49;

    TabBar();

    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    std::optional<Color> barTintColor;
    std::optional<Color> unselectedItemTintColor;
    std::shared_ptr<Image> backgroundImage;

    // The button showing the item at the index, or nothing.
    std::shared_ptr<Button> buttonAtIndex(int index) const;
    std::function<void(int index)> onSelect;

    void layoutSubviews() override;
    void drawRect(DrawingContext& context, Rect rect) override;

private:
    void rebuild();
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<Button>> buttons_;
    int selected_ = -1;
};

}  // namespace ui
