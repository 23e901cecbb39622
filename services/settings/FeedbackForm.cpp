/*
 * Holds the parts shared by the feedback screens: a text area with a placeholder and a counter of
 * characters left, a submit button enabled by the subclass's acceptsText, and the post of
 * feedbackFields, whose reply is passed to handleReply. Subclasses build their view with
 * addTextArea and addSubmitButton. They then call bindTextView from viewDidLoad, which needs both
 * parts in place to set the placeholder, the counter and the button's state.
 */
#include "services/settings/FeedbackForm.h"

#include <memory>

#include "common/net/HTTPLogicDataBuilder.h"
#include "common/util/GToolUtil.h"
#include "platform/core/Utf8.h"

namespace {

const ui::Color kPlaceholderColor = ui::Color{2.0 / 3, 2.0 / 3, 2.0 / 3, 1};
constexpr double kMargin = 10;

}  // namespace

// 150 left gives "还可以输入150字".
std::string FeedbackForm::counterText(std::size_t left) { return "还可以输入" + std::to_string(left) + "字"; }

double FeedbackForm::addTextArea(ui::View& root, double top, double height) {
    const double width = root.bounds().width() - 2 * kMargin;
    contentView = std::make_shared<ui::TextView>(ui::Rect{kMargin, top, width, height});
    contentView->font = ui::Font::systemFontOfSize(15);
    contentView->layer().cornerRadius = 4;
    root.addSubview(contentView);
    charNumLbl = std::make_shared<ui::Label>(ui::Rect{kMargin, top + height + 6, width, 18});
    charNumLbl->setFont(ui::Font::systemFontOfSize(13));
    charNumLbl->setTextColor(ui::Color::rgb255(153, 153, 153));
    charNumLbl->textAlignment = ui::TextAlignment::Right;
    root.addSubview(charNumLbl);
    // The returned value is the counter label's bottom: top + height + 6 + 18.
    return top + height + 24;
}

void FeedbackForm::addSubmitButton(ui::View& root, ui::Rect frame) {
    submitButton = std::make_shared<ui::Button>(frame);
    submitButton->setTitle("提交", ui::ControlStateNormal);
    submitButton->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    submitButton->setBackgroundColor(ui::Color::rgb255(226, 25, 50));
    submitButton->layer().cornerRadius = 4;
    const std::weak_ptr<FeedbackForm> weak = std::static_pointer_cast<FeedbackForm>(shared_from_this());
    submitButton->addTarget(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->postUserFeedBack();
        },
        ui::ControlEventTouchUpInside);
    root.addSubview(submitButton);
}

void FeedbackForm::bindTextView() {
    if (!contentView) return;
    // The delegate is empty when the subclass does not implement the text view delegate.
    contentView->delegate = std::dynamic_pointer_cast<ui::TextViewDelegate>(shared_from_this());
    showPlaceholder(*contentView);
    if (charNumLbl) charNumLbl->setText(counterText(kMaxLength));
    // contentTxT starts as the placeholder text, which acceptsText turns down, so the button
    // starts disabled.
    contentTxT = contentView->text();
    updateSubmitButton(contentTxT);
}

void FeedbackForm::resetToPlaceholder() {
    if (contentView) showPlaceholder(*contentView);
    setSubmitEnabled(false);
}

void FeedbackForm::showPlaceholder(ui::TextView& textView) const {
    textView.setText(placeholder());
    textView.textColor = kPlaceholderColor;
}

void FeedbackForm::updateSubmitButton(const std::string& text) { setSubmitEnabled(acceptsText(text)); }

void FeedbackForm::setSubmitEnabled(bool enabled) {
    if (!submitButton) return;
    submitButton->setEnabled(enabled);
    // Faded while it cannot be used.
    submitButton->setAlpha(enabled ? 1.0 : 0.5);
}

bool FeedbackForm::textViewShouldBeginEditing(ui::TextView& textView) {
    // Text equal to the placeholder is taken for the placeholder and cleared, whoever typed it.
    if (textView.text() == placeholder()) {
        textView.setText({});
        textView.textColor = ui::Color::blackColor();
        if (charNumLbl) charNumLbl->setText(counterText(kMaxLength));
    }
    return true;
}

bool FeedbackForm::textViewShouldEndEditing(ui::TextView& textView) {
    if (textView.text().empty()) {
        showPlaceholder(textView);
        if (charNumLbl) charNumLbl->setText(counterText(kMaxLength));
    }
    return true;
}

bool FeedbackForm::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range, const std::string& replacement) {
    const std::size_t current = core::Utf8::utf16Length(textView.text());
    // Lengths are counted in UTF-16 units, and the range is clamped to the text. With 10 units, a
    // range at 8 of length 5 removes 2, and a 3-unit replacement makes 11.
    const std::size_t removed = std::min(range.length, current - std::min(range.location, current));
    const std::size_t length = current - removed + core::Utf8::utf16Length(replacement);
    if (length > kMaxLength) return false;
    // The counter is updated before the change is applied, from the length the text will have.
    if (charNumLbl) charNumLbl->setText(counterText(kMaxLength - length));
    return true;
}

void FeedbackForm::textViewDidChange(ui::TextView& textView) {
    contentTxT = textView.text();
    updateSubmitButton(contentTxT);
}

void FeedbackForm::touchesBegan(const std::vector<ui::Touch>& touches) {
    // A tap outside the fields ends editing, dismissing the keyboard.
    if (isViewLoaded()) view()->endEditing(true);
    ui::ViewController::touchesBegan(touches);
}

bool FeedbackForm::accepted(const core::Value& reply) {
    const auto* code = core::member(reply, "code");
    // A reply counts as accepted only with a non-null "code" member whose integer value is 0.
    return code && !code->is_null() && core::intValue(*code) == 0;
}

void FeedbackForm::postUserFeedBack() {
    // Blank text is not sent; the text view takes focus instead.
    if (GToolUtil::trim(contentTxT).value_or("").empty()) {
        if (contentView) contentView->becomeFirstResponder();
        return;
    }
    // The indicator stays until the reply callback hides it.
    sending_ = BlockingIndicator::showFor(*this);
    sent_ = ScreenOnShow(*this);
    // The screen is kept until its reply is in, which it handles even if it has left the screen meanwhile.
    HTTPLogicDataBuilder::requestWithData(
        feedbackFields(), HTTPLogicDataBuilder::baseURL() + kFeedbackPath, HTTPLogicDataBuilder::methodPost,
        [self = std::static_pointer_cast<FeedbackForm>(shared_from_this())](std::optional<core::Value> reply) {
            self->sending_.hide();
            self->handleReply(reply);
        });
}
