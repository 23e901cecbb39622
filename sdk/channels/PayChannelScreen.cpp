/*
 * Shared base of the amount-grid pay channels. loadChannel sizes the view, shows the account,
 * starts the amount-card query and hooks the order and hand-off notifications. The card reply goes
 * through takeAmountCards: takeUnitCard splits off the unit card, buildGrid fills
 * pAllButtonInfoMap, then the captcha and the layout are set. The person either picks a card
 * (clickObject) or types a whole-yuan amount; ischoose records which. payCheckedAmount checks the
 * amount, and sendPlainOrder sets orderPending_ and sends the order. Only the screen with
 * orderPending_ set answers the reply, opening the order view in orderCreated.
 */
#include "sdk/channels/PayChannelScreen.h"

#include <cstdio>
#include <utility>

#include "platform/core/Settings.h"
#include "sdk/channels/ChannelNib.h"
#include "sdk/channels/ChannelViews.h"
#include "platform/net/FormRequest.h"
#include "platform/ui/Image.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/device/DeviceInfo.h"
#include "sdk/core/AutoLayoutUtil.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/paycentre/CaptchaRow.h"
#include "sdk/paycentre/KVRPOrderRequest.h"
#include "sdk/paycentre/OrderAmount.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/OrderViewController.h"
#include "sdk/paycentre/PayServiceURLs.h"
#include "sdk/widgets/DynamicButtonViewController.h"

namespace {

// Grid button images: the first for cards not chosen, the second for the chosen card in the image
// look.
constexpr const char* kUnselectedImage = "quollpay_icon_back.png";
constexpr const char* kSelectedImage = "quollpay_icon_select.png";

using Reading = OrderAmount::Typed::Reading;

}  // namespace

// choiceFormat is a printf format for the amount shown after choosing a card, and it must take
// exactly one double.
PayChannelScreen::PayChannelScreen(std::string nibName, ChoiceLook look, const char* choiceFormat)
    : nib_(std::move(nibName)), look_(look), choiceFormat_(choiceFormat) {}

void PayChannelScreen::loadView() {
    // The first non-null object of the interface file becomes the view; if there is none, the base
    // screen's view is used instead.
    for (const auto& object : ui::Nib::instantiate(nib_, shared_from_this())) {
        if (object) {
            setView(object);
            return;
        }
    }
    QuollCoinScreen::loadView();
}

// format must consume one double; text longer than 63 characters is cut off.
std::string PayChannelScreen::formatAmount(const char* format, double amount) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, amount);
    return buffer;
}

// The outlet pointers are shared with the interface file's objects, so both refer to the same
// views.
void PayChannelScreen::takeOutlets(const ChannelNib& nib) {
    uiLabelNeed = nib.uiLabelNeed;
    uiLablePayValue = nib.uiLablePayValue;
    uiLableUnit = nib.uiLableUnit;
    uiLabelAccountDiscription = nib.uiLabelAccountDiscription;
    uiLabelAccount = nib.uiLabelAccount;
    uiLabelAccountBackground = nib.uiLabelAccountBackground;
    uiBtnPay = nib.uiBtnPay;
    loadingview = nib.loadingview;
    pmoneyTextfile = nib.pmoneyTextfile;
    userbackgroundImage = nib.userbackgroundImage;
    pmbackgroundImage = nib.pmbackgroundImage;
}

// --- Amount cards ---------------------------------------------------------------------------------

void PayChannelScreen::requestCoinBtn(int flag) {
    QuollUtil::startLoading(view());
    // httpFlag records the kind of query; the reply is used only if it is still the current one.
    httpFlag = flag;
    sendCardQuery();
}

void PayChannelScreen::sendCardQuery() {
    auto request = net::FormRequest::create(PayServiceURLs::amountCards(KVRPToolConstants::getInstance().currPlateId));
    request->setRequestMethod("POST");
    // The flag is captured at send time. If httpFlag changed before the reply arrives, the loading
    // spinner stops but the reply is dropped.
    const int flag = httpFlag;
    std::weak_ptr<PayChannelScreen> weak = std::static_pointer_cast<PayChannelScreen>(shared_from_this());
    request->setCompletionBlock([weak, flag](net::HttpRequest& reply) {
        const auto self = weak.lock();
        if (!self) return;
        QuollUtil::stopLoading(self->view());
        if (self->httpFlag != flag) return;
        std::optional<core::Value> object;
        // A status other than 200, invalid JSON or a non-object body all give nullopt, which
        // takeAmountCards treats as a timeout.
        if (reply.responseStatusCode() == 200) {
            if (auto parsed = core::parseJson(reply.responseData()); parsed && parsed->is_object()) object = std::move(*parsed);
        }
        self->requestFinished(object);
    });
    request->setFailedBlock([weak](net::HttpRequest&, const core::Error&) {
        if (const auto self = weak.lock()) self->requestFailed();
    });
    request->startAsynchronous();
}

void PayChannelScreen::requestFailed() {
    QuollUtil::stopLoading(view());
    ChannelViews::toast("网络连接超时!");
}

void PayChannelScreen::takeAmountCards(const std::optional<core::Value>& reply, float phoneGridTop) {
    if (!reply) {
        requestFailed();
        return;
    }
    // A code other than 1 shows the service's message and leaves the grid unbuilt.
    if (core::intValue(reply->value("code", core::Value())) != 1) {
        MyToast::showWithText(core::stringMember(*reply, "message").value_or(""));
        return;
    }
    core::Value cards = reply->value("cards", core::Value::array());
    takeUnitCard(cards);
    // Centres the 280-wide grid and shifts it 10 right: a 375-wide screen gives x = 57.5.
    const float x = static_cast<float>((ui::Screen::mainScreen().bounds().width() - 280) / 2 + 10);
    buildGrid(cards, {x, phoneGridTop, 10, 280}, {105, 250, 10, 10});
    // With no grid cards the unit card, if any, becomes the choice, so a typed amount still has a
    // card behind it.
    if (pAllButtonInfoMap.empty()) clickObject = firstObject;
    decideCaptcha();
    adjustPayView();
}

void PayChannelScreen::adjustPayView() {
    const auto payArea = view()->viewWithTag(kPayAreaTag);
    if (!payArea) return;
    payArea->setBackgroundColor(ui::Color::clearColor());
    // On a pad the pay area is placed 400 below the top plus the grid height. On a phone it is
    // placed against the bottom, 10 above it on screens shorter than 560 and 50 above it
    // otherwise.
    if (device::DeviceInfo::current().isPad) {
        AutoLayoutUtil::autoLayoutTopView(payArea, static_cast<std::int32_t>(gridHeight() + 400), nullptr);
        return;
    }
    AutoLayoutUtil::autoLayoutBottomView(payArea, ui::Screen::mainScreen().bounds().height() < 560 ? 10 : 50, view());
}

void PayChannelScreen::takeUnitCard(core::Value& cards) {
    // Only a first card whose MONEY is 1 counts as the unit card: it goes to firstObject and is
    // removed from the grid list. For example, [{MONEY:1},{MONEY:10}] gives a single grid button.
    // In any other case the cards and firstObject stay as they were.
    if (!cards.is_array() || cards.empty()) return;
    const core::Value* money = core::member(cards.front(), "MONEY");
    if (!money || core::intValue(*money) != 1) return;
    firstObject = ButtonDataObject::initWithDictionary(cards.front());
    cards.erase(cards.begin());
}

double PayChannelScreen::gridHeight() {
    const auto frameLabel = view()->viewWithTag(DynamicButtonViewController::kFrameLabelTag);
    // Zero until the grid's frame label exists, meaning before the first grid is built.
    return frameLabel ? frameLabel->frame().height() : 0;
}

void PayChannelScreen::buildGrid(const core::Value& cards, GridFrame phone, GridFrame pad) {
    DynamicButtonViewController builder;
    // The GridFrame fields are passed in the builder's order: x, y, height, width.
    builder.initiPhoneBackgroundLabelPosition(phone.x, phone.y, phone.height, phone.width);
    builder.initiPadBackgroundLabelPosition(pad.x, pad.y, pad.height, pad.width);
    grid_.expect(view());
    builder.cookButtons(cards, pAllButtonInfoMap, std::static_pointer_cast<QuollCoinScreen>(shared_from_this()));
    grid_.collect();
    fPayMoney = builder.fPayMoney();
    // The builder's amount is always shown with %.2f here; choiceFormat_ applies only after a
    // choice.
    if (uiLablePayValue) uiLablePayValue->setText(formatAmount("%.2f", fPayMoney));
}

std::vector<std::shared_ptr<ui::Button>> PayChannelScreen::gridButtons() const { return grid_.buttons(); }

// --- Choosing an amount ---------------------------------------------------------------------------

void PayChannelScreen::chooseQuollCoin(const std::shared_ptr<ui::View>& button) {
    // The grid buttons are gathered again before the tap is resolved against them.
    grid_.collect();
    if (!button) return;
    const auto found = pAllButtonInfoMap.find(std::to_string(button->tag));
    // A tag that is not in the map is ignored, and the previous choice stands.
    if (found == pAllButtonInfoMap.end()) return;
    clickObject = found->second;
    fPayMoney = found->second.price;
    if (uiLablePayValue) uiLablePayValue->setText(formatAmount(choiceFormat_, fPayMoney));
    showChoiceLook(button);
    // Choosing a card empties the typed amount, so the card's price is what gets paid; ischoose
    // marks that a grid card is the choice.
    if (pmoneyTextfile) {
        ischoose = true;
        pmoneyTextfile->setText("");
        pmoneyTextfile->resignFirstResponder();
    }
}

void PayChannelScreen::showChoiceLook(const std::shared_ptr<ui::View>& chosen) {
    const ui::Color plain = view()->backgroundColor();
    const auto selectedButton = grid_.resolve(chosen);
    for (const auto& button : gridButtons()) {
        const bool selected = button == selectedButton;
        if (look_ == ChoiceLook::images) {
            // Image look: only the image changes, the selected image on the chosen button and the
            // plain one elsewhere.
            button->setBackgroundImage(QuollUtil::imagesNamedFromCustomBundle(selected ? kSelectedImage : kUnselectedImage),
                                       ui::ControlStateNormal);
        } else {
            // The grid's picture would hide the green of the chosen card.
            button->setBackgroundColor(selected ? ChannelViews::kChosenColor : plain);
            button->setBackgroundImage(selected ? nullptr : QuollUtil::imagesNamedFromCustomBundle(kUnselectedImage),
                                       ui::ControlStateNormal);
        }
    }
}

// --- Captcha --------------------------------------------------------------------------------------

void PayChannelScreen::decideCaptcha() {
    // Decided anew on each card reply; the captcha row is built only when the service wants one.
    isNeed = QuollUtil::isShowCode();
    if (isNeed) getYanzhengMaQuest();
}

void PayChannelScreen::getYanzhengMaQuest() {
    std::weak_ptr<PayChannelScreen> weak = std::static_pointer_cast<PayChannelScreen>(shared_from_this());
    // The row's refresh action calls this method again, which rebuilds the row and takes its new
    // field and uuid; the order sends m_payUUID as random.
    captchaRow_ = CaptchaRow::build(view(), [weak] {
        if (const auto self = weak.lock()) self->getYanzhengMaQuest();
    });
    m_field = captchaRow_->field();
    m_payUUID = captchaRow_->uuid();
}

// --- Fields and keyboard --------------------------------------------------------------------------

void PayChannelScreen::textFieldDidBeginEditing(ui::TextField& field) {
    // Only the free-amount field counts. Starting to type there shows every grid button as not
    // chosen.
    if (field.tag != kFreeAmountFieldTag) return;
    const auto buttons = gridButtons();
    for (const auto& button : buttons) {
        button->setBackgroundImage(QuollUtil::imagesNamedFromCustomBundle(kUnselectedImage), ui::ControlStateNormal);
    }
    // With no grid buttons, the grid choice is dropped only when typingAlwaysLeavesTheGrid_ is
    // set.
    if (!buttons.empty() || typingAlwaysLeavesTheGrid_) ischoose = false;
}

void PayChannelScreen::textFieldDidEndEditing(ui::TextField& field) {
    if (field.tag == kFreeAmountFieldTag) showTypedAmount(field);
}

void PayChannelScreen::showTypedAmount(const ui::TextField& field) {
    if (!uiLablePayValue) return;
    // "30" shows "30.00" and "3.5" shows nothing. A blank field shows 0.00 unless a grid card is
    // still chosen, in which case that card's price stays.
    const OrderAmount::Typed typed = OrderAmount::readTyped(field.text());
    if (typed.reading != Reading::blank) {
        // Only whole yuan are charged; any other text has no amount to show.
        uiLablePayValue->setText(typed.reading == Reading::wholeYuan ? typed.yuan + ".00" : "");
    } else if (!ischoose || gridButtons().empty()) {
        // Without grid buttons no card stands behind the amount once the typed one is gone.
        uiLablePayValue->setText("0.00");
    }
}

bool PayChannelScreen::textFieldShouldReturn(ui::TextField& field) {
    // Return ends editing and lets the field finish its text.
    field.resignFirstResponder();
    return true;
}

void PayChannelScreen::endFieldEditing() {
    if (m_field) m_field->resignFirstResponder();
    if (pmoneyTextfile) pmoneyTextfile->resignFirstResponder();
}

void PayChannelScreen::touchesBegan(const std::vector<ui::Touch>& /*touches*/) { endFieldEditing(); }

// --- Amount checks and the order ------------------------------------------------------------------

OrderAmount::Typed PayChannelScreen::typedAmount() const {
    // With no free-amount field the reading is the default Typed, which counts as no typed amount.
    return pmoneyTextfile ? OrderAmount::readTyped(pmoneyTextfile->text()) : OrderAmount::Typed{};
}

bool PayChannelScreen::hasFreeAmount() const { return typedAmount().reading != Reading::blank; }

std::optional<std::string> PayChannelScreen::amountRefusal() const {
    // The starting amount is the shown label parsed as a whole number; a typed amount replaces it,
    // and a label of "0.00" means 0.
    const std::string shown = uiLablePayValue ? uiLablePayValue->text() : "";
    std::int64_t amount = core::longLongFromText(shown);
    if (const OrderAmount::Typed typed = typedAmount(); typed.reading != Reading::blank) {
        if (typed.reading == Reading::fraction) return "充值金额须为整数元!";
        // A negative figure or a text with no figure is no amount at all.
        amount = OrderAmount::fromText(typed.yuan);
    } else if (shown == "0.00") {
        amount = 0;
    }
    // The shared range checks come first, then the minimum charge: with leastCharge 10, a typed
    // "5" is refused with the 10 in the message. A leastCharge of 0 means no minimum.
    if (auto refusal = OrderAmount::refusal(amount)) return refusal;
    const int least = KVRPToolConstants::getInstance().leastCharge;
    if (least != 0 && least > amount) return "您至少要充值" + std::to_string(least) + "栗栗币";
    return std::nullopt;
}

void PayChannelScreen::payCheckedAmount() {
    if (const auto refusal = amountRefusal()) {
        MyToast::showWithTextBottomOffset(*refusal, 10);
        return;
    }
    sendPlainOrder();
}

void PayChannelScreen::sendPlainOrder() {
    QuollUtil::startLoading(view());
    // The captcha text is read before the field loses focus.
    m_yzNo = m_field ? m_field->text() : "";
    if (m_field) m_field->resignFirstResponder();

    const auto& state = KVRPToolConstants::getInstance();
    // With no choice, an empty ButtonDataObject is used, so the order carries its empty name and
    // id.
    const ButtonDataObject chosen = clickObject.value_or(ButtonDataObject{});
    std::string productName = chosen.cardName;
    std::string cardTypeId = std::to_string(chosen.tag);
    std::string amount = "1";
    // A typed amount overrides the card's name and id: the unit card's id is used (0 without one),
    // and the amount is the typed yuan. Otherwise the amount field is "1". The payment id comes
    // from the chosen card in both cases.
    if (hasFreeAmount()) {
        productName = "栖市";
        cardTypeId = std::to_string(firstObject ? firstObject->tag : 0);
        amount = typedAmount().yuan;
    }
    KVRPOrderRequest::Order order;
    order.accessId = state.payAccessId.value_or("");
    order.accessType = state.payAccessType.value_or("");
    order.productName = productName;
    order.cardTypeId = cardTypeId;
    order.paymentId = chosen.platId;
    order.captchaValue = m_yzNo;
    order.random = m_payUUID;
    order.imprestDestination = "1";
    order.gameId = state.payGameId;
    order.areaId = "0";
    order.passport = state.payAccount;
    order.retypePassport = state.payAccount;
    order.amount = amount;
    // Set just before sending so that getOrderInfoBack and getOrderInfoFailed answer only this
    // screen's order.
    orderPending_ = true;
    std::make_shared<KVRPOrderRequest>()->httpRequestInit(order, isNeed);
}

void PayChannelScreen::loadChannel(const char* handOffNotification) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    // The view is resized to the full screen before the account is filled and the query sent.
    view()->setFrame({0, 0, screen.width(), screen.height()});
    if (const auto account = std::dynamic_pointer_cast<ui::Label>(view()->viewWithTag(kAccountLabelTag))) {
        account->setText(KVRPToolConstants::getInstance().payAccount.value_or(""));
    }
    // The card query starts before the order observers are added; nothing can be ordered until its
    // reply builds the grid.
    requestCoinBtn();
    observeOrders();
    std::weak_ptr<PayChannelScreen> weak = std::static_pointer_cast<PayChannelScreen>(shared_from_this());
    observations_.push_back(core::NotificationCenter::defaultCenter().addObserver(
        handOffNotification, nullptr, [weak](const core::Notification&) {
            // Only a screen on show hands its order on: one that left may still be kept for a
            // payment that is out (Alipay's answer), and the next screen's "pay" is not its own.
            if (const auto self = weak.lock(); self && self->view()->window()) self->handOff();
        }));
    if (pmoneyTextfile) {
        // The screen is set as the field's delegate only if it is a TextFieldDelegate; otherwise
        // the cast gives null.
        pmoneyTextfile->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
        pmoneyTextfile->tag = kFreeAmountFieldTag;
        // The amount to pay follows the typing, not only the end of editing.
        pmoneyTextfile->addTarget([weak](ui::Control& field) {
            if (const auto self = weak.lock()) self->showTypedAmount(static_cast<ui::TextField&>(field));
        }, ui::ControlEventEditingChanged);
        // A card counts as the choice until typing starts.
        ischoose = true;
    }
}

void PayChannelScreen::observeOrders() {
    auto& center = core::NotificationCenter::defaultCenter();
    std::weak_ptr<PayChannelScreen> weak = std::static_pointer_cast<PayChannelScreen>(shared_from_this());
    // Both handlers hold the screen weakly and check orderPending_ themselves, so screens that did
    // not order ignore the reply.
    observations_.push_back(center.addObserver(OrderNotifications::orderParamBack, nullptr, [weak](const core::Notification&) {
        if (const auto self = weak.lock()) self->getOrderInfoBack();
    }));
    observations_.push_back(center.addObserver(OrderNotifications::orderRequestFailed, nullptr, [weak](const core::Notification&) {
        if (const auto self = weak.lock()) self->getOrderInfoFailed();
    }));
}

// Every open channel screen hears every order reply; only the one that ordered answers it.
void PayChannelScreen::getOrderInfoBack() {
    // exchange clears the pending flag, so only the first reply is handled. A msgCode other than 1
    // shows the service's message and renews the captcha before returning.
    if (!std::exchange(orderPending_, false)) return;
    QuollUtil::stopLoading(view());
    const auto& order = KVRPToolConstants::getInstance().orderModel;
    if (!order) {
        MyToast::showWithText("订单生成失败!");
        return;
    }
    if (order->getMsgCode() != 1) {
        ChannelViews::toast(order->getMessage());
        getYanzhengMaQuest();
        return;
    }
    orderCreated();
}

void PayChannelScreen::getOrderInfoFailed() {
    // Only a failure of this screen's own order stops its loading and shows the toast.
    if (!std::exchange(orderPending_, false)) return;
    QuollUtil::stopLoading(view());
    ChannelViews::toast("网络连接错误!");
}

void PayChannelScreen::orderCreated() {
    orderView = OrderViewController::showOver(view());
    // For a grid card the order view shows its own values. For a typed amount such as "30", the
    // labels become "栖市30元", "30 栗栗币" and "30.00 元".
    if (!hasFreeAmount()) return;
    const std::string typed = typedAmount().yuan;
    if (orderView->product) orderView->product->setText("栖市" + typed + "元");
    if (orderView->payMoney) orderView->payMoney->setText(typed + " 栗栗币");
    if (orderView->needPayMoney) orderView->needPayMoney->setText(typed + ".00 元");
}
