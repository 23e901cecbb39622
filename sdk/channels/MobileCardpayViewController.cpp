/*
 * Builds and runs the phone recharge-card screen. The constructor registers a builder for the
 * interface file once, and loadView instantiates it. viewDidLoad fills in the account, hooks the
 * order replies and starts the amount-card list request. requestFinished reveals the hidden
 * sections, builds the amount grid into pAllButtonInfoMap and restacks the sections under it.
 * chooseQuollCoin records the tapped card and enables pay. startMobileCardPay sends one order made
 * from the chosen card and the typed fields; getPayInfoSuccess or getPayInfoFailed then shows the
 * outcome as a toast and renews the captcha when the screen uses one.
 */
#include "sdk/channels/MobileCardpayViewController.h"

#include <cstdio>

#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "sdk/channels/ChannelOrder.h"
#include "sdk/channels/ChannelNib.h"
#include "sdk/channels/ChannelViews.h"
#include "sdk/channels/PayListRequest.h"
#include "sdk/core/AutoLayoutUtil.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/paycentre/KVRPOrderRequest.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/PayServiceURLs.h"
#include "sdk/widgets/DynamicButtonViewController.h"
#include "sdk/widgets/SdkLabel.h"

namespace {

using Screen = MobileCardpayViewController;

// Two decimals, so 50 becomes "50.00"; snprintf cuts off any text longer than the 32-byte buffer
// instead of overrunning it.
std::string yuan(float amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(amount));
    return text;
}

// The title bar, the paying account, the amount to pay, the card's number and password with the
// captcha row and the pay button, and how a card pays; all but the title bar hidden until the
// amount cards arrive.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    const ui::Rect bounds = ui::Screen::mainScreen().bounds();
    const double width = bounds.width();
    const auto grey = ui::Color::rgb255(153, 153, 153);
    auto root = std::make_shared<ui::View>(bounds);
    root->setBackgroundColor(ChannelViews::kScreenColor);
    auto back = ChannelViews::addTitleBar(root, "手机充值卡", Screen::kBackButtonTag);
    auto divider = std::make_shared<ui::View>(ui::Rect{0, 67, 320, 1});
    divider->tag = DynamicButtonViewController::kSeparatorTag;
    divider->setBackgroundColor(ui::Color::rgb255(221, 221, 221));
    root->addSubview(divider);

    // The common section starts at 74, just under the divider at 67 that closes the title bar.
    auto common = std::make_shared<ui::View>(ui::Rect{0, 74, width, 90});
    common->addSubview(SdkLabel::make({15, 0, 80, 40}, "充值账号：", 15, grey));
    auto account = SdkLabel::make({95, 0, width - 110, 40}, "");
    account->tag = Screen::kAccountLabelTag;
    common->addSubview(account);
    common->addSubview(SdkLabel::make({15, 50, width - 30, 40}, "请选择充值卡面额：", 15, grey));
    root->addSubview(common);

    // The amount, card and detail sections are all built at y 0; adjustPayView later moves them
    // under the grid, so their places before the card list arrives are not final.
    auto amount = std::make_shared<ui::View>(ui::Rect{0, 0, width, 40});
    amount->tag = Screen::kAmountSectionTag;
    amount->addSubview(SdkLabel::make({15, 0, 80, 40}, "应付金额：", 15, grey));
    auto payValue = SdkLabel::make({95, 0, 100, 40}, "0.00", 17, ui::Color::rgb255(226, 25, 50));
    amount->addSubview(payValue);
    amount->addSubview(SdkLabel::make({195, 0, 40, 40}, "元"));
    root->addSubview(amount);

    // The card section is made 60 taller than the entry rows to fit the 44-high pay button, which
    // sits 10 below them.
    const auto entry = std::make_shared<CardEntrySection>(width, "请输入充值卡卡号", "请输入充值卡密码");
    const auto card = entry->section();
    card->tag = Screen::kCardSectionTag;
    AutoLayoutUtil::setUIview_H(card, static_cast<std::int32_t>(CardEntrySection::kHeight + 60));
    auto pay = ChannelViews::actionButton({15, CardEntrySection::kHeight + 10, width - 30, 44}, "确认充值");
    card->addSubview(pay);
    root->addSubview(card);

    auto detail = std::make_shared<ui::View>(ui::Rect{0, 0, width, 80});
    detail->tag = Screen::kDetailSectionTag;
    detail->addSubview(SdkLabel::make({15, 10, width - 30, 20}, "充值说明", 14, grey));
    auto explanation = SdkLabel::make({15, 30, width - 30, 50}, "请选择与充值卡面额一致的金额，面额不符可能导致充值失败。", 13, grey);
    explanation->setNumberOfLines(0);
    detail->addSubview(explanation);
    root->addSubview(detail);

    // The detail section stays visible; only these three sections wait for requestFinished to
    // reveal them.
    for (const auto& section : {common, amount, card}) section->setHidden(true);

    // Outlets and actions are wired only when the owner is this screen type; any other owner gets
    // the same views with nothing connected.
    if (const auto screen = std::dynamic_pointer_cast<Screen>(owner)) {
        CardEntrySection::connect(entry, screen, &Screen::uitxtValidate, &Screen::uiRefreshValidateImage);
        screen->uiLabelAccount = account;
        screen->uiCommonInfoView = common;
        screen->uiShowRMBView = amount;
        screen->uiIdAndPasswordView = card;
        screen->uiLablePayValue = payValue;
        screen->uiBtnPay = pay;
        ChannelNib::connect(back, screen, &Screen::backToPayWayWindow);
        ChannelNib::connect(pay, screen, &Screen::startMobileCardPay);
    }
    // Only the root is returned, and loadView takes the first object, so the root becomes the
    // screen's view.
    return {root};
}

}  // namespace

// The builder is registered only if no interface file of this name exists yet, so later screens
// reuse the first registration.
Screen::MobileCardpayViewController() {
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

void Screen::loadView() {
    const auto views = ui::Nib::instantiate(kNibName, shared_from_this());
    setView(views.front());
}

void Screen::viewDidLoad() {
    QuollCoinScreen::viewDidLoad();
    const auto root = view();
    ChannelViews::setBackImages(std::dynamic_pointer_cast<ui::Button>(root->viewWithTag(kBackButtonTag)));
    if (uiLabelAccount) uiLabelAccount->setText(KVRPToolConstants::getInstance().payAccount.value_or(""));
    if (cardEntry) cardEntry->slideWhileEditing(root, kSlideDistance);
    // Order replies are hooked before any order can be sent, so the first reply of
    // startMobileCardPay has a listener.
    orderReplies_.observe(std::static_pointer_cast<Screen>(shared_from_this()), &Screen::getPayInfoSuccess, &Screen::getPayInfoFailed);
    QuollUtil::startLoading(root);
    // The flag is set before sending so that requestFinished treats the reply as the card list.
    httpFlag = kCardListFlag;
    // Both callbacks hold the screen weakly: a screen released before the reply arrives is not
    // touched.
    const std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
    PayListRequest::send(
        PayServiceURLs::amountCards(kChannel),
        [weak](const core::Value& reply) {
            if (const auto self = weak.lock()) self->requestFinished(reply);
        },
        [weak] {
            if (const auto self = weak.lock()) self->requestFailed();
        });
}

void Screen::requestFinished(const core::Value& reply) {
    // Whether a captcha is needed is decided again on each list reply, and a fresh image is
    // fetched when it is.
    bNeedValidateImage = QuollUtil::isShowCode();
    if (bNeedValidateImage) requestValidateImage();
    const auto root = view();
    QuollUtil::stopLoading(root);
    // The sections are revealed before the reply is checked, so they show even when the list reply
    // is an error.
    for (const auto& section : {uiCommonInfoView, uiShowRMBView, uiIdAndPasswordView}) {
        if (section) section->setHidden(false);
    }
    if (uiValidateView) uiValidateView->setHidden(!bNeedValidateImage);
    // Pay waits for a face value: without one the order would name no card.
    if (uiBtnPay) uiBtnPay->setEnabled(false);
    // For any other flag the reply only carries a message, which is shown as a toast.
    if (httpFlag != kCardListFlag) {
        MyToast::showWithText(core::stringMember(reply, "message").value_or(""));
        return;
    }
    // A code other than 1 leaves the grid unbuilt and pay disabled, with no message.
    if (CMQuollUtil::numberIn(reply, "code") != 1) return;

    DynamicButtonViewController grid;
    // The values are x, y, height and width in that order, as the shared base screen passes them:
    // on a phone the grid starts at 20, 172 and is 280 wide.
    grid.initiPhoneBackgroundLabelPosition(20, 172, 10, 280);
    grid.initiPadBackgroundLabelPosition(105, 270, 10, 10);
    const auto* cards = core::member(reply, "cards");
    // expect and collect bracket the grid build; chooseQuollCoin later matches taps against the
    // buttons gathered here.
    gridButtons_.expect(root);
    grid.cookButtons(cards ? *cards : core::Value::array(), pAllButtonInfoMap,
                     std::static_pointer_cast<QuollCoinScreen>(shared_from_this()));
    gridButtons_.collect();
    fPayMoney = grid.fPayMoney();
    if (uiLablePayValue) uiLablePayValue->setText(yuan(fPayMoney));
    // Pay is enabled only when there are cards and curChooseButton already holds a choice.
    if (uiBtnPay) uiBtnPay->setEnabled(!pAllButtonInfoMap.empty() && curChooseButton.has_value());
    // This runs after the grid is built, because the stacking reads the grid's frame.
    adjustPayView();
}

void Screen::requestFailed() {
    QuollUtil::stopLoading(view());
    ChannelViews::toast("网络连接超时!");
}

// Stacks the three sections under the grid. For example, a grid ending at 300 puts the 40-high
// amount section at 320 and the card section at 370, and the detail section goes right under the
// card section. If any of the four views is missing, nothing moves.
void Screen::adjustPayView() {
    const auto root = view();
    const auto grid = root->viewWithTag(DynamicButtonViewController::kFrameLabelTag);
    const auto amount = root->viewWithTag(kAmountSectionTag);
    const auto card = root->viewWithTag(kCardSectionTag);
    const auto detail = root->viewWithTag(kDetailSectionTag);
    if (!grid || !amount || !card || !detail) return;
    AutoLayoutUtil::setUIview_Y(amount, static_cast<std::int32_t>(grid->frame().maxY() + 20));
    AutoLayoutUtil::setUIview_Y(card, static_cast<std::int32_t>(amount->frame().maxY() + 10));
    AutoLayoutUtil::setUIview_Y(detail, static_cast<std::int32_t>(card->frame().maxY()));
}

void Screen::requestValidateImage() {
    // The captcha uuid returned by the renewal replaces nssUUID, and the order sends it as random,
    // so the uuid and the shown image stay paired.
    if (cardEntry) nssUUID = cardEntry->renewCaptcha(PayServiceURLs::payHost());
}

void Screen::uiRefreshValidateImage() { requestValidateImage(); }

void Screen::chooseQuollCoin(const std::shared_ptr<ui::View>& button) {
    if (!button) return;
    // The map is keyed by the card id in decimal, and the button's tag is that id. An unknown tag
    // clears the choice and returns, leaving the highlight and the pay button as they were.
    const auto chosen = pAllButtonInfoMap.find(std::to_string(button->tag));
    curChooseButton = chosen == pAllButtonInfoMap.end() ? std::nullopt : std::optional(chosen->second);
    if (!curChooseButton) return;
    fPayMoney = curChooseButton->price;
    if (uiLablePayValue) uiLablePayValue->setText(yuan(fPayMoney));
    const auto root = view();
    // By the grid's own buttons: a card id may equal the tag of another view of the screen.
    const auto chosenButton = gridButtons_.resolve(button);
    // Every grid button is reset to the screen background before only the chosen one is painted.
    for (const auto& other : gridButtons_.buttons()) other->setBackgroundColor(root->backgroundColor());
    if (chosenButton) chosenButton->setBackgroundColor(ChannelViews::kChosenColor);
    if (uiBtnPay) uiBtnPay->setEnabled(true);
}

void Screen::startMobileCardPay() {
    // Without a chosen card or with entries that fail the check, nothing is sent and no loading is
    // shown.
    if (!cardEntry || !cardEntry->checkEntries(bNeedValidateImage) || !curChooseButton) return;
    QuollUtil::startLoading(view());
    auto order = ChannelOrder::forPayAccount();
    order.productName = curChooseButton->cardName;
    // The card type is the chosen card's id in decimal, the same key the map uses.
    order.cardTypeId = std::to_string(curChooseButton->tag);
    order.paymentId = curChooseButton->platId;
    order.captchaValue = cardEntry->captcha()->text();
    order.random = nssUUID;
    order.cardNo = cardEntry->cardId()->text();
    order.cardPassword = cardEntry->password()->text();
    // The reply is marked as awaited before sending, so that orderReplies_ passes the reply or the
    // failure on to this screen.
    orderReplies_.expect();
    std::make_shared<KVRPOrderRequest>()->httpRequestInitMobilePay(order, bNeedValidateImage, 2);
}

void Screen::getPayInfoSuccess() {
    QuollUtil::stopLoading(view());
    if (bNeedValidateImage) requestValidateImage();
    // The order comes from the shared KVRPToolConstants state, not from the request object, which
    // is not kept here.
    const auto order = KVRPToolConstants::getInstance().orderModel;
    if (!order) {
        ChannelViews::toast("订单生成失败!");
        return;
    }
    const auto params = order->getPaymentParamsDic();
    // A missing parameter dictionary gives -1. When msgCode is 1, only a step of 200 counts as
    // success; any other step is shown as an error number. Every other msgCode just shows the
    // order's message.
    const int paymentStep = params ? CMQuollUtil::numberIn(*params, "msgcode") : -1;
    if (order->getMsgCode() == 1 && paymentStep != 200) {
        ChannelViews::toast("发生错误，错误号:" + std::to_string(paymentStep));
        return;
    }
    ChannelViews::toast(order->getMessage());
}

void Screen::getPayInfoFailed() {
    QuollUtil::stopLoading(view());
    ChannelViews::toast("网络连接错误!");
    if (bNeedValidateImage) requestValidateImage();
}

void Screen::backToPayWayWindow() {
    // The view is only taken off its superview; the screen itself is not released here.
    if (isViewLoaded()) view()->removeFromSuperview();
}

void Screen::touchesBegan(const std::vector<ui::Touch>&) {
    if (!isViewLoaded()) return;
    // A tap outside the fields puts away the keyboard of the card number and password fields.
    if (uiTxtCardId) uiTxtCardId->resignFirstResponder();
    if (uiTxtPassword) uiTxtPassword->resignFirstResponder();
}
