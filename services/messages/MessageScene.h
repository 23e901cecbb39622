#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "services/messages/MessageCell.h"
#include "services/messages/MessageModel.h"

// The message centre: the stored push messages, newest first, read once when the screen loads and
// then all marked read. A swipe deletes one; "清空" in the navigation bar deletes all after asking.
// Without messages the whole screen is the empty view. Main thread only.
class MessageScene : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "MessageScene";
    static constexpr const char* kStoryboardIdentifier = "MessageScene";

    MessageScene() = default;

    std::shared_ptr<ui::TableView> mainTableV() const { return mainTableV_.lock(); }
    const std::shared_ptr<ui::View>& noMessageView() const { return noMessageView_; }
    const std::vector<MessageRecord>& items() const { return items_; }
    // The "清空" button of the navigation bar, made on view load.
    const std::shared_ptr<ui::Button>& clearButton() const { return clearButton_; }

    void loadView() override;
    void viewDidLoad() override;
    void setEditing(bool editing, bool animated);
    // Asks whether to delete every message; "确定" deletes them and shows the empty view.
    void clearAllMessage();

    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView& table, ui::IndexPath) override;
    void commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView& table, ui::IndexPath) override;

private:
    bool isMainTable(const ui::TableView& table) const { return &table == mainTableV_.lock().get(); }
    // Puts the empty view where the screen's view is, and makes it the screen's view.
    void showNoMessageView();

    std::weak_ptr<ui::TableView> mainTableV_;
    std::shared_ptr<ui::View> noMessageView_;
    std::shared_ptr<ui::Button> clearButton_;
    std::vector<MessageRecord> items_;
    // Measures rows; never shown.
    std::shared_ptr<MessageCell> sizingCell_ = std::make_shared<MessageCell>();
};
