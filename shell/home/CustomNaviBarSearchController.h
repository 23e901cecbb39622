#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/home/CustomUISearchBar.h"

class CustomNaviBarSearchController;
class CustomViewController;

// What the owner of a search hears; each operation is optional.
class CustomNaviBarSearchControllerDelegate {
public:
    virtual ~CustomNaviBarSearchControllerDelegate() = default;
    // A keyword was submitted (never empty, trimmed of spaces and tabs).
    virtual void naviBarSearchCtrl(CustomNaviBarSearchController& /*controller*/, const std::string& /*keyword*/) {}
    virtual void naviBarSearchCtrlCancel(CustomNaviBarSearchController& /*controller*/) {}
    virtual void naviBarSearchCtrlClearKeywordRecord(CustomNaviBarSearchController& /*controller*/) {}
};

// Puts a search field into a host screen's hand-made navigation bar and, while the user searches,
// lays a table of hot searches and recent keywords over the host's view. It searches nothing
// itself: submitted keywords, cancels and requests to clear the history go to its delegate, and
// it shows the recent keywords its owner hands it. Main thread.
class CustomNaviBarSearchController : public std::enable_shared_from_this<CustomNaviBarSearchController>,
                                      public ui::SearchBarDelegate,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "SearchTypeCell";

    static std::shared_ptr<CustomNaviBarSearchController> initWithParentViewCtrl(const std::shared_ptr<CustomViewController>& parent);

    std::weak_ptr<CustomNaviBarSearchControllerDelegate> delegate;

    void resetPlaceHolder(const std::string& text) { m_searchBar_->setPlaceholder(text); }
    void setKeyword(const std::string& text) { m_searchBar_->setText(text); }

    // The field over the bar for one search, which starts at once.
    void showTempSearchCtrl();
    // The field stays over the bar; a search starts when the user taps into it.
    void showFixationSearchCtrl();
    // The field stays over the bar's title.
    void showFixationSearchCtrlOnTitleView();
    void startSearch() { startWorking(); }
    // Takes the field off the host's bar.
    void removeSearchCtrl();

    // The recent keywords to show (a copy is kept); none shows an empty history.
    void setRecentKeyword(const std::optional<std::vector<std::string>>& keywords);
    void setM_arrFocus(std::vector<core::Value> entries) { m_arrFocus_ = std::move(entries); }

    void btnCancel();
    void handleTapToClose();
    void btnClearSearchRecord();

    void searchBarTextDidBeginEditing(ui::SearchBar&) override { startSearch(); }
    void searchBarSearchButtonClicked(ui::SearchBar&) override { submit(); }

    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 50; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;

    std::shared_ptr<CustomViewController> m_viewCtrlParent() const { return m_viewCtrlParent_.lock(); }
    const std::shared_ptr<ui::View>& m_viewNaviBar() const { return m_viewNaviBar_; }
    const std::shared_ptr<CustomUISearchBar>& m_searchBar() const { return m_searchBar_; }
    const std::shared_ptr<ui::Button>& m_btnCancel() const { return m_btnCancel_; }
    const std::shared_ptr<ui::ImageView>& m_viewBlackCover() const { return m_viewBlackCover_; }
    const std::shared_ptr<ui::TableView>& m_tableView() const { return m_tableView_; }
    const std::optional<std::vector<std::string>>& m_arrRecent() const { return m_arrRecent_; }
    const std::vector<core::Value>& m_arrFocus() const { return m_arrFocus_; }
    bool m_bIsFixation() const { return m_bIsFixation_; }
    bool m_bIsCoverTitleView() const { return m_bIsCoverTitleView_; }
    bool m_bIsWorking() const { return m_bIsWorking_; }

private:
    void initUI();
    void initHotFocusSearchContent();
    void startWorking();
    void endWorking();
    void submit();
    void showRecentTable(bool show);
    std::shared_ptr<ui::TableViewCell> buildCell(ui::IndexPath indexPath);
    std::shared_ptr<ui::View> hostView() const;

    std::weak_ptr<CustomViewController> m_viewCtrlParent_;
    std::shared_ptr<ui::View> m_viewNaviBar_;
    std::shared_ptr<CustomUISearchBar> m_searchBar_;
    std::shared_ptr<ui::Button> m_btnCancel_;
    std::shared_ptr<ui::ImageView> m_viewBlackCover_;
    std::shared_ptr<ui::TableView> m_tableView_;
    std::optional<std::vector<std::string>> m_arrRecent_;
    std::vector<core::Value> m_arrFocus_;
    bool m_bIsFixation_ = false;
    bool m_bIsCoverTitleView_ = false;
    bool m_bIsWorking_ = false;
};
