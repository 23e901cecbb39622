/*
 * Implements the picker's table screen. loadView builds a contacts table with the search bar as
 * its header, a hidden results table over the area below the bar, and a section index column at
 * the right. viewDidLoad makes this controller the data source and delegate of both tables, hooks
 * up the search field, the index, pull-to-refresh and the change notification, then does a first
 * load. Each load goes through AddressBook::loadContacts into showContacts, which rebuilds
 * sections_, the index titles and, through updateSearchResults, results_; ticked_ holds record ids
 * and no reload touches it.
 */
#include "platform/device/AddressBookPickerViewController.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/DateFormatter.h"
#include "platform/device/AddressBook.h"
#include "platform/device/ContactSearch.h"
#include "platform/ui/Screen.h"

namespace device {
namespace {

constexpr const char* kCellIdentifier = "AddressBookContact";
constexpr double kSearchBarHeight = 44;
constexpr double kIndexWidth = 20;

// Sets one bit for each kind of value that is not empty: a person with a name and an email gives 1
// | 4 = 5, which a fieldMask of FieldPhoneNumber (2) leaves disabled.
unsigned fieldsOf(const Contact& contact) {
    unsigned fields = 0;
    if (!contact.compositeName.empty()) fields |= AddressBookPickerViewController::FieldName;
    if (!contact.phoneNumbers.empty()) fields |= AddressBookPickerViewController::FieldPhoneNumber;
    if (!contact.emails.empty()) fields |= AddressBookPickerViewController::FieldEmail;
    if (!contact.postalAddresses.empty()) fields |= AddressBookPickerViewController::FieldPostalAddress;
    return fields;
}

std::shared_ptr<ui::TableView> makeContactsTable(ui::Rect frame) {
    auto table = std::make_shared<ui::TableView>(frame, ui::TableViewStyle::Plain);
    table->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    table->registerCellFactory(kCellIdentifier, [] {
        return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
    });
    return table;
}

}  // namespace

void AddressBookPickerViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Screen::mainScreen().bounds());
    root->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    root->setBackgroundColor(ui::Color::whiteColor());
    const auto area = contactsArea(root->bounds());
    // The results table and the index start below the bar, which is the main table's header: an
    // area 600 high leaves 556 for them.
    const ui::Rect belowSearchBar{area.x(), area.y() + kSearchBarHeight, area.width(), area.height() - kSearchBarHeight};

    // The index keeps a column of its own, so that it never covers a row's tick.
    tableView = makeContactsTable({area.x(), area.y(), area.width() - kIndexWidth, area.height()});
    searchBar = std::make_shared<ui::SearchBar>(ui::Rect{0, 0, tableView->bounds().width(), kSearchBarHeight});
    searchBar->setPlaceholder("搜索");
    tableView->setTableHeaderView(searchBar);
    root->addSubview(tableView);

    resultsTableView = makeContactsTable(belowSearchBar);
    // Hidden until updateSearchResults finds search text; it is added after the main table so it
    // sits over it.
    resultsTableView->setHidden(true);
    root->addSubview(resultsTableView);

    sectionIndexView = std::make_shared<SectionIndexView>(
        ui::Rect{area.x() + area.width() - kIndexWidth, belowSearchBar.y(), kIndexWidth, belowSearchBar.height()});
    sectionIndexView->autoresizingMask = ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleHeight;
    root->addSubview(sectionIndexView);
    setView(root);
}

void AddressBookPickerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // shared_from_this needs the controller to be owned by a shared_ptr before its view loads.
    const auto self = std::static_pointer_cast<AddressBookPickerViewController>(shared_from_this());
    // Every closure below holds this weak pointer and does nothing once the controller is gone, so
    // none of them keeps it alive.
    const std::weak_ptr<AddressBookPickerViewController> weak = self;
    // Both tables get this controller as data source and delegate; its data-source methods tell
    // the two apart by address.
    for (const auto& table : {tableView, resultsTableView}) {
        table->dataSource = std::weak_ptr<ui::TableViewDataSource>(self);
        table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    }
    searchBar->delegate = std::weak_ptr<ui::SearchBarDelegate>(self);
    // The results follow every edit of the field, not only the search button.
    searchBar->searchField()->addTarget(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->updateSearchResults();
        },
        ui::ControlEventEditingChanged);
    searchBar->searchField()->addTarget(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->searchBar->setShowsCancelButton(false);
        },
        ui::ControlEventEditingDidEnd);
    sectionIndexView->onSelectSection = [weak](int section) {
        auto screen = weak.lock();
        // Ignores an index title that has no matching section in the table.
        if (!screen || section >= screen->tableView->numberOfSections()) return;
        screen->tableView->scrollToRowAtIndexPath({section, 0}, ui::TableViewScrollPosition::Top, false);
    };
    refreshControl = ui::RefreshHeader::attach(tableView, [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        // endRefreshing is called from done, after the load has finished, and only if the
        // controller still exists.
        screen->reloadContacts([weak] {
            if (auto again = weak.lock()) again->refreshControl->endRefreshing();
        });
    });
    addressBookChanges_ = core::NotificationCenter::defaultCenter().addObserver(
        AddressBook::kChangedNotification, nullptr, [weak](const core::Notification&) {
            if (auto screen = weak.lock()) screen->reloadContacts();
        });
    // The first load; later loads come from a pull or from a change notification.
    reloadContacts();
}

void AddressBookPickerViewController::reloadContacts(std::function<void()> done) {
    const std::weak_ptr<AddressBookPickerViewController> weak =
        std::static_pointer_cast<AddressBookPickerViewController>(shared_from_this());
    AddressBook::loadContacts(
        [weak, done = std::move(done)](std::vector<Contact> contacts, std::optional<core::Error> error) {
            if (auto screen = weak.lock()) {
                // A failed read shows no one, while ticked_ stays as it was.
                if (error) contacts.clear();
                screen->showContacts(contacts);
            }
            // done runs even when the controller is gone, so a caller waiting on it is never left
            // hanging.
            if (done) done();
        });
}

void AddressBookPickerViewController::showContacts(const std::vector<Contact>& contacts) {
    // The sections are rebuilt whole on each load, grouped by the device locale.
    sections_ = ContactSections::partition(contacts, core::DateFormatter::deviceLocale());
    std::vector<std::string> titles;
    for (const auto& section : sections_) titles.push_back(section.title);
    sectionIndexView->setTitles(titles);
    tableView->reloadData();
    updateSearchResults();
}

void AddressBookPickerViewController::updateSearchResults() {
    const std::string text = searchBar->text();
    results_.clear();
    // Text made only of spaces counts as no search: "  " hides the results table.
    const bool searching = text.find_first_not_of(' ') != std::string::npos;
    if (searching) {
        // In the order of the sections, as the person sees them.
        for (const auto& section : sections_) {
            // Matching runs section by section, so the results keep the section order and the
            // order within each section.
            const auto matching = ContactSearch::filter(section.contacts, text);
            results_.insert(results_.end(), matching.begin(), matching.end());
        }
    }
    resultsTableView->setHidden(!searching);
    resultsTableView->reloadData();
}

bool AddressBookPickerViewController::isTicked(std::int32_t recordId) const {
    return std::find(ticked_.begin(), ticked_.end(), recordId) != ticked_.end();
}

bool AddressBookPickerViewController::isContactEnabled(const Contact& contact) const {
    return (fieldsOf(contact) & fieldMask) != 0;
}

bool AddressBookPickerViewController::tick(std::int32_t recordId) {
    // A person already ticked answers true without counting against the limit.
    if (isTicked(recordId)) return true;
    // With numberOfSelectedPeople at 3 and three people ticked, a fourth id is refused and nothing
    // changes.
    if (ticked_.size() >= numberOfSelectedPeople) return false;
    ticked_.push_back(recordId);
    return true;
}

void AddressBookPickerViewController::untick(std::int32_t recordId) { std::erase(ticked_, recordId); }

void AddressBookPickerViewController::reloadTables(ui::TableView& tapped) {
    tapped.reloadData();
    // A tap in the results also reloads the sections so the tick shows there; a tap in the
    // sections reloads only them.
    if (&tapped != tableView.get()) tableView->reloadData();
}

std::optional<Contact> AddressBookPickerViewController::contactAtIndexPath(ui::TableView& table,
                                                                           ui::IndexPath indexPath) const {
    // A negative row is refused before the cast, which would otherwise wrap it to a huge size.
    if (indexPath.row < 0) return std::nullopt;
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (&table == resultsTableView.get()) {
        // The results table has one section holding results_ in order.
        if (indexPath.section != 0 || row >= results_.size()) return std::nullopt;
        return results_[row];
    }
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= sections_.size()) return std::nullopt;
    const auto& people = sections_[static_cast<std::size_t>(indexPath.section)].contacts;
    if (row >= people.size()) return std::nullopt;
    return people[row];
}

int AddressBookPickerViewController::numberOfSectionsInTableView(ui::TableView& table) {
    // Compared by address: resultsTableView has one section, and any other table has one per entry
    // of sections_.
    return &table == resultsTableView.get() ? 1 : static_cast<int>(sections_.size());
}

int AddressBookPickerViewController::numberOfRowsInSection(ui::TableView& table, int section) {
    if (&table == resultsTableView.get()) return static_cast<int>(results_.size());
    if (section < 0 || static_cast<std::size_t>(section) >= sections_.size()) return 0;
    return static_cast<int>(sections_[static_cast<std::size_t>(section)].contacts.size());
}

std::shared_ptr<ui::TableViewCell> AddressBookPickerViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                          ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    const auto contact = contactAtIndexPath(table, indexPath);
    // A row out of range gets the cell back with no content set.
    if (!cell || !contact) return cell;
    cell->textLabel()->setText(ContactSections::displayName(*contact));
    cell->detailTextLabel()->setText(contact->phoneNumbers.empty() ? std::string() : contact->phoneNumbers.front());
    const bool enabled = isContactEnabled(*contact);
    cell->textLabel()->setTextColor(enabled ? ui::Color::blackColor() : ui::Color::lightGrayColor());
    // Disabled people are greyed and show no highlight when tapped.
    cell->selectionStyle = enabled ? ui::TableViewCellSelectionStyle::Default : ui::TableViewCellSelectionStyle::None;
    cell->accessoryType = isTicked(contact->recordId) ? ui::TableViewCellAccessoryType::Checkmark
                                                      : ui::TableViewCellAccessoryType::None;
    return cell;
}

std::optional<std::string> AddressBookPickerViewController::titleForHeaderInSection(ui::TableView& table, int section) {
    if (&table == resultsTableView.get() || section < 0 || static_cast<std::size_t>(section) >= sections_.size()) {
        return std::nullopt;
    }
    return sections_[static_cast<std::size_t>(section)].title;
}

void AddressBookPickerViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) { bar.setShowsCancelButton(true); }

void AddressBookPickerViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) { bar.resignFirstResponder(); }

void AddressBookPickerViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    // Clearing the text and recomputing the results hides the results table again.
    bar.setText("");
    bar.resignFirstResponder();
    bar.setShowsCancelButton(false);
    updateSearchResults();
}

}  // namespace device
