/*
 * Builds the picker's view in code when it loads: a heading, a detail label and one button per
 * outcome in the table, each tap leading to pick. pick drops the handler as it calls it, so only
 * the first tap counts.
 */
#include "platform/vendor/OutcomePickerViewController.h"

#include <utility>

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vendor {
namespace {

struct OutcomeLook {
    PayOutcome outcome;
    const char* title;
    ui::Color color;
};

// The order must match PayOutcome's values, because buttonFor indexes buttons_ by the enum's
// number; the three entries fill the three slots.
const OutcomeLook kOutcomes[] = {
    {PayOutcome::paid, "支付", ui::Color::rgb255(0, 160, 233)},
    {PayOutcome::cancelled, "取消", ui::Color::rgb255(153, 153, 153)},
    {PayOutcome::failed, "失败", ui::Color::rgb255(226, 25, 50)},
};

}  // namespace

OutcomePickerViewController::OutcomePickerViewController(std::string heading, std::string detail, Handler handler)
    : heading_(std::move(heading)), detail_(std::move(detail)), handler_(std::move(handler)) {}

void OutcomePickerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Layout uses the main screen's width, not the view's, and sets the view's frame to the screen
    // bounds.
    const double width = ui::Screen::mainScreen().bounds().width();
    auto root = view();
    root->setFrame(ui::Screen::mainScreen().bounds());
    root->setBackgroundColor(ui::Color::rgb255(242, 242, 242));

    auto heading = std::make_shared<ui::Label>(ui::Rect{20, 80, width - 40, 28});
    heading->setText(heading_);
    heading->setFont(ui::Font::boldSystemFontOfSize(20));
    heading->textAlignment = ui::TextAlignment::Center;
    root->addSubview(heading);

    auto detail = std::make_shared<ui::Label>(ui::Rect{20, 120, width - 40, 60});
    detail->setText(detail_);
    detail->setFont(ui::Font::systemFontOfSize(13));
    detail->setTextColor(ui::Color::rgb255(102, 102, 102));
    detail->setNumberOfLines(3);
    detail->textAlignment = ui::TextAlignment::Center;
    root->addSubview(detail);

    // Buttons are 44 high and placed 60 apart, at 200, 260 and 320.
    double top = 200;
    for (std::size_t i = 0; i < std::size(kOutcomes); ++i) {
        const auto& look = kOutcomes[i];
        auto button = std::make_shared<ui::Button>(ui::Rect{30, top, width - 60, 44});
        button->setTitle(look.title, ui::ControlStateNormal);
        button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
        button->setBackgroundColor(look.color);
        button->layer().cornerRadius = 4;
        // Only a weak pointer is held, so the button's target does not keep the controller alive;
        // a tap after the controller is gone does nothing.
        button->addTarget([weak = weak_from_this(), outcome = look.outcome](ui::Control&) {
            if (auto self = std::static_pointer_cast<OutcomePickerViewController>(weak.lock())) self->pick(outcome);
        }, ui::ControlEventTouchUpInside);
        root->addSubview(button);
        buttons_[i] = button;
        top += 60;
    }
}

std::shared_ptr<ui::Button> OutcomePickerViewController::buttonFor(PayOutcome outcome) const {
    // Returns an empty pointer before viewDidLoad.
    return buttons_[static_cast<std::size_t>(outcome)];
}

void OutcomePickerViewController::pick(PayOutcome outcome) {
    // exchange clears the handler before the call, so a tap during the handler, or any later tap,
    // finds nothing.
    if (auto handler = std::exchange(handler_, nullptr)) handler(outcome);
}

}  // namespace vendor
