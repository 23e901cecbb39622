// The picker's contacts table over a real card file in Documents, on screen in a key window.
#include "platform/device/AddressBookPickerViewController.h"

#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/device/AddressBook.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"

using device::AddressBook;
using device::AddressBookPickerViewController;

namespace {

// Ticks and unticks what is tapped, as the simplest picker would.
class TickingPicker : public AddressBookPickerViewController {
public:
    // Deselects the row at once, ignores rows with no contact or a disabled one, toggles the tick,
    // then reloads so the checkmark shows in every table. tick() is called without checking
    // numberOfSelectedPeople, so the limit test shows that tick() keeps the limit itself.
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override {
        table.deselectRowAtIndexPath(indexPath, true);
        const auto contact = contactAtIndexPath(table, indexPath);
        if (!contact || !isContactEnabled(*contact)) return;
        if (isTicked(contact->recordId)) untick(contact->recordId);
        else tick(contact->recordId);
        reloadTables(table);
    }
};

// Replaces the card file in Documents that AddressBook reads. The ASSERT only leaves this helper,
// so a failed write does not stop the caller.
void writeCards(const std::string& cards) {
    ASSERT_TRUE(core::Sandbox::writeAtomically(core::Sandbox::documents() / AddressBook::kFileName, core::bytesOf(cards)));
}

// Builds a minimal vCard with a name and one number; any extra lines go just before END.
std::string card(const std::string& name, const std::string& number, const std::string& extra = {}) {
    return "BEGIN:VCARD\nFN:" + name + "\nTEL:" + number + "\n" + extra + "END:VCARD\n";
}

// Cards without a UID get record ids from their place in the file, counting from 1, as the ticks
// in these tests show; this form sets the id directly.
std::string card(int uid, const std::string& name, const std::string& number) {
    return card(name, number, "UID:" + std::to_string(uid) + "\n");
}

class AddressBookPickerTest : public ::testing::Test {
protected:
    // Four people in three sections: Anna under A, 李四 under L, and 张三 before 赵六 under Z.
    void SetUp() override {
        writeCards(card("张三", "13800000001") + card("李四", "13800000002", "EMAIL:lisi@example.com\n") +
                   card("Anna", "13800000003", "ADR:;;Main St;Shanghai;;200000;China\n") + card("赵六", "13800000004"));
        window->makeKeyAndVisible();
    }

    void open() {
        window->setRootViewController(picker);
        window->layoutIfNeeded();
        waitForLoad();
    }

    // The address book answers from another thread.
    void waitForLoad() {
        // The sections fill in later, so the main loop runs until they appear, with 10 as the
        // limit. The window is then laid out again so the tables show them.
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return !picker->sections().empty(); }, 10));
        window->layoutIfNeeded();
    }

    std::vector<std::string> sectionTitles() const {
        std::vector<std::string> titles;
        for (const auto& section : picker->sections()) titles.push_back(section.title);
        return titles;
    }

    // The table is laid out before the cell is read, so a reload or scroll made since then is
    // applied.
    std::shared_ptr<ui::TableViewCell> cell(const std::shared_ptr<ui::TableView>& table, ui::IndexPath path) {
        table->layoutIfNeeded();
        return table->cellForRowAtIndexPath(path);
    }

    void tapRow(const std::shared_ptr<ui::TableView>& table, ui::IndexPath path) {
        auto row = cell(table, path);
        ASSERT_NE(row, nullptr);
        // Taps the cell as a user would, which reaches didSelectRowAtIndexPath.
        table->userTappedCell(*row);
    }

    void search(const std::string& text) {
        ASSERT_TRUE(ui::Touches::typeText(picker->searchBar->searchField(), text));
        // Lays out again so the results table's visibility and rows follow the new text.
        window->layoutIfNeeded();
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
    std::shared_ptr<TickingPicker> picker = std::make_shared<TickingPicker>();
};

TEST_F(AddressBookPickerTest, SectionsIndexAndCells) {
    open();
    EXPECT_EQ(sectionTitles(), (std::vector<std::string>{"A", "L", "Z"}));
    ASSERT_EQ(picker->tableView->numberOfSections(), 3);
    EXPECT_EQ(picker->tableView->numberOfRowsInSection(2), 2);
    // Section 2 is Z, and its second row is 赵六, who is not ticked and so has no checkmark.
    const auto row = cell(picker->tableView, {2, 1});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->textLabel()->text(), "赵六");
    EXPECT_EQ(row->detailTextLabel()->text(), "13800000004");
    EXPECT_EQ(row->accessoryType, ui::TableViewCellAccessoryType::None);

    // There is one index letter per section, in the same order.
    const auto& letters = picker->sectionIndexView->titleButtons();
    ASSERT_EQ(letters.size(), 3u);
    EXPECT_EQ(letters[2]->titleLabel()->text(), "Z");
}

TEST_F(AddressBookPickerTest, AnIndexLetterScrollsToItsSection) {
    std::string cards;
    // Thirty rows under A push Zoe below the window, so tapping Z must scroll to reach her.
    for (int i = 0; i < 30; ++i) cards += card("Anna " + std::to_string(i), "1380000" + std::to_string(1000 + i));
    writeCards(cards + card("Zoe", "13900000000"));
    open();
    const auto& letters = picker->sectionIndexView->titleButtons();
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_EQ(picker->tableView->contentOffset().y, 0);
    ASSERT_TRUE(ui::Touches::tap(letters[1]));
    EXPECT_GT(picker->tableView->contentOffset().y, 0);
    EXPECT_EQ(cell(picker->tableView, {1, 0})->textLabel()->text(), "Zoe");
}

TEST_F(AddressBookPickerTest, SearchShowsMatchesWithTheirTicksAndCancelEndsIt) {
    open();
    tapRow(picker->tableView, {2, 0});  // 张三
    // 张三 is the first card, so his id is 1.
    EXPECT_EQ(picker->tickedRecordIds(), std::vector<std::int32_t>{1});
    EXPECT_EQ(cell(picker->tableView, {2, 0})->accessoryType, ui::TableViewCellAccessoryType::Checkmark);

    EXPECT_TRUE(picker->resultsTableView->isHidden());
    // SHANG matches Anna through the Shanghai in her address, so the search covers more than names
    // and ignores case.
    search("SHANG");
    EXPECT_TRUE(picker->searchBar->showsCancelButton());
    ASSERT_FALSE(picker->resultsTableView->isHidden());
    ASSERT_EQ(picker->searchResults().size(), 1u);
    EXPECT_EQ(picker->searchResults()[0].compositeName, "Anna");

    // A tick made in the results shows in the sections too.
    tapRow(picker->resultsTableView, {0, 0});
    EXPECT_EQ(picker->tickedRecordIds(), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(cell(picker->resultsTableView, {0, 0})->accessoryType, ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(cell(picker->tableView, {0, 0})->accessoryType, ui::TableViewCellAccessoryType::Checkmark);

    ASSERT_TRUE(ui::Touches::deleteBackward(picker->searchBar->searchField()));
    // Deleting the G and typing again leaves SHANG, a blank and the start of 李四's e-mail, which
    // matches no single contact, so the results are empty.
    search("G lisi@");
    ASSERT_EQ(picker->searchResults().size(), 0u);

    ASSERT_TRUE(ui::Touches::tap(picker->searchBar->cancelButton()));
    EXPECT_EQ(picker->searchBar->text(), "");
    EXPECT_FALSE(picker->searchBar->isEditing());
    EXPECT_FALSE(picker->searchBar->showsCancelButton());
    EXPECT_TRUE(picker->resultsTableView->isHidden());
    EXPECT_TRUE(picker->searchResults().empty());
}

TEST_F(AddressBookPickerTest, ReloadsKeepTicksAndALimitHolds) {
    writeCards(card(7, "李四", "13800000002") + card(8, "Anna", "13800000003"));
    picker->numberOfSelectedPeople = 1;
    open();
    // With only two cards, Anna is section 0 and 李四 is section 1.
    tapRow(picker->tableView, {1, 0});  // 李四, id 7
    // The limit of one is already used, so Anna stays unticked.
    tapRow(picker->tableView, {0, 0});  // Anna: over the limit
    EXPECT_EQ(picker->tickedRecordIds(), std::vector<std::int32_t>{7});

    // The person edits the address book: the list follows, the ticks stay with their people.
    writeCards(card(9, "Bob", "13900000000") + card(7, "李四", "13800000002"));
    AddressBook::contactsDidChange();
    // Ticks follow record ids, so 李四's tick survives the reload, while Bob, now in the row Anna
    // had, shows none.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return sectionTitles() == std::vector<std::string>{"B", "L"}; }, 10));
    EXPECT_EQ(picker->tickedRecordIds(), std::vector<std::int32_t>{7});
    EXPECT_EQ(cell(picker->tableView, {0, 0})->accessoryType, ui::TableViewCellAccessoryType::None);
    EXPECT_EQ(cell(picker->tableView, {1, 0})->accessoryType, ui::TableViewCellAccessoryType::Checkmark);

    // A pull reloads too, and the refresh ends with the load, also when nothing can be read.
    AddressBook::setAccessGranted(false);
    picker->refreshControl->beginRefreshing();
    EXPECT_TRUE(picker->refreshControl->isRefreshing());
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return !picker->refreshControl->isRefreshing(); }, 10));
    EXPECT_TRUE(picker->sections().empty());
    EXPECT_EQ(picker->tableView->numberOfSections(), 0);
    EXPECT_TRUE(picker->sectionIndexView->titleButtons().empty());
    // Access is a static setting of AddressBook, so it is restored for the tests that follow.
    AddressBook::setAccessGranted(true);
}

TEST_F(AddressBookPickerTest, FieldMaskDecidesWhichRowsAreEnabled) {
    picker->fieldMask = AddressBookPickerViewController::FieldEmail;
    open();
    tapRow(picker->tableView, {2, 0});  // 张三 has no e-mail
    tapRow(picker->tableView, {1, 0});  // 李四 has one
    // 李四's id is 2, as the second card SetUp writes. 张三 has no e-mail, so his row is disabled, the
    // tap does nothing and his name is drawn in light gray.
    EXPECT_EQ(picker->tickedRecordIds(), std::vector<std::int32_t>{2});
    EXPECT_EQ(cell(picker->tableView, {2, 0})->textLabel()->textColor(), ui::Color::lightGrayColor());
}

}  // namespace
