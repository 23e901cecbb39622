/*
 * Exercises a search controller that attaches a search field to a host screen's navigation bar and
 * shows a table of hot searches and search history over the host's view. make() sizes the screen,
 * shows the host, then creates the controller for that host and sets the listener, so the host's
 * view and bar exist when the controller reads them. Tests cover two modes: a temporary field that
 * covers the bar, and a fixed one placed over the title. They also cover how submitted text is
 * trimmed, how the hot-search grid is sized from the screen width and which taps reach the
 * listener. The table's data-source and delegate methods are called directly to read cells,
 * headers and row heights.
 */
#include "shell/home/CustomNaviBarSearchController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "shell/app/CustomNaviBarView.h"
#include "shell/app/CustomViewController.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Collects every keyword, cancel and clear the controller reports, so tests can count calls of
// each kind.
struct Listener : CustomNaviBarSearchControllerDelegate {
    void naviBarSearchCtrl(CustomNaviBarSearchController&, const std::string& keyword) override { keywords.push_back(keyword); }
    void naviBarSearchCtrlCancel(CustomNaviBarSearchController&) override { ++cancels; }
    void naviBarSearchCtrlClearKeywordRecord(CustomNaviBarSearchController&) override { ++clears; }
    std::vector<std::string> keywords;
    int cancels = 0;
    int clears = 0;
};

class Host : public CustomViewController {
public:
    void viewDidLoad() override {
        CustomViewController::viewDidLoad();
        // The bar spans the host's width and is 64 high; setM_viewNaviBar is what lets the search
        // controller find it, as the first test checks.
        auto bar = CustomNaviBarView::create({0, 0, view()->bounds().size.width, 64});
        setM_viewNaviBar(bar);
        view()->addSubview(bar);
    }
};

class CustomNaviBarSearchControllerTest : public ::testing::Test {
protected:
    void make(double width) {
        // The screen width is set first because the hot-search grid takes its spacing and button
        // width from it.
        ui::Screen::mainScreen().setSize({width, 568});
        window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        search = CustomNaviBarSearchController::initWithParentViewCtrl(host);
        search->delegate = listener;
    }
    void submit(const std::string& text) {
        search->setKeyword(text);
        // Sets the text and then sends the search button click, the same path a keyboard search
        // takes.
        search->searchBarSearchButtonClicked(*search->m_searchBar());
    }
    std::shared_ptr<ui::TableViewCell> hotCell() {
        // Row 0 of section 0 is the hot-search cell.
        return search->cellForRowAtIndexPath(*search->m_tableView(), ui::IndexPath::forRow(0, 0));
    }
    std::vector<std::shared_ptr<ui::Button>> hotButtons() {
        std::vector<std::shared_ptr<ui::Button>> buttons;
        const auto cell = hotCell();
        // Only direct Button subviews of the content view count, in subview order, which the grid
        // test treats as grid order.
        for (const auto& view : cell->contentView()->subviews()) {
            if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) buttons.push_back(button);
        }
        return buttons;
    }
    std::vector<ui::Rect> hotButtonFrames() {
        std::vector<ui::Rect> frames;
        for (const auto& button : hotButtons()) frames.push_back(button->frame());
        return frames;
    }

    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::shared_ptr<CustomNaviBarSearchController> search;
};

}  // namespace

TEST_F(CustomNaviBarSearchControllerTest, ATemporarySearchCoversTheBarAndLaysTheTableOverTheScreen) {
    make(320);
    EXPECT_TRUE(search->m_btnCancel()->isHidden());
    // Eight hot entries are present before any search is shown.
    EXPECT_EQ(search->m_arrFocus().size(), 8u);
    search->showTempSearchCtrl();
    const auto& bar = host->m_viewNaviBar();
    EXPECT_EQ(search->m_viewNaviBar()->superview(), bar);
    EXPECT_TRUE(bar->m_labelTitle()->isHidden());
    EXPECT_TRUE(search->m_bIsWorking());
    EXPECT_FALSE(search->m_bIsFixation());
    EXPECT_TRUE(search->m_searchBar()->isEditing());
    EXPECT_FALSE(search->m_btnCancel()->isHidden());
    // On a 320-point screen the field takes 270 points.
    EXPECT_EQ(search->m_searchBar()->frame(), (ui::Rect{0, 0, 270, 44}));
    ASSERT_TRUE(search->m_tableView());
    EXPECT_EQ(search->m_tableView()->superview(), host->view());
    EXPECT_EQ(search->m_tableView()->frame(), host->view()->bounds());
    EXPECT_EQ(search->m_viewBlackCover()->superview(), host->view());
    // After the table and black cover are added, the bar is brought back to the front.
    EXPECT_EQ(host->view()->subviews().back(), bar) << "the bar stays in front";
}

TEST_F(CustomNaviBarSearchControllerTest, SubmittedTextIsTrimmedOfSpacesAndTabsAndBlankTextKeepsTheSearchOpen) {
    make(320);
    // Text is trimmed of spaces and tabs at both ends only: inner spaces stay, a newline is kept,
    // and the field keeps what was typed. Blank text is not reported, clears the field and leaves
    // the search open.
    const struct {
        std::string text;
        std::optional<std::string> heard;
        std::string fieldAfter;
    } cases[] = {
        {"", std::nullopt, ""},
        {"   \t ", std::nullopt, ""},
        {" 流量 包\t", "流量 包", " 流量 包\t"},
        {"a\n", "a\n", "a\n"},
    };
    for (const auto& c : cases) {
        // The search is reopened each round because a reported search closes it.
        search->showTempSearchCtrl();
        const auto heardBefore = listener->keywords.size();
        submit(c.text);
        EXPECT_EQ(search->m_searchBar()->text(), c.fieldAfter) << c.text;
        if (c.heard) {
            ASSERT_EQ(listener->keywords.size(), heardBefore + 1) << c.text;
            EXPECT_EQ(listener->keywords.back(), *c.heard);
            EXPECT_FALSE(search->m_bIsWorking());
            // A reported search also releases the table.
            EXPECT_FALSE(search->m_tableView());
        } else {
            EXPECT_EQ(listener->keywords.size(), heardBefore) << c.text;
            EXPECT_TRUE(search->m_bIsWorking()) << c.text;
        }
    }
}

TEST_F(CustomNaviBarSearchControllerTest, CancellingReportsEvenWithAnEmptyFieldAndLeavesTheNarrowField) {
    make(320);
    search->showTempSearchCtrl();
    // Cancel is reported even with nothing typed. Afterwards the cancel button stays visible, the
    // field keeps its 270-point width and the black cover is removed.
    search->m_btnCancel()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(listener->cancels, 1);
    EXPECT_FALSE(search->m_bIsWorking());
    EXPECT_FALSE(search->m_searchBar()->isEditing());
    EXPECT_FALSE(search->m_btnCancel()->isHidden());
    EXPECT_EQ(search->m_searchBar()->frame().size.width, 270);
    EXPECT_FALSE(search->m_viewBlackCover()->superview());

    search->startSearch();
    // A tap to close counts as a cancel but leaves the temporary field in the bar; only
    // removeSearchCtrl takes it out and shows the title again.
    search->handleTapToClose();
    EXPECT_EQ(listener->cancels, 2);
    EXPECT_EQ(search->m_viewNaviBar()->superview(), host->m_viewNaviBar()) << "a temporary field stays in the bar";
    search->removeSearchCtrl();
    EXPECT_FALSE(search->m_viewNaviBar()->superview());
    EXPECT_FALSE(host->m_viewNaviBar()->m_labelTitle()->isHidden());
}

TEST_F(CustomNaviBarSearchControllerTest, TheFieldOverTheTitleWidensForASearchAndReturnsAfterIt) {
    make(320);
    search->showFixationSearchCtrlOnTitleView();
    EXPECT_TRUE(search->m_bIsFixation() && search->m_bIsCoverTitleView());
    EXPECT_FALSE(search->m_bIsWorking());
    // Over the title on a 320-point screen the field is 170 wide at x 75, leaving 75 points on
    // each side. Editing widens it to the full 320 by 44 bar at y 20, and a submitted search puts
    // it back on the title frame.
    EXPECT_EQ(search->m_viewNaviBar()->frame(), (ui::Rect{75, 26, 170, 32}));
    search->searchBarTextDidBeginEditing(*search->m_searchBar());
    EXPECT_EQ(search->m_viewNaviBar()->frame(), (ui::Rect{0, 20, 320, 44}));
    submit("话费");
    EXPECT_EQ(search->m_viewNaviBar()->frame(), CustomNaviBarView::titleViewFrame());
    EXPECT_EQ(listener->keywords, std::vector<std::string>{"话费"});
}

TEST_F(CustomNaviBarSearchControllerTest, HotSearchesAreAGridOfFourPerRowSizedByTheScreen) {
    const struct {
        double width;
        double spacing;
        double button;
    } cases[] = {{320, 10, 67}, {375, 11, 80}};
    for (const auto& c : cases) {
        make(c.width);
        search->startSearch();
        const auto frames = hotButtonFrames();
        ASSERT_EQ(frames.size(), 8u);
        for (int i = 0; i < 8; ++i) {
            // Button i sits in column i % 4 and row i / 4, with rows 30 high plus spacing,
            // starting at y 5. At width 320, button 5 is at x 10+77 = 87, y 45.
            EXPECT_EQ(frames[i], (ui::Rect{c.spacing + (i % 4) * (c.button + c.spacing), (i / 4) * (c.spacing + 30) + 5,
                                           c.button, 30}))
                << c.width << " #" << i;
        }
        // The cell is two rows high, 2 × (spacing + 30): 80 at width 320 and 82 at 375.
        EXPECT_EQ(search->heightForRowAtIndexPath(*search->m_tableView(), {0, 0}), 2 * (c.spacing + 30));
        // Ends this search; the next round's make() builds a new window and controller.
        search->btnCancel();
    }
    // Five entries still take two rows, sized for the last screen made, 375 points wide.
    search->setM_arrFocus(std::vector<core::Value>(5, core::Value{{"name", "游戏"}, {"url", ""}}));
    search->startSearch();
    EXPECT_EQ(hotButtonFrames().size(), 5u);
    EXPECT_EQ(search->heightForRowAtIndexPath(*search->m_tableView(), {0, 0}), 2 * (11 + 30));
    search->setM_arrFocus({});
    // With no entries the cell shows a placeholder label instead of buttons and is 44 high.
    EXPECT_EQ(hotCell()->textLabel()->text(), "暂无热门搜索");
    EXPECT_EQ(search->heightForRowAtIndexPath(*search->m_tableView(), {0, 0}), 44);
}

TEST_F(CustomNaviBarSearchControllerTest, AHotEntryOrAHistoryRowSubmitsItsTextAndTheHotRowItselfDoesNothing) {
    make(320);
    search->setRecentKeyword(std::vector<std::string>{"流量", "话费"});
    search->startSearch();
    auto& table = *search->m_tableView();
    // History rows are in section 1, one per recent keyword given.
    EXPECT_EQ(search->numberOfRowsInSection(table, 1), 2);
    // Selecting the hot row reports nothing, while {1, 1} picks the second history entry and
    // reports its text.
    search->didSelectRowAtIndexPath(table, {0, 0});
    EXPECT_TRUE(listener->keywords.empty());
    search->didSelectRowAtIndexPath(table, {1, 1});
    EXPECT_EQ(listener->keywords, std::vector<std::string>{"话费"});

    search->startSearch();
    const auto hot = hotButtons();
    ASSERT_FALSE(hot.empty());
    hot.front()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // A hot button reports its entry's "name".
    EXPECT_EQ(listener->keywords.back(), *core::stringMember(search->m_arrFocus().front(), "name"));
}

TEST_F(CustomNaviBarSearchControllerTest, TheHistoryIsTheOwnersAndClearingOnlyAsksItToClear) {
    make(320);
    search->startSearch();
    auto& table = *search->m_tableView();
    // No history is set here, so section 1 has no rows; the history belongs to the owner, and the
    // controller only asks the owner to clear it.
    EXPECT_EQ(search->numberOfRowsInSection(table, 1), 0);
    auto header = search->viewForHeaderInSection(table, 1);
    ASSERT_EQ(header->subviews().size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->subviews()[0])->text(), "搜索历史");
    auto clear = std::dynamic_pointer_cast<ui::Button>(header->subviews()[1]);
    EXPECT_EQ(clear->currentTitle(), "清空");
    // Both the header's clear button and the table footer's button ask the owner to clear; the
    // second subview of section 0's header does not.
    clear->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    std::dynamic_pointer_cast<ui::Button>(table.tableFooterView()->subviews().front())
        ->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(listener->clears, 2);
    auto refresh = std::dynamic_pointer_cast<ui::Button>(search->viewForHeaderInSection(table, 0)->subviews()[1]);
    refresh->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(listener->clears, 2);

    // An owner that answers nothing is simply not told.
    search->delegate = std::make_shared<CustomNaviBarSearchControllerDelegate>();
    // With the delegate replaced by the base type, clearing and cancelling reach no listener, so
    // its cancel count stays 0.
    search->btnClearSearchRecord();
    search->btnCancel();
    EXPECT_EQ(listener->cancels, 0);
}
