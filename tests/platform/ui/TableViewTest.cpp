#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

// Two sections of named rows, the first titled; cells come from the reuse pool when it has one.
struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<std::vector<std::string>> sections{{"余额", "流量", "话费"}, {"设置"}};
    int made = 0;
    std::vector<IndexPath> selected;
    std::optional<int> refuseRow;
    bool editable = true;
    std::string reuseIdentifier = "row";

    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return static_cast<int>(sections[s].size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
        auto cell = t.dequeueReusableCellWithIdentifier(reuseIdentifier);
        if (!cell) {
            ++made;
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, reuseIdentifier);
        }
        cell->textLabel()->setText(sections[p.section][p.row]);
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int s) override {
        return s == 0 ? std::optional<std::string>("账户") : std::nullopt;
    }
    double heightForRowAtIndexPath(TableView& t, IndexPath p) override {
        return p.section == 1 ? 60 : TableViewDelegate::heightForRowAtIndexPath(t, p);
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView& t, IndexPath p) override {
        EXPECT_LT(p.row, static_cast<int>(sections[p.section].size()));
        emptyIfAsked(t, "willSelectRowAtIndexPath");
        if (refuseRow && p.row == *refuseRow) return std::nullopt;
        return p;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath p) override {
        ASSERT_LT(p.row, static_cast<int>(sections[p.section].size()));
        selected.push_back(p);
    }
    bool canEditRowAtIndexPath(TableView& t, IndexPath p) override {
        emptyIfAsked(t, "canEditRowAtIndexPath");
        return editable && p.section == 0;
    }
    bool shouldHighlightRowAtIndexPath(TableView& t, IndexPath) override {
        emptyIfAsked(t, "shouldHighlightRowAtIndexPath");
        return true;
    }
    void didDeselectRowAtIndexPath(TableView& t, IndexPath) override { emptyIfAsked(t, "didDeselectRowAtIndexPath"); }
    TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& t, IndexPath p) override {
        EXPECT_LT(p.row, static_cast<int>(sections[p.section].size()));
        emptyIfAsked(t, "editingStyleForRowAtIndexPath");
        return TableViewCellEditingStyle::Delete;
    }
    // The callback named here empties every section and reloads the table from inside it.
    std::string emptiesIn;
    void emptyIfAsked(TableView& t, const std::string& callback) {
        if (callback != emptiesIn) return;
        for (auto& rows : sections) rows.clear();
        t.reloadData();
    }
    void commitEditingStyle(TableView& t, TableViewCellEditingStyle style, IndexPath p) override {
        ASSERT_EQ(style, TableViewCellEditingStyle::Delete);
        ASSERT_LT(p.row, static_cast<int>(sections[p.section].size()));
        sections[p.section].erase(sections[p.section].begin() + p.row);
        t.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Fade);
    }
};

struct Fixture {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 0, 320, 300});
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    Fixture() {
        window->makeKeyAndVisible();
        window->addSubview(table);
        table->dataSource = rows;
        table->setDelegate(rows);
        table->reloadData();
    }
};

}  // namespace

TEST(TableView, BuildsTheVisibleRowsFromTheDataSourceWithTheirHeights) {
    Fixture f;
    EXPECT_EQ(f.table->numberOfSections(), 2);
    EXPECT_EQ(f.table->numberOfRowsInSection(0), 3);
    // Header of 22, three rows of 44, then the untitled second section's row of 60.
    EXPECT_EQ(f.table->rectForHeaderInSection(0), (Rect{0, 0, 320, 22}));
    EXPECT_EQ(f.table->rectForRowAtIndexPath({0, 2}), (Rect{0, 110, 320, 44}));
    EXPECT_EQ(f.table->rectForRowAtIndexPath({1, 0}), (Rect{0, 154, 320, 60}));
    EXPECT_EQ(f.table->contentSize().height, 214);
    auto cell = f.table->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->text(), "流量");
    EXPECT_EQ(cell->frame(), (Rect{0, 66, 320, 44}));
    EXPECT_EQ(f.table->indexPathForCell(*cell), (IndexPath{0, 1}));
    EXPECT_EQ(f.table->visibleCells().size(), 4u);
    auto header = f.table->headerViewForSection(0);
    ASSERT_NE(header, nullptr);
    auto title = std::dynamic_pointer_cast<Label>(header->subviews().at(0));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "账户");
    // The title fills its header less the margins, and follows the table's width.
    EXPECT_EQ(header->frame(), (Rect{0, 0, 320, 22}));
    EXPECT_EQ(title->frame(), (Rect{15, 0, 290, 22}));
    f.table->setFrame({0, 0, 300, 300});
    EXPECT_EQ(header->frame(), (Rect{0, 0, 300, 22}));
    EXPECT_EQ(title->frame(), (Rect{15, 0, 270, 22}));
}

TEST(TableView, ReloadingReusesCellsAndOnlyVisibleRowsAreBuilt) {
    Fixture f;
    EXPECT_EQ(f.rows->made, 4);
    f.rows->sections[0].assign(20, "行");
    f.table->reloadData();
    EXPECT_EQ(f.rows->made, 7);  // 300 points show 7 rows: the four old cells came back from the pool
    EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 15}), nullptr);
    f.table->setContentOffset({0, 22 + 44 * 14});
    auto far = f.table->cellForRowAtIndexPath({0, 15});
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(f.rows->made, 7);  // the rows that scrolled away gave their cells to those that came in
    EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 0}), nullptr);
    // Exactly the rows that reach into 638..938: row 13 ends at 638, the next section's row starts at 902.
    auto shown = f.table->indexPathsForVisibleRows();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<IndexPath>{{0, 14}, {0, 15}, {0, 16}, {0, 17}, {0, 18}, {0, 19}, {1, 0}}));
}

TEST(TableView, TappingACellSelectsItsRowThroughTheDelegate) {
    Fixture f;
    auto cell = f.table->cellForRowAtIndexPath({0, 2});
    EXPECT_TRUE(Touches::tap(cell));
    EXPECT_EQ(f.rows->selected, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(cell->isSelected());
    f.table->deselectRowAtIndexPath({0, 2}, true);
    EXPECT_FALSE(cell->isSelected());

    f.rows->refuseRow = 0;
    Touches::tap(f.table->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(f.rows->selected.size(), 1u);
    f.table->allowsSelection = false;
    Touches::tap(f.table->cellForRowAtIndexPath({0, 1}));
    EXPECT_EQ(f.rows->selected.size(), 1u);
}

TEST(TableView, SwipeToDeleteCommitsOnlyEditableRows) {
    Fixture f;
    EXPECT_TRUE(Touches::swipeToDelete(f.table, {0, 1}));
    EXPECT_EQ(f.rows->sections[0], (std::vector<std::string>{"余额", "话费"}));
    EXPECT_EQ(f.table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(f.table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "话费");
    EXPECT_FALSE(Touches::swipeToDelete(f.table, {1, 0}));
    EXPECT_FALSE(Touches::swipeToDelete(f.table, {0, 9}));
    EXPECT_EQ(f.rows->sections[1].size(), 1u);
}

TEST(TableView, ATapOrSwipeWhoseCallbackEmptiedTheDataSelectsOrDeletesNoRow) {
    struct Case {
        std::string callback;
        bool swipe;
    };
    for (const auto& c : {Case{"shouldHighlightRowAtIndexPath", false}, Case{"willSelectRowAtIndexPath", false},
                          Case{"didDeselectRowAtIndexPath", false}, Case{"canEditRowAtIndexPath", true},
                          Case{"editingStyleForRowAtIndexPath", true}}) {
        SCOPED_TRACE(c.callback);
        Fixture f;
        f.table->selectRowAtIndexPath(IndexPath{0, 0}, false, TableViewScrollPosition::None);
        f.rows->emptiesIn = c.callback;
        if (c.swipe) {
            EXPECT_FALSE(Touches::swipeToDelete(f.table, {0, 1}));
        } else {
            Touches::tap(f.table->cellForRowAtIndexPath({0, 2}));
            EXPECT_TRUE(f.rows->selected.empty());
            EXPECT_EQ(f.table->indexPathForSelectedRow(), std::nullopt);
        }
        EXPECT_EQ(f.table->numberOfRowsInSection(0), 0);
    }
}

TEST(TableView, SelfSizingRowsTakeTheHeightTheirCellsNeed) {
    struct Tall : TableViewDataSource {
        int numberOfRowsInSection(TableView&, int) override { return 2; }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath p) override {
            auto cell = std::make_shared<TableViewCell>();
            cell->textLabel()->setText("标题");
            auto extra = std::make_shared<View>(Rect{0, 0, 10, p.row == 0 ? 10.0 : 90.0});
            cell->contentView()->addSubview(extra);
            return cell;
        }
    };
    auto table = std::make_shared<TableView>(Rect{0, 0, 320, 400});
    auto source = std::make_shared<Tall>();
    table->dataSource = source;
    table->rowHeight = TableView::automaticDimension;
    table->reloadData();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 44);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), 90);
}

// Each reload places its rows afresh, whatever the sections held before: more, fewer or none; with
// heights from the delegate, or one height for every row when there is no delegate to ask.
TEST(TableView, AReloadPlacesExactlyTheRowsTheDataSourceHasNow) {
    Fixture f;
    struct Case {
        bool delegate;  // with it, section 1's rows are 60 high; else every row is 30 high
        std::vector<std::size_t> rowsPerSection;
        double contentHeight;  // section 0 has a header of 22
        Rect lastRow;
    };
    for (const Case& c : {Case{true, {200, 3}, 22 + 200 * 44 + 3 * 60, {0, 22 + 200 * 44 + 2 * 60, 320, 60}},
                          Case{true, {2}, 22 + 2 * 44, {0, 22 + 44, 320, 44}},
                          Case{true, {}, 0, {}},
                          Case{true, {1, 2}, 22 + 44 + 2 * 60, {0, 22 + 44 + 60, 320, 60}},
                          Case{false, {3, 2}, 22 + 5 * 30, {0, 22 + 4 * 30, 320, 30}},
                          Case{false, {1}, 22 + 30, {0, 22, 320, 30}}}) {
        SCOPED_TRACE(c.contentHeight);
        if (c.delegate) {
            f.table->setDelegate(f.rows);
            f.table->rowHeight = 44;
        } else {
            f.table->setDelegate({});
            f.table->rowHeight = 30;
        }
        f.rows->sections.clear();
        for (const std::size_t count : c.rowsPerSection) f.rows->sections.emplace_back(count, "行");
        f.table->reloadData();
        ASSERT_EQ(f.table->numberOfSections(), static_cast<int>(c.rowsPerSection.size()));
        for (int s = 0; s < f.table->numberOfSections(); ++s) {
            const int count = static_cast<int>(c.rowsPerSection[static_cast<std::size_t>(s)]);
            EXPECT_EQ(f.table->numberOfRowsInSection(s), count);
            EXPECT_EQ(f.table->rectForRowAtIndexPath({s, count}), Rect{});
        }
        EXPECT_EQ(f.table->contentSize().height, c.contentHeight);
        const int lastSection = f.table->numberOfSections() - 1;
        EXPECT_EQ(f.table->rectForRowAtIndexPath({lastSection, f.table->numberOfRowsInSection(lastSection) - 1}), c.lastRow);
    }
}

TEST(TableView, ADelegateThatReloadsWhileRowsArePlacedGetsTheRowsItHasAfterwards) {
    // The first height asked for grows the list and reloads the table from inside the measuring pass.
    struct Growing : Rows {
        bool grown = false;
        double heightForRowAtIndexPath(TableView& t, IndexPath p) override {
            if (!grown) {
                grown = true;
                sections.assign(64, {"行"});
                t.reloadData();
            }
            return Rows::heightForRowAtIndexPath(t, p);
        }
    };
    Fixture f;
    auto growing = std::make_shared<Growing>();
    f.table->dataSource = growing;
    f.table->setDelegate(growing);
    f.table->rowHeight = 44;
    f.table->reloadData();
    ASSERT_EQ(f.table->numberOfSections(), 64);
    EXPECT_EQ(f.table->numberOfRowsInSection(63), 1);
    EXPECT_EQ(f.table->contentSize().height, 22 + 44 + 60 + 62 * 44);  // only section 1 has rows of 60
}

namespace {

// Rows that change while the table lays them out: one callback changes the data and reloads the
// table, as long as it has loads left. Rows are added as the last row comes up ("load more"), the
// table is emptied as the first one does, with more rows still to go; the callbacks about a section
// change the data as any section is asked about. After a reload the table must start over: any
// question before it asks for the sections again, or about a row or section the data no longer has,
// is a fault of the table.
struct ReloadingRows : Rows {
    enum class Callback {
        NumberOfSections,
        NumberOfRows,
        WillDisplayCell,
        CellForRow,
        HeightForRow,
        ViewForHeader,
        TitleForHeader,
        HeightForHeader,
        TitleForFooter,
        HeightForFooter
    };
    enum class Change { AddRow, AddSection, Empty };
    Callback callback = Callback::WillDisplayCell;
    Change change = Change::AddRow;
    int loadsLeft = 0;
    // Every row answers "as high as its content": the cells' text fits the rows' least height, 44.
    // Set it before the first reload: a cell's text fills the height it was last shown at, so the
    // measured cells are kept apart from those once shown 60 high.
    bool heightFromContent = false;
    bool reloaded = false;  // until the table asks for the sections again

    bool has(IndexPath p) const {
        return p.section >= 0 && p.section < static_cast<int>(sections.size()) && p.row >= 0 &&
               p.row < static_cast<int>(sections[static_cast<std::size_t>(p.section)].size());
    }
    bool triggers(IndexPath p) const {
        if (change == Change::Empty) return p == IndexPath{0, 0};
        return !sections.empty() && p == IndexPath{static_cast<int>(sections.size()) - 1, static_cast<int>(sections.back().size()) - 1};
    }
    void reloadFrom(Callback from, TableView& t, bool triggered) {
        if (from != callback || !triggered || loadsLeft == 0) return;
        --loadsLeft;
        if (change == Change::AddRow) sections.back().push_back("更多");
        else if (change == Change::AddSection) sections.push_back({"更多"});
        else sections.clear();
        reloaded = true;
        t.reloadData();
    }
    void expectAsked(const char* question, int section) {
        EXPECT_FALSE(reloaded) << "asked for " << question << " of section " << section << " after a reload, before starting over";
        EXPECT_LT(section, static_cast<int>(sections.size())) << "asked for " << question << " of section " << section;
    }
    void expectAsked(const char* question, IndexPath p) {
        EXPECT_FALSE(reloaded) << "asked for " << question << " of row " << p.section << "." << p.row << " after a reload, before starting over";
        EXPECT_TRUE(has(p)) << "asked for " << question << " of row " << p.section << "." << p.row;
    }

    int numberOfSectionsInTableView(TableView& t) override {
        reloaded = false;
        reloadFrom(Callback::NumberOfSections, t, true);
        return Rows::numberOfSectionsInTableView(t);
    }
    int numberOfRowsInSection(TableView& t, int s) override {
        expectAsked("the rows", s);
        reloadFrom(Callback::NumberOfRows, t, true);
        return s < static_cast<int>(sections.size()) ? Rows::numberOfRowsInSection(t, s) : 0;
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
        expectAsked("the cell", p);
        if (!has(p)) return nullptr;
        auto cell = Rows::cellForRowAtIndexPath(t, p);
        reloadFrom(Callback::CellForRow, t, triggers(p));
        return cell;
    }
    double heightForRowAtIndexPath(TableView& t, IndexPath p) override {
        expectAsked("the height", p);
        reloadFrom(Callback::HeightForRow, t, triggers(p));
        return heightFromContent ? TableView::automaticDimension : Rows::heightForRowAtIndexPath(t, p);
    }
    void willDisplayCell(TableView& t, TableViewCell&, IndexPath p) override {
        expectAsked("showing the cell", p);
        reloadFrom(Callback::WillDisplayCell, t, triggers(p));
    }
    std::shared_ptr<View> viewForHeaderInSection(TableView& t, int s) override {
        expectAsked("the header view", s);
        reloadFrom(Callback::ViewForHeader, t, true);
        return nullptr;
    }
    std::optional<std::string> titleForHeaderInSection(TableView& t, int s) override {
        expectAsked("the header title", s);
        reloadFrom(Callback::TitleForHeader, t, true);
        return s == 0 ? std::optional<std::string>("账户") : std::nullopt;
    }
    std::optional<double> heightForHeaderInSection(TableView& t, int s) override {
        expectAsked("the header height", s);
        reloadFrom(Callback::HeightForHeader, t, true);
        return std::nullopt;
    }
    std::optional<std::string> titleForFooterInSection(TableView& t, int s) override {
        expectAsked("the footer title", s);
        reloadFrom(Callback::TitleForFooter, t, true);
        return std::nullopt;
    }
    std::optional<double> heightForFooterInSection(TableView& t, int s) override {
        expectAsked("the footer height", s);
        reloadFrom(Callback::HeightForFooter, t, true);
        return std::nullopt;
    }
};

// The table places the data's rows and shows exactly the visible ones, each with its own text. Rows
// are 44 high, but those of section 1 are 60 unless their height comes from their content.
void expectShowsTheRowsOf(const TableView& table, const Rows& data, bool heightFromContent = false) {
    ASSERT_EQ(table.numberOfSections(), static_cast<int>(data.sections.size()));
    double y = data.sections.empty() ? 0 : 22;  // only section 0 has a title
    std::vector<IndexPath> expectShown;
    for (int s = 0; s < table.numberOfSections(); ++s) {
        const auto& texts = data.sections[static_cast<std::size_t>(s)];
        ASSERT_EQ(table.numberOfRowsInSection(s), static_cast<int>(texts.size()));
        for (int r = 0; r < static_cast<int>(texts.size()); ++r) {
            const double height = s == 1 && !heightFromContent ? 60 : 44;
            const Rect rect{0, y, 320, height};
            EXPECT_EQ(table.rectForRowAtIndexPath({s, r}), rect);
            y += height;
            if (!rect.intersects(table.bounds())) continue;
            expectShown.push_back({s, r});
            auto cell = table.cellForRowAtIndexPath({s, r});
            ASSERT_NE(cell, nullptr) << "row " << s << "." << r;
            EXPECT_EQ(cell->textLabel()->text(), texts[static_cast<std::size_t>(r)]);
            EXPECT_EQ(cell->frame(), rect);
            EXPECT_EQ(cell->superview().get(), &table);
        }
    }
    EXPECT_EQ(table.contentSize().height, y);
    auto shown = table.indexPathsForVisibleRows();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expectShown);
    const bool headerInView = !data.sections.empty() && Rect{0, 0, 320, 22}.intersects(table.bounds());
    EXPECT_EQ(table.headerViewForSection(0) != nullptr, headerInView);
}

}  // namespace

// Whichever callback reloads, and however the data changed, the table ends with the rows the data
// has afterwards, and asks nothing more of the old data once it has reloaded.
TEST(TableView, AReloadFromAnyCallbackDuringLayoutEndsWithTheRowsTheDataHasAfterwards) {
    using Callback = ReloadingRows::Callback;
    using Change = ReloadingRows::Change;
    struct Case {
        Callback callback;
        Change change;
        int loads;
        int loadsLeft;  // "load more" adds a row each time the last one shows: the third added starts below the table
        bool heightFromContent = false;
    };
    std::vector<Case> cases{{Callback::WillDisplayCell, Change::AddRow, 5, 2}, {Callback::CellForRow, Change::AddRow, 5, 2},
                            {Callback::HeightForRow, Change::AddSection, 1, 0}, {Callback::HeightForRow, Change::Empty, 1, 0}};
    for (const Callback callback : {Callback::WillDisplayCell, Callback::CellForRow, Callback::ViewForHeader}) {
        for (const Change change : {Change::AddSection, Change::Empty}) cases.push_back({callback, change, 1, 0});
    }
    for (const Callback callback : {Callback::NumberOfSections, Callback::NumberOfRows, Callback::TitleForHeader,
                                    Callback::HeightForHeader, Callback::TitleForFooter, Callback::HeightForFooter}) {
        for (const Change change : {Change::AddRow, Change::AddSection, Change::Empty}) cases.push_back({callback, change, 1, 0});
    }
    // A height left to the content: the row's cell is made to measure it, right after the height is asked.
    for (const Callback callback : {Callback::HeightForRow, Callback::CellForRow}) {
        for (const Change change : {Change::AddRow, Change::AddSection, Change::Empty}) cases.push_back({callback, change, 1, 0, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "callback " << static_cast<int>(c.callback) << ", change " << static_cast<int>(c.change)
                                        << (c.heightFromContent ? ", height from content" : ""));
        Fixture f;
        auto rows = std::make_shared<ReloadingRows>();
        rows->callback = c.callback;
        rows->change = c.change;
        rows->heightFromContent = c.heightFromContent;
        if (c.heightFromContent) rows->reuseIdentifier = "measured";
        f.table->dataSource = rows;
        f.table->setDelegate(rows);
        f.table->reloadData();
        rows->loadsLeft = c.loads;
        f.table->reloadData();
        expectShowsTheRowsOf(*f.table, *rows, c.heightFromContent);
        EXPECT_EQ(rows->loadsLeft, c.loadsLeft);
    }
}

namespace {

// Reloads from every row it is shown, the first row's text changed each time, many times before it
// settles.
struct Restless : Rows {
    static constexpr int reloadsBeforeSettling = 1000;
    int reloads = 0;
    void willDisplayCell(TableView& t, TableViewCell&, IndexPath) override {
        if (reloads == reloadsBeforeSettling) return;
        sections[0][0] = "第 " + std::to_string(++reloads) + " 次";
        t.reloadData();
    }
};

}  // namespace

TEST(TableView, ADelegateThatReloadsOnEveryCallLeavesTheRestToTheNextLayoutPasses) {
    Fixture f;
    auto rows = std::make_shared<Restless>();
    f.table->dataSource = rows;
    f.table->setDelegate(rows);
    f.table->reloadData();
    const int reloadsInTheCall = rows->reloads;
    EXPECT_LT(reloadsInTheCall, Restless::reloadsBeforeSettling);  // returned while the delegate still reloads
    // The main thread goes on: a layout pass of the run loop takes up the table's work, and a task
    // posted after it runs while the delegate still reloads, and so does a delayed call (a timer, an
    // animation's end), though every layout pass posts the next.
    int reloadsBeforeTheTask = -1;
    int reloadsBeforeTheDelayedCall = -1;
    core::RunLoop::main().post([&] { reloadsBeforeTheTask = rows->reloads; });
    core::RunLoop::main().postDelayed(0, [&] { reloadsBeforeTheDelayedCall = rows->reloads; });
    core::RunLoop::main().runUntilIdle();
    EXPECT_GT(reloadsBeforeTheTask, reloadsInTheCall);
    EXPECT_LT(reloadsBeforeTheTask, Restless::reloadsBeforeSettling);
    EXPECT_GE(reloadsBeforeTheDelayedCall, reloadsInTheCall);
    EXPECT_LT(reloadsBeforeTheDelayedCall, Restless::reloadsBeforeSettling);
    // Idle once the data settled, the table showing it.
    EXPECT_EQ(rows->reloads, Restless::reloadsBeforeSettling);
    expectShowsTheRowsOf(*f.table, *rows);
}

TEST(TableView, RowsLoadedAsTheLastRowScrollsIntoViewAreShownWhereTheListWasScrolled) {
    Fixture f;
    auto rows = std::make_shared<ReloadingRows>();
    rows->sections[0].assign(20, "行");
    f.table->dataSource = rows;
    f.table->setDelegate(rows);
    f.table->reloadData();
    rows->loadsLeft = 1;
    const Point bottom{0, f.table->contentSize().height - 300};
    f.table->setContentOffset(bottom);
    EXPECT_EQ(rows->loadsLeft, 0);
    EXPECT_EQ(f.table->numberOfRowsInSection(1), 2);
    EXPECT_EQ(f.table->contentOffset(), bottom);
    expectShowsTheRowsOf(*f.table, *rows);
}

// A long list whose delegate answers heights that binary fractions cannot hold (thirds): each row
// starts exactly where the one above it ends, all the way down, a point in a row finds that row, and
// scrolled to the middle the table shows the rows there and no others.
TEST(TableView, ALongListOfAnsweredHeightsStacksItsRowsExactlyAndFindsThemAnywhere) {
    struct Thirds : Rows {
        double heightForRowAtIndexPath(TableView&, IndexPath p) override { return 30 + (p.row % 7) / 3.0; }
    };
    Fixture f;
    auto rows = std::make_shared<Thirds>();
    rows->sections = {std::vector<std::string>(500, "行")};
    f.table->dataSource = rows;
    f.table->setDelegate(rows);
    f.table->reloadData();
    f.table->setContentOffset({0, 7000});
    double y = 22;  // the section's title
    std::vector<IndexPath> expectShown;
    for (int r = 0; r < 500; ++r) {
        const double height = 30 + (r % 7) / 3.0;
        ASSERT_EQ(f.table->rectForRowAtIndexPath({0, r}), (Rect{0, y, 320, height})) << "row " << r;
        EXPECT_EQ(f.table->indexPathForRowAtPoint({10, y}), (IndexPath{0, r}));
        EXPECT_EQ(f.table->indexPathForRowAtPoint({10, y + height / 2}), (IndexPath{0, r}));
        if (Rect{0, y, 320, height}.intersects(f.table->bounds())) expectShown.push_back({0, r});
        y += height;
    }
    EXPECT_EQ(f.table->contentSize().height, y);
    EXPECT_EQ(f.table->indexPathForRowAtPoint({10, y}), std::nullopt);
    auto shown = f.table->indexPathsForVisibleRows();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expectShown);
    EXPECT_FALSE(expectShown.empty());
}
