/*
 * Registers, at most once per process, a hook that every view controller runs when its view loads,
 * giving the screen and the shared bars the shell's look.
 */
#include "shell/app/AppLook.h"

#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

void AppLook::install() {
    // The function-local static runs its initializer only on the first call, so repeated install
    // calls never add a second hook.
    static const bool installed = [] {
        ui::ViewController::addViewDidLoadHook([](ui::ViewController& controller) {
            controller.edgesForExtendedLayout = ui::RectEdgeNone;
            controller.navigationItem().setBackBarButtonItem(ui::BarButtonItem::withTitle("返回"));
            ui::NavigationBar::appearance().tintColor = ui::Color::whiteColor();
            ui::Application::sharedApplication().setStatusBarStyle(ui::StatusBarStyle::LightContent);
        });
        return true;
    }();
    (void)installed;
}
