/*
 * Places a captcha row under the screen's button grid. The row holds an input field and an image
 * button; the image is fetched synchronously by a fresh UUID and the button calls the caller's
 * renew callback. Each build first removes a row an earlier build left, found by the field's tag.
 * While the field is edited with the on-screen keyboard, the whole screen view slides up by
 * kEditingOffset, and it returns to y 0 when editing ends.
 */
#include "sdk/paycentre/CaptchaRow.h"

#include <algorithm>

#include "platform/device/DeviceInfo.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "sdk/core/AutoLayoutUtil.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/paycentre/PayServiceURLs.h"
#include "sdk/widgets/DynamicButtonViewController.h"

namespace {

constexpr double kGapBelowGrid = 10;

}  // namespace

std::shared_ptr<ui::Image> CaptchaRow::fetchImage(const std::string& url) {
    auto request = net::HttpRequest::create(url);
    request->setTimeOutSeconds(QuollUtil::kCaptchaTimeOutSeconds);
    // This blocks the calling thread until the reply or the timeout, so build waits for the image.
    request->startSynchronous();
    // A transport error or any status other than 200 gives no image, and the button is then left
    // without one.
    if (request->error() || request->responseStatusCode() != 200) return nullptr;
    return ui::Image::imageWithData(request->responseData());
}

std::shared_ptr<CaptchaRow> CaptchaRow::build(const std::shared_ptr<ui::View>& screenView,
                                              std::function<void()> renew) {
    auto captcha = std::make_shared<CaptchaRow>();
    // Without a screen view, the caller gets an empty row holding no views.
    if (!screenView) return captcha;
    captcha->screenView_ = screenView;
    // Removing the earlier row first means repeated builds for new captchas never stack rows.
    removeEarlierRow(*screenView);
    const bool pad = device::DeviceInfo::current().isPad;

    const auto grid = screenView->viewWithTag(DynamicButtonViewController::kFrameLabelTag);
    // Without a grid, both the height and the bottom edge count as 0, so the row sits at the fixed
    // drop alone.
    const double gridHeight = grid ? grid->frame().height() : 0;
    // The row's top is the grid's height and a fixed drop, which suits a grid near the top; a grid
    // placed lower would have its last row under the captcha, so the row never starts above the
    // grid's bottom edge and a small gap.
    const double below = grid ? grid->frame().maxY() + kGapBelowGrid : 0;
    captcha->row_ = std::make_shared<ui::View>(ui::Rect{0, 100, ui::Screen::mainScreen().bounds().width(), 60});
    screenView->addSubview(captcha->row_);
    // Worked example on a phone: a grid 200 high at y 64 gives max(350, 274) = 350. The same grid
    // at y 300 gives max(350, 510) = 510. On a pad the drop is 400 instead of 150.
    AutoLayoutUtil::autoLayoutTopView(captcha->row_,
                                      static_cast<std::int32_t>(std::max(gridHeight + (pad ? 400 : 150), below)),
                                      screenView);

    // The UUID ties this image to the captcha being answered. A new build makes a new one.
    captcha->uuid_ = CMQuollUtil::getUniqueStrByUUID();

    captcha->field_ = std::make_shared<ui::TextField>();
    captcha->field_->setFrame(pad ? ui::Rect{100, 0, 400, 60} : ui::Rect{20, 0, 200, 30});
    if (pad) captcha->field_->font = ui::Font::fontWithName("Arial", 34);
    // The tag lets removeEarlierRow find this row again and lets the delegate methods tell this
    // field from others.
    captcha->field_->tag = kFieldTag;
    captcha->field_->placeholder = "请输入验证码";
    captcha->field_->returnKeyType = ui::ReturnKeyType::Done;
    captcha->field_->delegate = captcha;
    captcha->field_->setBackgroundColor(ui::Color::whiteColor());

    captcha->button_ = std::make_shared<ui::Button>(pad ? ui::Rect{540, 0, 120, 60} : ui::Rect{230, 0, 70, 30});
    // The renew callback may be empty, in which case a tap does nothing.
    captcha->button_->addTarget([renew = std::move(renew)](ui::Control&) {
        if (renew) renew();
    }, ui::ControlEventTouchUpInside);
    // The captcha image is loaded from the pay host with this row's UUID.
    captcha->button_->setImage(fetchImage(PayServiceURLs::captchaImage(PayServiceURLs::payHost(), captcha->uuid_)), ui::ControlStateNormal);

    captcha->row_->addSubview(captcha->field_);
    captcha->row_->addSubview(captcha->button_);
    return captcha;
}

void CaptchaRow::removeEarlierRow(ui::View& screenView) {
    const auto field = screenView.viewWithTag(kFieldTag);
    const auto row = field ? field->superview() : nullptr;
    // The row is removed only when it hangs directly under this screen view, so a field with the
    // same tag elsewhere stays.
    if (row && row->superview().get() == &screenView) row->removeFromSuperview();
}

// The screen makes room for the on-screen keyboard; a keyboard of the person's own takes none.
void CaptchaRow::textFieldDidBeginEditing(ui::TextField& field) {
    if (field.tag == kFieldTag && ui::Keyboard::showsOnScreen()) slideScreen(kEditingOffset);
}

void CaptchaRow::textFieldDidEndEditing(ui::TextField& field) {
    // The screen always returns to y 0, which assumes it started there.
    if (field.tag == kFieldTag) slideScreen(0);
}

bool CaptchaRow::textFieldShouldReturn(ui::TextField& field) {
    // Any field this row is delegate for closes its keyboard on Return.
    field.resignFirstResponder();
    return true;
}

void CaptchaRow::slideScreen(double y) {
    const auto screen = screenView_.lock();
    // Once the screen view is gone, the slide does nothing, since it is held only weakly.
    if (!screen) return;
    // Only the vertical origin moves, over a quarter of a second. The size and x stay as they are.
    ui::View::animate(0.25, [screen, y] {
        auto frame = screen->frame();
        frame.origin.y = y;
        screen->setFrame(frame);
    });
}
