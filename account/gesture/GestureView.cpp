/*
 * Turns a finger's path over the nine points into a pattern string and hands it to the delegate.
 * Each touch sequence clears the previous entry, and moves add each point the finger enters, once.
 * The end builds the string of point indices, resets the pad and asks the delegate according to
 * the style. drawRect strokes a line through the entered centres and on to the finger.
 */
#include "account/gesture/GestureView.h"

#include "account/gesture/GestureColors.h"

GestureView::GestureView(ui::Rect frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::clearColor());
    userInteractionEnabled = true;
}

std::string GestureView::enteredPattern() const {
    std::string pattern;
    // Each index becomes one digit; for example, points 0, 4 and 8 give "048".
    for (const auto& point : entered_) pattern += static_cast<char>('0' + point.index);
    return pattern;
}

void GestureView::enterArgin() {
    entered_.clear();
    // Sized to the buttons so that each point can be entered at most once per drawing.
    isEntered_.assign(buttonArray_.size(), false);
    for (const auto& button : buttonArray_) {
        button->setSelected(false);
        button->success = true;
        button->setNeedsDisplay();
    }
    setNeedsDisplay();
}

void GestureView::touchesBegan(const std::vector<ui::Touch>& touches) {
    enterArgin();
    success_ = true;
    // The point under the finger is entered by the first move, while the finger is still on it.
    if (!touches.empty()) fingerPosition_ = touches.front().locationInView(this);
}

void GestureView::touchesMoved(const std::vector<ui::Touch>& touches) {
    if (touches.empty()) return;
    const ui::Point p = touches.front().locationInView(this);
    // Kept matching the button list in case it changed since the last reset.
    isEntered_.resize(buttonArray_.size(), false);
    for (std::size_t i = 0; i < buttonArray_.size(); ++i) {
        const auto& button = buttonArray_[i];
        // Only the first point that contains the finger is taken.
        if (!button->frame().contains(p)) continue;
        if (!isEntered_[i]) {
            isEntered_[i] = true;
            button->setSelected(true);
            entered_.push_back({i, button->frame().center()});
        }
        break;
    }
    fingerPosition_ = p;
    setNeedsDisplay();
}

void GestureView::touchesEnded(const std::vector<ui::Touch>& /*touches*/) {
    const std::string pattern = enteredPattern();
    // The pad is cleared before the delegate hears the pattern.
    enterArgin();
    // A touch that entered no point is not reported.
    if (pattern.empty()) {
        success_ = true;
    } else {
        askDelegate(pattern);
    }
    setNeedsDisplay();
}

void GestureView::touchesCancelled(const std::vector<ui::Touch>& /*touches*/) { enterArgin(); }

void GestureView::askDelegate(const std::string& pattern) {
    const auto delegate = delegate_.lock();
    if (!delegate) return;
    // A delegate answer of nullopt leaves success_ as it was.
    const auto keep = [this](std::optional<bool> answer) {
        if (answer) success_ = *answer;
    };
    switch (style_) {
        // Style 2 passes the pattern to initializePassword and then to verification, and each
        // answer replaces success_ in turn.
        case kStyleInitialization:
            keep(delegate->initializePassword(pattern));
            keep(delegate->verification(pattern));
            break;
        case kStyleReset:
            keep(delegate->resetPassword(pattern));
            break;
        case kStyleVerification:
            keep(delegate->verification(pattern));
            break;
        default:
            break;
    }
}

void GestureView::drawRect(ui::DrawingContext& context, ui::Rect /*rect*/) {
    if (entered_.empty()) return;
    context.setStrokeColor(GestureColors::entered());
    context.setLineWidth(3);
    context.beginPath();
    context.moveTo(entered_.front().center);
    for (std::size_t i = 1; i < entered_.size(); ++i) context.addLineTo(entered_[i].center);
    // The last segment runs from the latest entered centre to the finger.
    context.addLineTo(fingerPosition_);
    context.strokePath();
}
