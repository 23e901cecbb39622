#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextRange.h"

namespace ui {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // `range` is in UTF-16 units of the current text; `replacement` is what would go there.
    virtual bool shouldChangeCharactersInRange(TextField&, TextRange /*range*/, const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };

// One line of editable text. Typing (insertText, deleteBackward) asks the delegate first and then
// sends the editing-changed event; return asks textFieldShouldReturn and sends editing-did-end-on-exit.
class TextField : public Control {
public:
    TextField();
    explicit TextField(Rect frame);

    const std::string& text() const { return text_; }
    // Sets the text without asking the delegate or sending events, as code does.
    void setText(std::string text);
    std::string placeholder;
    std::optional<Color> placeholderColor;
    Font font = Font::systemFontOfSize(17);
    Color textColor = Color::blackColor();
    TextAlignment textAlignment = TextAlignment::Left;
    bool secureTextEntry = false;
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    TextBorderStyle borderStyle = TextBorderStyle::None;
    TextFieldViewMode clearButtonMode = TextFieldViewMode::Never;
    bool clearsOnBeginEditing = false;
    std::shared_ptr<View> leftView;
    TextFieldViewMode leftViewMode = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView;
    TextFieldViewMode rightViewMode = TextFieldViewMode::Never;
    std::shared_ptr<Image> background;
    std::weak_ptr<TextFieldDelegate> delegate;

    bool isEditing() const { return isFirstResponder(); }

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Keyboard input at the end of the text; answers whether the text changed.
    bool insertText(const std::string& text);
    bool deleteBackward();
    // The return key: answers what the delegate said.
    bool pressReturn();
    // The clear button.
    bool clear();

    // What is shown: the text (as dots when secure) or the placeholder.
    std::string displayedText() const;
    Rect textRect() const;

    void layoutSubviews() override;
    void drawRect(DrawingContext& context, Rect rect) override;

protected:
    void didTapInside(const Touch& touch) override;

private:
    // The bar that shows where typing goes, while the field has the focus.
    static constexpr double kCaretWidth = 2;
    // `shown` is the text as drawn (a secure field's dots).
    void drawCaret(DrawingContext& context, const Rect& line, const std::string& shown) const;
    bool replace(TextRange range, const std::string& replacement);
    std::string text_;
};

}  // namespace ui
