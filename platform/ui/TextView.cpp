/*
 * Multi-line text view whose editing follows TextField's pattern but sends no control events.
 * Focus goes through the weak delegate and the Keyboard. Edits at the end of the text go through
 * replace, which asks shouldChangeTextInRange and then reports textViewDidChange. drawRect wraps
 * the text to the inset width, draws the lines as one newline-joined block and, while focused,
 * puts a caret after the last line.
 */
#include "platform/ui/TextView.h"

#include <algorithm>

#include "platform/core/Utf8.h"
#include "platform/ui/Keyboard.h"

namespace ui {

TextView::TextView() { setBackgroundColor(Color::whiteColor()); }

TextView::TextView(Rect frame) : View(frame) { setBackgroundColor(Color::whiteColor()); }

void TextView::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto keep = shared_from_this();
    if (auto d = delegate.lock(); d && !d->textViewShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    Keyboard::textInputBecameFirstResponder();
    setNeedsDisplay();
    if (auto d = delegate.lock()) d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto keep = shared_from_this();
    if (auto d = delegate.lock(); d && !d->textViewShouldEndEditing(*this)) return false;
    View::resignFirstResponder();
    // Not reported while focus is being handed over to another responder.
    if (!View::isHandingOverFirstResponder()) Keyboard::textInputResignedFirstResponder();
    setNeedsDisplay();
    if (auto d = delegate.lock()) d->textViewDidEndEditing(*this);
    return true;
}

bool TextView::replace(TextRange range, const std::string& replacement) {
    auto keep = shared_from_this();
    if (auto d = delegate.lock(); d && !d->shouldChangeTextInRange(*this, range, replacement)) return false;
    const std::size_t from = core::Utf8::byteOffsetOfUtf16(text_, range.location);
    // For an insertion at the end, from and to are equal and nothing is erased.
    const std::size_t to = core::Utf8::byteOffsetOfUtf16(text_, range.location + range.length);
    text_.replace(from, to - from, replacement);
    setNeedsDisplay();
    if (auto d = delegate.lock()) d->textViewDidChange(*this);
    return true;
}

bool TextView::insertText(const std::string& text) {
    if (!isFirstResponder() && !becomeFirstResponder()) return false;
    return replace({core::Utf8::utf16Length(text_), 0}, text);
}

bool TextView::deleteBackward() {
    if (!isFirstResponder() && !becomeFirstResponder()) return false;
    const auto chars = core::Utf8::characters(text_);
    if (chars.empty()) return false;
    // Removes the whole last character: for "ab" followed by a code point outside the Basic
    // Multilingual Plane, the text is 4 units and the range is {2,2}.
    const std::size_t n = core::Utf8::utf16Length(chars.back());
    return replace({core::Utf8::utf16Length(text_) - n, n}, "");
}

void TextView::touchesEnded(const std::vector<Touch>& touches) {
    // A non-editable view passes the touch on to View instead of taking focus.
    if (editable) becomeFirstResponder();
    else View::touchesEnded(touches);
}

void TextView::drawRect(DrawingContext& context, Rect) {
    const Rect r = bounds().insetBy(textContainerInset);
    // Wrapped to the inset width; the caret also needs these lines, so they are computed even for
    // empty text.
    const auto lines = font.linesOfText(text_, r.width());
    if (!text_.empty()) {
        std::string joined;
        for (const auto& line : lines) {
            if (!joined.empty()) joined += '\n';
            joined += line;
        }
        // The block is exactly as tall as the wrapped lines at lineHeight each.
        context.drawText(joined, {r.x(), r.y(), r.width(), font.lineHeight() * static_cast<double>(lines.size())}, font,
                         textColor, textAlignment);
    }
    if (!isFirstResponder()) return;
    // Where typing goes: after the last line.
    const double lastLine = lines.empty() ? 0 : static_cast<double>(lines.size() - 1);
    const double x = r.x() + (lines.empty() ? 0 : font.widthOfText(lines.back()));
    context.setFillColor(tintColor());
    context.fillRect({std::min(x, r.maxX() - kCaretWidth), r.y() + font.lineHeight() * lastLine, kCaretWidth, font.lineHeight()});
}

}  // namespace ui
