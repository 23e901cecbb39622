#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

class TableView;

// How a table looks and what its rows do. A row's height is the table's own row height unless the
// delegate answers another; header and footer heights left unanswered (nothing) take the table's
// section header and footer heights.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // A plain number: it is asked for every row on every reload, and an optional answered from a
    // virtual call costs the processor a stall each time (its flag is written to memory and read
    // back at a larger width).
    virtual double heightForRowAtIndexPath(TableView& table, IndexPath);
    virtual std::optional<double> heightForHeaderInSection(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(TableView&, int /*section*/) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
    virtual bool shouldHighlightRowAtIndexPath(TableView&, IndexPath) { return true; }
    // Answers the row to select instead, or nothing to select none.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath indexPath) { return indexPath; }
    virtual void didSelectRowAtIndexPath(TableView&, IndexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView&, IndexPath) {}
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButton(TableView&, IndexPath) { return "Delete"; }
};

}  // namespace ui
