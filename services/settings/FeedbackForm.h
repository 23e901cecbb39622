#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "common/ui/BlockingIndicator.h"
#include "common/ui/ScreenOnShow.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

// What the two feedback screens share: the text view with its grey placeholder, a copy of the text
// as the subscriber edits it, the submit button enabled by the screen's rule, the counter of
// characters left, and sending the text to the operator platform.
//
// The text holds at most 200 UTF-16 units: an edit that would make it longer is refused whole, and
// the counter shows what is left of the 200 after each edit. The copy follows only the subscriber's
// edits, so it keeps the placeholder until the first one. Main thread only.
class FeedbackForm : public ui::ViewController, public ui::TextViewDelegate {
public:
    static constexpr std::size_t kMaxLength = 200;
    static constexpr const char* kFeedbackPath = "/platform/center/feedback";
    static constexpr int kAppId = 3;

    // Outlets of the scene.
    std::shared_ptr<ui::TextView> contentView;
    std::shared_ptr<ui::Button> submitButton;
    std::shared_ptr<ui::Label> charNumLbl;
    // The text as the subscriber last edited it.
    std::string contentTxT;

    // "还可以输入N字".
    static std::string counterText(std::size_t left);

    // Sends the text, or (when it is blank) gives the text view the focus and sends nothing. The
    // blocking indicator covers the window until the reply is in or the screen goes.
    void postUserFeedBack();

    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    bool textViewShouldEndEditing(ui::TextView& textView) override;
    bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range, const std::string& replacement) override;
    void textViewDidChange(ui::TextView& textView) override;
    // A touch on the screen's background closes the keyboard.
    void touchesBegan(const std::vector<ui::Touch>& touches) override;

protected:
    virtual const std::string& placeholder() const = 0;
    // Whether the submit button is enabled for the text.
    virtual bool acceptsText(const std::string& text) const = 0;
    // The form fields of the feedback request.
    virtual core::Value feedbackFields() const = 0;
    // The reply, or nothing when the request failed; the indicator is already hidden.
    virtual void handleReply(const std::optional<core::Value>& reply) = 0;
    // Whether the screen has stayed on show since it sent the text: only then may the reply block it.
    bool onShowSinceSent() const { return sent_.stillOnShow(); }

    // The text view at `top` across the screen's width with the counter below it, and the submit
    // button, wired to postUserFeedBack, in `frame`; each added to `root`. Answers the bottom of the
    // counter.
    double addTextArea(ui::View& root, double top, double height);
    void addSubmitButton(ui::View& root, ui::Rect frame);
    // Links the text view to this screen, shows the placeholder and sets the submit button by the
    // rule for it; the screen's view-did-load calls it once the outlets are there.
    void bindTextView();
    // The placeholder in light grey, the submit button disabled; the copy and counter stay.
    void resetToPlaceholder();
    // Whether a reply says the feedback was accepted: a "code" that reads as 0. A reply without
    // one is no acceptance.
    static bool accepted(const core::Value& reply);

private:
    // The placeholder in light grey in `textView`.
    void showPlaceholder(ui::TextView& textView) const;
    void updateSubmitButton(const std::string& text);
    void setSubmitEnabled(bool enabled);

    BlockingIndicator sending_;
    ScreenOnShow sent_;
};
