/*
 * Builds the title bar as a plain value of three shared views. The caller adds view to its screen
 * and wires backButton itself, since make attaches no action.
 */
#include "sdk/paycentre/PayTitleBar.h"

PayTitleBar PayTitleBar::make(double width, const std::string& title) {
    PayTitleBar bar;
    bar.view = std::make_shared<ui::View>(ui::Rect{0, 0, width, kHeight});
    bar.view->setBackgroundColor(ui::Color::rgb255(45, 120, 200));
    // Inset 70 points from each side, so it clears the 64-point back button; e.g. a width of 375
    // gives a label 235 wide. Both start 20 points down and fill the bar's lower 44 points.
    bar.titleLabel = std::make_shared<ui::Label>(ui::Rect{70, 20, width - 140, 44});
    bar.titleLabel->setText(title);
    bar.titleLabel->setFont(ui::Font::boldSystemFontOfSize(18));
    bar.titleLabel->setTextColor(ui::Color::whiteColor());
    bar.titleLabel->textAlignment = ui::TextAlignment::Center;
    bar.view->addSubview(bar.titleLabel);
    bar.backButton = std::make_shared<ui::Button>(ui::Rect{0, 20, 64, 44});
    bar.backButton->setTitle("返回", ui::ControlStateNormal);
    bar.backButton->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    bar.view->addSubview(bar.backButton);
    return bar;
}
