/*
 * Runs the sign-in screen. viewDidLoad builds a non-scrolling scroll view holding an interactive
 * image container, lays out the form, adds a hidden drop-down of remembered accounts, prefills the
 * passport and subscribes to notifications. Button taps go through actionFor and notifications
 * through observe; both hold the screen weakly, so a closed screen ignores them. Signing in stores
 * a new XSUserInfo as the data center's current user and asks the data center to log in. The
 * outcome comes back through the request's completion and through the loginFinished and
 * loginFailed notifications, and every outcome handler posts its work to the main run loop. The
 * drop-down reads a lazily cached record list, which is dropped and reread after a deletion or a
 * userListUpdated notification.
 */
#include "account/passport/XSLoginViewController.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "account/passport/XSButton.h"
#include "account/passport/XSForgetPasswordViewController.h"
#include "common/session/SessionNotifications.h"
#include "common/session/XSDataCenter.h"
#include "common/session/XSUserInfo.h"
#include "common/util/XSUtility.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Utf8.h"
#include "platform/core/Value.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

// Pictures of the passport screens, by their names in the passport resources.
std::shared_ptr<ui::Image> passportImage(const char* name) {
    // Every picture is looked up under the passport bundle's Resources folder, so the names below
    // hold only the last part.
    return ui::Image::imageNamed(std::string("QZUserSDKBundle.bundle/Contents/Resources/") + name);
}
constexpr const char* kTopBarImage = "顶端tab底";
constexpr const char* kBackImage = "quoll_back_up";
constexpr const char* kAccountIcon = "宙卡账号－icon";
constexpr const char* kPasswordIcon = "密码－icon";
constexpr const char* kSeparatorIdle = "分割线－未输入状态";
constexpr const char* kSeparatorEditing = "分割线－输入状态";
constexpr const char* kLineImage = "分割线";
constexpr const char* kArrowClosed = "下拉";
constexpr const char* kArrowOpen = "下拉效果";
constexpr const char* kSignInBackground = "登陆－底";
constexpr const char* kDeleteMark = "guanbi";

constexpr const char* kFieldGrey = "#c0c0c0";
constexpr const char* kRed = "#ea1d35";
constexpr double kSignInWidth = 198.4;
constexpr double kSignInHeight = 41.7;

constexpr const char* kInvalidPassport = "无效的账号";
constexpr const char* kInvalidPassword = "密码不合法";
constexpr const char* kSamePassword = "通行证与密码不能相同，请重新输入";

// A button that only catches taps (the shades and the drop-down's hit area).
std::shared_ptr<ui::Button> invisibleButton(ui::Rect frame) {
    // With a clear background only the frame matters; the button just forwards taps to its
    // targets.
    auto button = std::make_shared<ui::Button>(frame);
    button->setBackgroundColor(ui::Color::clearColor());
    return button;
}

std::shared_ptr<ui::ImageView> imageView(ui::Rect frame, const char* image) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->setImage(passportImage(image));
    return view;
}

// Text and placeholder both start grey; textFieldDidBeginEditing turns the text black, and
// textFieldDidEndEditing makes it grey again only when the field is empty.
std::shared_ptr<ui::TextField> formField(ui::Rect frame, const char* placeholder) {
    auto field = std::make_shared<ui::TextField>(frame);
    field->placeholder = placeholder;
    field->font = ui::Font::systemFontOfSize(14);
    field->textColor = XSUtility::colorWith(kFieldGrey);
    field->placeholderColor = XSUtility::colorWith(kFieldGrey);
    return field;
}

std::shared_ptr<ui::Label> fittedLabel(const std::string& text, const char* colour) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setFont(ui::Font::systemFontOfSize(12));
    label->setTextColor(XSUtility::colorWith(colour));
    // sizeToFit runs after text and font are set, so the frame width is the text's width;
    // buildForm centres the hint from these widths.
    label->sizeToFit();
    return label;
}

}  // namespace

// naviTitle_ becomes the top bar's title in buildForm.
XSLoginViewController::XSLoginViewController(std::string naviTitle) : naviTitle_(std::move(naviTitle)) {}

// shared_from_this only works when the screen is owned by a shared_ptr.
std::weak_ptr<XSLoginViewController> XSLoginViewController::weakSelf() {
    return std::static_pointer_cast<XSLoginViewController>(shared_from_this());
}

// Turns a member function into a control action that holds the screen weakly, so a button never
// keeps the screen alive and a tap after it is gone does nothing.
ui::Control::Action XSLoginViewController::actionFor(void (XSLoginViewController::*operation)()) {
    return [self = weakSelf(), operation](ui::Control&) {
        if (auto screen = self.lock()) ((*screen).*operation)();
    };
}

void XSLoginViewController::viewDidLoad() {
    XSBaseViewController::viewDidLoad();
    // Every builder offsets its layout by this status-bar height.
    const double statusBar = systemIsVersion7OrLater() ? 20 : 0;
    view()->setBackgroundColor(ui::Color::whiteColor());

    // The content size equals the frame and scrolling is off; only keyboardWillShow enlarges the
    // content and turns scrolling on.
    const ui::Rect whole{{0, 0}, view()->frame().size};
    auto scroll = std::make_shared<ui::ScrollView>(whole);
    scroll->setContentSize(whole.size);
    scroll->scrollEnabled = false;
    view()->addSubview(scroll);
    scrollView_ = scroll;
    auto container = std::make_shared<ui::ImageView>(whole);
    container->userInteractionEnabled = true;
    scroll->addSubview(container);
    bgImageView_ = container;
    // The container draws its own top bar, so the navigation bar is hidden and the navigation view
    // is resized to the container.
    if (const auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
        navigation->view()->setFrame(container->frame());
    }

    // Order matters: buildForm sets heightOfTableView_, which buildUserList needs to size the
    // drop-down.
    buildForm(statusBar);
    buildUserList(statusBar);

    // The newest account the subscriber used, else the newest remembered one.
    const auto& lastPassport = XSDataCenter::getInstance().lastPassport;
    if (!lastPassport.empty()) {
        passportTextField()->setText(lastPassport);
    } else if (const auto& remembered = userListDataSource(); !remembered.empty()) {
        passportTextField()->setText(remembered.front()->passport);
    }
    // Subscribes last, so handlers never run before the views exist.
    observe();
}

void XSLoginViewController::buildForm(double statusBar) {
    const auto container = bgImageView();
    const double w = container->frame().width();
    const auto screen = weakSelf().lock();
    const auto add = [&](const std::shared_ptr<ui::View>& view) { container->addSubview(view); };

    // Added first, so it lies beneath every later view; shown while the keyboard is up, it ends
    // editing when empty space is tapped.
    auto keyboardShade = invisibleButton(container->bounds());
    keyboardShade->setHidden(true);
    keyboardShade->addTarget(this, "cancelInput:", actionFor(&XSLoginViewController::cancelInput), ui::ControlEventTouchUpInside);
    add(keyboardShade);
    shadeButtonForKeyBoard_ = keyboardShade;

    auto topBar = imageView({0, 0, w, statusBar + 44}, kTopBarImage);
    topBar->userInteractionEnabled = true;
    add(topBar);
    auto back = std::make_shared<ui::Button>(ui::Rect{8, 0, 50, 40});
    back->setImage(passportImage(kBackImage), ui::ControlStateNormal);
    // Back button and title share the vertical centre statusBar + 22, the middle of the 44-point
    // bar.
    back->setCenter({back->center().x, statusBar + 22});
    back->addTarget(this, "close", actionFor(&XSLoginViewController::close), ui::ControlEventTouchUpInside);
    topBar->addSubview(back);
    backButton = back;
    auto title = std::make_shared<ui::Label>();
    title->setText(naviTitle_);
    title->setFont(ui::Font::systemFontOfSize(18));
    title->setTextColor(ui::Color::whiteColor());
    title->sizeToFit();
    title->setCenter({w / 2, back->center().y});
    topBar->addSubview(title);

    add(imageView({16, statusBar + 60, 16, 16}, kAccountIcon));
    auto passportLine = imageView({40, statusBar + 60, 1, 16}, kSeparatorIdle);
    add(passportLine);
    promptLineForPassport_ = passportLine;
    // Ends 32 points short of the right edge, where the drop-down arrow sits at w − 32.
    auto passport = formField({48, statusBar + 44, w - 80, 48}, "请输入宙卡账号");
    passport->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    passport->delegate = screen;
    add(passport);
    passportTextField_ = passport;
    auto arrow = imageView({w - 32, statusBar + 60, 16, 16}, kArrowClosed);
    add(arrow);
    moreImageView_ = arrow;
    // A 32×32 hit area centred on the 16×16 arrow.
    auto userList = invisibleButton({0, 0, 32, 32});
    userList->setCenter(arrow->center());
    userList->addTarget(this, "extendOrRecoverUserList:", actionFor(&XSLoginViewController::extendOrRecoverUserList),
                        ui::ControlEventTouchUpInside);
    add(userList);
    userListButton_ = userList;
    add(imageView({0, statusBar + 92, w, 1}, kLineImage));

    add(imageView({16, statusBar + 109, 16, 16}, kPasswordIcon));
    auto passwordLine = imageView({40, statusBar + 109, 1, 16}, kSeparatorIdle);
    add(passwordLine);
    promptLineForPassword_ = passwordLine;
    // Runs to the right edge, since this row has no arrow.
    auto password = formField({48, statusBar + 93, w - 48, 47}, "请输入密码");
    password->secureTextEntry = true;
    password->delegate = screen;
    add(password);
    passwordTextField_ = password;
    add(imageView({0, statusBar + 141, w, 1}, kLineImage));

    auto forgot = std::make_shared<ui::Button>();
    forgot->setTitle("忘记密码?", ui::ControlStateNormal);
    forgot->setTitleColor(XSUtility::colorWith(kRed), ui::ControlStateNormal);
    forgot->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
    forgot->sizeToFit();
    // Right-aligned with an 8-point margin, just below the password row's line.
    forgot->setFrame({w - forgot->frame().width() - 8, statusBar + 142, forgot->frame().width(), forgot->frame().height()});
    forgot->addTarget(this, "pushToForgetPasswordViewController:", actionFor(&XSLoginViewController::pushToForgetPasswordViewController),
                      ui::ControlEventTouchUpInside);
    add(forgot);

    auto signIn = std::make_shared<ui::Button>(ui::Rect{0, statusBar + 190, kSignInWidth, kSignInHeight});
    signIn->setCenter({w / 2, signIn->center().y});
    signIn->setBackgroundImage(passportImage(kSignInBackground), ui::ControlStateNormal);
    signIn->setTitle("登录", ui::ControlStateNormal);
    signIn->setTitleColor(XSUtility::colorWith("#ffffff"), ui::ControlStateNormal);
    signIn->titleLabel()->setFont(ui::Font::systemFontOfSize(18));
    signIn->addTarget(this, "doLogin:", actionFor(&XSLoginViewController::doLogin), ui::ControlEventTouchUpInside);
    add(signIn);

    auto hintTitle = fittedLabel("温馨提示：", kRed);
    auto hint = fittedLabel("初始密码为身份证后六位，末尾X以0代替。", kFieldGrey);
    // The two labels form one line centred under the sign-in button: the title starts half the
    // combined width left of the button's centre, and the hint follows it directly.
    const double hintWidth = hintTitle->frame().width() + hint->frame().width();
    const double hintY = signIn->frame().maxY() + 16;
    hintTitle->setFrame({signIn->center().x - hintWidth / 2, hintY, hintTitle->frame().width(), hintTitle->frame().height()});
    hint->setFrame({hintTitle->frame().maxX(), hintY, hint->frame().width(), hint->frame().height()});
    add(hintTitle);
    add(hint);

    // The drop-down budget is the gap from the passport field's bottom to the sign-in button's
    // centre, truncated. E.g. with statusBar 20: 20 + 190 + 41.7 / 2 = 230.85 minus 20 + 44 + 48 =
    // 112 gives 118.
    heightOfTableView_ = static_cast<std::int32_t>(signIn->center().y - passport->frame().maxY());
}

void XSLoginViewController::buildUserList(double statusBar) {
    const auto container = bgImageView();
    // Covers the container while the list is open, so a tap outside the list closes it; the table
    // is added later and so lies above it.
    auto shade = invisibleButton(container->bounds());
    shade->setHidden(true);
    shade->addTarget(this, "recoverUserList:", actionFor(&XSLoginViewController::recoverUserList), ui::ControlEventTouchUpInside);
    container->addSubview(shade);
    shadeButtonForUserList_ = shade;

    // Starts at the passport row's dividing line, one point shorter than the budget;
    // reloadUserList sets the real height.
    auto table = std::make_shared<ui::TableView>(ui::Rect{0, statusBar + 92, container->frame().width(),
                                                          static_cast<double>(heightOfTableView_ - 1)});
    table->setBackgroundColor(ui::Color::rgb255(226, 224, 224));
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    // Integer division: a budget of 118 gives 39-point rows.
    table->rowHeight = heightOfTableView_ / 3;
    table->setHidden(true);
    const auto screen = weakSelf().lock();
    table->dataSource = screen;
    table->setDelegate(screen);
    container->addSubview(table);
    tableview_ = table;
}

void XSLoginViewController::observe() {
    auto& center = core::NotificationCenter::defaultCenter();
    const auto self = weakSelf();
    // Each observer token is kept in observations_, and each handler locks the weak screen first,
    // so notifications after the screen is gone are ignored. on runs only inside observe, where
    // its reference captures are still in scope.
    const auto on = [&](const char* name, std::function<void(XSLoginViewController&, const core::Notification&)> handle) {
        observations_.push_back(center.addObserver(name, nullptr, [self, handle](const core::Notification& notification) {
            if (auto screen = self.lock()) handle(*screen, notification);
        }));
    };
    on(ui::Keyboard::willShowNotification, [](auto& screen, const auto& n) { screen.keyboardWillShow(n); });
    on(ui::Keyboard::willHideNotification, [](auto& screen, const auto&) { screen.keyboardWillHide(); });
    on(notifications::userListUpdated, [](auto& screen, const auto&) { screen.refreshUserList(); });
    // Both outcomes go to loginFinished, told apart by the flag.
    on(notifications::loginFinished, [](auto& screen, const auto&) { screen.loginFinished(true); });
    on(notifications::loginFailed, [](auto& screen, const auto&) { screen.loginFinished(false); });
}

void XSLoginViewController::doLogin() {
    const auto passport = passportTextField();
    const auto password = passwordTextField();
    // A missing field means the form was not built, and nothing happens.
    if (!passport || !password) return;
    // Ends editing before validating, so the text is final and the keyboard goes away.
    passport->endEditing(true);
    password->endEditing(true);
    if (!checkInput()) return;
    // The typed credentials replace the data center's current user; sendLoginInfo reads them back
    // from there.
    auto user = std::make_shared<XSUserInfo>();
    user->passport = passport->text();
    user->password = password->text();
    XSDataCenter::getInstance().userInfo = std::move(user);
    sendLoginInfo();
}

bool XSLoginViewController::checkInput() {
    const std::string passport = passportTextField() ? passportTextField()->text() : std::string();
    const std::string password = passwordTextField() ? passwordTextField()->text() : std::string();
    // The first failing check wins. E.g. an empty passport reports the invalid account whatever
    // the password is, and a passport "a" with password "a" reports the passport-equals-password
    // message.
    const char* problem = passport.empty()        ? kInvalidPassport
                          : password.empty()      ? kInvalidPassword
                          : password == passport ? kSamePassword
                                                  : nullptr;
    if (problem != nullptr) XSUtility::prompt(problem);
    return problem == nullptr;
}

void XSLoginViewController::sendLoginInfo() {
    auto& center = XSDataCenter::getInstance();
    // Nothing is sent without a current user.
    if (!center.userInfo) return;
    // The credentials are captured now, so the success notification carries what was sent.
    const core::Value credentials = {{"username", center.userInfo->passport}, {"password", center.userInfo->password}};
    signingIn_ = BlockingIndicator::showFor(*this);
    // On success the indicator stays up while the home tab runs the operator stage.
    center.doLoginRequestWithCompletion([self = weakSelf(), credentials](bool success) {
        // The outcome is handled on the main run loop. Success posts passportSignedIn with the
        // credentials even if the screen is gone; failure hides the indicator only while the
        // screen still exists.
        core::RunLoop::main().post([self, credentials, success] {
            if (success) {
                core::NotificationCenter::defaultCenter().post(notifications::passportSignedIn, nullptr, credentials);
            } else if (auto screen = self.lock()) {
                screen->signingIn_.hide();
            }
        });
    });
}

void XSLoginViewController::loginFinished(bool success) {
    // Deferred to the main run loop, so the hide and the close run after the notification handler
    // returns. Success closes the screen; failure only hides the indicator.
    core::RunLoop::main().post([self = weakSelf(), success] {
        auto screen = self.lock();
        if (!screen) return;
        screen->signingIn_.hide();
        if (success) screen->close();
    });
}

void XSLoginViewController::close() {
    // Deferred to the main run loop. The back-button notification is posted before the unanimated
    // dismissal, which runs the data center's complete callback.
    core::RunLoop::main().post([self = weakSelf()] {
        auto screen = self.lock();
        if (!screen) return;
        screen->postNotificationForBackButtonClicked();
        if (const auto navigation = screen->navigationController()) {
            navigation->dismissViewControllerAnimated(false, XSDataCenter::getInstance().complete);
        }
    });
}

void XSLoginViewController::cancelInput() {
    if (const auto field = passportTextField()) field->endEditing(true);
    if (const auto field = passwordTextField()) field->endEditing(true);
}

void XSLoginViewController::pushToForgetPasswordViewController() {
    if (const auto navigation = navigationController()) {
        // Each tap pushes a fresh forgot-password screen.
        navigation->pushViewController(std::make_shared<XSForgetPasswordViewController>(), true);
    }
}

void XSLoginViewController::extendOrRecoverUserList() {
    if (isShowTableView_) {
        recoverUserList();
        return;
    }
    isShowTableView_ = true;
    // With no remembered records the flag still turns on and the arrow shows open, but the table
    // and shade stay hidden; the next tap just closes it again.
    if (!userListDataSource().empty()) {
        reloadUserList();
        if (const auto table = tableview()) table->setHidden(false);
        if (const auto shade = shadeButtonForUserList()) shade->setHidden(false);
    }
    if (const auto arrow = moreImageView()) arrow->setImage(passportImage(kArrowOpen));
}

void XSLoginViewController::recoverUserList() {
    // Returns early when already closed, e.g. when reloadUserList finds no rows after the list was
    // closed.
    if (!isShowTableView_) return;
    if (const auto shade = shadeButtonForUserList()) shade->setHidden(true);
    if (const auto arrow = moreImageView()) arrow->setImage(passportImage(kArrowClosed));
    if (const auto table = tableview()) table->setHidden(true);
    isShowTableView_ = false;
}

void XSLoginViewController::deleteUserFromUserList(const XSButton& button) {
    const auto& records = userListDataSource();
    const auto row = button.index();
    // The index comes from cellForRowAtIndexPath; one outside the cached list is ignored. The
    // passport waits in deletePassport_ until the alert is answered.
    if (row < 0 || static_cast<std::size_t>(row) >= records.size()) return;
    deletePassport_ = records[static_cast<std::size_t>(row)]->passport;
    auto alert = std::make_shared<ui::AlertView>("", "确认删除？", weakSelf().lock(), "取消", std::vector<std::string>{"删除"});
    alert->show();
}

void XSLoginViewController::clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
    // Clearing the pending passport first means each answer uses it at most once, and a cancel
    // discards it.
    const auto passport = std::exchange(deletePassport_, std::nullopt);
    if (buttonIndex == alertView.cancelButtonIndex() || !passport) return;
    auto record = std::make_shared<XSUserInfo>();
    record->passport = *passport;
    record->removeUserInfo();
    // Dropping the cache makes the reload read the records again, without the deleted one.
    userListDataSource_.reset();
    reloadUserList();
}

void XSLoginViewController::refreshUserList() {
    userListDataSource_.reset();
    reloadUserList();
}

void XSLoginViewController::reloadUserList() {
    const auto table = tableview();
    if (!table) return;
    // One row shows per third of the budget; beyond three rows the list scrolls.
    const std::size_t count = userListDataSource().size();
    auto frame = table->frame();
    if (count > 3) {
        frame.size.height = heightOfTableView_ - 1;
    } else if (count > 0) {
        frame.size.height = static_cast<double>((heightOfTableView_ / 3) * static_cast<std::int32_t>(count));
    } else {
        // With no rows the list is closed and the frame keeps its old height.
        recoverUserList();
    }
    table->setFrame(frame);
    table->reloadData();
}

const std::vector<std::shared_ptr<XSUserInfo>>& XSLoginViewController::userListDataSource() {
    // Read once and cached; resetting userListDataSource_ forces the next call to read again.
    if (!userListDataSource_) userListDataSource_ = XSUserInfo::getAllUserInfo();
    return *userListDataSource_;
}

void XSLoginViewController::keyboardWillShow(const core::Notification& notification) {
    if (const auto shade = shadeButtonForKeyBoard()) shade->setHidden(false);
    const auto scroll = scrollView();
    if (!scroll) return;
    // The keyboard height comes from userInfo's frameEnd.height and is 0 when either is missing.
    const auto* end = core::member(notification.userInfo, "frameEnd");
    const auto* keyboardHeight = end ? core::member(*end, "height") : nullptr;
    const double height = keyboardHeight ? core::doubleValue(*keyboardHeight) : 0;
    // Content becomes taller than the view by the keyboard height, e.g. 568 + 216 = 784, so fields
    // under the keyboard can be scrolled into view.
    scroll->setContentSize({scroll->contentSize().width, height + view()->frame().height()});
    scroll->scrollEnabled = true;
}

void XSLoginViewController::keyboardWillHide() {
    if (const auto shade = shadeButtonForKeyBoard()) shade->setHidden(true);
    const auto scroll = scrollView();
    if (!scroll) return;
    // Content becomes 20 points shorter than the view and scrolling stops, so the page settles
    // back.
    scroll->setContentSize({scroll->contentSize().width, view()->frame().height() - 20});
    scroll->scrollEnabled = false;
}

void XSLoginViewController::promptLineFor(const ui::TextField& textField, bool editing) {
    // Any field other than the passport field gets the password row's line.
    const auto line = &textField == passportTextField().get() ? promptLineForPassport() : promptLineForPassword();
    if (line) line->setImage(passportImage(editing ? kSeparatorEditing : kSeparatorIdle));
}

void XSLoginViewController::textFieldDidBeginEditing(ui::TextField& textField) {
    textField.textColor = ui::Color::blackColor();
    promptLineFor(textField, true);
}

void XSLoginViewController::textFieldDidEndEditing(ui::TextField& textField) {
    // Grey returns only for an empty field, matching the placeholder.
    textField.textColor = textField.text().empty() ? XSUtility::colorWith(kFieldGrey) : ui::Color::blackColor();
    promptLineFor(textField, false);
    textField.resignFirstResponder();
}

bool XSLoginViewController::shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                          const std::string& replacement) {
    // Only the passport field is limited, and deletions (empty replacements) are always allowed.
    if (&textField != passportTextField().get() || replacement.empty()) return true;
    const std::size_t length = core::Utf8::utf16Length(textField.text());
    // Clamped so a range longer than the text cannot make the subtraction wrap around.
    const std::size_t replaced = std::min(range.length, length);
    // Lengths are in UTF-16 units. E.g. text of 10, a range of 2 and a replacement of 3 give 11,
    // allowed only if kPassportMaximumLength is at least 11.
    return length - replaced + core::Utf8::utf16Length(replacement) <= kPassportMaximumLength;
}

bool XSLoginViewController::textFieldShouldReturn(ui::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}

int XSLoginViewController::numberOfRowsInSection(ui::TableView&, int) {
    // One row for each cached record.
    return static_cast<int>(userListDataSource().size());
}

// Builds a cell's subviews once; for reused cells cellForRowAtIndexPath finds the label and the
// delete button again by tag. Icon and delete mark are centred at heightOfTableView_ / 6, half a
// row, e.g. 19 for a budget of 118.
std::shared_ptr<ui::TableViewCell> XSLoginViewController::makeUserListCell(const ui::TableView& tableView) {
    const double rowHeight = heightOfTableView_ / 3;
    const double iconMiddle = heightOfTableView_ / 6;
    const double width = tableView.frame().width();
    const auto passport = passportTextField();

    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kUserListCellIdentifier);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setBackgroundColor(ui::Color::clearColor());
    const auto content = cell->contentView();

    auto icon = imageView({16, 0, 16, 16}, kAccountIcon);
    icon->setCenter({icon->center().x, iconMiddle});
    content->addSubview(icon);
    auto label = std::make_shared<ui::Label>(ui::Rect{48, 0, width - 80, rowHeight});
    label->setFont(passport ? passport->font : ui::Font::systemFontOfSize(14));
    label->setTextColor(passport ? passport->textColor : XSUtility::colorWith(kFieldGrey));
    label->tag = kUserListLabelTag;
    content->addSubview(label);
    auto mark = imageView({label->frame().maxX(), 0, 16, 16}, kDeleteMark);
    mark->setCenter({mark->center().x, iconMiddle});
    content->addSubview(mark);
    // A 32×32 hit area centred on the 16-point delete mark; its row index is set in
    // cellForRowAtIndexPath.
    auto remove = std::make_shared<XSButton>(ui::Rect{0, 0, 32, 32});
    remove->setCenter(mark->center());
    remove->tag = kUserListDeleteTag;
    remove->titleLabel()->setFont(label->font());
    remove->addTarget(this, "deleteUserFromUserList:", [self = weakSelf()](ui::Control& sender) {
        const auto screen = self.lock();
        // Only an XSButton sender carries a row index, so any other sender is ignored.
        const auto* button = dynamic_cast<const XSButton*>(&sender);
        if (screen && button) screen->deleteUserFromUserList(*button);
    }, ui::ControlEventTouchUpInside);
    content->addSubview(remove);
    // A one-point white line at 20% opacity along each row's bottom edge.
    auto line = std::make_shared<ui::View>(ui::Rect{0, rowHeight - 1, width, 1});
    line->setBackgroundColor(ui::Color::whiteColor());
    line->setAlpha(0.2);
    content->addSubview(line);
    return cell;
}

std::shared_ptr<ui::TableViewCell> XSLoginViewController::cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kUserListCellIdentifier);
    // A new cell is built only when none can be reused.
    if (!cell) cell = makeUserListCell(tableView);
    const auto& records = userListDataSource();
    // A row outside the cached list gets an unfilled cell.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= records.size()) return cell;
    // Set on every call because a reused cell still holds its previous row's index.
    if (auto button = std::dynamic_pointer_cast<XSButton>(cell->viewWithTag(kUserListDeleteTag))) button->setIndex(indexPath.row);
    if (auto label = std::dynamic_pointer_cast<ui::Label>(cell->viewWithTag(kUserListLabelTag))) {
        label->setText(records[static_cast<std::size_t>(indexPath.row)]->passport);
    }
    return cell;
}

void XSLoginViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    const auto& records = userListDataSource();
    // A valid row fills the passport field; the list closes either way.
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < records.size()) {
        if (const auto field = passportTextField()) field->setText(records[static_cast<std::size_t>(indexPath.row)]->passport);
    }
    recoverUserList();
}
