/*
 * Shows a modal alert box over the key window and reports button taps by index, with cancel at
 * index 0 when there is one. A static list owns every shown alert, so an alert stays alive while
 * on screen even if the caller drops it. show builds the buttons and adds the view. A tap goes to
 * the delegate's clicked call and clickedHandler, then to dismissWithClickedButtonIndex, which
 * sends will-dismiss, takes the alert off the list and the window, and then sends did-dismiss and
 * dismissedHandler. boxRect gives both layoutSubviews and drawRect the same box, so the buttons
 * line up with the drawn separators.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

// Owns the shown alerts by shared_ptr: show appends, and dismissal erases.
std::vector<std::shared_ptr<AlertView>>& shown() {
    static std::vector<std::shared_ptr<AlertView>> list;
    return list;
}

constexpr double kBoxWidth = 270;
constexpr double kButtonHeight = 44;
const Font kTitleFont = Font::boldSystemFontOfSize(17);
const Font kMessageFont = Font::systemFontOfSize(13);

}  // namespace

// With a cancel title, cancel takes index 0 and the others follow; without one, cancelIndex_ stays
// -1 and the others start at 0.
AlertView::AlertView(std::string title_, std::string message_, std::weak_ptr<AlertViewDelegate> delegate_,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : View(Screen::mainScreen().bounds()), title(std::move(title_)), message(std::move(message_)), delegate(std::move(delegate_)) {
    if (cancelButtonTitle) {
        cancelIndex_ = 0;
        buttonTitles_.push_back(*cancelButtonTitle);
    }
    for (auto& t : otherButtonTitles) buttonTitles_.push_back(std::move(t));
    setBackgroundColor(Color{0, 0, 0, 0.4});
}

// Returns the new button's index: with a cancel and one other button, the next one added gets 2.
// On a shown alert, the layout pass builds the missing button.
int AlertView::addButtonWithTitle(const std::string& t) {
    buttonTitles_.push_back(t);
    setNeedsLayout();
    return numberOfButtons() - 1;
}

// An index out of range gives an empty title.
std::string AlertView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttonTitles_[static_cast<std::size_t>(index)];
}

// With only a cancel button, first is 1 but there is 1 button, so the result is -1. With no cancel
// and two buttons, the result is 0.
int AlertView::firstOtherButtonIndex() const {
    const int first = cancelIndex_ == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() { return shown(); }

// A second show is ignored. The alert must be owned by a shared_ptr for shared_from_this. Without
// a key window it still counts as visible and stays on the list, but no window holds it.
void AlertView::show() {
    if (visible_) return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    visible_ = true;
    shown().push_back(self);
    buildButtons();
    if (auto window = Application::sharedApplication().keyWindow()) {
        window->endEditing(true);
        setFrame(window->bounds());
        window->addSubview(self);
    }
}

// Each target captures its index by value and the alert weakly, so the buttons don't keep the
// alert alive.
void AlertView::buildButtons() {
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = Button::buttonWithType(ButtonType::System);
        button->setTitle(buttonTitleAtIndex(i), ControlStateNormal);
        button->titleLabel()->setFont(i == cancelIndex_ ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(17));
        std::weak_ptr<View> weak = weak_from_this();
        button->addTarget([weak, i](Control&) {
            if (auto self = std::static_pointer_cast<AlertView>(weak.lock())) self->tapButtonAtIndex(i);
        }, ControlEventTouchUpInside);
        buttons_.push_back(button);
        addSubview(button);
    }
    setNeedsLayout();
}

// keep holds the alert through the calls below in case a callback drops the last other reference.
// Copying clickedHandler first lets the handler replace it while it runs.
void AlertView::tapButtonAtIndex(int index) {
    if (!visible_ || index < 0 || index >= numberOfButtons()) return;
    auto keep = shared_from_this();
    if (auto d = delegate.lock()) d->clickedButtonAtIndex(*this, index);
    if (auto handler = clickedHandler) handler(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

// visible_ is cleared before did-dismiss, so a dismiss call made from the callbacks after that
// point returns at once.
void AlertView::dismissWithClickedButtonIndex(int index, bool) {
    if (!visible_) return;
    // Held for the whole dismissal: a handler may drop the last other reference.
    auto keep = std::static_pointer_cast<AlertView>(shared_from_this());
    if (auto d = delegate.lock()) d->willDismissWithButtonIndex(*this, index);
    visible_ = false;
    std::erase(shown(), keep);
    removeFromSuperview();
    if (auto d = delegate.lock()) d->didDismissWithButtonIndex(*this, index);
    if (auto handler = dismissedHandler) handler(*this, index);
}

// With a title 21 high, no message and three buttons, h = 20 + 25 + 20 + 132 = 197. Two buttons
// share one row of 44.
Rect AlertView::boxRect() const {
    const double textWidth = kBoxWidth - 32;
    double h = 20;
    if (!title.empty()) h += kTitleFont.boundingSizeOfText(title, {textWidth, 0}).height + 4;
    if (!message.empty()) h += kMessageFont.boundingSizeOfText(message, {textWidth, 0}).height;
    h += 20;
    const int n = numberOfButtons();
    h += (n == 2 ? 1 : n) * kButtonHeight;
    const Rect b = bounds();
    return {b.midX() - kBoxWidth / 2, b.midY() - h / 2, kBoxWidth, h};
}

// Buttons are rebuilt only on a shown alert whose number of titles has changed, as after
// addButtonWithTitle.
void AlertView::layoutSubviews() {
    if (buttons_.size() != buttonTitles_.size() && visible_) buildButtons();
    const Rect box = boxRect();
    const int n = static_cast<int>(buttons_.size());
    // Buttons fill the bottom of the box. Two go side by side in index order, so a cancel button
    // is on the left.
    double y = box.maxY() - (n == 2 ? 1 : n) * kButtonHeight;
    if (n == 2) {
        buttons_[0]->setFrame({box.x(), y, box.width() / 2, kButtonHeight});
        buttons_[1]->setFrame({box.midX(), y, box.width() / 2, kButtonHeight});
        return;
    }
    // Stacked, the cancel button last.
    for (int i = 0; i < n; ++i) {
        if (i == cancelIndex_) continue;
        buttons_[static_cast<std::size_t>(i)]->setFrame({box.x(), y, box.width(), kButtonHeight});
        y += kButtonHeight;
    }
    if (cancelIndex_ >= 0 && cancelIndex_ < n) buttons_[static_cast<std::size_t>(cancelIndex_)]->setFrame({box.x(), y, box.width(), kButtonHeight});
}

void AlertView::drawRect(DrawingContext& context, Rect) {
    const Rect box = boxRect();
    context.setFillColor(Color{0.97, 0.97, 0.97, 1});
    context.beginPath();
    context.addRect(box);
    context.fillPath();
    double y = box.y() + 20;
    const double textWidth = kBoxWidth - 32;
    if (!title.empty()) {
        const Size s = kTitleFont.boundingSizeOfText(title, {textWidth, 0});
        context.drawText(title, {box.x() + 16, y, textWidth, s.height}, kTitleFont, Color::blackColor(), TextAlignment::Center);
        y += s.height + 4;
    }
    if (!message.empty()) {
        const Size s = kMessageFont.boundingSizeOfText(message, {textWidth, 0});
        std::string joined;
        // The message is broken into lines with the same font and width used to measure it, so the
        // drawn text fits the height that boxRect allowed.
        for (const auto& line : kMessageFont.linesOfText(message, textWidth)) {
            if (!joined.empty()) joined += '\n';
            joined += line;
        }
        context.drawText(joined, {box.x() + 16, y, textWidth, s.height}, kMessageFont, Color::blackColor(), TextAlignment::Center);
    }
    // A 0.5-high separator is drawn at the top of each button row, plus a vertical one between two
    // side-by-side buttons.
    context.setFillColor(Color{0.8, 0.8, 0.8, 1});
    const int n = numberOfButtons();
    const double top = box.maxY() - (n == 2 ? 1 : n) * kButtonHeight;
    for (int i = 0; i < (n == 2 ? 1 : n); ++i) context.fillRect({box.x(), top + i * kButtonHeight, box.width(), 0.5});
    if (n == 2) context.fillRect({box.midX(), top, 0.5, kButtonHeight});
}

}  // namespace ui
