#include "common/ui/UIButtonBlocks.h"

#include <map>

namespace {

using Table = std::map<std::weak_ptr<ui::View>, UIButtonBlocks::ActionBlock, std::owner_less<std::weak_ptr<ui::View>>>;

// Buttons are known weakly; the entries of buttons that have gone are swept on the next use.
Table& blocks() {
    static Table table;
    std::erase_if(table, [](const auto& entry) { return entry.first.expired(); });
    return table;
}

}  // namespace

void UIButtonBlocks::addButtonBlockControlEvent(const std::shared_ptr<ui::Button>& button, unsigned controlEvents,
                                                ActionBlock block) {
    if (!button) return;
    blocks()[button] = std::move(block);
    button->addTarget(
        button.get(), "callActionBlock:",
        [](ui::Control& sender) {
            if (auto* b = dynamic_cast<ui::Button*>(&sender)) callActionBlock(*b);
        },
        controlEvents);
}

void UIButtonBlocks::callActionBlock(ui::Button& sender) {
    auto& table = blocks();
    auto found = table.find(sender.weak_from_this());
    if (found == table.end() || !found->second) return;
    // A copy, so that the block may replace itself while it runs.
    const ActionBlock block = found->second;
    block(sender);
}
