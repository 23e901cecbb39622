/*
 * Lays a settings cell out in a sized window and checks its switch tint and hidden waiting
 * indicator. Then, with the switch hidden, it checks that a tap on the cell's button reaches
 * changeBtnHanble only once a handler is set.
 */
#include "services/settings/SettingTableViewCell.h"

#include <gtest/gtest.h>

#include "platform/ui/Touches.h"
#include "tests/services/settings/SettingsProgramTest.h"

namespace {

// Making the cell reads the app's bundle, which the program's tests share.
using SettingTableViewCellTest = testsupport::SettingsProgramTest;

TEST_F(SettingTableViewCellTest, ButtonRunsTheHandlerWhenThereIsOne) {
    window->setFrame({0, 0, 375, 667});
    auto cell = std::make_shared<SettingTableViewCell>();
    cell->setFrame({0, 100, 375, 44});
    window->addSubview(cell);
    window->layoutIfNeeded();
    EXPECT_EQ(cell->settingSwitch->onTintColor, (ui::Color{1, 0, 0, 1}));
    EXPECT_TRUE(cell->waitingIndicatorView->isHidden());

    // Without a handler a tap does nothing.
    cell->settingSwitch->setHidden(true);
    window->layoutIfNeeded();
    // The tap is still delivered when no handler is set; nothing records it.
    EXPECT_TRUE(ui::Touches::tap(cell->settingButton));

    std::vector<ui::Button*> tapped;
    cell->changeBtnHanble = [&](ui::Button& sender) { tapped.push_back(&sender); };
    EXPECT_TRUE(ui::Touches::tap(cell->settingButton));
    // The handler is given the cell's own button, exactly once.
    EXPECT_EQ(tapped, std::vector<ui::Button*>{cell->settingButton.get()});
}

}  // namespace
