/*
 * Runs the passport sign-in screen. The constructor registers a layout built in code under the nib
 * name; the builder makes the views, hands them to the controller's outlets and hooks taps to its
 * actions through weak pointers. viewDidLoad fills the fields from the front saved passport and
 * wires the drop-down table. Signing in is two requests in a row, with httpFlag_ telling
 * requestFinished which reply came: the passport host's sessionId feeds the store sign-in, whose
 * success archives the user record, saves the passport, posts kLoginSucceed and closes the screen.
 * The drop-down and the keyboard each shift views by amounts that their closing call moves back.
 */
#include "sdk/account/LoginViewController.h"

#include <cmath>
#include <cstdint>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/device/DeviceInfo.h"
#include "platform/net/FormRequest.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "sdk/account/AccountScreens.h"
#include "sdk/account/FindPWDViewController.h"
#include "sdk/account/KVRPGRegisterViewController.h"
#include "sdk/account/passPortTableViewCell.h"
#include "sdk/core/CMQuollUtil.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/core/MyToast.h"
#include "sdk/core/PassPortList.h"
#include "sdk/core/QuollUtil.h"
#include "sdk/core/StoreAppCredentials.h"
#include "sdk/signin/PerchmartRequest.h"

namespace {

// Set on the two fields in viewDidLoad; animateTextField picks the passport images by kPassportTag
// and treats any other tag as the password field.
constexpr int kPassportTag = 100;
constexpr int kPasswordTag = 200;
// When editing starts, moveView rises this many points and the logo kLogoLift; when editing ends,
// both move back by the same amounts.
constexpr double kKeyboardLift = 66;
constexpr double kLogoLift = 44;
// Sent as cSdkVersion with the store sign-in.
constexpr const char* kSdkVersion = "1.1.9";

// The shared user record: the sign-in reads its device ids and app id from it and writes the store
// reply into it.
KVRPUserInfo& user() { return KVRPToolConstants::getInstance().userInfo; }
std::string setting(const char* key) { return core::Settings::shared().text(key); }
// Nothing and an empty string both count as unset.
bool isSet(const std::optional<std::string>& text) { return text && !text->empty(); }
void post(const char* name) { core::NotificationCenter::defaultCenter().post(name); }

std::shared_ptr<ui::Image> bundleImage(const char* name) { return QuollUtil::imagesNamedFromCustomBundle(name); }

// Only the vertical origin changes; a null view is skipped, so outlets the nib left empty do no
// harm.
void moveBy(const std::shared_ptr<ui::View>& view, double dy) {
    if (!view) return;
    auto frame = view->frame();
    frame.origin.y += dy;
    view->setFrame(frame);
}

// The closure holds only a weak pointer, so the button in the view tree does not keep the
// controller alive, and a tap after the controller is gone does nothing.
template <class Action>
void connect(const std::shared_ptr<ui::Button>& button, const std::shared_ptr<LoginViewController>& screen, Action action) {
    button->addTarget([weak = std::weak_ptr(screen), action](ui::Control&) {
        if (const auto owner = weak.lock()) ((*owner).*action)();
    }, ui::ControlEventTouchUpInside);
}

std::shared_ptr<ui::Button> textButton(ui::Rect frame, const std::string& title, ui::Color color) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(color, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
    return button;
}

// When the bundle has no such image, the optional colour fills the view instead, so the layout
// still shows.
std::shared_ptr<ui::ImageView> imageView(ui::Rect frame, const char* image, std::optional<ui::Color> fallback = {}) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->setImage(bundleImage(image));
    if (fallback && !view->image()) view->setBackgroundColor(*fallback);
    return view;
}

std::shared_ptr<ui::TextField> field(ui::Rect frame, const std::string& placeholder, bool secure) {
    auto text = std::make_shared<ui::TextField>(frame);
    text->placeholder = placeholder;
    text->secureTextEntry = secure;
    text->font = ui::Font::systemFontOfSize(15);
    return text;
}

// The sign-in screen: the title bar with the back button, the logo, then the inputs that slide up
// with the keyboard (passport with its drop-down button, password, sign-in, register and find
// password) and the drop-down of saved passports over them.
std::vector<std::shared_ptr<ui::View>> buildNib(const std::shared_ptr<ui::ViewController>& owner) {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const double width = screen.width();
    const ui::Color blue = ui::Color::rgb255(22, 142, 224);
    auto root = std::make_shared<ui::View>(screen);
    root->setBackgroundColor(ui::Color::rgb255(242, 242, 242));

    auto bar = imageView({0, 0, width, 64}, "quoll_nav_bg.png", blue);
    root->addSubview(bar);
    auto title = std::make_shared<ui::Label>(ui::Rect{60, 20, width - 120, 44});
    title->setText("账号登录");
    title->setTextColor(ui::Color::whiteColor());
    title->setFont(ui::Font::boldSystemFontOfSize(18));
    title->textAlignment = ui::TextAlignment::Center;
    root->addSubview(title);
    auto back = textButton({0, 20, 60, 44}, "返回", ui::Color::whiteColor());
    back->setBackgroundImage(bundleImage("quoll_back_down.png"), ui::ControlStateHighlighted);
    root->addSubview(back);
    auto logo = imageView({width / 2 - 80, 90, 160, 40}, "quoll_text_logo.png");
    root->addSubview(logo);
    auto logoIcon = imageView({width / 2 - 100, 94, 32, 32}, "quoll_logo.png");
    root->addSubview(logoIcon);

    // Holds every input, so that one move of this view lifts the whole form for the keyboard; at y
    // 150 it sits below the logo band of 90 to 130.
    auto moveView = std::make_shared<ui::View>(ui::Rect{0, 150, width, 340});
    root->addSubview(moveView);
    const ui::Color frameColor = ui::Color::whiteColor();
    auto passportFrame = imageView({20, 0, width - 40, 44}, "quoll_passport_icon.png", frameColor);
    auto passportIcon = imageView({10, 12, 20, 20}, "quoll_passport_icon.png");
    passportFrame->addSubview(passportIcon);
    auto passport = field({60, 0, width - 130, 44}, "请输入通行证", false);
    // The passport field ends at width - 70 (60 + width - 130), six points before this button
    // starts.
    auto dropDownButton = std::make_shared<ui::Button>(ui::Rect{width - 64, 0, 44, 44});
    dropDownButton->setImage(bundleImage("quoll_icon_dropdown.png"), ui::ControlStateNormal);
    // A text arrow stands in when the bundle has no drop-down icon.
    if (!dropDownButton->imageForState(ui::ControlStateNormal)) {
        dropDownButton->setTitle("▼", ui::ControlStateNormal);
        dropDownButton->setTitleColor(ui::Color::rgb255(153, 153, 153), ui::ControlStateNormal);
    }
    auto passwordFrame = imageView({20, 84, width - 40, 44}, "quoll_password_icon.png", frameColor);
    auto passwordIcon = imageView({10, 12, 20, 20}, "quoll_password_icon.png");
    passwordFrame->addSubview(passwordIcon);
    auto password = field({60, 84, width - 90, 44}, "请输入密码", true);
    auto start = textButton({20, 148, width - 40, 44}, "登 录", ui::Color::whiteColor());
    start->setBackgroundImage(bundleImage("quoll_OK_Icon.png"), ui::ControlStateNormal);
    start->setBackgroundColor(ui::Color::rgb255(255, 126, 0));
    start->layer().cornerRadius = 4;
    auto registerButton = textButton({20, 204, 100, 30}, "注册账号", blue);
    auto findButton = textButton({width - 120, 204, 100, 30}, "忘记密码?", blue);
    // Added before dropDownView, so the list added last draws above these controls.
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{passportFrame, passport, dropDownButton, passwordFrame,
                                                                  password, start,
                                                                  registerButton, findButton}) {
        moveView->addSubview(view);
    }
    // The drop-down hangs below the passport field, over everything under it; the password row
    // sits far enough below that the controls moved by the list's height less 40 clear it.
    auto dropDownView = std::make_shared<ui::View>(ui::Rect{20, 44, width - 40, 136});
    // White with a grey border when the bundle has no background image.
    auto dropDownBackground = imageView(dropDownView->bounds(), "quoll_dropdown_background.png", ui::Color::whiteColor());
    dropDownBackground->layer().borderWidth = 1;
    dropDownBackground->layer().borderColor = ui::Color::rgb255(221, 221, 221);
    dropDownView->addSubview(dropDownBackground);
    auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, width - 40, 136});
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    dropDownView->addSubview(table);
    moveView->addSubview(dropDownView);

    // Only a LoginViewController owner gets outlets and actions; any other owner gets the bare
    // view tree.
    if (auto screenOwner = std::dynamic_pointer_cast<LoginViewController>(owner)) {
        screenOwner->userNameTextf = passport;
        screenOwner->passwordTextF = password;
        screenOwner->startButton = start;
        screenOwner->registerButton = registerButton;
        screenOwner->findPassWordButton = findButton;
        screenOwner->gobackButton = back;
        screenOwner->dropDownButton = dropDownButton;
        screenOwner->dropDownView = dropDownView;
        screenOwner->dropDownTableView = table;
        screenOwner->moveView = moveView;
        screenOwner->navBackgrounImage = bar;
        screenOwner->LogoImageView = logo;
        screenOwner->PassportlogoImage = passportIcon;
        screenOwner->PasswordLogoImage = passwordIcon;
        screenOwner->PassportBackgroundImage = passportFrame;
        screenOwner->passwordBackgroundImage = passwordFrame;
        screenOwner->logoIconImageView = logoIcon;
        screenOwner->dropdownBackgroundImage = dropDownBackground;
        connect(start, screenOwner, &LoginViewController::loginBtu);
        connect(registerButton, screenOwner, &LoginViewController::registerBtu);
        connect(findButton, screenOwner, &LoginViewController::findPwdButtonAction);
        connect(back, screenOwner, &LoginViewController::gobackBtu);
        connect(dropDownButton, screenOwner, &LoginViewController::dropDownButtonAction);
        // The return key ends editing on both fields through hideKey.
        for (const auto& text : {passport, password}) {
            text->addTarget([weak = std::weak_ptr(screenOwner)](ui::Control&) {
                if (const auto screen = weak.lock()) screen->hideKey();
            }, ui::ControlEventEditingDidEndOnExit);
        }
    }
    // Only the root is returned; every other view hangs from it.
    return {root};
}

}  // namespace

LoginViewController::LoginViewController() : ui::ViewController(kNibName) {
    // The first controller registers the builder under kNibName; later ones find it and skip.
    if (!ui::Nib::exists(kNibName)) ui::Nib::registerNib(kNibName, buildNib);
}

std::shared_ptr<LoginViewController> LoginViewController::showInWindow() {
    auto screen = std::make_shared<LoginViewController>();
    AccountScreens::show(screen);
    return screen;
}

void LoginViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The view takes the full screen whatever size the nib gave it.
    view()->setFrame(ui::Screen::mainScreen().bounds());
    // Below system version 7.0 the light grey from the builder is replaced by white.
    if (core::doubleFromText(device::DeviceInfo::current().systemVersion) < 7.0) {
        view()->setBackgroundColor(ui::Color::whiteColor());
    }
    // Needs the controller to be held by a shared_ptr, as showInWindow does; the fields and the
    // table hold it only weakly.
    const auto self = std::static_pointer_cast<LoginViewController>(shared_from_this());
    for (const auto& [text, tag] : {std::pair{userNameTextf, kPassportTag}, std::pair{passwordTextF, kPasswordTag}}) {
        // Delegates and tags are set only on fields the nib filled.
        if (!text) continue;
        text->delegate = std::weak_ptr<ui::TextFieldDelegate>(self);
        text->tag = tag;
        text->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    }
    // A failed load gives an empty list; then the fields stay empty and the drop-down button is
    // hidden.
    datalist_ = PassPortList::load().value_or(std::vector<PassPortModel>{});
    if (!datalist_.empty()) {
        if (userNameTextf) userNameTextf->setText(datalist_.front().account.value_or(""));
        if (passwordTextF) passwordTextF->setText(datalist_.front().password.value_or(""));
    }
    if (dropDownButton) dropDownButton->setHidden(datalist_.empty());
    // The list starts closed; dropDownButtonAction opens it.
    if (dropDownView) dropDownView->setHidden(true);
    if (dropDownTableView) {
        dropDownTableView->setBackgroundColor(ui::Color::clearColor());
        dropDownTableView->dataSource = std::weak_ptr<ui::TableViewDataSource>(self);
        dropDownTableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
        dropDownTableView->reloadData();
    }
}

// Signing in

void LoginViewController::loginBtu() {
    // Set before anything else on each tap, since generalLogin builds its URL by dereferencing
    // goldServerIP.
    KVRPToolConstants::getInstance().goldServerIP = setting("sdk.passportHost");
    hideKey();
    if (!checkPWd()) return;
    // Read before processQueryConfig runs, so the app id test below sees the record as it was at
    // the tap.
    const bool hadDeviceId = user().UUID.has_value();
    PerchmartRequest::processQueryConfig();
    // A record made here for the device belongs to the SDK's own app, whatever app id it replaced.
    if (!hadDeviceId && !KVRPUserInfo::archiveExists()) user().appid = CMQuollUtil::kGameId;
    // Loading covers the view until a failure path or storeSignInFinished stops it.
    generalLogin();
    QuollUtil::startLoading(view());
}

bool LoginViewController::checkPWd() {
    // Only empty texts stop the sign-in; a field of spaces passes.
    if (userNameTextf->text().empty() || passwordTextF->text().empty()) {
        MyToast::showWithText("请输入账号和密码");
        return false;
    }
    return true;
}

void LoginViewController::generalLogin() {
    // A record without a device id sends an empty one; the flag routes the reply to
    // passportSignInFinished.
    send(PerchmartRequest::passportSignInRequest(*KVRPToolConstants::getInstance().goldServerIP + "/passport/generalLogin.do",
                                                 userNameTextf->text(), passwordTextF->text(), user().UUID.value_or("")),
         kPassportSignIn);
}

// The store sign-in of the account requests, except that a channel that is there counts even when
// it is empty.
void LoginViewController::testingLogin(const std::string& session, const std::string& aid) {
    const KVRPUserInfo& record = user();
    // The store host is read from settings at each call.
    auto request = net::FormRequest::create(setting("sdk.storeHost") + "/store/platform/sdk/login");
    request->setRequestMethod("POST");
    request->addPostValue("cImei", record.sourceUUID.value_or(""));
    request->addPostValue("nAppId", record.appid.value_or(""));
    request->addPostValue("cSessionId", session);
    request->addPostValue("nUserId", aid);
    request->addPostValue("uuid", record.sourceUUID.value_or(""));
    // Channel and phone model also travel together as one text made by core::description, beside
    // the separate cChannel field.
    request->addPostValue("sExtend", core::description(core::Value{{"cChannel", record.channel.value_or("")},
                                                                   {"cPhoneModel", CMQuollUtil::deviceString()}}));
    request->addPostValue("cChannel", record.channel.value_or(""));
    // With no channel, cAppChannel and cPlatformVersion go empty and iPlatformId is left out; with
    // a channel of "", all three carry the record's values.
    request->addPostValue("cAppChannel", record.channel ? record.appchannel.value_or("") : "");
    if (record.channel) request->addPostValue("iPlatformId", record.platformid.value_or(""));
    request->addPostValue("cPlatformVersion", record.channel ? record.platformversion.value_or("") : "");
    request->addPostValue("cSdkVersion", kSdkVersion);
    send(request, kStoreSignIn);
}

void LoginViewController::send(const std::shared_ptr<net::HttpRequest>& request, int flag) {
    // Overwritten on each send; requestFinished reads it to choose the handler, so it must name
    // the request now in flight.
    httpFlag_ = flag;
    request_.send(request, std::static_pointer_cast<LoginViewController>(shared_from_this()),
                  &LoginViewController::requestFinished, &LoginViewController::requestFailed);
}

void LoginViewController::requestFinished(const core::Value& reply) {
    // A reply under any other flag is ignored.
    if (httpFlag_ == kPassportSignIn) passportSignInFinished(reply);
    else if (httpFlag_ == kStoreSignIn) storeSignInFinished(reply);
}

// A transfer failure in either step ends the same way: loading stops, a toast shows and kLoginFail
// is posted.
void LoginViewController::requestFailed() {
    QuollUtil::stopLoading(view());
    MyToast::showWithTextBottomOffset("网络连接超时!", 20);
    post(kLoginFail);
}

void LoginViewController::passportSignInFinished(const core::Value& reply) {
    // Any msgcode but 1 shows the server's message (empty when missing) and stops loading; no
    // notification is posted here.
    if (CMQuollUtil::numberIn(reply, "msgcode") != 1) {
        MyToast::showWithText(CMQuollUtil::textIn(reply, "message").value_or(""));
        return QuollUtil::stopLoading(view());
    }
    const auto session = CMQuollUtil::textIn(reply, "sessionId");
    // A missing or empty sessionId also ends the sign-in with loading stopped.
    if (!isSet(session)) {
        MyToast::showWithText("此账号无法登陆");
        return QuollUtil::stopLoading(view());
    }
    // Loading stays up through the second request; a missing aid goes as an empty string.
    testingLogin(*session, CMQuollUtil::textIn(reply, "aid").value_or(""));
}

void LoginViewController::storeSignInFinished(const core::Value& reply) {
    // Stopped first, since each outcome below ends the wait.
    QuollUtil::stopLoading(view());
    // Any code but 0 is a failure, shown with the server's msg.
    if (CMQuollUtil::numberIn(reply, "code") != 0) {
        MyToast::showWithText(CMQuollUtil::textIn(reply, "msg").value_or(""));
        return post(kLoginFail);
    }
    // Read from the fields when the reply arrives, so the texts saved are those on screen at that
    // moment.
    const std::string passport = userNameTextf->text();
    const std::string password = passwordTextF->text();
    // The callback sets the token from the identity and stores the typed passport and password in
    // the record; a false result shows a toast and posts kLoginFail.
    const bool signedIn = user().archiveSignInReply(reply, [&](KVRPUserInfo& record, const core::Value&) {
        record.token = record.identity;
        record.passport = passport;
        record.password = password;
    });
    if (!signedIn) {
        MyToast::showWithText("登录失败");
        return post(kLoginFail);
    }
    // Saves the pair to the device list that the drop-down shows next time.
    PassPortList::update("0", "0", passport, password);
    // The credentials are shared with the store app only when the record's app id is the SDK's own
    // game id.
    if (user().appid == CMQuollUtil::kGameId) StoreAppCredentials::write(password, passport);
    post(kLoginSucceed);
    // Comes last: close cancels request_ and takes the view off the window.
    close();
}

// Leaving

void LoginViewController::registerBtu() {
    // The next screen is shown before this one closes.
    KVRPGRegisterViewController::showInWindow();
    close();
}

void LoginViewController::findPwdButtonAction() {
    FindPWDViewController::showInWindow();
    close();
}

void LoginViewController::gobackBtu() {
    // Observers of kGobackFail learn that the person left without signing in.
    post(kGobackFail);
    close();
}

void LoginViewController::close() {
    // Cancelling first keeps a late reply away from a closed screen.
    request_.cancel();
    AccountScreens::close(*this);
}

// The drop-down of saved passports

int LoginViewController::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(datalist_.size()); }

// Every row has the cell's fixed height, so the list's 136 points show a fixed number of passports
// before scrolling.
double LoginViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return passPortTableViewCell::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> LoginViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // A recycled cell is reused only when it is a passPortTableViewCell; otherwise a new one comes
    // from the nib.
    auto cell = std::dynamic_pointer_cast<passPortTableViewCell>(
        table.dequeueReusableCellWithIdentifier(passPortTableViewCell::kReuseIdentifier));
    if (!cell) cell = passPortTableViewCell::loadFromNib();
    // A clear selected background hides the selection highlight.
    auto clear = std::make_shared<ui::View>();
    clear->setBackgroundColor(ui::Color::clearColor());
    cell->selectedBackgroundView = clear;
    // at() throws for a row outside datalist_.
    cell->passportLabel->setText(datalist_.at(static_cast<std::size_t>(indexPath.row)).account.value_or(""));
    return cell;
}

void LoginViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // Selecting copies the entry into both fields and closes the list; the row is deselected
    // after, so it is not left highlighted.
    const PassPortModel& record = datalist_.at(static_cast<std::size_t>(indexPath.row));
    userNameTextf->setText(record.account.value_or(""));
    passwordTextF->setText(record.password.value_or(""));
    closeDropDown();
    table.deselectRowAtIndexPath(indexPath, true);
}

void LoginViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                             ui::IndexPath indexPath) {
    // Only deletion is handled; an out-of-range row is ignored.
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= datalist_.size()) return;
    datalist_.erase(datalist_.begin() + static_cast<std::ptrdiff_t>(row));
    // The list is changed and stored before the table row goes, so numberOfRowsInSection already
    // reports one fewer when the table asks.
    PassPortList::store(datalist_);
    table.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Automatic);
}

void LoginViewController::dropDownButtonAction() {
    // Ending edits first lets textFieldDidEndEditing undo the keyboard lift before the list moves
    // any controls.
    userNameTextf->endEditing(true);
    passwordTextF->endEditing(true);
    if (dropDownView->isHidden()) {
        dropDownView->setHidden(false);
        dropdownMoveButton(true);
    } else {
        closeDropDown();
    }
}

void LoginViewController::closeDropDown() {
    // Returns when already hidden, so the controls are never moved up twice; a null dropDownView
    // is ignored too.
    if (!dropDownView || dropDownView->isHidden()) return;
    dropdownMoveButton(false);
    dropDownView->setHidden(true);
}

void LoginViewController::dropdownMoveButton(bool down) {
    // With the builder's 136-point list the controls move 96 points; trunc drops any fraction, so
    // opening and closing move the same whole distance.
    const double distance = std::trunc(dropDownView->frame().height() - 40);
    // The passport row and the list stay put; only the controls below the passport field move.
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{startButton, passwordTextF, passwordBackgroundImage,
                                                                  registerButton, findPassWordButton}) {
        moveBy(view, down ? distance : -distance);
    }
}

// Editing

void LoginViewController::hideKey() {
    userNameTextf->endEditing(true);
    passwordTextF->endEditing(true);
}

// Closing the list first moves the controls back before the keyboard lift starts.
void LoginViewController::textFieldDidBeginEditing(ui::TextField& field) {
    closeDropDown();
    animateTextField(field, true);
}

// Closing here as well covers a list opened while the field was editing.
void LoginViewController::textFieldDidEndEditing(ui::TextField& field) {
    closeDropDown();
    animateTextField(field, false);
}

// A touch on the background ends editing and closes the list before the base class gets it.
void LoginViewController::touchesBegan(const std::vector<ui::Touch>& touches) {
    hideKey();
    closeDropDown();
    ui::ViewController::touchesBegan(touches);
}

void LoginViewController::animateTextField(ui::TextField& field, bool up) {
    // The form makes room for the on-screen keyboard; a keyboard of the person's own takes none.
    if (ui::Keyboard::showsOnScreen()) {
        // On begin, moveView moves -66 and the logo -44; on end, +66 and +44 bring them back.
        const double sign = up ? -1 : 1;
        ui::View::beginAnimations("viewMoveup");
        ui::View::setAnimationDuration(0.3);
        moveBy(moveView, sign * kKeyboardLift);
        moveBy(LogoImageView, sign * kLogoLift);
        ui::View::commitAnimations();
    }
    // Any field not tagged as the passport gets the password images.
    const bool passport = field.tag == kPassportTag;
    const auto& frame = passport ? PassportBackgroundImage : passwordBackgroundImage;
    const char* image = passport ? (up ? "quoll_passport_icon_select.png" : "quoll_passport_icon.png")
                                 : (up ? "quoll_password_icon_select.png" : "quoll_password_icon.png");
    // The frame shows the selected image while its field is edited and the plain one after.
    if (frame) frame->setImage(bundleImage(image));
}
