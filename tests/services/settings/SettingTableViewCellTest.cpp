#include "services/settings/SettingTableViewCell.h"

#include <gtest/gtest.h>

#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"

namespace {

TEST(SettingTableViewCell, ButtonRunsTheHandlerWhenThereIsOne) {
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    window->makeKeyAndVisible();
    auto cell = std::make_shared<SettingTableViewCell>();
    cell->setFrame({0, 100, 375, 44});
    window->addSubview(cell);
    window->layoutIfNeeded();
    EXPECT_EQ(cell->settingSwitch->onTintColor, (ui::Color{1, 0, 0, 1}));
    EXPECT_TRUE(cell->waitingIndicatorView->isHidden());

    // Without a handler a tap does nothing.
    cell->settingSwitch->setHidden(true);
    window->layoutIfNeeded();
    EXPECT_TRUE(ui::Touches::tap(cell->settingButton));

    std::vector<ui::Button*> tapped;
    cell->changeBtnHanble = [&](ui::Button& sender) { tapped.push_back(&sender); };
    EXPECT_TRUE(ui::Touches::tap(cell->settingButton));
    EXPECT_EQ(tapped, std::vector<ui::Button*>{cell->settingButton.get()});
}

}  // namespace
