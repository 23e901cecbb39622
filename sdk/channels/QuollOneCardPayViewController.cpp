#include "sdk/channels/QuollOneCardPayViewController.h"

#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "sdk/channels/CaptchaImage.h"
#include "sdk/channels/CardOrderCheck.h"
#include "sdk/channels/ChannelOrder.h"
#include "sdk/channels/ChannelViews.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/paycentre/KVRPOrderRequest.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/PayServiceURLs.h"

namespace {

using Screen = QuollOneCardPayViewController;

// The title bar, the paying account, the card number and password, the captcha row (hidden until a
// captcha is needed) and the pay button.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    const ui::Rect bounds = ui::Screen::mainScreen().bounds();
    const double width = bounds.width();
    auto root = std::make_shared<ui::View>(bounds);
    root->setBackgroundColor(ChannelViews::kScreenColor);
    std::shared_ptr<ui::Label> title;
    auto back = ChannelViews::addTitleBar(root, "一卡通充值", Screen::kBackButtonTag, &title);

    auto accountCaption = ChannelViews::label({15, 74, 80, 40}, "充值账号：", 15, ui::Color::rgb255(153, 153, 153));
    root->addSubview(accountCaption);
    auto account = ChannelViews::label({95, 74, width - 110, 40}, "");
    account->tag = Screen::kAccountLabelTag;
    root->addSubview(account);

    auto info = std::make_shared<ui::View>(ui::Rect{0, 124, width, 150});
    root->addSubview(info);
    auto cardId = ChannelViews::field({15, 0, width - 30, 40}, "请输入一卡通卡号");
    auto password = ChannelViews::field({15, 50, width - 30, 40}, "请输入一卡通密码");
    password->secureTextEntry = true;
    info->addSubview(cardId);
    info->addSubview(password);
    auto captchaRow = std::make_shared<ui::View>(ui::Rect{0, 100, width, 40});
    captchaRow->setHidden(true);
    auto captcha = ChannelViews::field({15, 0, 150, 40}, "请输入验证码");
    auto captchaImage = std::make_shared<ui::Button>(ui::Rect{175, 0, 100, 40});
    captchaRow->addSubview(captcha);
    captchaRow->addSubview(captchaImage);
    info->addSubview(captchaRow);
    auto pay = ChannelViews::actionButton({15, 284, width - 30, 44}, "确认充值");
    root->addSubview(pay);

    if (const auto screen = std::dynamic_pointer_cast<Screen>(owner)) {
        screen->titleNameLabel = title;
        screen->uiLabelAccountDiscription = accountCaption;
        screen->uiLabelAccount = account;
        screen->uiCommonInfoView = info;
        screen->uiTxtCardId = cardId;
        screen->uiTxtPassword = password;
        screen->uiTxtValidate = captcha;
        screen->uiValidateView = captchaRow;
        screen->uiButtonValidate = captchaImage;
        screen->uiBtnPay = pay;
        ChannelViews::onTap(back, screen, &Screen::backToPayWayWindow);
        ChannelViews::onTap(captchaImage, screen, &Screen::refreshValidateImage);
        ChannelViews::onTap(pay, screen, &Screen::startPayQuollOneCard);
    }
    return {root};
}

}  // namespace

Screen::QuollOneCardPayViewController() : ui::ViewController(kNibName) {
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

void Screen::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto root = view();
    root->setFrame(ui::Screen::mainScreen().bounds());
    ChannelViews::setBackImages(std::dynamic_pointer_cast<ui::Button>(root->viewWithTag(kBackButtonTag)));
    if (const auto account = std::dynamic_pointer_cast<ui::Label>(root->viewWithTag(kAccountLabelTag))) {
        account->setText(KVRPToolConstants::getInstance().payAccount.value_or(""));
    }
    fieldSlider_ = std::make_shared<FieldSlider>(root, kSlideDistance);
    for (const auto& field : {uiTxtCardId, uiTxtPassword, uiTxtValidate}) {
        if (field) field->delegate = fieldSlider_;
    }
    const std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
    orderReplies_.observe(
        [weak] {
            if (const auto self = weak.lock()) self->getPayInfoSuccess();
        },
        [weak] {
            if (const auto self = weak.lock()) self->getPayInfoFailed();
        });
    QuollUtil::startLoading(root);
    // The probe blocks; it runs on a later turn so that the screen shows first.
    core::RunLoop::main().postDelayed(0, [weak] {
        if (const auto self = weak.lock()) self->delayLoadValidateImage();
    });
}

void Screen::delayLoadValidateImage() {
    bNeedValidateImage = QuollUtil::isQuollOneCardPayShowCode();
    if (bNeedValidateImage) requestValidateImage();
    QuollUtil::stopLoading(view());
}

void Screen::requestValidateImage() {
    auto captcha = CaptchaImage::fetch(PayServiceURLs::cardServiceHost());
    nssUUID = std::move(captcha.random);
    if (uiButtonValidate) uiButtonValidate->setBackgroundImage(captcha.image, ui::ControlStateNormal);
    if (uiValidateView) uiValidateView->setHidden(false);
}

void Screen::refreshValidateImage() { requestValidateImage(); }

void Screen::startPayQuollOneCard() {
    const std::string cardNo = uiTxtCardId ? uiTxtCardId->text() : "";
    const std::string password = uiTxtPassword ? uiTxtPassword->text() : "";
    const std::string captcha = uiTxtValidate ? uiTxtValidate->text() : "";
    if (const auto missing = CardOrderCheck::missingEntry(cardNo, password, captcha, bNeedValidateImage)) {
        ChannelViews::toast(*missing);
        return;
    }
    QuollUtil::startLoading(view());
    auto order = ChannelOrder::forPayAccount();
    order.productName = "";
    order.cardTypeId = cardNo;
    order.paymentId = password;
    order.captchaValue = captcha;
    order.random = nssUUID;
    orderReplies_.expect();
    std::make_shared<KVRPOrderRequest>()->httpRequestInitEx(order, bNeedValidateImage, KVRPOrderRequest::kOneCardOrder);
}

void Screen::getPayInfoSuccess() {
    QuollUtil::stopLoading(view());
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
    if (isViewLoaded()) view()->removeFromSuperview();
}

void Screen::touchesBegan(const std::vector<ui::Touch>&) {
    if (isViewLoaded()) view()->endEditing(true);
}
