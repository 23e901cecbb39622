#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

class TableView;

// How a table looks and what its rows do. Heights left unanswered (nothing) take the table's own
// row height and section header/footer heights.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView&, IndexPath) { return std::nullopt; }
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
