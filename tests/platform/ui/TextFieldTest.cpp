/*
 * Tests text input driven by simulated typing, taps and return presses. A text field's delegate
 * caps its length in UTF-16 units and records every range it is asked about. Other tests cover
 * secure and placeholder display, a multi-line text view, the on-screen keyboard's show and hide
 * notifications, the caret in recorded drawing, and a search bar's cancel button. Most tests give
 * a view focus, then check its text, the delegate's records, the notifications or the drawing
 * operations. Typing into a field whose delegate refuses to begin editing leaves its text
 * unchanged.
 */
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Touches.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

// Allows at most `limit` UTF-16 units, like a phone-number field.
struct LimitDelegate : TextFieldDelegate {
    // The first test lowers this to 4, so the fifth UTF-16 unit is refused.
    std::size_t limit = 11;
    // Every range asked about, in call order, refused ones included, so tests can index the call
    // for a given character.
    std::vector<TextRange> ranges;
    // When false, the field may not begin editing and does not take focus.
    bool allowBegin = true;
    int returns = 0;
    // Records the begin and end callbacks so a test can check each came once and in order.
    std::vector<std::string> log;
    bool textFieldShouldBeginEditing(TextField&) override { return allowBegin; }
    void textFieldDidBeginEditing(TextField&) override { log.push_back("begin"); }
    void textFieldDidEndEditing(TextField&) override { log.push_back("end"); }
    bool shouldChangeCharactersInRange(TextField& f, TextRange r, const std::string& s) override {
        ranges.push_back(r);
        // Length after the edit is the current UTF-16 length, minus the replaced units, plus the
        // inserted ones. With "a😀中" (4 units) and limit 4, typing "b" gives 4 - 0 + 1 = 5, so it
        // is refused.
        return core::Utf8::utf16Length(f.text()) - r.length + core::Utf8::utf16Length(s) <= limit;
    }
    bool textFieldShouldReturn(TextField& f) override {
        ++returns;
        // Resigning here is what ends editing when return is pressed and produces the "end" log
        // entry.
        f.resignFirstResponder();
        return false;
    }
};

}  // namespace

TEST(TextField, TypingAsksTheDelegateForEachCharacterInUtf16Ranges) {
    auto field = std::make_shared<TextField>(Rect{0, 0, 200, 30});
    auto delegate = std::make_shared<LimitDelegate>();
    delegate->limit = 4;
    field->delegate = delegate;
    int changes = 0;
    field->addTarget([&](Control&) { ++changes; }, ControlEventEditingChanged);

    // The emoji takes two UTF-16 units, so the asked ranges are {0,0}, {1,0} and {3,0}. "b" and
    // "c" would each make 5 units and are refused, and typeText returns false.
    EXPECT_FALSE(Touches::typeText(field, "a😀中bc"));
    EXPECT_EQ(field->text(), "a😀中");
    EXPECT_EQ(delegate->ranges.at(1), (TextRange{1, 0}));
    EXPECT_EQ(delegate->ranges.at(2), (TextRange{3, 0}));
    // Only the three accepted characters fire the editing-changed target.
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(field->isFirstResponder());

    EXPECT_TRUE(Touches::deleteBackward(field));
    // Deleting 中 removes one unit at offset 3.
    EXPECT_EQ(delegate->ranges.back(), (TextRange{3, 1}));
    EXPECT_TRUE(Touches::deleteBackward(field));
    // Deleting the emoji removes both of its units in one range, {1,2}.
    EXPECT_EQ(delegate->ranges.back(), (TextRange{1, 2}));
    EXPECT_EQ(field->text(), "a");

    EXPECT_FALSE(Touches::pressReturn(field));
    EXPECT_EQ(delegate->returns, 1);
    EXPECT_FALSE(field->isFirstResponder());
    // Typing gave the field focus, and the return handler's resign took it away, so each callback
    // appears once.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "end"}));
}

TEST(TextField, ARefusedBeginTakesNoTextAndATapBeginsEditing) {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto field = std::make_shared<TextField>(Rect{10, 10, 200, 30});
    window->addSubview(field);
    auto delegate = std::make_shared<LimitDelegate>();
    delegate->allowBegin = false;
    field->delegate = delegate;
    // With beginning refused the field never takes focus, so no character reaches its text.
    EXPECT_FALSE(Touches::typeText(field, "1"));
    EXPECT_EQ(field->text(), "");
    delegate->allowBegin = true;
    // A tap on a field inside a visible key window begins editing once the delegate allows it.
    Touches::tap(field);
    EXPECT_TRUE(field->isFirstResponder());
    // Ending editing on the window resigns the field inside it.
    window->endEditing(true);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST(TextField, ShowsDotsWhenSecureAndThePlaceholderWhenEmpty) {
    auto field = std::make_shared<TextField>(Rect{0, 0, 200, 30});
    field->placeholder = "请输入密码";
    // With no text, the placeholder is what is displayed.
    EXPECT_EQ(field->displayedText(), "请输入密码");
    field->setText("ab1");
    field->secureTextEntry = true;
    // Secure entry shows one copy of the same three-byte sequence per character, three for "ab1",
    // in place of the text.
    EXPECT_EQ(field->displayedText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    const auto texts = field->recordDrawing().operationsOfKind(DrawingContext::Kind::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    // The single text-drawing operation carries the displayed form, not the stored text.
    EXPECT_EQ(texts[0].text, field->displayedText());
}

TEST(TextView, TypingAsksTheDelegateAndReportsEachChange) {
    struct Delegate : TextViewDelegate {
        int changes = 0;
        bool shouldChangeTextInRange(TextView&, TextRange, const std::string& s) override { return s != "x"; }
        void textViewDidChange(TextView&) override { ++changes; }
    };
    auto view = std::make_shared<TextView>(Rect{0, 0, 200, 100});
    auto delegate = std::make_shared<Delegate>();
    view->delegate = delegate;
    // Of the five characters only "x" is refused, so four changes are reported, the newline among
    // them.
    EXPECT_FALSE(Touches::typeText(view, "意见x\n好"));
    EXPECT_EQ(view->text(), "意见\n好");
    EXPECT_EQ(delegate->changes, 4);
    view->editable = false;
    view->resignFirstResponder();
    // Once not editable and resigned, the view takes no typed text.
    EXPECT_FALSE(Touches::typeText(view, "a"));
}

TEST(Keyboard, ShowsWhileATextInputIsFirstResponderAndTellsItsFrame) {
    std::vector<std::string> seen;
    double endY = -1;
    auto& center = core::NotificationCenter::defaultCenter();
    auto onShow = center.addObserver(Keyboard::willShowNotification, nullptr, [&](const core::Notification& n) {
        seen.push_back("show");
        // Keeps the end frame's y so the test can check the keyboard rests on the bottom of the
        // screen.
        endY = n.userInfo["frameEnd"]["y"].get<double>();
    });
    auto onHide = center.addObserver(Keyboard::willHideNotification, nullptr, [&](const core::Notification&) { seen.push_back("hide"); });
    Screen::mainScreen().setSize({320, 568});
    auto container = std::make_shared<View>();
    auto phone = std::make_shared<TextField>();
    auto code = std::make_shared<TextField>();
    container->addSubview(phone);
    container->addSubview(code);
    phone->becomeFirstResponder();
    EXPECT_TRUE(Keyboard::isVisible());
    // On a screen 568 high, the keyboard's top is at 568 minus its height.
    EXPECT_DOUBLE_EQ(endY, 568 - Keyboard::height);
    code->becomeFirstResponder();  // moving between fields keeps it up
    container->endEditing(true);
    EXPECT_FALSE(Keyboard::isVisible());
    // Moving to the second field posted a second show with no hide between. Only endEditing hid
    // the keyboard.
    EXPECT_EQ(seen, (std::vector<std::string>{"show", "show", "hide"}));
}

TEST(Keyboard, AHardwareKeyboardBringsNoOnScreenKeyboardUpAndAnnouncesNone) {
    int announced = 0;
    auto& center = core::NotificationCenter::defaultCenter();
    auto onShow = center.addObserver(Keyboard::willShowNotification, nullptr, [&](const core::Notification&) { ++announced; });
    auto onHide = center.addObserver(Keyboard::willHideNotification, nullptr, [&](const core::Notification&) { ++announced; });
    // With a hardware keyboard, fields still take focus, but no keyboard shows and neither
    // notification is posted, not even when editing ends.
    Keyboard::setHardwareKeyboard(true);
    auto container = std::make_shared<View>();
    auto field = std::make_shared<TextField>();
    container->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(Keyboard::isVisible());
    container->endEditing(true);
    EXPECT_EQ(announced, 0);
}

// The caret is a bar of the tint colour, one line high, where typing goes; only while focused.
TEST(TextField, AFocusedTextInputDrawsTheCaretWhereTypingGoes) {
    // Treats every filled rectangle a view draws as a caret, reading x, y, width and height from
    // the first four numbers.
    const auto carets = [](View& view) {
        std::vector<Rect> found;
        for (const auto& fill : view.recordDrawing().operationsOfKind(DrawingContext::Kind::FillRect)) {
            found.push_back({fill.numbers[0], fill.numbers[1], fill.numbers[2], fill.numbers[3]});
        }
        return found;
    };
    auto container = std::make_shared<View>();
    auto field = std::make_shared<TextField>(Rect{0, 0, 200, 40});
    field->placeholder = "请输入手机号";
    auto notes = std::make_shared<TextView>(Rect{0, 50, 200, 100});
    container->addSubview(field);
    container->addSubview(notes);
    // Unfocused, the field draws no filled rectangle at all.
    EXPECT_TRUE(carets(*field).empty());

    ASSERT_TRUE(field->becomeFirstResponder());
    auto caret = carets(*field);
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_DOUBLE_EQ(caret[0].x(), 0);  // before the placeholder
    // The caret is one line of the field's font high.
    EXPECT_DOUBLE_EQ(caret[0].height(), field->font.lineHeight());
    Touches::typeText(field, "170");
    caret = carets(*field);
    ASSERT_EQ(caret.size(), 1u);
    // After "170" the caret sits right after the text, at its measured width from x 0.
    EXPECT_DOUBLE_EQ(caret[0].x(), field->font.widthOfText("170"));
    field->textAlignment = TextAlignment::Right;
    // With right alignment the caret's right edge meets the field's 200-point width.
    EXPECT_DOUBLE_EQ(carets(*field).at(0).maxX(), 200);

    ASSERT_TRUE(notes->becomeFirstResponder());
    // Focus moving to the text view removes the field's caret.
    EXPECT_TRUE(carets(*field).empty());
    Touches::typeText(notes, "意见");
    caret = carets(*notes);
    ASSERT_EQ(caret.size(), 1u);
    // In the text view the caret is also shifted by the container's left inset.
    EXPECT_DOUBLE_EQ(caret[0].x(), notes->textContainerInset.left + notes->font.widthOfText("意见"));
}

// Whoever took a search bar's cancel button may keep it longer than the bar: a tap on it tells the
// delegate while the bar lives, and nobody after.
TEST(SearchBar, TheCancelButtonTellsTheDelegateOnlyWhileTheBarLives) {
    struct Listener : SearchBarDelegate {
        int cancels = 0;
        void searchBarCancelButtonClicked(SearchBar&) override { ++cancels; }
    };
    auto listener = std::make_shared<Listener>();
    auto bar = std::make_shared<SearchBar>(Rect{0, 0, 320, 44});
    bar->delegate = listener;
    // This shared pointer keeps the button alive after the bar is destroyed below.
    const auto cancel = bar->cancelButton();
    cancel->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(listener->cancels, 1);
    bar.reset();
    // The listener is still alive, yet the count stays at 1 because the bar is gone.
    cancel->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(listener->cancels, 1);
}
