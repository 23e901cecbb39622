// Linked with the scene library only: the registry finds the home page without its header.
#include <gtest/gtest.h>

#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"

TEST(HomeSceneTest, TheStoryboardRegistryMakesTheHomePage) {
    const auto board = ui::Storyboard::storyboardWithName("Main");
    ASSERT_NE(board, nullptr);
    const auto home = board->instantiateViewControllerWithIdentifier("MainPageViewController");
    ASSERT_NE(home, nullptr);
    EXPECT_STREQ(typeid(*home).name(), "22MainPageViewController");
}
