/*
 * Builds and runs the order confirmation screen. The constructor registers a code-built interface
 * under kNibName; buildNib wires the labels, lines and buttons into the owner's outlets, and
 * viewDidLoad fills them from the order stored by payOrderInit, so payOrderInit must run before
 * the view loads. The start button chooses Alipay or the bank-card plug-in by the order's
 * platform. Alipay answers through alipayFinished. The plug-in answers with XML through
 * returnWithResult, which the parser callbacks read into rootDic_ before parserDidEndDocument
 * decides. Outcomes leave as notifications and the screen dismisses itself.
 */
#include "sdk/pay/payOrderViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/core/XmlParser.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/vendor/AlipaySDK.h"
#include "platform/vendor/LTInterface.h"
#include "sdk/pay/PayNotifications.h"
#include "sdk/pay/PayToast.h"
#include "sdk/widgets/SdkLabel.h"

namespace {

// Only text inside these value elements is kept, and only once a record element has opened.
constexpr const char* kRecordElement = "upomp";
constexpr const char* kValueElements[] = {"respCode", "respDesc"};
constexpr double kRowHeight = 44;

// Posted on the default centre with no sender or user info, as PayNotifications.h describes.
void post(const char* name) { core::NotificationCenter::defaultCenter().post(name); }

// The amount as the platform reads a text as a float: its leading number, 0 when there is none.
float amountOf(const std::optional<std::string>& text) {
    // An absent or non-numeric text reads as 0, and an infinite or NaN result is also turned into
    // 0. For example, "12.5abc" gives 12.5.
    const auto value = static_cast<float>(core::doubleFromText(text.value_or("")));
    return std::isfinite(value) ? value : 0.0f;
}

// Two decimals and the yuan sign: 12.5 becomes "12.50 元". The 64-byte buffer leaves room for any
// float written this way.
std::string formatYuan(float amount) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f 元", static_cast<double>(amount));
    return buffer;
}

// The button holds the screen only weakly, so the screen's own buttons do not keep it alive. A tap
// after the screen is gone does nothing. `action` is a member-function pointer called on the
// locked owner.
template <class Action>
void connect(const std::shared_ptr<ui::Button>& button, const std::shared_ptr<payOrderViewController>& screen, Action action) {
    button->addTarget([weak = std::weak_ptr(screen), action](ui::Control&) {
        if (const auto owner = weak.lock()) ((*owner).*action)();
    }, ui::ControlEventTouchUpInside);
}

// The order screen: a title bar with the back button, five rows of the order, each above a
// separator line, and the start button.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    // Everything is laid out in absolute points from the main screen's width. The title bar is 64
    // high. The rows start at 84 and are 44 each, so the panel spans 84 to 304. The start button
    // sits 30 below it, at 334.
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const double width = screen.width();
    auto root = std::make_shared<ui::View>(screen);
    root->setBackgroundColor(ui::Color::rgb255(242, 242, 242));

    auto titleBackground = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, 64});
    titleBackground->setBackgroundColor(ui::Color::rgb255(22, 142, 224));
    root->addSubview(titleBackground);
    auto title = SdkLabel::make({60, 20, width - 120, 44}, "确认订单", 18, ui::Color::whiteColor());
    title->setFont(ui::Font::boldSystemFontOfSize(18));
    title->textAlignment = ui::TextAlignment::Center;
    root->addSubview(title);
    auto back = std::make_shared<ui::Button>(ui::Rect{0, 20, 60, 44});
    back->setTitle("返回", ui::ControlStateNormal);
    back->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    root->addSubview(back);

    const char* captions[] = {"订单编号", "商品名称", "充值账号", "订单金额", "应付金额"};
    std::shared_ptr<ui::Label> values[5];
    std::shared_ptr<ui::ImageView> lines[5];
    const double top = 84;
    auto panel = std::make_shared<ui::View>(ui::Rect{0, top, width, 5 * kRowHeight});
    panel->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(panel);
    for (int row = 0; row < 5; ++row) {
        const double y = row * kRowHeight;
        panel->addSubview(SdkLabel::make({15, y, 80, kRowHeight}, captions[row], 15, ui::Color::rgb255(153, 153, 153)));
        values[row] = SdkLabel::make({95, y, width - 110, kRowHeight}, "", 15, ui::Color::rgb255(51, 51, 51));
        panel->addSubview(values[row]);
        // Each separator is the last point of its row, inset 15 on the left. viewDidLoad later
        // thins it to half a point.
        lines[row] = std::make_shared<ui::ImageView>(ui::Rect{15, y + kRowHeight - 1, width - 15, 1});
        lines[row]->setBackgroundColor(ui::Color::rgb255(221, 221, 221));
        panel->addSubview(lines[row]);
    }
    // The last row, the amount to pay, is the only value shown in the highlight colour.
    values[4]->setTextColor(ui::Color::rgb255(226, 25, 50));

    auto start = std::make_shared<ui::Button>(ui::Rect{15, top + 5 * kRowHeight + 30, width - 30, 44});
    start->setTitle("确认支付", ui::ControlStateNormal);
    start->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    start->setBackgroundColor(ui::Color::rgb255(255, 126, 0));
    start->layer().cornerRadius = 4;
    root->addSubview(start);

    // The outlets and button actions are wired only when the owner is this screen type. Any other
    // owner gets the bare views.
    if (auto screenOwner = std::dynamic_pointer_cast<payOrderViewController>(owner)) {
        screenOwner->orderNo = values[0];
        screenOwner->product = values[1];
        screenOwner->productAccount = values[2];
        screenOwner->payMoney = values[3];
        screenOwner->needPayMoney = values[4];
        screenOwner->lineImageView1 = lines[0];
        screenOwner->lineImageView2 = lines[1];
        screenOwner->lineImageView3 = lines[2];
        screenOwner->lineImageView4 = lines[3];
        screenOwner->lineImageView5 = lines[4];
        screenOwner->titleBackGroundImage = titleBackground;
        screenOwner->startButton = start;
        screenOwner->goBackButton = back;
        connect(start, screenOwner, &payOrderViewController::startButtonAction);
        connect(back, screenOwner, &payOrderViewController::gobackButtonAction);
    }
    return {root};
}

}  // namespace

// Registration happens once per name, so later screens reuse the same builder.
payOrderViewController::payOrderViewController() : ui::ViewController(kNibName) {
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

void payOrderViewController::payOrderInit(std::optional<std::string> account, std::optional<std::string> productName,
                                          std::optional<std::string> orderNo, std::optional<std::string> orderMoney,
                                          std::optional<std::string> orderSource, std::optional<std::string> platform) {
    // Only stored here. The labels read it in viewDidLoad, so a call after the view has loaded
    // does not update them.
    order_ = Order{std::move(account), std::move(productName), std::move(orderNo),
                   std::move(orderMoney), std::move(orderSource), std::move(platform)};
}

// With no platform id set, the scheme is the prefix alone.
std::string payOrderViewController::returnScheme() const { return kReturnSchemePrefix + returnPlatformId_.value_or(""); }

void payOrderViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Each outlet is checked because buildNib wires them only for this screen type. Missing order
    // values show as empty text.
    if (orderNo) orderNo->setText(order_.orderno.value_or(""));
    if (product) product->setText(order_.productname.value_or(""));
    if (productAccount) productAccount->setText(order_.account.value_or(""));
    // The first amount row is the raw order text with the currency suffix. The second is the same
    // text parsed as a number and shown in yuan, so "abc" shows as "abc 栗栗币" and "0.00 元".
    if (payMoney) payMoney->setText(order_.ordermoney.value_or("") + " 栗栗币");
    if (needPayMoney) needPayMoney->setText(formatYuan(amountOf(order_.ordermoney)));
    // The separators are built 1 point high and thinned to half a point here, keeping their
    // position.
    for (const auto& line : {lineImageView1, lineImageView2, lineImageView3, lineImageView4, lineImageView5}) {
        if (!line) continue;
        auto frame = line->frame();
        frame.size.height = 0.5;
        line->setFrame(frame);
    }
    // The observer holds the screen weakly, so a close notification after the screen is gone does
    // nothing. The observation is kept so that closing can remove it.
    closeObservation_ = core::NotificationCenter::defaultCenter().addObserver(
        PayNotifications::closePayOrderView, nullptr, [weak = weak_from_this()](const core::Notification&) {
            if (auto self = std::static_pointer_cast<payOrderViewController>(weak.lock())) self->closeOrderView();
        });
}

void payOrderViewController::startButtonAction() {
    // The platform text is read as a number, so 200 goes to Alipay and 198 to the bank-card
    // plug-in. Any other value, including an absent one, leaves the button without effect.
    switch (core::intFromText(order_.platform.value_or(""))) {
        case 200: gotoAlipay(); break;
        case 198: gotoYinlian(); break;
        default: break;
    }
}

// On success the screen is asked to close twice, by its observer and by the result handler: once
// its presentation has ended a screen has nothing left to dismiss, so the second ask does nothing.
void payOrderViewController::gobackButtonAction() {
    // The close observation is dropped first, so later close notifications no longer reach this
    // screen.
    closeObservation_.remove();
    dismissViewControllerAnimated(true);
}

// Runs when a closePayOrderView notification arrives, including one this screen posts itself on
// success.
void payOrderViewController::closeOrderView() { dismissViewControllerAnimated(true); }

void payOrderViewController::gotoAlipay() {
    // The callback keeps the screen: the payment's outcome is told even if the screen has gone.
    auto self = std::static_pointer_cast<payOrderViewController>(shared_from_this());
    // The order source is the signed order string handed to Alipay. The return scheme lets the
    // Alipay app come back into the host app.
    vendor::AlipaySDK::defaultService().payOrder(order_.ordersource.value_or(""), returnScheme(),
                                                 [self](const core::Value& resultDic) { self->alipayFinished(resultDic); });
}

void payOrderViewController::alipayFinished(const core::Value& resultDic) {
    // A result that is not a dictionary is ignored and the screen stays as it is.
    if (!resultDic.is_object()) return;
    const auto status = core::stringMember(resultDic, "resultStatus");
    // "9000" is Alipay's success status: the screen toasts, posts the success and close
    // notifications, and dismisses.
    if (status == "9000") {
        PayToast::showWithText("支付成功");
        post(PayNotifications::rechargeSucceeded);
        post(PayNotifications::closePayOrderView);
        closeObservation_.remove();
        gobackButtonAction();
        return;
    }
    // Any non-empty memo Alipay sends is shown first, whatever the status.
    if (const auto memo = core::stringMember(resultDic, "memo"); memo && !memo->empty()) PayToast::showWithText(*memo);
    // Other statuses (failed, network, still processing) leave the screen open to try again.
    if (status == "6001") {
        PayToast::showWithText("订单取消,请重新支付");
        post(PayNotifications::rechargeFailed);
        closeObservation_.remove();
        gobackButtonAction();
    }
}

void payOrderViewController::gotoYinlian() {
    // Only a screen presented inside a navigation controller can open the plug-in, as PayEntry
    // does for platform 198. Without one the tap does nothing.
    const auto navigation = navigationController();
    if (!navigation) return;
    auto self = std::static_pointer_cast<payOrderViewController>(shared_from_this());
    // This screen is passed as the plug-in's delegate, so the plug-in's result arrives in
    // returnWithResult.
    auto plugin = vendor::LTInterface::getHomeViewControllerWithType(0, order_.ordersource.value_or(""),
                                                                     std::static_pointer_cast<vendor::LTInterfaceDelegate>(self));
    // The plug-in screen is pushed without animation onto this screen's navigation stack.
    if (plugin) navigation->pushViewController(plugin, false);
}

// The plug-in's result is an XML string, read through the parser callbacks below.
void payOrderViewController::returnWithResult(const std::string& result) { praseXML(result); }

void payOrderViewController::praseXML(const std::string& xml) {
    // A result that is no well-formed XML tells nothing about the payment.
    if (core::XmlParser::parse(xml, *this)) PayToast::showWithText("支付取消");
}

void payOrderViewController::parserDidStartDocument() {
    // The state is cleared at the start of each document, so values from an earlier result never
    // leak into the next.
    rootDic_.reset();
    currentElement_.reset();
    currentValue_.clear();
}

void payOrderViewController::didStartElement(const std::string& name, const Attributes& /*attributes*/) {
    if (name == kRecordElement) {
        // Each record element starts a fresh, empty dictionary. With several records, only the
        // last one is kept.
        rootDic_ = core::Value::object();
    } else if (std::find(std::begin(kValueElements), std::end(kValueElements), name) != std::end(kValueElements)) {
        // Text collection starts only for respCode and respDesc. Other elements leave the current
        // value untouched.
        currentElement_ = name;
        currentValue_.clear();
    }
}

void payOrderViewController::foundCharacters(const std::string& text) {
    if (!currentElement_) return;
    // The parser may hand one element's text over in pieces.
    currentValue_ += text;
}

// The name is not checked, so any closing tag ends the value under way. A value element outside a
// record is read but then dropped, because rootDic_ is absent.
void payOrderViewController::didEndElement(const std::string& /*name*/) {
    if (!currentElement_) return;
    if (rootDic_) (*rootDic_)[*currentElement_] = currentValue_;
    currentElement_.reset();
    currentValue_.clear();
}

void payOrderViewController::parserDidEndDocument() {
    // A document without a record element is treated as a cancellation.
    if (!rootDic_) {
        PayToast::showWithText("支付取消");
        return;
    }
    // Response code "0000" means success: both notifications are posted and the screen dismisses.
    if (core::stringMember(*rootDic_, "respCode") == "0000") {
        post(PayNotifications::rechargeSucceeded);
        post(PayNotifications::closePayOrderView);
        gobackButtonAction();
        return;
    }
    // Any other code shows its description, or empty text when there is none, and posts failure.
    // The screen stays open so the user can try again.
    PayToast::showWithText(core::stringMember(*rootDic_, "respDesc").value_or(""));
    post(PayNotifications::rechargeFailed);
}
