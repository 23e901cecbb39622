/*
 * Single-line editable text control. Focus changes consult the weak delegate, tell the Keyboard,
 * call the delegate's did-method and send a control event, in that order. insertText and
 * deleteBackward edit only at the end of the text. Both go through replace, which asks the
 * delegate in UTF-16 units and then edits the UTF-8 string. Drawing follows focus: textRect trims
 * the bounds for side views, clear button and border, and drawRect centres one line there, with a
 * caret while focused.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/core/Utf8.h"
#include "platform/ui/Keyboard.h"

namespace ui {
namespace {

// Never, and any other mode, answer false.
bool showsFor(TextFieldViewMode mode, bool editing) {
    switch (mode) {
        case TextFieldViewMode::Always: return true;
        case TextFieldViewMode::WhileEditing: return editing;
        case TextFieldViewMode::UnlessEditing: return !editing;
        default: return false;
    }
}

}  // namespace

TextField::TextField() = default;

TextField::TextField(Rect frame) : Control(frame) {}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // Holds the field alive while the delegate callbacks and events below run.
    auto keep = shared_from_this();
    if (auto d = delegate.lock(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!Control::becomeFirstResponder()) return false;
    // Cleared only once focus is taken, and without going through replace, so no delegate question
    // or change event follows.
    if (clearsOnBeginEditing) text_.clear();
    Keyboard::textInputBecameFirstResponder();
    if (auto d = delegate.lock()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    setNeedsLayout();
    setNeedsDisplay();
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = shared_from_this();
    if (auto d = delegate.lock(); d && !d->textFieldShouldEndEditing(*this)) return false;
    Control::resignFirstResponder();
    // Not reported while focus is being handed over to another responder.
    if (!View::isHandingOverFirstResponder()) Keyboard::textInputResignedFirstResponder();
    if (auto d = delegate.lock()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    setNeedsLayout();
    setNeedsDisplay();
    return true;
}

bool TextField::replace(TextRange range, const std::string& replacement) {
    if (auto d = delegate.lock(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) return false;
    // UTF-16 units become UTF-8 bytes: in "aé", range {1,1} becomes bytes 1 to 3, as é is one
    // UTF-16 unit and two UTF-8 bytes.
    const std::size_t from = core::Utf8::byteOffsetOfUtf16(text_, range.location);
    const std::size_t to = core::Utf8::byteOffsetOfUtf16(text_, range.location + range.length);
    text_.replace(from, to - from, replacement);
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

bool TextField::insertText(const std::string& text) {
    if (!isFirstResponder() && !becomeFirstResponder()) return false;
    auto keep = shared_from_this();
    return replace({core::Utf8::utf16Length(text_), 0}, text);
}

bool TextField::deleteBackward() {
    if (!isFirstResponder() && !becomeFirstResponder()) return false;
    const auto chars = core::Utf8::characters(text_);
    if (chars.empty()) return false;
    // Uses the length of the whole last character, so none is split: text of 5 units ending in a
    // code point outside the Basic Multilingual Plane gives range {3,2}.
    const std::size_t lastLength = core::Utf8::utf16Length(chars.back());
    auto keep = shared_from_this();
    return replace({core::Utf8::utf16Length(text_) - lastLength, lastLength}, "");
}

bool TextField::pressReturn() {
    auto keep = shared_from_this();
    bool answer = true;
    if (auto d = delegate.lock()) answer = d->textFieldShouldReturn(*this);
    // Sent whatever the delegate answered.
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    return answer;
}

bool TextField::clear() {
    auto keep = shared_from_this();
    if (auto d = delegate.lock(); d && !d->textFieldShouldClear(*this)) return false;
    text_.clear();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

std::string TextField::displayedText() const {
    if (text_.empty()) return placeholder;
    if (!secureTextEntry) return text_;
    std::string dots;
    // One dot sequence per entry of Utf8::characters, not per byte.
    for (std::size_t i = 0, n = core::Utf8::characters(text_).size(); i < n; ++i) dots += "\xE2\x80\xA2";
    return dots;
}

Rect TextField::textRect() const {
    Rect r = bounds();
    const bool editing = isFirstResponder();
    if (leftView && showsFor(leftViewMode, editing)) {
        r.origin.x += leftView->frame().width();
        r.size.width -= leftView->frame().width();
    }
    // A shown right view wins; the 19 points are taken only when no right view is shown and there
    // is text.
    if (rightView && showsFor(rightViewMode, editing)) r.size.width -= rightView->frame().width();
    else if (showsFor(clearButtonMode, editing) && !text_.empty()) r.size.width -= 19;
    if (borderStyle != TextBorderStyle::None) r = r.insetBy(7, 0);
    return r;
}

void TextField::layoutSubviews() {
    const bool editing = isFirstResponder();
    const Rect b = bounds();
    // Each side view is attached or detached to match its mode, then vertically centred at its
    // edge, keeping its own size.
    for (auto [view, mode, left] : {std::tuple{leftView, leftViewMode, true}, std::tuple{rightView, rightViewMode, false}}) {
        if (!view) continue;
        const bool shown = showsFor(mode, editing);
        if (shown && view->superview().get() != this) addSubview(view);
        if (!shown && view->superview().get() == this) view->removeFromSuperview();
        if (shown) {
            const Size s = view->frame().size;
            view->setFrame({left ? b.x() : b.maxX() - s.width, b.y() + (b.height() - s.height) / 2, s.width, s.height});
        }
    }
}

void TextField::drawRect(DrawingContext& context, Rect) {
    if (background) context.drawImage(background, bounds());
    if (borderStyle == TextBorderStyle::Line || borderStyle == TextBorderStyle::Bezel) {
        context.setStrokeColor(Color{0.6, 0.6, 0.6, 1});
        context.setLineWidth(1);
        context.strokeRect(bounds().insetBy(0.5, 0.5));
    }
    const std::string shown = displayedText();
    const Rect r = textRect();
    const double h = font.lineHeight();
    const Rect line{r.x(), r.y() + (r.height() - h) / 2, r.width(), h};
    if (!shown.empty()) {
        // The placeholder is drawn only for empty text, in placeholderColor or a light gray.
        const Color color = text_.empty() ? placeholderColor.value_or(Color{0.7, 0.7, 0.7, 1}) : textColor;
        context.drawText(shown, line, font, color, textAlignment);
    }
    if (isFirstResponder()) drawCaret(context, line, shown);
}

void TextField::drawCaret(DrawingContext& context, const Rect& line, const std::string& shown) const {
    // After the typed text (a placeholder stays where it is), where the alignment put it.
    const double typed = text_.empty() ? 0 : font.widthOfText(shown);
    double x = line.x() + typed;
    // Centred: on a line from 0 to 100 with 40-wide text the caret is at 70; right-aligned text
    // puts it at the right edge.
    if (textAlignment == TextAlignment::Center) x = line.midX() + typed / 2;
    if (textAlignment == TextAlignment::Right) x = line.maxX();
    context.setFillColor(tintColor());
    // Clamped so the caret stays inside the line when the text overflows it.
    context.fillRect({std::min(x, line.maxX() - kCaretWidth), line.y(), kCaretWidth, line.height()});
}

void TextField::didTapInside(const Touch&) { becomeFirstResponder(); }

}  // namespace ui
