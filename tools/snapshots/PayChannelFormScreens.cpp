// Sample screens of the pay centre's card and SMS channels, filled with the pay service's kind of
// replies: the bank-card channel with its amount grid, and with a captcha row after a refused
// order, the phone recharge-card channel, the one-card channel (as the virtual-currency recharge
// card too), the SMS channel on a China Telecom SIM and without amounts, and the SMS order form. Replies are handed to the screens directly; what the screens ask the
// network for on their own does not reach a host and is not waited for.
#include <memory>

#include "platform/device/DeviceInfo.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Touches.h"
#include "sdk/channels/MessagePayOrderFormViewController.h"
#include "sdk/channels/MessageViewController.h"
#include "sdk/channels/MobileCardpayViewController.h"
#include "sdk/channels/QuollOneCardPayViewController.h"
#include "sdk/channels/YinLianPayViewController.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/QuollUtil.h"
#include "tools/snapshots/ScreenRegistry.h"

namespace {

void usePayContext() {
    auto& state = KVRPToolConstants::getInstance();
    state.payAccount = "17088886666";
    state.payAccessId = "300";
    state.payAccessType = "9";
    state.payGameId = "37";
}

core::Value card(int id, double price, double money, const char* name) {
    return {{"ID", id}, {"PRICE", price}, {"MONEY", money}, {"CURRENCY_NAME", "栗栗币"}, {"CARD_NAME", name},
            {"PLATMENT_ID", "P"}};
}

// A screen over a plain pay centre, as the pay centre lays the card and SMS screens over itself.
template <class Screen>
std::shared_ptr<ui::Window> overPayCentre(const std::shared_ptr<Screen>& screen) {
    auto centre = std::make_shared<ui::ViewController>();
    auto window = snapshots::windowShowing(centre);
    window->addSubview(screen->view());
    return window;
}

// The bank-card channel as the pay centre presents it, its amount cards arrived.
std::shared_ptr<YinLianPayViewController> bankCardWithCards(const core::Value& cards, std::shared_ptr<ui::Window>& window) {
    usePayContext();
    auto screen = std::make_shared<YinLianPayViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    navigation->setNavigationBarHidden(true);
    window = snapshots::windowShowing(navigation);
    screen->requestFinished(core::Value{{"code", 1}, {"cards", cards}});
    QuollUtil::stopLoading(screen->view());
    return screen;
}

const snapshots::Registration kBankCard{"pay_channel_bank_card", [] {
    std::shared_ptr<ui::Window> window;
    bankCardWithCards(core::Value::array({card(1980, 1, 1, "单位卡"), card(1981, 10, 100, "银联10元"),
                                          card(1982, 30, 300, "银联30元"), card(1983, 50, 500, "银联50元"),
                                          card(1984, 100, 1000, "银联100元")}),
                      window);
    window->layoutIfNeeded();
    return window;
}};

// The bank-card channel with two rows of amounts and an amount typed, after the pay service refused
// the order: the new captcha row sits below the grid.
const snapshots::Registration kBankCardRefused{"pay_channel_bank_card_refused_order", [] {
    std::shared_ptr<ui::Window> window;
    const auto screen = bankCardWithCards(
        core::Value::array({card(1981, 1, 10, "银联1元"), card(1982, 5, 50, "银联5元"), card(1983, 10, 100, "银联10元"),
                            card(1984, 30, 300, "银联30元"), card(1985, 50, 500, "银联50元"),
                            card(1986, 100, 1000, "银联100元")}),
        window);
    screen->pmoneyTextfile->becomeFirstResponder();
    ui::Touches::typeText(screen->pmoneyTextfile, "25");
    screen->pmoneyTextfile->resignFirstResponder();
    screen->getYanzhengMaQuest();
    window->layoutIfNeeded();
    return window;
}};

const snapshots::Registration kPhoneCard{"pay_channel_phone_card", [] {
    usePayContext();
    auto screen = std::make_shared<MobileCardpayViewController>();
    auto window = overPayCentre(screen);
    screen->requestFinished(core::Value{
        {"code", 1},
        {"cards", core::Value::array({card(1811, 30, 300, "移动30元"), card(1812, 50, 500, "移动50元"),
                                      card(1813, 100, 1000, "移动100元")})}});
    screen->uiTxtCardId->setText("13000000000000001");
    screen->uiTxtPassword->setText("111111");
    window->layoutIfNeeded();
    return window;
}};

std::shared_ptr<ui::Window> oneCard(bool rechargeCard) {
    usePayContext();
    auto screen = std::make_shared<QuollOneCardPayViewController>();
    auto window = overPayCentre(screen);
    QuollUtil::stopLoading(screen->view());
    if (rechargeCard) {
        screen->uiTxtCardId->placeholder = "请输入栗栗币充值卡卡号";
        screen->uiTxtPassword->placeholder = "请输入栗栗币充值卡密码";
        screen->titleNameLabel->setText("栗栗币充值卡");
    } else {
        screen->uiTxtCardId->setText("8001000100010001");
        screen->uiTxtPassword->setText("123456");
    }
    window->layoutIfNeeded();
    return window;
}

const snapshots::Registration kOneCard{"pay_channel_one_card", [] { return oneCard(false); }};

const snapshots::Registration kRechargeCard{"pay_channel_recharge_card", [] { return oneCard(true); }};

const snapshots::Registration kSms{"pay_channel_sms_china_telecom", [] {
    usePayContext();
    auto facts = device::DeviceInfo::current();
    facts.carrierName = "CTCarrier [中国电信]";
    device::DeviceInfo::setCurrent(facts);
    auto screen = std::make_shared<MessageViewController>();
    auto window = overPayCentre(screen);
    screen->requestFinished(core::Value{{"code", 1}, {"cards", core::Value::array({card(2021, 2, 20, "移动2元")})}});
    screen->requestFinished(core::Value{
        {"code", 1},
        {"cards", core::Value::array({{{"ID", 2033}, {"CARD_NAME", "电信2元"}, {"PLATMENT_ID", "DX"}},
                                      {{"ID", 2034}, {"CARD_NAME", "电信5元"}, {"PLATMENT_ID", "DX"}},
                                      {{"ID", 2035}, {"CARD_NAME", "电信10元"}, {"PLATMENT_ID", "DX"}}})}});
    const auto pair = [](int id, double point, double price) {
        return core::Value::array({{{"id", id}, {"point", point}, {"price", price}, {"properties", "31X"}}, {{"unitName", "栗栗币"}}});
    };
    screen->requestFinished(core::Value{{"result", 1}, {"card", core::Value::array({pair(2033, 20, 2), pair(2034, 50, 5), pair(2035, 100, 10)})}});
    QuollUtil::stopLoading(screen->view());
    window->layoutIfNeeded();
    return window;
}};

// The SMS channel when the pay service offers no SMS amounts.
const snapshots::Registration kSmsNoAmounts{"pay_channel_sms_no_amounts", [] {
    usePayContext();
    auto screen = std::make_shared<MessageViewController>();
    auto window = overPayCentre(screen);
    screen->requestFinished(core::Value{{"code", 1}, {"cards", core::Value::array({card(2021, 2, 20, "移动2元")})}});
    screen->requestFinished(core::Value{{"code", 1}, {"cards", core::Value::array()}});
    window->layoutIfNeeded();
    return window;
}};

const snapshots::Registration kSmsForm{"pay_channel_sms_order_form", [] {
    auto form = std::make_shared<MessagePayOrderFormViewController>("QX#QC20261213000001,10690000");
    auto window = overPayCentre(form);
    form->setSIPDescription("请确定您的本机号码运营商为中国联通，如果是非中国联通的号码会导致充值失败！");
    form->uiLabelChargePoint->setText("20栗栗币(2.00元)");
    window->layoutIfNeeded();
    return window;
}};

}  // namespace
