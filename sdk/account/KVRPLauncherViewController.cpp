/*
 * Runs the launcher screen: builds its view in code when no interface file is registered, wires
 * the buttons through weak links, and drives one-key sign-in as a chain of requests. Each request
 * goes through send(), which records a flag that requestFinished() uses to pick the handler for
 * the reply. That handler either sends the next request, schedules the next text-message poll or
 * ends the attempt. The shared account record (user()) is filled step by step and written with
 * KVRPBGRequestClient::writeUserInfo() before the request that reads it. Every path ends in
 * close(), endAttempt() or giveUpWait().
 */
#include "sdk/account/KVRPLauncherViewController.h"

#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceInfo.h"
#include "platform/net/FormRequest.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/web/WebView.h"
#include "sdk/account/AccountFormParts.h"
#include "sdk/account/AccountScreens.h"
#include "sdk/account/FindPWDViewController.h"
#include "sdk/account/KVRPGRegisterViewController.h"
#include "sdk/account/LoginViewController.h"
#include "sdk/core/AutoLayoutUtil.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPBGRequestClient.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"
#include "sdk/core/QuollUtil.h"

namespace {

// Aliases for the access values every passport request starts with and signs.
constexpr const char* kAccessId = CMQuollUtil::kAccessId;
constexpr const char* kAccessType = CMQuollUtil::kAccessType;
constexpr const char* kGameId = CMQuollUtil::kGameId;
// Posted to the default center; a store sign-in failure and any failed request post kLoginFail,
// but a refused passport step does not.
constexpr const char* kLoginSucceed = "VxcLoginSucceedNotification";
constexpr const char* kLoginFail = "VxcLoginFailNotification";
// Distance of the bottom toasts from the screen's bottom edge.
constexpr double kBottomToastOffset = 20;

// The process-wide constants and the account record that the steps below fill in turn.
KVRPToolConstants& state() { return KVRPToolConstants::getInstance(); }
KVRPUserInfo& user() { return state().userInfo; }
std::string setting(const char* key) { return core::Settings::shared().text(key); }
// True only for a present, non-empty text, so a missing key and "" count the same.
bool isSet(const std::optional<std::string>& text) { return text && !text->empty(); }
void post(const char* name) { core::NotificationCenter::defaultCenter().post(name); }
void bottomToast(const std::string& text) { MyToast::showWithTextBottomOffset(text, kBottomToastOffset); }
// A reply without the key shows an empty toast rather than nothing.
void toastText(const core::Value& reply, const char* key) { MyToast::showWithText(CMQuollUtil::textIn(reply, key).value_or("")); }

std::shared_ptr<net::FormRequest> formPost(const std::string& url) {
    auto request = net::FormRequest::create(url);
    request->setRequestMethod("POST");
    return request;
}

// A passport request: the access envelope, the request's own fields in order, then the signature
// over the access values, those fields' values and "json".
std::shared_ptr<net::FormRequest> passportPost(const std::string& path,
                                               std::initializer_list<std::pair<const char*, std::string>> fields) {
    // goldServerIP must be set before this runs; clickStartBtn() sets it from the settings, and an
    // unset value leaves only the path as the URL.
    auto request = formPost(state().goldServerIP.value_or("") + path);
    CMQuollUtil::initRequest(*request);
    // The joined text follows the order of the posted fields. For {{"gameId", kGameId}} it is the
    // access id, the access password, the access type and then the game id. Reordering the fields
    // changes the signature.
    std::string joined = std::string(kAccessId) + CMQuollUtil::accessPassword() + kAccessType;
    for (const auto& [name, value] : fields) {
        request->addPostValue(name, value);
        joined += value;
    }
    request->addPostValue("sVerifyStr", CMQuollUtil::signature({joined, "json"}));
    return request;
}

// Takes a JSON boolean as it is; anything else goes through numberIn(), so "sendSms": 1 and
// "sendSms": true both give true.
bool booleanIn(const core::Value& object, const char* key) {
    const core::Value* value = core::member(object, key);
    if (value && value->is_boolean()) return value->get<bool>();
    return CMQuollUtil::numberIn(object, key) != 0;
}

// The 6-point caps keep the rounded corners from stretching on a wide button. A missing image
// gives null, and the callers then fall back to a plain color.
std::shared_ptr<ui::Image> stretchedImage(const char* name) {
    const auto image = QuollUtil::imagesNamedFromCustomBundle(name);
    return image ? image->resizableImageWithCapInsets({6, 6, 6, 6}) : nullptr;
}

// Holds the screen weakly, so a button target never keeps a closed screen alive; a tap after the
// screen is gone does nothing.
template <class Action>
void connect(const std::shared_ptr<ui::Button>& button, const std::shared_ptr<KVRPLauncherViewController>& screen,
             Action action) {
    button->addTarget([weak = std::weak_ptr(screen), action](ui::Control&) {
        if (const auto owner = weak.lock()) ((*owner).*action)();
    }, ui::ControlEventTouchUpInside);
}

// A plain button with one title and color in the normal state and a system font of the given size.
std::shared_ptr<ui::Button> button(ui::Rect frame, const std::string& title, ui::Color titleColor, double size) {
    auto view = std::make_shared<ui::Button>(frame);
    view->setTitle(title, ui::ControlStateNormal);
    view->setTitleColor(titleColor, ui::ControlStateNormal);
    view->titleLabel()->setFont(ui::Font::systemFontOfSize(size));
    return view;
}

// The launcher: the title bar with the back button, the logo, the one-key and account buttons,
// the find-password link, and the terms bar at the bottom with its check box.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    // Every frame is laid out against the main screen's bounds at build time; the bottom bar is
    // put in place later by viewDidLoad().
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const double width = screen.width();
    const double height = screen.height();
    const ui::Color blue = ui::Color::rgb255(22, 142, 224);
    auto root = std::make_shared<ui::View>(screen);
    root->setBackgroundColor(ui::Color::rgb255(242, 242, 242));

    auto bar = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, 64});
    bar->setImage(QuollUtil::imagesNamedFromCustomBundle("quoll_nav_bg.png"));
    // A solid color stands in when the bundle has no bar image, so the white title stays readable.
    if (!bar->image()) bar->setBackgroundColor(blue);
    root->addSubview(bar);
    auto title = std::make_shared<ui::Label>(ui::Rect{60, 20, width - 120, 44});
    title->setText("登录");
    title->setTextColor(ui::Color::whiteColor());
    title->setFont(ui::Font::boldSystemFontOfSize(18));
    title->textAlignment = ui::TextAlignment::Center;
    root->addSubview(title);
    auto back = AccountFormParts::backButton(*root);
    auto logo = std::make_shared<ui::ImageView>(ui::Rect{width / 2 - 50, 110, 100, 100});
    logo->setImage(QuollUtil::imagesNamedFromCustomBundle("quoll_logo.png"));
    root->addSubview(logo);

    auto start = button({20, 250, width - 40, 44}, "一键登录", ui::Color::whiteColor(), 17);
    start->setBackgroundImage(stretchedImage("OneClickLoginBack@2x.png"), ui::ControlStateNormal);
    if (!start->backgroundImageForState(ui::ControlStateNormal)) start->setBackgroundColor(ui::Color::rgb255(255, 126, 0));
    start->layer().cornerRadius = 4;
    root->addSubview(start);
    auto login = button({20, 306, width - 40, 44}, "账号登录", ui::Color::whiteColor(), 17);
    login->setBackgroundImage(stretchedImage("GreenButtonNormal@2x.png"), ui::ControlStateNormal);
    if (!login->backgroundImageForState(ui::ControlStateNormal)) login->setBackgroundColor(ui::Color::rgb255(76, 175, 80));
    login->layer().cornerRadius = 4;
    root->addSubview(login);
    auto findPwd = button({width - 120, 360, 100, 30}, "忘记密码?", blue, 14);
    root->addSubview(findPwd);

    // Created at the origin; viewDidLoad() pins it to the bottom of the view.
    auto bottom = std::make_shared<ui::View>(ui::Rect{0, 0, width, 40});
    auto checkBox = std::make_shared<LockBtn>(ui::Rect{20, 10, 20, 20});
    // Without the bundle's pair of images the box shows its tick as text.
    checkBox->setTitle("✓", ui::ControlStateSelected);
    checkBox->setTitleColor(blue, ui::ControlStateSelected);
    checkBox->layer().borderWidth = 1;
    checkBox->layer().borderColor = ui::Color::rgb255(153, 153, 153);
    bottom->addSubview(checkBox);
    auto terms = button({44, 5, width - 64, 30}, "我已阅读并同意《用户服务条款》", ui::Color::rgb255(102, 102, 102), 13);
    terms->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;
    bottom->addSubview(terms);
    root->addSubview(bottom);
    // Placed 30 points above the screen's bottom, inside the 50 points the terms page leaves free.
    auto closeTerms = button({width / 2 - 17, height - 30, 34, 30}, "关闭", blue, 14);
    root->addSubview(closeTerms);

    // Outlets and actions are wired only when the owner is a launcher; any other owner gets the
    // bare view tree.
    if (auto launcher = std::dynamic_pointer_cast<KVRPLauncherViewController>(owner)) {
        launcher->startBtn = start;
        launcher->loginBtn = login;
        launcher->checkBox = checkBox;
        launcher->bottomView = bottom;
        launcher->closeTermButt = closeTerms;
        launcher->goBackButton = back;
        launcher->termButton = terms;
        launcher->findPwdButton = findPwd;
        launcher->navBackgroundImage = bar;
        launcher->logoImageview = logo;
        connect(start, launcher, &KVRPLauncherViewController::clickStartBtn);
        connect(login, launcher, &KVRPLauncherViewController::clickLoginBtn);
        connect(checkBox, launcher, &KVRPLauncherViewController::clickCheckBox);
        connect(terms, launcher, &KVRPLauncherViewController::showTermBtn);
        connect(closeTerms, launcher, &KVRPLauncherViewController::closeTermButtAction);
        connect(back, launcher, &KVRPLauncherViewController::goBackButtonAction);
        connect(findPwd, launcher, &KVRPLauncherViewController::findPwdAction);
    }
    // The first element is taken as the controller's root view.
    return {root};
}

}  // namespace

KVRPLauncherViewController::KVRPLauncherViewController() : ui::ViewController(kNibName) {
    // The builder is registered once per process; later launchers reuse it, and an interface file
    // that is already registered takes its place.
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

KVRPLauncherViewController::~KVRPLauncherViewController() {
    // Drops any poll still scheduled with this screen as its owner, so nothing queued runs after
    // it is gone.
    core::RunLoop::main().cancelDelayedCalls(this);
}

std::shared_ptr<KVRPLauncherViewController> KVRPLauncherViewController::showInWindow() {
    auto screen = std::make_shared<KVRPLauncherViewController>();
    AccountScreens::show(screen);
    return screen;
}

void KVRPLauncherViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The box starts ticked, so the one-key and account buttons start usable without a tap.
    checkBox->initWithState(true, "bg_check");
    checkBox->setSelected(true);
    auto frame = view()->frame();
    // Keeps the width from the interface file and stretches the view to the full screen height
    // before the bottom bar is pinned.
    frame.size.height = ui::Screen::mainScreen().bounds().height();
    view()->setFrame(frame);
    AutoLayoutUtil::autoLayoutBottomView(bottomView, 0, view());
    // No wait is under way yet, so the poll counter starts at zero.
    times_ = 0;
    closeTermButt->setHidden(true);
    if (core::doubleFromText(device::DeviceInfo::current().systemVersion) < 7.0) {
        view()->setBackgroundColor(ui::Color::whiteColor());
    }
}

// One-key sign-in

void KVRPLauncherViewController::clickStartBtn() {
    // Nothing happens until the terms are accepted.
    if (!checkBox->isLock()) return;
    QuollUtil::startLoading(view());
    // Read fresh on each attempt, because every passport request after this builds its URL from
    // it.
    state().goldServerIP = setting("sdk.passportHost");
    // Stays off while the attempt runs, so a second tap cannot start a parallel chain.
    startBtn->setEnabled(false);
    startQueryConfig();
}

void KVRPLauncherViewController::startQueryConfig() {
    send(passportPost("/passport/queryConfig.do", {{"gameId", kGameId}}), kQueryConfig);
}

void KVRPLauncherViewController::configFinished(const core::Value& reply) {
    if (CMQuollUtil::numberIn(reply, "msgcode") != 1) {
        QuollUtil::stopLoading(view());
        startBtn->setEnabled(true);
        return toastText(reply, "message");
    }
    const core::Value* data = core::member(reply, "data");
    // Only the first entry of the "data" array is read; a missing or empty array gives an empty
    // object, so the four reads below see missing keys.
    const core::Value config = data && data->is_array() && !data->empty() ? data->at(0) : core::Value::object();
    auto& constants = state();
    constants.SENDSTATE = CMQuollUtil::numberIn(config, "sendState");
    constants.RECEIVESTATE = CMQuollUtil::numberIn(config, "receiveState");
    constants.TARGETNUMBER = CMQuollUtil::textIn(config, "targetNumber");
    constants.ISSENDMSG = booleanIn(config, "sendSms");
    // Already on the main thread: the decision runs here and now, without waiting on the loop.
    processQueryConfig();
}

void KVRPLauncherViewController::processQueryConfig() {
    // An archived record replaces the whole in-memory record before the route is chosen.
    const std::optional<KVRPUserInfo> archived = KVRPUserInfo::archivedRecord();
    if (archived) user() = *archived;
    // A new device id is made only when there is neither an archive nor an id already in memory.
    if (!archived && !user().UUID) firstLuncher();
    follow(decideOneKeyRoute(archived, state().ISSENDMSG, state().SENDSTATE,
                             device::MessageComposeViewController::canSendText()));
}

// A new device id on every call. The set-up values stay, so that the host's channel and platform
// survive the fresh record (the sign-in entry and the pay return scheme read them).
void KVRPLauncherViewController::firstLuncher() {
    const std::string identifier = CMQuollUtil::getUniqueStrByUUID();
    const KVRPUserInfo& current = user();
    // The record is built from the old values first and then assigned, so the four carried fields
    // are read before they are overwritten.
    user() = KVRPUserInfo{.token = "", .phoneNo = "", .UUID = CMQuollUtil::enCode(identifier), .sourceUUID = identifier,
                          .aid = "", .appid = kGameId, .identity = "", .uPhoto = "", .uNickName = "", .passport = "",
                          .password = "", .channel = current.channel, .appchannel = current.appchannel,
                          .platformid = current.platformid, .platformversion = current.platformversion};
    KVRPBGRequestClient::writeUserInfo();
}

void KVRPLauncherViewController::follow(OneKeyRoute route) {
    switch (route) {
        case OneKeyRoute::passportSignIn:
            // Signs in with the record's passport and password; missing values are sent as empty
            // texts.
            return generalLogin(user().passport.value_or(""), user().password.value_or(""));
        case OneKeyRoute::textMessage:
            // The composer covers the screen, so the spinner stops; the wait overlay comes only
            // once the message is sent.
            QuollUtil::stopLoading(view());
            return showMessageView();
        case OneKeyRoute::oneKeyToken: return oneKeyLogin();
        case OneKeyRoute::fastRegister: return fastRegister();
        case OneKeyRoute::emptyAlert:
            // Stops the attempt and lets the button work again.
            CMQuollUtil::showALert("");
            QuollUtil::stopLoading(view());
            startBtn->setEnabled(true);
            return;
    }
}

void KVRPLauncherViewController::fastRegister() {
    // This request goes to the store host, not the passport host, and carries no signature.
    auto request = formPost(setting("sdk.storeHost") + "/store/platform/sdk/account/register");
    request->addPostValue("nAppId", user().appid.value_or(""));
    request->addPostValue("channelId", "267");
    // The build version of the host app, taken from its Info dictionary.
    request->addPostValue("prodVersion", core::Bundle::mainBundle().objectForInfoDictionaryKey("CFBundleVersion"));
    request->addPostValue("deviceId", device::DeviceInfo::current().model);
    request->addPostValue("vendor", "7");
    send(request, kFastRegister);
}

void KVRPLauncherViewController::fastRegisterFinished(const core::Value& reply) {
    const core::Value* item = core::member(reply, "item");
    const auto passport = item ? CMQuollUtil::textIn(*item, "passport") : std::nullopt;
    // A reply without a passport made no account, whatever its code says.
    if (CMQuollUtil::numberIn(reply, "code") != 0 || !isSet(passport)) {
        endAttempt();
        return toastText(reply, "msg");
    }
    KVRPUserInfo& record = user();
    // Passport, password and account id are written to disk before the sign-in that uses them, so
    // they survive a failed sign-in.
    record.passport = passport;
    record.password = CMQuollUtil::textIn(*item, "passwd");
    record.aid = CMQuollUtil::textIn(*item, "aid");
    KVRPBGRequestClient::writeUserInfo();
    generalLogin(*record.passport, record.password.value_or(""));
}

// The launcher's passport sign-in sends the password's digest in lower case.
void KVRPLauncherViewController::generalLogin(const std::string& passport, const std::string& password) {
    // The order of these four fields is the order they are signed in.
    send(passportPost("/passport/generalLogin.do", {{"account", CMQuollUtil::enCode(passport)},
                                                   {"pwd", CMQuollUtil::md5(password)},
                                                   {"uuid", user().UUID.value_or("")},
                                                   {"gameId", kGameId}}),
         kPassportSignIn);
}

void KVRPLauncherViewController::passportSignInFinished(const core::Value& reply) {
    if (CMQuollUtil::numberIn(reply, "msgcode") != 1) {
        toastText(reply, "message");
        return endAttempt();
    }
    // Missing session or account id texts are passed on as empty texts, and the store sign-in
    // decides.
    testingLogin(CMQuollUtil::textIn(reply, "sessionId").value_or(""), CMQuollUtil::textIn(reply, "aid").value_or(""));
}

void KVRPLauncherViewController::oneKeyLogin() {
    send(passportPost("/passport/oneKeyToLogin.do",
                      {{"uuid", user().UUID.value_or("")}, {"aid", user().aid.value_or("")}, {"gameId", kGameId}}),
         kOneKeyToken);
}

void KVRPLauncherViewController::oneKeyTokenFinished(const core::Value& reply) {
    if (CMQuollUtil::numberIn(reply, "msgcode") != 1) {
        endAttempt();
        return toastText(reply, "message");
    }
    // The token is stored and written at once, before the store has accepted it.
    user().token = CMQuollUtil::textIn(reply, "sessionId");
    KVRPBGRequestClient::writeUserInfo();
    testingLogin(user().token.value_or(""), user().aid.value_or(""));
}

void KVRPLauncherViewController::testingLogin(const std::string& session, const std::string& aid) {
    const KVRPUserInfo& record = user();
    // Kept so that storeSignInFinished() can put this session into the record once the store
    // accepts it.
    storeSession_ = session;
    auto request = formPost(setting("sdk.storeHost") + "/store/platform/sdk/login");
    request->addPostValue("cImei", record.sourceUUID.value_or(""));
    request->addPostValue("nAppId", record.appid.value_or(""));
    request->addPostValue("cSessionId", session);
    request->addPostValue("nUserId", aid);
    send(request, kStoreSignIn);
}

void KVRPLauncherViewController::storeSignInFinished(const core::Value& reply) {
    if (CMQuollUtil::numberIn(reply, "code") != 0) {
        endAttempt();
        toastText(reply, "msg");
        return post(kLoginFail);
    }
    // The record takes the session, photo and nickname only through the callback, so a reply the
    // archive step rejects changes none of them.
    const bool signedIn = user().archiveSignInReply(reply, [this](KVRPUserInfo& record, const core::Value& item) {
        record.token = storeSession_;
        record.uPhoto = CMQuollUtil::textIn(item, "cPhoto");
        record.uNickName = CMQuollUtil::textIn(item, "sNickName");
    });
    if (!signedIn) {
        endAttempt();
        MyToast::showWithText("登录失败");
        return post(kLoginFail);
    }
    QuollUtil::stopLoading(view());
    // The screen is closed, with its poll and its request dropped, before the success notification
    // goes out.
    endWait();
    close();
    post(kLoginSucceed);
}

// The text message and the poll

void KVRPLauncherViewController::showMessageView() {
    if (!device::MessageComposeViewController::canSendText()) {
        // The archive is deleted on every text-message path that ends without a sign-in.
        KVRPUserInfo::deleteArchive();
        bottomToast("此设备不支持短信发送");
        // The spinner was already stopped by follow(), so only the button needs to be enabled
        // again.
        startBtn->setEnabled(true);
        return;
    }
    auto composer = std::make_shared<device::MessageComposeViewController>();
    composer->recipients = {state().TARGETNUMBER.value_or("")};
    // The same UUID is what querySMSStatus() sends, so the poll asks about the message composed
    // here.
    composer->body = "SWA#" + user().UUID.value_or("");
    composer->setMessageComposeDelegate(
        std::static_pointer_cast<KVRPLauncherViewController>(shared_from_this()));
    presentViewController(composer, false);
}

void KVRPLauncherViewController::messageComposeViewControllerDidFinishWithResult(
    device::MessageComposeViewController& controller, device::MessageComposeResult result) {
    // The composer is dismissed before any branch, so the overlay and the toasts appear on the
    // launcher.
    controller.dismissViewControllerAnimated(false);
    switch (result) {
        case device::MessageComposeResult::sent:
            bottomToast("信息发送成功");
            startWait();
            // The first query goes out kPollSeconds after this, not at once.
            return turnQueryServer();
        case device::MessageComposeResult::cancelled:
            bottomToast("信息发送取消");
            KVRPUserInfo::deleteArchive();
            startBtn->setEnabled(true);
            return;
        case device::MessageComposeResult::failed:
            // The one-key button stays off; the check box and the other buttons still work.
            bottomToast("信息发送失败");
            KVRPUserInfo::deleteArchive();
            return;
    }
}

void KVRPLauncherViewController::startWait() {
    // Each wait gets its full number of queries, however the last one ended.
    times_ = 0;
    // Covers the whole view and, with input turned off below, blocks every button until endWait().
    loadingView_ = PendulumView::create(view()->bounds());
    loadingView_->setBackgroundColor(ui::Color{0.5, 0.5, 0.5, 1});
    loadingView_->setAlpha(0.7);
    view()->addSubview(loadingView_);
    view()->userInteractionEnabled = false;
}

void KVRPLauncherViewController::endWait() {
    // Can run more than once: a second call finds no overlay and only turns input back on.
    core::RunLoop::main().cancelDelayedCalls(this);
    if (loadingView_) {
        loadingView_->stopAnimating();
        loadingView_->removeFromSuperview();
        loadingView_.reset();
    }
    // Checking isViewLoaded() keeps this from loading a view that was never shown.
    if (isViewLoaded()) view()->userInteractionEnabled = true;
}

void KVRPLauncherViewController::turnQueryServer() {
    // times_ counts queries already sent. Query 1 goes out 3 seconds after the message, and query
    // 9 at about 27 seconds. If its reply has no number, times_ is 9 and the wait is given up.
    if (times_ < kPollLimit) {
        // The weak capture and the owner token let close(), endWait() and the destructor cancel
        // the call, and a call that still runs finds no screen and does nothing.
        pollCall_ = core::RunLoop::main().postDelayed(kPollSeconds, [weak = weak_from_this()] {
            if (auto self = std::static_pointer_cast<KVRPLauncherViewController>(weak.lock())) self->querySMSStatus();
        }, this);
        return;
    }
    giveUpWait();
}

void KVRPLauncherViewController::giveUpWait() {
    startBtn->setEnabled(true);
    bottomToast("短信发送超时，请尝试使用账号登录!");
    // Resets the counter so the next wait gets its full 9 queries.
    times_ = 0;
    KVRPUserInfo::deleteArchive();
    endWait();
}

void KVRPLauncherViewController::querySMSStatus() {
    // Counted when the query is sent, not when its reply arrives.
    ++times_;
    send(passportPost("/passport/queryMobilePreRegisterInfo.do", {{"uuid", user().UUID.value_or("")}}), kSmsStatus);
}

void KVRPLauncherViewController::smsStatusFinished(const core::Value& reply) {
    if (CMQuollUtil::numberIn(reply, "msgcode") != 1) {
        endAttempt();
        return toastText(reply, "message");
    }
    const auto mobile = CMQuollUtil::textIn(reply, "mobile");
    // No number has reached the server yet, so the next query is scheduled and the wait goes on.
    if (!isSet(mobile)) return turnQueryServer();
    KVRPUserInfo& record = user();
    record.phoneNo = mobile;
    KVRPBGRequestClient::writeUserInfo();
    const auto aid = CMQuollUtil::textIn(reply, "aid");
    if (isSet(aid)) {
        record.aid = aid;
        // The number becomes the passport, and the record is written again before the one-key
        // sign-in that reads it.
        record.passport = mobile;
        KVRPBGRequestClient::writeUserInfo();
        return oneKeyLogin();
    }
    // The server knows the number's kind but made no account for it: nothing more to wait for, so
    // the person is sent to the account sign-in as after a timeout.
    if (isSet(CMQuollUtil::textIn(reply, "mobileType")) && state().RECEIVESTATE == 1) return giveUpWait();
    // A number with no account and no reason to give up: the person registers it.
    showRegisterView();
}

void KVRPLauncherViewController::showRegisterView() {
    // The wait overlay goes before the registration screen opens, and this screen closes after it.
    endWait();
    KVRPGRegisterViewController::showInWindow();
    close();
}

// Requests

void KVRPLauncherViewController::send(const std::shared_ptr<net::HttpRequest>& request, int flag) {
    // Set before sending, so the reply is handled by the step that sent it; a later send replaces
    // the flag.
    httpFlag_ = flag;
    request_.send(request, std::static_pointer_cast<KVRPLauncherViewController>(shared_from_this()),
                  &KVRPLauncherViewController::requestFinished, &KVRPLauncherViewController::requestFailed);
}

void KVRPLauncherViewController::requestFinished(const core::Value& reply) {
    switch (httpFlag_) {
        case kQueryConfig: return configFinished(reply);
        case kFastRegister: return fastRegisterFinished(reply);
        case kSmsStatus: return smsStatusFinished(reply);
        case kOneKeyToken: return oneKeyTokenFinished(reply);
        case kStoreSignIn: return storeSignInFinished(reply);
        case kPassportSignIn: return passportSignInFinished(reply);
        // A flag no handler knows leaves the reply unread.
        default: return;
    }
}

void KVRPLauncherViewController::requestFailed() {
    // Any failed request, the poll's too, ends the whole attempt with the wait overlay removed.
    endAttempt();
    bottomToast("网络连接超时!");
    post(kLoginFail);
}

void KVRPLauncherViewController::endAttempt() {
    startBtn->setEnabled(true);
    // Also safe when no spinner or overlay is showing, so every failure path can call it.
    QuollUtil::stopLoading(view());
    endWait();
}

// Other actions

void KVRPLauncherViewController::clickCheckBox() {
    checkBox->changeLockState();
    // The tick's look follows the lock state, not the tap.
    checkBox->setSelected(checkBox->isLock());
    // The buttons follow the consent, so a ticked box always leaves them usable.
    startBtn->setEnabled(checkBox->isLock());
    loginBtn->setEnabled(checkBox->isLock());
}

void KVRPLauncherViewController::clickLoginBtn() {
    LoginViewController::showInWindow();
    close();
}

void KVRPLauncherViewController::showTermBtn() {
    // Only one terms page at a time; a second tap does nothing while it is shown.
    if (webView_) return;
    const double width = view()->bounds().width();
    // Ends 50 points above the screen's bottom, leaving room for the close button below it.
    webView_ = std::make_shared<web::WebView>(ui::Rect{0, 0, width, ui::Screen::mainScreen().bounds().height() - 50});
    view()->addSubview(webView_);
    AutoLayoutUtil::autoLayoutTopView(webView_, 20, view());
    webView_->loadRequest(web::URLRequest{setting("sdk.storeHost") + "/activity/treaty.html", {}, {}});
    closeTermButt->setHidden(false);
}

void KVRPLauncherViewController::closeTermButtAction() {
    // Also runs when no page is shown; it then only hides the close button.
    if (webView_) webView_->removeFromSuperview();
    webView_.reset();
    closeTermButt->setHidden(true);
}

void KVRPLauncherViewController::goBackButtonAction() { close(); }

void KVRPLauncherViewController::findPwdAction() { FindPWDViewController::showOver(view()); }

void KVRPLauncherViewController::close() {
    // The poll and the request are dropped first, so neither a reply nor a scheduled query reaches
    // a screen that is gone.
    core::RunLoop::main().cancelDelayedCalls(this);
    request_.cancel();
    AccountScreens::close(*this);
}
