/*
 * Builds the invitation table in code. loadView makes the three cells once and keeps them in
 * rows_, and the data source hands back those same cells, so only section 0 has rows. Each tap is
 * counted first. A row whose platform entry is null then follows the contacts segue, while the
 * others share invitationText() through the share client. The client's answer comes back through a
 * weak callback to shareFinished, which shows an alert unless the code is the silent one.
 */
#include "services/settings/InviteFirendsScene.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/vendor/AnalyticsClient.h"
#include "platform/vendor/ShareClient.h"
#include "services/settings/InvitationText.h"

namespace {

// The two arrays run in parallel by row: a null platform marks the row that opens the contacts
// picker instead of sharing.
constexpr const char* kRowTitles[] = {"邀请通讯录好友", "邀请QQ好友", "邀请微信好友"};
constexpr const char* kRowPlatforms[] = {nullptr, "qq", "wxsession"};

// An alert with only the "好" button and no delegate, so closing it does nothing else.
void showAlert(const char* title, const char* message) {
    std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(), "好",
                                    std::vector<std::string>{})
        ->show();
}

}  // namespace

void InviteFirendsScene::loadView() {
    // A table screen: the table is the whole view.
    tableView = std::make_shared<ui::TableView>(ui::Screen::mainScreen().bounds(), ui::TableViewStyle::Grouped);
    tableView->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    tableView->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
    for (const char* title : kRowTitles) {
        auto row = std::make_shared<ui::TableViewCell>();
        row->textLabel()->setText(title);
        row->accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
        rows_.push_back(std::move(row));
    }
    const double width = tableView->bounds().width();
    // The footer starts with zero height; viewDidLoad gives it a height based on the screen width.
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, width, 0});
    auto note = std::make_shared<ui::Label>(ui::Rect{15, 20, width - 30, 60});
    note->setNumberOfLines(0);
    note->setFont(ui::Font::systemFontOfSize(14));
    note->setTextColor(ui::Color::rgb255(120, 120, 120));
    note->setText("邀请好友一起使用袋鼬宙卡：零月租，无套餐，电话上网最低9分钱。");
    note->autoresizingMask = ui::AutoresizingFlexibleWidth;
    footer->addSubview(note);
    tableView->setTableFooterView(footer);
    setView(tableView);
}

void InviteFirendsScene::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const double width = ui::Screen::mainScreen().bounds().width();
    // The footer height scales with the screen width at 250 per 320: a width of 320 gives 250, and
    // a width of 375 gives about 293.
    if (auto footer = tableView->tableFooterView()) footer->setFrame({0, 0, width, width * 250 / 320});
    setTitle("邀请好友");
    const auto self = std::static_pointer_cast<InviteFirendsScene>(shared_from_this());
    tableView->dataSource = std::weak_ptr<ui::TableViewDataSource>(self);
    tableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView->reloadData();
}

int InviteFirendsScene::numberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? static_cast<int>(rows_.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> InviteFirendsScene::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // at() throws for a row beyond the three cells rather than reading past them.
    return rows_.at(static_cast<std::size_t>(indexPath.row));
}

void InviteFirendsScene::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // The event is counted before the bounds check, so even a tap outside the three rows is
    // counted.
    vendor::AnalyticsClient::shared().event("yaoqing");
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= static_cast<int>(rows_.size())) return;
    if (const char* platform = kRowPlatforms[indexPath.row]) {
        shareTo(platform);
    } else {
        performSegueWithIdentifier(kContactsSegue);
    }
}

void InviteFirendsScene::shareTo(const std::string& platform) {
    const std::weak_ptr<InviteFirendsScene> weak = std::static_pointer_cast<InviteFirendsScene>(shared_from_this());
    // The callback holds the screen weakly: if the screen is gone when the answer arrives, no
    // alert shows.
    vendor::ShareClient::shared().postSNSWithTypes({{platform}, invitationText(), weak, [weak](int responseCode) {
                                                         if (auto screen = weak.lock()) screen->shareFinished(responseCode);
                                                     }});
}

void InviteFirendsScene::shareFinished(int responseCode) {
    if (responseCode == 200) showAlert("成功", "分享成功");
    else if (responseCode != kSilentShareCode) showAlert("失败", "分享失败");
}
