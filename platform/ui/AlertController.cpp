/*
 * Builds an alert or action sheet as a dimmed, screen-sized view holding one box of labels, text
 * fields and buttons. buttons_ is kept index for index with actions_, even though Cancel buttons
 * are laid out last. A button's target calls tapAction through weak pointers; tapAction starts the
 * dismissal and runs the action's handler in its completion. loadView can run again after an
 * action is added, and it rebuilds the box from scratch.
 */
#include "platform/ui/AlertController.h"

#include <algorithm>

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {
constexpr double kButtonHeight = 44;
}  // namespace

// The controller is made as a shared_ptr because loadView takes weak_from_this for the button
// targets.
std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(std::optional<std::string> title,
                                                                           std::optional<std::string> message, Style style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

// OverFullScreen keeps the presenter drawn under the dimmed view.
AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message, Style style)
    : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {
    modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
}

// A null action is ignored. Once the view is loaded, the whole box is rebuilt so that the new
// button appears.
void AlertController::addAction(std::shared_ptr<AlertAction> action) {
    if (!action) return;
    actions_.push_back(std::move(action));
    if (isViewLoaded()) loadView();
}

// Action sheets take no text fields. The configure callback runs before the field is stored.
void AlertController::addTextFieldWithConfigurationHandler(const std::function<void(TextField&)>& configure) {
    if (style_ != Style::Alert) return;
    auto field = std::make_shared<TextField>(Rect{0, 0, 238, 25});
    field->borderStyle = TextBorderStyle::Line;
    field->font = Font::systemFontOfSize(13);
    if (configure) configure(*field);
    textFields_.push_back(field);
}

// Looks the action up by its index in actions_, not by screen order. Gives nullptr before the view
// is loaded or for an action this alert doesn't hold.
std::shared_ptr<Button> AlertController::buttonForAction(const AlertAction& action) const {
    for (std::size_t i = 0; i < actions_.size() && i < buttons_.size(); ++i) {
        if (actions_[i].get() == &action) return buttons_[i];
    }
    return nullptr;
}

// acting_ lets only the first accepted tap start a dismissal. The completion holds the action by
// shared_ptr, so its handler can still run after the alert has gone.
void AlertController::tapAction(const std::shared_ptr<AlertAction>& action) {
    if (!action || !action->enabled || acting_) return;
    if (std::find(actions_.begin(), actions_.end(), action) == actions_.end()) return;
    acting_ = true;
    auto keep = shared_from_this();
    dismissViewControllerAnimated(true, [action] {
        if (action->handler) action->handler(*action);
    });
}

void AlertController::loadView() {
    // On a rebuild the existing view is kept, so the presented view stays the same; otherwise it
    // takes the screen's bounds.
    auto view = isViewLoaded() ? this->view() : std::make_shared<View>(Screen::mainScreen().bounds());
    view->setBackgroundColor(Color{0, 0, 0, 0.4});
    if (!isViewLoaded()) setView(view);
    // The old box is removed so that a rebuild doesn't stack a second box over the first.
    if (box_) box_->removeFromSuperview();
    box_ = std::make_shared<View>();
    box_->setBackgroundColor(Color{0.97, 0.97, 0.97, 1});
    box_->layer().cornerRadius = style_ == Style::Alert ? 13 : 10;
    box_->setClipsToBounds(true);
    view->addSubview(box_);
    // An alert is 270 wide; a sheet leaves 10 points on each side, which matches the x of 10 in
    // viewWillLayoutSubviews.
    const double width = style_ == Style::Alert ? 270 : view->bounds().width() - 20;
    double y = 20;
    // Title, then message; missing or empty texts are skipped. Labels are inset 16 on each side
    // and each one moves y down by its height plus 4.
    for (const auto& [text, font] : {std::pair{alertTitle_, Font::boldSystemFontOfSize(17)}, std::pair{message_, Font::systemFontOfSize(13)}}) {
        if (!text || text->empty()) continue;
        auto label = std::make_shared<Label>();
        label->setText(*text);
        label->setFont(font);
        label->setNumberOfLines(0);
        label->textAlignment = TextAlignment::Center;
        const Size s = label->sizeThatFits({width - 32, 0});
        label->setFrame({16, y, width - 32, s.height});
        box_->addSubview(label);
        y += s.height + 4;
    }
    // Each field sits 8 below y and is 25 high, so it takes 33 points in all.
    for (auto& field : textFields_) {
        field->setFrame({16, y + 8, width - 32, 25});
        box_->addSubview(field);
        y += 33;
    }
    y += 16;
    buttons_.clear();
    // Cancel goes last, as the user expects it.
    std::vector<std::size_t> order;
    // For actions [Cancel, OK, Delete], order becomes [1, 2, 0], so Cancel is drawn last.
    for (std::size_t i = 0; i < actions_.size(); ++i) if (actions_[i]->style != AlertAction::Style::Cancel) order.push_back(i);
    for (std::size_t i = 0; i < actions_.size(); ++i) if (actions_[i]->style == AlertAction::Style::Cancel) order.push_back(i);
    // Each button is stored at its action's own index, which keeps buttonForAction right whatever
    // the screen order.
    buttons_.resize(actions_.size());
    // Side by side only for an alert with exactly two actions. At width 270, k = 0 starts at x 0
    // and k = 1 at x 135, each 135 wide.
    const bool sideBySide = style_ == Style::Alert && actions_.size() == 2;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto& action = actions_[order[k]];
        auto button = Button::buttonWithType(ButtonType::System);
        button->setTitle(action->title, ControlStateNormal);
        button->setEnabled(action->enabled);
        if (action->style == AlertAction::Style::Destructive) button->setTitleColor(Color{1, 0.23, 0.19, 1}, ControlStateNormal);
        button->titleLabel()->setFont(action->style == AlertAction::Style::Cancel ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(17));
        // Weak captures keep the button's closure from holding the controller or the action alive.
        std::weak_ptr<ViewController> weak = weak_from_this();
        std::weak_ptr<AlertAction> weakAction = action;
        button->addTarget([weak, weakAction](Control&) {
            auto self = std::static_pointer_cast<AlertController>(weak.lock());
            if (self) self->tapAction(weakAction.lock());
        }, ControlEventTouchUpInside);
        if (sideBySide) button->setFrame({width / 2 * static_cast<double>(k), y, width / 2, kButtonHeight});
        else button->setFrame({0, y + kButtonHeight * static_cast<double>(k), width, kButtonHeight});
        buttons_[order[k]] = button;
        box_->addSubview(button);
    }
    // A sheet with three actions, for example, gets a box of y + 132.
    const double rows = sideBySide ? 1 : static_cast<double>(actions_.size());
    box_->setFrame({0, 0, width, y + rows * kButtonHeight});
    view->setNeedsLayout();
}

// An alert is centred; a sheet sits 10 points from the left and bottom edges.
void AlertController::viewWillLayoutSubviews() {
    if (!box_) return;
    const Rect b = view()->bounds();
    const Size s = box_->frame().size;
    if (style_ == Style::Alert) box_->setFrame({b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height});
    else box_->setFrame({10, b.maxY() - s.height - 10, s.width, s.height});
}

}  // namespace ui
