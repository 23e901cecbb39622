#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// "邀请好友" (storyboard "Account", scene "InviteFirendsScene"), opened from the home tab: three rows.
// Row 0 opens the contacts picker (the row's segue), row 1 shares the invitation to QQ, row 2 to a
// WeChat chat; every tap is counted as "yaoqing". The share's outcome shows as an alert, except for
// the service's code 5052, which shows nothing. Main thread only.
class InviteFirendsScene : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "Account";
    static constexpr const char* kStoryboardIdentifier = "InviteFirendsScene";
    static constexpr const char* kContactsSegue = "showInviteContactsSegue";
    // The share service's code for a share that ends without a word to the person.
    static constexpr int kSilentShareCode = 5052;

    std::shared_ptr<ui::TableView> tableView;

    void loadView() override;
    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

    // What the share service answered.
    void shareFinished(int responseCode);

private:
    void shareTo(const std::string& platform);

    std::vector<std::shared_ptr<ui::TableViewCell>> rows_;
};
