/*
 * Runs one virtual-currency purchase through two requests. inquireBalance sends a GET built by
 * PayServiceURLs, and requestFinished reads the reply through PayReply and routes it by httpFlag
 * to balanceReceived. That method's alert comes back through didDismissWithButtonIndex to either
 * quollDeductCenter or the pay centre. Both requests go through send, which gives the callbacks a
 * strong reference to the purchase, starts the request, tracks the caller's screen in caller_ and
 * shows the overlay that requestEnded removes. One weak pointer, shared by all instances, records
 * the latest deduct, and each request start checks it first.
 */
#include "sdk/paycentre/PayHttpRequest.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceInfo.h"
#include "platform/net/FormRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"
#include "sdk/paycentre/PayReply.h"
#include "sdk/paycentre/PayServiceURLs.h"
#include "sdk/paycentre/PayWayViewController.h"
#include "sdk/widgets/PendulumView.h"

namespace {

// The pay context of a top-up started from a purchase.
constexpr const char* kTopUpGameId = "36";
constexpr const char* kTopUpAccessId = "300";
constexpr const char* kTopUpAccessType = "9";
// Points above the bottom edge for the toasts of failed requests and of balance errors.
constexpr double kToastBottomOffset = 20;

// Returns a reference to the shared singleton's user info, so each read sees the values current at
// that moment rather than a copy.
KVRPUserInfo& user() { return KVRPToolConstants::getInstance().userInfo; }

// The deduct on the network, whichever purchase sent it: its screen may have gone and come back,
// and a second purchase then could take the price twice. Kept as the request itself: it is on the
// network until it has ended, however it ends, with nothing set or cleared beside it.
std::weak_ptr<net::HttpRequest>& deductOnTheNetwork() {
    // A function-local static: one slot shared by every PayHttpRequest, built on the first call. A
    // weak pointer, so the slot empties by itself once the request object is released.
    static std::weak_ptr<net::HttpRequest> deduct;
    return deduct;
}

// Idle in two cases: the slot has expired, or it points to a request whose isFinished is true.
// Busy only while it points to a live, unfinished request.
bool deductInFlight() {
    const auto deduct = deductOnTheNetwork().lock();
    return deduct && !deduct->isFinished();
}

}  // namespace

// Goes through make_shared so the purchase is owned by a shared_ptr from the start, which
// shared_from_this in send and balanceReceived requires.
std::shared_ptr<PayHttpRequest> PayHttpRequest::initWithSerial(std::string serial, std::string productId,
                                                               std::string productName, std::string productPrice,
                                                               std::string description,
                                                               const std::shared_ptr<ui::ViewController>& window) {
    return std::make_shared<PayHttpRequest>(PassKey{}, std::move(serial), std::move(productId), std::move(productName),
                                            std::move(productPrice), std::move(description), window);
}

// The caller's screen arrives as a weak pointer, so a purchase never extends that screen's life.
PayHttpRequest::PayHttpRequest(PassKey, std::string serial, std::string productId, std::string productName,
                               std::string productPrice, std::string description,
                               std::weak_ptr<ui::ViewController> window)
    : serial(std::move(serial)),
      productId(std::move(productId)),
      productName(std::move(productName)),
      productPrice(std::move(productPrice)),
      descript(std::move(description)),
      SWViewController(std::move(window)) {}

// Reads the store host from settings into the shared state's quollNetIp, then builds the URL from
// that stored value, e.g. "<host>/store/platform/sdk/user/balance?nAppId=…&cIdentity=…&nUserId=…".
void PayHttpRequest::inquireBalance() {
    if (refusedWhileDeducting()) return;
    // Set before send, because requestFinished uses it to tell a balance reply from a deduct
    // reply.
    httpFlag = kBalanceFlag;
    auto& state = KVRPToolConstants::getInstance();
    state.quollNetIp = core::Settings::shared().text("sdk.storeHost");
    send(net::HttpRequest::create(PayServiceURLs::storeBalance(*state.quollNetIp)));
}

// Posts the order as form fields. Absent user values (aid, UUID, appid, identity) go as empty
// strings. The merchant, app name, counts, test flag and OS fields are fixed texts, and the price
// goes as the decimal text it was given.
void PayHttpRequest::quollDeductCenter() {
    if (refusedWhileDeducting()) return;
    httpFlag = kDeductFlag;
    auto request = net::FormRequest::create(core::Settings::shared().text("sdk.storeHost") +
                                            "/store/platform/sdk/user/deduct");
    request->setRequestMethod("POST");
    const KVRPUserInfo& record = user();
    const auto facts = device::DeviceInfo::current();
    const std::pair<const char*, std::string> fields[] = {
        {"nUserId", record.aid.value_or("")},
        {"cOrderNum", serial},
        {"cImei", record.UUID.value_or("")},
        {"iMerchartId", "1"},
        {"nAppId", record.appid.value_or("")},
        {"sAppName", "2"},
        {"iGoodId", productId},
        {"sGoodName", productName},
        {"iGoodNum", "0"},
        {"iOriginalMoney", "0"},
        {"iOrderMoney", productPrice},
        {"sOrderDesc", descript},
        {"cTest", "0"},
        {"cIdentity", record.identity.value_or("")},
        {"cClientVersion", facts.systemVersion},
        {"cOs", "0"},
        {"cDevice", facts.localizedModel},
    };
    // Fields are added in the order of the array above.
    for (const auto& [name, value] : fields) request->addPostValue(name, value);
    // Recorded before the request starts, so from this point every instance's
    // refusedWhileDeducting sees it until it reports isFinished or is released.
    deductOnTheNetwork() = request;
    send(request);
}

// Each call replaces caller_ with a tracker for the screen as it is now. If the weak screen has
// gone, caller_ keeps whatever it held before, which is empty for a purchase whose screen was
// never alive.
void PayHttpRequest::send(const std::shared_ptr<net::HttpRequest>& request) {
    // The callbacks hold the purchase until its reply has been handled.
    auto self = shared_from_this();
    // Strong captures: the purchase lives at least until one of these two callbacks has run.
    request->setCompletionBlock([self](net::HttpRequest& reply) { self->requestFinished(reply); });
    request->setFailedBlock([self](net::HttpRequest& reply, const core::Error&) { self->requestFailed(reply); });
    request->startAsynchronous();
    // The overlay goes as the caller's screen begins to disappear, and what the reply would show
    // over that screen is dropped; a caller not on show gets no overlay.
    if (const auto screen = SWViewController.lock()) {
        // Captured weakly, so a disappearance reported after the purchase is gone does nothing.
        caller_ = ScreenOnShow(*screen, [weak = weak_from_this()] {
            if (const auto self = weak.lock()) self->stopLoading();
        });
    }
    // With caller_ empty, callerOnShow is true, so a purchase without a screen still gets the
    // overlay.
    if (callerOnShow()) startLoading();
}

bool PayHttpRequest::refusedWhileDeducting() const {
    if (!deductInFlight()) return false;
    MyToast::showWithText("正在支付，请稍候");
    return true;
}

// An empty caller_ counts as on show; otherwise the tracker decides.
bool PayHttpRequest::callerOnShow() const { return !caller_ || caller_->stillOnShow(); }

// Removes any earlier overlay first, so a second request replaces it instead of stacking a second
// one. With no key window nothing is shown and loadingView stays null.
void PayHttpRequest::startLoading() {
    stopLoading();
    const auto window = ui::Application::sharedApplication().keyWindow();
    if (!window) return;

    // Sized to the window's bounds, so it covers everything on that window.
    loadingView = PendulumView::create(window->bounds(), ui::Color{0.47, 0.6, 0.89, 1.0});
    loadingView->setBackgroundColor(ui::Color{0.5, 0.5, 0.5, 1.0});
    loadingView->setAlpha(0.9);
    window->addSubview(loadingView);
    loadingView->startAnimating();
}

// Does nothing when there is no overlay, and resets the pointer afterwards, so repeated calls
// (disappearing screen, then reply) do no harm.
void PayHttpRequest::stopLoading() {
    if (!loadingView) return;
    loadingView->stopAnimating();
    loadingView->removeFromSuperview();
    loadingView.reset();
}

// The overlay is removed for every reply, including one with an unexpected httpFlag, before any
// routing takes place.
void PayHttpRequest::requestFinished(net::HttpRequest& request) {
    const auto reply = PayReply::objectOf(request);
    requestEnded();
    // A flag of 0, or any value other than the two known ones, means no request of this class, so
    // the reply is dropped after the overlay is gone.
    if (httpFlag != kBalanceFlag && httpFlag != kDeductFlag) return;
    // A reply without a code (no JSON object among others) is no answer: it must not read as a
    // success, so it is told like a lost connection.
    if (!reply || !core::member(*reply, "code")) return showFailure();
    if (httpFlag == kBalanceFlag) return balanceReceived(*reply);
    deductReceived(*reply);
}

// Every transport failure, for either request, ends in the same timeout toast.
void PayHttpRequest::requestFailed(net::HttpRequest& /*request*/) {
    requestEnded();
    showFailure();
}

void PayHttpRequest::requestEnded() { stopLoading(); }

// The suffix is the request's flag, e.g. "网络连接超时!code=1" for the balance query and "code=2" for
// the deduct.
void PayHttpRequest::showFailure() {
    MyToast::showWithTextBottomOffset("网络连接超时!code=" + std::to_string(httpFlag), kToastBottomOffset);
}

// A non-zero code shows the server's "msg" (empty if absent) and ends the purchase. A zero code
// needs "val" readable as text, otherwise the reply is treated as a lost connection.
void PayHttpRequest::balanceReceived(const core::Value& reply) {
    if (CMQuollUtil::numberIn(reply, "code") != 0) {
        MyToast::showWithTextBottomOffset(CMQuollUtil::textIn(reply, "msg").value_or(""), kToastBottomOffset);
        return;
    }
    const auto balanceText = CMQuollUtil::textIn(reply, "val");
    if (!balanceText) return showFailure();
    // The person who left the screen that asked has given the purchase up.
    if (!callerOnShow()) return;
    // "val" is read twice: as text for the message and as a number for the test. E.g. val 120 with
    // price "100" gives the buy alert (tag 11, "购买"); val 50 gives the top-up alert (tag 12,
    // "充值").
    const bool enough = CMQuollUtil::numberIn(reply, "val") >= core::intFromText(productPrice);
    auto alert = std::make_shared<ui::AlertView>(
        "", "您还剩" + *balanceText + "个栗栗币，是否花费" + productPrice + "个购买", weak_from_this(), std::nullopt,
        std::vector<std::string>{enough ? "购买" : "充值", "取消"});
    alert->tag = enough ? kBuyAlertTag : kTopUpAlertTag;
    // A self-reference held for as long as the alert is up; didDismissWithButtonIndex releases it.
    alertKeepAlive_ = shared_from_this();
    alert->show();
}

// The toast shows the server's message on failure and a fixed success text on code 0. Either way
// the result is posted.
void PayHttpRequest::deductReceived(const core::Value& reply) {
    if (CMQuollUtil::numberIn(reply, "code") != 0) {
        MyToast::showWithText(CMQuollUtil::textIn(reply, "msg").value_or(""));
    } else {
        MyToast::showWithText("支付成功");
    }
    core::Value result = core::Value::object();
    // requestFinished has already checked that "code" is a member, so the dereference has a value.
    // "msg" is copied only when present.
    result["code"] = *core::member(reply, "code");
    if (const auto* msg = core::member(reply, "msg")) result["msg"] = *msg;
    core::NotificationCenter::defaultCenter().post(kResultNotification, nullptr, std::move(result));
}

// Moving the self-reference into a local ends the cycle when this method returns, and keeps the
// purchase alive until then. Any index but 0, such as "取消" at index 1, just lets it go.
void PayHttpRequest::didDismissWithButtonIndex(ui::AlertView& alert, int buttonIndex) {
    const auto keep = std::move(alertKeepAlive_);
    if (buttonIndex != 0) return;
    if (alert.tag == kBuyAlertTag) {
        quollDeductCenter();
    } else if (alert.tag == kTopUpAlertTag) {
        // The top-up uses the signed-in user's passport with the fixed pay context. An absent or
        // empty passport makes the pay centre refuse, so nothing opens.
        showPayCenter(user().passport, kTopUpGameId, kTopUpAccessId, kTopUpAccessType);
    }
}

void PayHttpRequest::showPayCenter(const std::optional<std::string>& account, const std::string& gameId,
                                   const std::string& accessID, const std::string& accessType) {
    // Presents from the caller's screen if it is still alive. With it gone, the pay context is
    // still stored but no screen appears.
    PayWayViewController::showPayCenter(account, gameId, accessID, accessType, std::nullopt, SWViewController.lock());
}
