/*
 * Gives the one-card channel its screen. The constructor registers a nib builder, which lays out
 * the views and wires their outlets and actions to the owning screen. viewDidLoad fills in the
 * account, observes order replies and shows the overlay, then asks about the captcha on a later
 * turn. The pay button turns the card fields into one order for KVRPOrderRequest. Each reply
 * clears the overlay, renews a needed captcha and may show a toast.
 */
#include "sdk/channels/QuollOneCardPayViewController.h"

#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "sdk/channels/ChannelOrder.h"
#include "sdk/channels/ChannelNib.h"
#include "sdk/channels/ChannelViews.h"
#include "sdk/core/AutoLayoutUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/paycentre/KVRPOrderRequest.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/PayServiceURLs.h"
#include "sdk/widgets/SdkLabel.h"

namespace {

using Screen = QuollOneCardPayViewController;

// The title bar, the paying account, the card number and password, the captcha row (hidden until a
// captcha is needed) and the pay button.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    // The root fills the main screen, and the frames below are fixed points measured from its top
    // left.
    const ui::Rect bounds = ui::Screen::mainScreen().bounds();
    const double width = bounds.width();
    auto root = std::make_shared<ui::View>(bounds);
    root->setBackgroundColor(ChannelViews::kScreenColor);
    std::shared_ptr<ui::Label> title;
    // addTitleBar returns the back button and passes the title label out through the pointer.
    auto back = ChannelViews::addTitleBar(root, "一卡通充值", Screen::kBackButtonTag, &title);

    auto accountCaption = SdkLabel::make({15, 74, 80, 40}, "充值账号：", 15, ui::Color::rgb255(153, 153, 153));
    root->addSubview(accountCaption);
    auto account = SdkLabel::make({95, 74, width - 110, 40}, "");
    // The tag lets viewDidLoad find this label again and fill in the pay account.
    account->tag = Screen::kAccountLabelTag;
    root->addSubview(account);

    const auto entry = std::make_shared<CardEntrySection>(width, "请输入一卡通卡号", "请输入一卡通密码");
    AutoLayoutUtil::setUIview_Y(entry->section(), 124);
    root->addSubview(entry->section());
    auto pay = ChannelViews::actionButton({15, 284, width - 30, 44}, "确认充值");
    root->addSubview(pay);

    // Outlets and actions are wired only when the owner is this screen, and any other owner gets
    // views with nothing connected.
    if (const auto screen = std::dynamic_pointer_cast<Screen>(owner)) {
        CardEntrySection::connect(entry, screen, &Screen::uiTxtValidate, &Screen::refreshValidateImage);
        screen->titleNameLabel = title;
        screen->uiLabelAccountDiscription = accountCaption;
        screen->uiLabelAccount = account;
        screen->uiCommonInfoView = entry->section();
        screen->uiBtnPay = pay;
        ChannelNib::connect(back, screen, &Screen::backToPayWayWindow);
        ChannelNib::connect(pay, screen, &Screen::startPayQuollOneCard);
    }
    return {root};
}

}  // namespace

// The builder is registered only while no nib has this name, so every later screen reuses the
// first registration.
Screen::QuollOneCardPayViewController() : ui::ViewController(kNibName) {
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

void Screen::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto root = view();
    root->setFrame(ui::Screen::mainScreen().bounds());
    ChannelViews::setBackImages(std::dynamic_pointer_cast<ui::Button>(root->viewWithTag(kBackButtonTag)));
    if (const auto account = std::dynamic_pointer_cast<ui::Label>(root->viewWithTag(kAccountLabelTag))) {
        // The label stays empty when no pay account is known.
        account->setText(KVRPToolConstants::getInstance().payAccount.value_or(""));
    }
    if (cardEntry) cardEntry->slideWhileEditing(root, kSlideDistance);
    // Replies go to getPayInfoSuccess and getPayInfoFailed, and startPayQuollOneCard calls
    // expect() before it sends each order.
    orderReplies_.observe(std::static_pointer_cast<Screen>(shared_from_this()), &Screen::getPayInfoSuccess, &Screen::getPayInfoFailed);
    // The overlay stays until delayLoadValidateImage stops it, after the probe has answered.
    QuollUtil::startLoading(root);
    // The probe blocks; it runs on a later turn so that the screen shows first.
    core::RunLoop::main().postDelayed(0, [weak = std::weak_ptr(std::static_pointer_cast<Screen>(shared_from_this()))] {
        // The weak capture skips the probe when the screen has gone before the turn comes.
        if (const auto self = weak.lock()) self->delayLoadValidateImage();
    });
}

void Screen::delayLoadValidateImage() {
    // The answer decides both whether checkEntries asks for a captcha and whether the order sends
    // one.
    bNeedValidateImage = QuollUtil::isQuollOneCardPayShowCode();
    if (bNeedValidateImage) requestValidateImage();
    QuollUtil::stopLoading(view());
}

void Screen::requestValidateImage() {
    // renewCaptcha returns the random of the new image, and that random is kept so the order
    // carries the one for the captcha on display.
    if (cardEntry) nssUUID = cardEntry->renewCaptcha(PayServiceURLs::cardServiceHost());
    if (uiValidateView) uiValidateView->setHidden(false);
}

void Screen::refreshValidateImage() { requestValidateImage(); }

void Screen::startPayQuollOneCard() {
    // Nothing is sent when the entries fail their checks; the captcha counts only when
    // bNeedValidateImage is set.
    if (!cardEntry || !cardEntry->checkEntries(bNeedValidateImage)) return;
    QuollUtil::startLoading(view());
    auto order = ChannelOrder::forPayAccount();
    order.productName = "";
    order.cardTypeId = cardEntry->cardId()->text();
    order.paymentId = cardEntry->password()->text();
    order.captchaValue = cardEntry->captcha()->text();
    order.random = nssUUID;
    // The reply is expected before the request starts, so that a fast answer is not missed.
    orderReplies_.expect();
    std::make_shared<KVRPOrderRequest>()->httpRequestInitEx(order, bNeedValidateImage, KVRPOrderRequest::kOneCardOrder);
}

void Screen::getPayInfoSuccess() {
    QuollUtil::stopLoading(view());
    // A new captcha follows each reply, success or failure, while one is needed.
    if (bNeedValidateImage) requestValidateImage();
    const auto order = KVRPToolConstants::getInstance().orderModel;
    if (!order) {
        ChannelViews::toast("订单生成失败!");
        return;
    }
    // The card service answers a refusal or a charge as {"msgcode", "message"}; longer answers say nothing to show.
    if (order->orderData.is_object() && order->orderData.size() == 2) ChannelViews::toast(order->getMessage());
}

void Screen::getPayInfoFailed() {
    QuollUtil::stopLoading(view());
    ChannelViews::toast("网络连接错误!");
    if (bNeedValidateImage) requestValidateImage();
}

void Screen::backToPayWayWindow() {
    // Without a loaded view there is nothing to remove.
    if (isViewLoaded()) view()->removeFromSuperview();
}

void Screen::touchesBegan(const std::vector<ui::Touch>&) {
    // Ends editing in any field of the view, so a tap outside closes the keyboard.
    if (isViewLoaded()) view()->endEditing(true);
}
