/*
 * Registers a code-built help page as the interface resource the controller is created with, so
 * loading the controller's view runs buildPage: a white full-screen root holding a bold heading
 * and a multi-line list of steps. viewDidLoad then sets the page title.
 */
#include "common/ui/NoNetworkViewController.h"

#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* pageNib = "NoNetworkViewController";

// The app's own help text.
std::vector<std::shared_ptr<ui::View>> buildPage(const std::shared_ptr<ui::ViewController>&) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    auto root = std::make_shared<ui::View>(screen);
    root->setBackgroundColor(ui::Color::whiteColor());
    root->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;

    auto heading = std::make_shared<ui::Label>(ui::Rect{20, 84, screen.width() - 40, 24});
    heading->setText("未能连接到互联网");
    heading->setFont(ui::Font::boldSystemFontOfSize(17));
    heading->autoresizingMask = ui::AutoresizingFlexibleWidth;
    root->addSubview(heading);

    // Starts with zero height; the true height is set further down.
    auto steps = std::make_shared<ui::Label>(ui::Rect{20, 120, screen.width() - 40, 0});
    steps->setText(
        "请检查以下设置：\n"
        "1. 打开手机的“设置”，确认已开启无线局域网或移动数据；\n"
        "2. 已连接无线局域网时，请确认该网络可以访问互联网；\n"
        "3. 仍无法连接时，请稍后再试。");
    steps->setFont(ui::Font::systemFontOfSize(14));
    steps->setTextColor(ui::Color::rgb255(102, 102, 102));
    steps->setNumberOfLines(0);
    steps->lineBreakMode = ui::LineBreakMode::WordWrap;
    // Measured only after text, font, unlimited lines and word wrap are set, so the height fits
    // the wrapped text at the screen width minus 40.
    steps->setFrame({20, 120, screen.width() - 40, steps->sizeThatFits({screen.width() - 40, 0}).height});
    steps->autoresizingMask = ui::AutoresizingFlexibleWidth;
    root->addSubview(steps);
    return {root};
}

}  // namespace

NoNetworkViewController::NoNetworkViewController() : ui::ViewController(pageNib) {
    // Registered once, on the first construction; later controllers reuse the same builder.
    if (!ui::Nib::exists(pageNib)) ui::Nib::registerNib(pageNib, buildPage);
}

void NoNetworkViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("网络异常");
}
