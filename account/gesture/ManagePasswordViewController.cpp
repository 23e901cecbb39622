/*
 * Runs the password management table. Its cells are built once in loadView and handed out by
 * section, and the switch's on state decides whether the third section exists. viewWillAppear sets
 * the switch from PasswordAccount's stored flag and reloads, so the table follows the stored state
 * rather than the last tap. Taps and switch changes push the gesture setting or forget screens
 * onto the navigation stack.
 */
#include "account/gesture/ManagePasswordViewController.h"

#include "account/gesture/ForgetGestureViewController.h"
#include "account/gesture/GestureSettingViewController.h"
#include "account/gesture/PasswordAccount.h"
#include "account/passport/QZComplatform.h"
#include "common/session/StoredCredentials.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/vendor/AnalyticsClient.h"

namespace {

// Every section's header is a clear spacer of this height.
constexpr double kSectionHeaderHeight = 10;

std::shared_ptr<ui::TableViewCell> rowCell(const std::string& text, bool opensScreen) {
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->textLabel()->setText(text);
    cell->textLabel()->setFont(ui::Font::systemFontOfSize(16));
    if (opensScreen) cell->accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
    return cell;
}

}  // namespace

void ManagePasswordViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Screen::mainScreen().bounds());
    root->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    root->setBackgroundColor(ui::Color::rgb255(242, 242, 242));
    tableViewMain = std::make_shared<ui::TableView>(root->bounds(), ui::TableViewStyle::Grouped);
    tableViewMain->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    tableViewMain->setBackgroundColor(ui::Color::clearColor());
    root->addSubview(tableViewMain);

    // The four cells are kept for the screen's whole life; cellForRowAtIndexPath returns these
    // same objects rather than dequeuing new ones.
    modifyPasswordCell = rowCell("修改登录密码", true);
    gestureSwitchCell = rowCell("手势密码", false);
    // The switch row does nothing when tapped; only the switch inside it acts.
    gestureSwitchCell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    gestureSwitch = std::make_shared<ui::Switch>();
    gestureSwitchCell->setAccessoryView(gestureSwitch);
    modifyGestureCell = rowCell("修改手势密码", true);
    fogetGestureCell = rowCell("忘记手势密码", true);
    setView(root);
}

void ManagePasswordViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("密码管理");
    // With no stored user name, userName is empty, and PasswordAccount then reads the lock as off.
    userName = StoredCredentials::userName().value_or("");
    // The data source, the delegate and the switch target all hold the screen weakly, so none of
    // them keeps it alive.
    const auto self = std::static_pointer_cast<ManagePasswordViewController>(shared_from_this());
    tableViewMain->dataSource = std::weak_ptr<ui::TableViewDataSource>(self);
    tableViewMain->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    const std::weak_ptr<ManagePasswordViewController> weak = self;
    gestureSwitch->addTarget([weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->didChangeSwitch();
    }, ui::ControlEventValueChanged);
}

void ManagePasswordViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Set without animation and before reloadData, because numberOfSectionsInTableView reads the
    // switch. A lock switched on elsewhere shows three sections on return, and a flip whose
    // setting screen stored nothing is undone here.
    gestureSwitch->setOn(PasswordAccount::isOnWithNeedPassword(userName), false);
    tableViewMain->reloadData();
}

int ManagePasswordViewController::numberOfSectionsInTableView(ui::TableView&) { return gestureSwitch->isOn() ? 3 : 2; }

// Sections 0 and 1 hold one row each, and section 2 holds the change and forget rows; any other
// section is empty.
int ManagePasswordViewController::numberOfRowsInSection(ui::TableView&, int section) {
    switch (section) {
        case 0:
        case 1:
            return 1;
        case 2:
            return 2;
        default:
            return 0;
    }
}

std::shared_ptr<ui::TableViewCell> ManagePasswordViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    switch (indexPath.section) {
        case 0:
            return modifyPasswordCell;
        case 1:
            return gestureSwitchCell;
        default:
            // Section 2, and any section past it: row 0 changes the gesture and any other row
            // recovers it.
            return indexPath.row == 0 ? modifyGestureCell : fogetGestureCell;
    }
}

std::optional<double> ManagePasswordViewController::heightForHeaderInSection(ui::TableView&, int) {
    return kSectionHeaderHeight;
}

std::shared_ptr<ui::View> ManagePasswordViewController::viewForHeaderInSection(ui::TableView&, int) {
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, tableViewMain->bounds().width(), kSectionHeaderHeight});
    header->setBackgroundColor(ui::Color::clearColor());
    return header;
}

void ManagePasswordViewController::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
    // Section 0 goes out even without a navigation controller, passing stack as it is. Section 2
    // needs the stack, and section 1 has no action.
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto stack = navigationController();
    if (indexPath.section == 0) {
        vendor::AnalyticsClient::shared().event("xiugaimima");
        QZComplatform::PopModifyPasswordViewWithGameId(QZComplatform::kGameId, stack);
    } else if (indexPath.section == 2 && stack) {
        if (indexPath.row == 0) {
            auto setting = std::make_shared<GestureSettingViewController>();
            setting->hidesBottomBarWhenPushed = true;
            // The reset style asks for the old pattern; isClose false marks this as a change
            // rather than a switch-off.
            setting->style = GestureView::kStyleReset;
            setting->isClose = false;
            stack->pushViewController(setting, true);
        } else {
            stack->pushViewController(std::make_shared<ForgetGestureViewController>(), true);
        }
    }
}

void ManagePasswordViewController::didChangeSwitch() {
    const auto stack = navigationController();
    // Without a stack, the switch stays flipped until the next viewWillAppear restores it from the
    // stored flag.
    if (!stack) return;
    auto setting = std::make_shared<GestureSettingViewController>();
    // The switch already shows its new state. On means a new pattern is to be set; off means the
    // old one must be confirmed before the lock closes.
    if (gestureSwitch->isOn()) {
        setting->style = GestureView::kStyleInitialization;
    } else {
        setting->style = GestureView::kStyleReset;
        setting->isClose = true;
    }
    stack->pushViewController(setting, true);
}
