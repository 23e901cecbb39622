/*
 * Builds and runs the order screen that is laid over a channel screen. The registered nib builder
 * creates the view tree in code and fills the controller's label and button outlets. viewDidLoad
 * then writes the current order from KVRPToolConstants into those labels and wires the buttons
 * through weak references. The controller holds itself through keepAlive_, set by showOver and
 * reset by goBackTo or by the root view's detach hook. Pay maps the chosen channel id to one of
 * the OrderNotifications load names and posts it.
 */
#include "sdk/paycentre/OrderViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/paycentre/OrderModel.h"
#include "sdk/paycentre/OrderNotifications.h"
#include "sdk/paycentre/PayTitleBar.h"
#include "sdk/widgets/SdkLabel.h"

namespace {

// Height of each of the five caption and value rows. The panel and the pay button are placed from
// it: the button's top is 80 + 5*44 + 30 = 330.
constexpr double kRowHeight = 44;

// The root view of the order screen: it tells its controller when it leaves the tree it was laid
// over, so that the controller lets go of itself.
class OrderRootView : public ui::View {
public:
    using ui::View::View;
    std::function<void()> onDetach;

    void willMoveToSuperview(const std::shared_ptr<ui::View>& newSuperview) override {
        // A null new superview means the view is being removed, which detaches at once, whoever
        // removes it.
        if (!newSuperview) detach();
    }
    void didMoveToWindow() override {
        // Only a view that has been in a window detaches when it leaves one, so a view that was
        // never shown is not released by this hook.
        if (window()) {
            wasInWindow_ = true;
        } else if (wasInWindow_) {
            detach();
        }
    }

private:
    void detach() {
        // wasInWindow_ is cleared first, and the handler is moved out of onDetach into a local
        // before it is called.
        wasInWindow_ = false;
        if (auto handler = std::move(onDetach)) handler();
    }
    bool wasInWindow_ = false;
};

// The amount in virtual currency, cut toward zero (9.9 shows as 9).
std::string formatCoins(double money) {
    // A non-finite amount shows as 0. The truncated value is clamped into int range before the
    // cast, whose result would otherwise be undefined: 3e10 shows as 2147483647.
    const double whole = std::isfinite(money) ? std::trunc(money) : 0.0;
    const double limit = std::numeric_limits<int>::max();
    return std::to_string(static_cast<int>(std::clamp(whole, -limit, limit))) + " 栗栗币";
}

// The price in yuan, rounded to cents as a decimal amount, so binary fractions do not move a cent.
std::string formatYuan(double price) {
    // Rounding to whole cents before dividing fixes the shown cents: 19.999 becomes round(1999.9)
    // = 2000, shown as "20.00 元".
    const double cents = std::isfinite(price) ? std::round(price * 100) : 0.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f 元", cents / 100);
    return buffer;
}

// A title bar with the channel's name and the back button, the five order rows and the pay button.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    const double width = ui::Screen::mainScreen().bounds().width();
    auto root = std::make_shared<OrderRootView>(ui::Screen::mainScreen().bounds());
    root->setBackgroundColor(ui::Color::rgb255(240, 240, 240));

    const PayTitleBar bar = PayTitleBar::make(width, "");
    root->addSubview(bar.view);

    // values[i] sits beside captions[i], and the outlets below are assigned by this index; index
    // 4, the amount due, is the one coloured red.
    const char* captions[] = {"订单号", "商品", "充值账号", "充值数量", "应付金额"};
    std::shared_ptr<ui::Label> values[5];
    // The panel starts at y 80 and is 5 * 44 = 220 points tall, holding all five rows.
    auto panel = std::make_shared<ui::View>(ui::Rect{0, 80, width, 5 * kRowHeight});
    panel->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(panel);
    for (int row = 0; row < 5; ++row) {
        auto caption = SdkLabel::make({15, row * kRowHeight, 80, kRowHeight}, "", 15, ui::Color::rgb255(120, 120, 120));
        caption->setText(captions[row]);
        panel->addSubview(caption);
        values[row] = SdkLabel::make({100, row * kRowHeight, width - 115, kRowHeight}, "", 15, ui::Color::rgb255(40, 40, 40));
        panel->addSubview(values[row]);
    }
    values[4]->setTextColor(ui::Color::rgb255(220, 40, 40));

    auto pay = std::make_shared<ui::Button>(ui::Rect{20, 80 + 5 * kRowHeight + 30, width - 40, 44});
    pay->setTitle("确认支付", ui::ControlStateNormal);
    pay->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    pay->setBackgroundColor(ui::Color::rgb255(250, 130, 20));
    pay->layer().cornerRadius = 4;
    root->addSubview(pay);

    // Only an OrderViewController owner gets its outlets filled; any other owner gets the same
    // view tree with nothing connected.
    if (auto screen = std::dynamic_pointer_cast<OrderViewController>(owner)) {
        screen->titleLabel = bar.titleLabel;
        screen->orderNo = values[0];
        screen->product = values[1];
        screen->productAccount = values[2];
        screen->payMoney = values[3];
        screen->needPayMoney = values[4];
        screen->backBtn = bar.backButton;
        screen->payBtn = pay;
    }
    return {root};
}

template <class Action>
void connect(const std::shared_ptr<ui::Button>& button, const std::shared_ptr<OrderViewController>& screen,
             Action action) {
    if (!button) return;
    // The target holds only a weak reference, so the button never keeps the screen alive, and a
    // tap after the screen is gone does nothing.
    button->addTarget([weak = std::weak_ptr(screen), action](ui::Control&) {
        if (const auto owner = weak.lock()) ((*owner).*action)();
    }, ui::ControlEventTouchUpInside);
}

// Ids 100 and 181 share the SIM card notification. Any other id, such as 999, gives nullptr, and
// goPayment then posts nothing.
const char* payNotification(int plateId) {
    switch (plateId) {
        case 200: return OrderNotifications::loadAlipayClientView;
        case 198: return OrderNotifications::loadYinLianView;
        case 171: return OrderNotifications::loadAliWebView;
        case 188: return OrderNotifications::loadCaiFuTongView;
        case 203: return OrderNotifications::loadSfddPayView;
        case 100:
        case 181: return OrderNotifications::loadSimCardView;
        case 197: return OrderNotifications::loadCreditCardView;
        default: return nullptr;
    }
}

}  // namespace

OrderViewController::OrderViewController() : ui::ViewController(kNibName) {
    // The nib builder is registered on the first construction; later screens find it registered
    // and reuse it.
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

std::shared_ptr<OrderViewController> OrderViewController::showOver(const std::shared_ptr<ui::View>& screenView) {
    auto screen = std::make_shared<OrderViewController>();
    // Without a view to lay over, keepAlive_ is never set, so the screen lives only as long as the
    // caller holds it.
    if (!screenView) return screen;
    screenView->addSubview(screen->view());
    // keepAlive_ makes the controller own itself; releaseWhenDetached arranges for that cycle to
    // break when the root view leaves its tree.
    screen->keepAlive_ = screen;
    screen->releaseWhenDetached();
    return screen;
}

void OrderViewController::releaseWhenDetached() {
    // Only an OrderRootView root gets the hook; with any other root, only goBackTo resets
    // keepAlive_.
    if (auto root = std::dynamic_pointer_cast<OrderRootView>(view())) {
        // The hook holds a weak pointer, so the view does not keep its controller alive; it only
        // drops keepAlive_.
        root->onDetach = [weak = std::weak_ptr(std::static_pointer_cast<OrderViewController>(shared_from_this()))] {
            if (auto self = weak.lock()) self->keepAlive_.reset();
        };
    }
}

void OrderViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    view()->setFrame({0, 0, screen.width(), screen.height()});

    const auto& state = KVRPToolConstants::getInstance();
    // Without a current order, an empty object stands in, so each label shows its getter's
    // fallback ("", 0 coins, "0.00 元").
    const OrderModel empty{core::Value::object()};
    const OrderModel& order = state.orderModel ? *state.orderModel : empty;
    if (titleLabel) titleLabel->setText(state.plateName.value_or(""));
    if (orderNo) orderNo->setText(order.getOrderNo());
    if (product) product->setText(order.getProduct());
    if (productAccount) productAccount->setText(order.getAccount());
    if (payMoney) payMoney->setText(formatCoins(order.getMoney()));
    if (needPayMoney) needPayMoney->setText(formatYuan(order.getPrice()));

    auto self = std::static_pointer_cast<OrderViewController>(shared_from_this());
    connect(backBtn, self, &OrderViewController::goBackTo);
    connect(payBtn, self, &OrderViewController::goPayment);
}

void OrderViewController::goBackTo() {
    // Removing the view lets the screen go; keep it until this call returns.
    auto keep = shared_from_this();
    view()->removeFromSuperview();
    // The reset here also covers a root that has no detach hook.
    keepAlive_.reset();
}

void OrderViewController::goPayment() {
    // The channel id is read when pay is tapped, not when the screen was opened.
    if (const char* name = payNotification(KVRPToolConstants::getInstance().currPlateId)) {
        core::NotificationCenter::defaultCenter().post(name);
    }
}
