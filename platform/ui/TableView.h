#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace ui {

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// Rows in sections from a data source. Cells are asked for the rows inside the visible area and
// handed back to a reuse pool (by reuse identifier) when they leave it; reloadData builds the
// visible rows again at once. Asked for again and again from the table's own callbacks while it
// lays out, the table does a few rounds and leaves the rest to the run loop's next layout pass.
class TableView : public ScrollView {
public:
    static constexpr double automaticDimension = -1;

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }
    std::weak_ptr<TableViewDataSource> dataSource;
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight = 44;
    double estimatedRowHeight = 0;
    double sectionHeaderHeight = 22;
    double sectionFooterHeight = 22;
    TableViewCellSeparatorStyle separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor{0.78, 0.78, 0.8, 1};
    EdgeInsets separatorInset{0, 15, 0, 0};
    bool allowsSelection = true;
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    // The data source has already changed; the table shows its new state.
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void beginUpdates() {}
    void endUpdates() { reloadData(); }

    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfRowsInSection(int section) const;

    // A free cell from the reuse pool, or (for an identifier registered with a factory) a new one.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    void registerCellFactory(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory);

    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath path) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::shared_ptr<View> headerViewForSection(int section) const;
    Rect rectForRowAtIndexPath(IndexPath path) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;

    // Selection by code: the delegate is not told.
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAtIndexPath(std::optional<IndexPath> path, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath path, bool animated);
    void scrollToRowAtIndexPath(IndexPath path, TableViewScrollPosition position, bool animated);

    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);

    // A tap on a shown cell: selects its row as the user would (the delegate is asked and told).
    void userTappedCell(TableViewCell& cell);
    // The user confirmed "Delete" on a row (after a swipe): asks the data source whether the row
    // may be edited and the delegate for its editing style, then has the data source commit the
    // deletion. Answers whether it was committed.
    bool confirmDeletionOfRow(IndexPath path);

    void layoutSubviews() override;
    void setFrame(Rect frame) override;

protected:
    void contentOffsetDidChange() override;

private:
    // A row whose height is asked for takes 8 bytes, its height, not 16 (its top as well): a reload
    // writes every row of a long list, and at 16 bytes a row 100,000 of them filled most of a core's
    // second-level cache, so that how their memory happened to fall in it decided whether they
    // stayed there from one reload to the next.
    struct Section {
        double headerY = 0, headerHeight = 0;
        double footerY = 0, footerHeight = 0;
        int rowCount = 0;
        double rowsTop = 0;
        // Set when every row takes the table's row height: a row's top follows from its index, and
        // nothing is kept per row.
        std::optional<double> commonHeight;
        // Otherwise each row's height, and the top of the first row of every group of rows asked
        // together: a row's top is its group's top plus the heights before it in the group, added in
        // the order the rows were placed, so that it is the running total to the last bit.
        std::vector<double> heights;
        std::vector<double> groupTops;
        std::optional<std::string> headerTitle, footerTitle;
    };
    static double topOfRow(const Section& section, int row);
    static double heightOfRow(const Section& section, int row) {
        return section.commonHeight ? *section.commonHeight : section.heights[static_cast<std::size_t>(row)];
    }
    // The first row of the section whose bottom lies below `y`, or the row count when none does.
    static int firstRowEndingBelow(const Section& section, double y);
    // What the table has to redo, each step including the ones before it: lay out the visible rows,
    // place every row first, or drop the shown cells and headers before that.
    enum class Work { None, LayOut, Place, Reload };
    void update(Work work);
    // Whether a callback asked for work at least this large since the running step began.
    bool requested(Work work) const { return pending_ >= work; }
    // Whether the rows as last placed have this one.
    bool holdsRow(IndexPath path) const;
    void dropShownViews();
    void placeRows();
    // Answers the bottom of `count` rows of these heights placed one under the other from `top`.
    static double stackRows(const double* heights, int count, double top);
    double heightOfContent(TableViewDataSource& ds, IndexPath path);
    // Asks the heights of the rows from `first` to `end` of `section` (the delegate's, else the table's
    // row height, else the content's) into `heights`, until a callback asks for the rows to be placed
    // again; answers the row it stopped at.
    int askHeights(TableViewDelegate* asked, TableViewDataSource& ds, int section, double* heights, int first, int end);
    void layoutVisibleRows();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    std::shared_ptr<View> makeHeaderFooter(int section, bool header);
    double tableHeaderHeight() const { return tableHeaderView_ ? tableHeaderView_->frame().height() : 0; }

    TableViewStyle style_;
    std::weak_ptr<TableViewDelegate> delegate_;
    std::vector<Section> sections_;
    Work pending_ = Work::None;
    bool updating_ = false;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::pair<int, bool>, std::shared_ptr<View>> headerFooters_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusePool_;
    std::map<std::string, std::function<std::shared_ptr<TableViewCell>()>> factories_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::optional<IndexPath> selected_;
    bool editing_ = false;
    bool loaded_ = false;
};

}  // namespace ui
