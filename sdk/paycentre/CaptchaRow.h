#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

// The captcha input of the channel screens (their getYanzhengMaQuest): a row under the amount grid
// with a text field (tag 10081, "请输入验证码" until typed in) and the captcha image as a button. The image is fetched for a new
// UUID, which the order later sends as "random", together with the field's text as "captchaValue".
// While the field is edited the screen's view moves up by 130 points; Return ends editing, and so
// does a touch elsewhere, which the screen passes on as its view's endEditing.
//
// The row is the field's delegate, which holds it weakly: the screen keeps the row it sends with.
// Main thread only.
class CaptchaRow : public ui::TextFieldDelegate, public std::enable_shared_from_this<CaptchaRow> {
public:
    static constexpr int kFieldTag = 10081;
    static constexpr double kEditingOffset = -130;

    // Adds a new row to `screenView`, below its amount grid (the view tagged 999), and fetches its
    // image; the fetch blocks until the image or the time-out, and a failed one leaves the button
    // without an image. A tap on the image runs `renew` (the screen builds a fresh row). The new row
    // takes the place of an earlier one, so that a screen never shows two captcha fields.
    static std::shared_ptr<CaptchaRow> build(const std::shared_ptr<ui::View>& screenView, std::function<void()> renew);
    // A captcha image (PayServiceURLs::captchaImage), fetched on the main thread: it blocks until the
    // image or the time-out (QuollUtil::kCaptchaTimeOutSeconds). Nothing when it failed or could not be read.
    static std::shared_ptr<ui::Image> fetchImage(const std::string& url);

    const std::shared_ptr<ui::View>& row() const { return row_; }
    // The screen's m_field.
    const std::shared_ptr<ui::TextField>& field() const { return field_; }
    const std::shared_ptr<ui::Button>& imageButton() const { return button_; }
    // The screen's m_payUUID.
    const std::string& uuid() const { return uuid_; }

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

private:
    static void removeEarlierRow(ui::View& screenView);
    void slideScreen(double y);

    std::weak_ptr<ui::View> screenView_;
    std::shared_ptr<ui::View> row_;
    std::shared_ptr<ui::TextField> field_;
    std::shared_ptr<ui::Button> button_;
    std::string uuid_;
};
