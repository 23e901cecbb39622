#pragma once

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/View.h"

namespace ui {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    // `range` is in UTF-16 units of the current text.
    virtual bool shouldChangeTextInRange(TextView&, TextRange /*range*/, const std::string& /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
};

// Several lines of (by default editable) text.
class TextView : public View {
public:
    TextView();
    explicit TextView(Rect frame);

    const std::string& text() const { return text_; }
    // Sets the text without asking the delegate, as code does.
    void setText(std::string text);
    Font font = Font::systemFontOfSize(12);
    Color textColor = Color::blackColor();
    TextAlignment textAlignment = TextAlignment::Left;
    bool editable = true;
    bool selectable = true;
    bool scrollEnabled = true;
    EdgeInsets textContainerInset{8, 5, 8, 5};
    std::weak_ptr<TextViewDelegate> delegate;

    bool canBecomeFirstResponder() const override { return editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Keyboard input at the end of the text ("\n" is a line break); answers whether it changed.
    bool insertText(const std::string& text);
    bool deleteBackward();

    void touchesEnded(const std::vector<Touch>& touches) override;
    void drawRect(DrawingContext& context, Rect rect) override;

private:
    // The bar that shows where typing goes, while the view has the focus.
    static constexpr double kCaretWidth = 2;
    bool replace(TextRange range, const std::string& replacement);
    std::string text_;
};

}  // namespace ui
