#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/device/Contact.h"
#include "platform/device/ContactSections.h"
#include "platform/device/SectionIndexView.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace device {

// The base of the address-book picker: the device's contacts in alphabetical sections with a
// section index, a search bar over a results table, pull-to-refresh, and the people ticked so far
// (kept by record id, in tick order, across every reload). It shows the ticks; what a tap ticks is
// the subclass's choice (didSelectRowAtIndexPath, with tick, untick and reloadTables).
//
// Loads the address book when its view loads, again on a pull and whenever the address book
// changes. An address book that cannot be read shows no one. Main thread only.
class AddressBookPickerViewController : public ui::ViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public ui::SearchBarDelegate {
public:
    // The kinds of value a person's row can be enabled by: see fieldMask.
    enum Field : unsigned {
        FieldName = 1 << 0,
        FieldPhoneNumber = 1 << 1,
        FieldEmail = 1 << 2,
        FieldPostalAddress = 1 << 3,
    };
    static constexpr unsigned kAllFields = 0xFFFF;

    // A person's row is enabled (can be ticked) when the person has a value of a kind in the mask.
    unsigned fieldMask = kAllFields;
    // The most people that can be ticked at once.
    std::uint64_t numberOfSelectedPeople = std::numeric_limits<std::uint64_t>::max();

    // Parts of the screen, made with its view.
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::SearchBar> searchBar;
    // Over the sections while there is search text.
    std::shared_ptr<ui::TableView> resultsTableView;
    std::shared_ptr<SectionIndexView> sectionIndexView;
    std::shared_ptr<ui::RefreshHeader> refreshControl;

    void loadView() override;
    void viewDidLoad() override;

    // Reads the address book again; sections and results are rebuilt, ticks kept. `done` runs once
    // the load has finished, whether it found anyone or not.
    void reloadContacts(std::function<void()> done = {});

    const std::vector<ContactSection>& sections() const { return sections_; }
    const std::vector<Contact>& searchResults() const { return results_; }
    const std::vector<std::int32_t>& tickedRecordIds() const { return ticked_; }
    bool isTicked(std::int32_t recordId) const;
    bool isContactEnabled(const Contact& contact) const;

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& table, int section) override;

    void searchBarTextDidBeginEditing(ui::SearchBar& bar) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;

protected:
    // Where the tables go within the root view's bounds; a subclass keeps room for its own parts.
    virtual ui::Rect contactsArea(ui::Rect bounds) const { return bounds; }
    // The person at the row of that table (the sections or the search results).
    std::optional<Contact> contactAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) const;
    // Ticks the person while fewer than numberOfSelectedPeople are ticked; answers whether it did.
    bool tick(std::int32_t recordId);
    void untick(std::int32_t recordId);
    // Shows the ticks again in the tapped table and in the sections.
    void reloadTables(ui::TableView& tapped);

private:
    void showContacts(const std::vector<Contact>& contacts);
    void updateSearchResults();

    std::vector<ContactSection> sections_;
    std::vector<Contact> results_;
    std::vector<std::int32_t> ticked_;
    core::Observation addressBookChanges_;
};

}  // namespace device
