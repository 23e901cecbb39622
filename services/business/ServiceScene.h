#pragma once

#include <memory>
#include <string>
#include <vector>

#include "account/gesture/GestureInputDelegate.h"
#include "common/ui/BlockingIndicator.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "services/business/PillSegmentedControl.h"
#include "services/business/ServiceRows.h"
#include "services/business/WaveTransition.h"

// The services tab's root screen, alive for the whole process: two segments, "业务查询" and
// "业务办理", each a table of sections of service rows that open an operator page, the balance
// screen or the SIM-change flow. Every row needs a signed-in subscriber: signed out, a tap opens the
// passport sign-in and nothing else.
//
// The rows shown are a copy of the built-in table made for the signed-in subscriber's card (its
// card type in the page that names it, the pages its feature switches turn off left out); the copy
// is made again at every segment change and whenever the switches arrive, so a later subscriber
// with another card sees the rows of that card. Each appearance asks for the switches when signed in
// and opens the passport sign-in when not; a passport screen closing on someone still signed out
// sends the app to the home tab unless the account tab is selected.
//
// Observes "backButtonClicked" from view load on. Main thread only.
class ServiceScene : public ui::ViewController,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public GestureInputDelegate,
                     public ui::AlertViewDelegate {
public:
    static constexpr const char* kStoryboardName = "Service";
    static constexpr const char* kStoryboardIdentifier = "ServiceScene";
    static constexpr int kHomeTab = 0;
    static constexpr int kAccountTab = 2;

    ServiceScene() = default;

    // The storyboard scene's outlets, made by loadView.
    std::shared_ptr<ui::SegmentedControl> segmentControl() const { return segmentControl_; }
    std::shared_ptr<ui::TableView> tableView() const { return tableView_; }

    // The rows of each segment for the current card, and those shown now (one of the two).
    const ServiceSections& queryItems() const { return queryItems_; }
    const ServiceSections& processItems() const { return processItems_; }
    const ServiceSections& items() const { return showsProcesses_ ? processItems_ : queryItems_; }
    const std::shared_ptr<WaveTransition>& interactive() const { return interactive_; }
    // The caller-ID state every cell is given.
    bool isKaiTong = false;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Shows the second segment when the sender selects a segment other than the first, else the
    // first (also without a sender), with the rows made again for the current card.
    void segmentChanged(const ui::SegmentedControl* sender);
    // A passport screen closed: still signed out, the app goes to the home tab unless the account
    // tab is selected.
    void backButtonClicked();

    // Row actions, named by a row's "METHOD".
    void gotoBalanceScene();
    // Asks the operator whether a SIM change may start and opens the new-request page or, for a
    // change already under way, the page of its order, while the screen is still on show; the
    // blocking indicator is up until the answer comes or the screen goes.
    void changeSimCard();
    void transform();
    // Performs the row: the passport sign-in when the row needs a subscriber and nobody is signed
    // in; else the scene its "CLASS" names (the storyboard of that name, scene of that name), the
    // page of its "LINK" titled with its "NAME", or the row action its "METHOD" names, whichever
    // the row has first. A row that names nothing this screen knows does nothing.
    void performItem(const core::Value& item);

    // The transition for a push or a pop; nothing for no operation.
    std::shared_ptr<WaveTransition> animationControllerForOperation(WaveTransition::Operation operation,
                                                                    const std::shared_ptr<ui::ViewController>& from,
                                                                    const std::shared_ptr<ui::ViewController>& to) const;
    std::vector<std::shared_ptr<ui::TableViewCell>> visibleCells() const;

    // Button 1 of an alert this screen is the delegate of sets a new gesture pattern.
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
    // The right gesture pattern was drawn: the itemised bill opens.
    void inputGestureFinished() override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

private:
    std::weak_ptr<ServiceScene> weakSelf();
    void styleSegmentControl();
    // Makes both segments' rows again from the built-in table for the current card.
    void makeRowsForCard();
    // The row at the index path of the rows shown, or nothing.
    const core::Value* itemAt(ui::IndexPath indexPath) const;
    void openSignIn();
    // Pushes the operator page at `path` (under the platform's base URL) titled `title`.
    void pushWebPage(const std::string& title, const std::string& path);
    void pushController(const std::shared_ptr<ui::ViewController>& controller);
    void openSimChangePage(const std::optional<core::Value>& reply);

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<PillSegmentedControl> segmentControl_;
    ServiceSections queryItems_;
    ServiceSections processItems_;
    bool showsProcesses_ = false;
    std::shared_ptr<WaveTransition> interactive_;
    core::Observation backButtonObservation_;
    BlockingIndicator simQuery_;
};
