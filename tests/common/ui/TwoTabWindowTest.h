/*
 * Gives gtest fixtures a 320×568 key window whose root is a tab bar controller with two tabs,
 * first and second. Each tab is a navigation controller rooted at a plain view controller.
 * makeWindow is virtual and called from SetUp, so subclasses add to it, and calling it again
 * replaces all four members with new objects.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace testsupport {

// Two tabs, each a navigation stack, in a key window, made again by makeWindow.
class TwoTabWindowTest : public ::testing::Test {
protected:
    void SetUp() override { makeWindow(); }

    virtual void makeWindow() {
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 568});
        tabs = std::make_shared<ui::TabBarController>();
        first = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        second = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        // Order sets the indices: first is tab 0 and second is tab 1, as userSelectedIndex uses
        // them.
        tabs->setViewControllers({first, second});
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<ui::NavigationController> first;
    std::shared_ptr<ui::NavigationController> second;
};

}  // namespace testsupport
