#pragma once

#include <memory>
#include <string>

#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

// The password management screen (storyboard "Account", scene "ManagePasswordViewController"): the
// login password change, the gesture lock's switch and, while the lock is on, changing and
// recovering the gesture. The lock's state is read again at every appearance. Main thread only.
class ManagePasswordViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "Account";
    static constexpr const char* kStoryboardIdentifier = "ManagePasswordViewController";

    // The gesture owner ("USERNAME"), read on view-did-load.
    std::string userName;

    // Outlets of the scene.
    std::shared_ptr<ui::TableView> tableViewMain;
    std::shared_ptr<ui::TableViewCell> modifyPasswordCell;
    std::shared_ptr<ui::TableViewCell> gestureSwitchCell;
    std::shared_ptr<ui::TableViewCell> modifyGestureCell;
    std::shared_ptr<ui::TableViewCell> fogetGestureCell;
    std::shared_ptr<ui::Switch> gestureSwitch;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Three sections while the switch is on, two while it is off.
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

    // Pushes the gesture setting screen: a new pattern when the switch went on, the old pattern to
    // confirm a switch-off when it went off.
    void didChangeSwitch();
};
