/*
 * Keeps button and completion blocks per alert in a static map keyed weakly, and points the
 * alert's dismissedHandler at alertView. alertView takes the entry out and runs the blocks by
 * button index. initWithTitle stores left and right blocks, while showAlertViewWithCompleteBlock
 * replaces the entry with only a completion. Expired keys are swept on each access to the map.
 */
#include "common/ui/UIAlertViewBlocks.h"

#include <map>

namespace {

struct Stored {
    UIAlertViewBlocks::ButtonBlock left;
    UIAlertViewBlocks::ButtonBlock right;
    UIAlertViewBlocks::CompleteBlock complete;
};

// The blocks kept with each alert; alerts are known weakly, so one that goes undismissed leaves
// only an expired entry behind, swept on the next use.
std::map<std::weak_ptr<ui::View>, Stored, std::owner_less<std::weak_ptr<ui::View>>>& storage() {
    // owner_less orders by ownership, so an entry stays in order and findable after its alert
    // dies, which lets the sweep remove it.
    static std::map<std::weak_ptr<ui::View>, Stored, std::owner_less<std::weak_ptr<ui::View>>> table;
    std::erase_if(table, [](const auto& entry) { return entry.first.expired(); });
    return table;
}

void reportDismissalToBlocks(ui::AlertView& alert) {
    // Captures nothing and finds the blocks through the alert it is given; it is set only when
    // something was stored.
    alert.dismissedHandler = [](ui::AlertView& a, int index) { UIAlertViewBlocks::alertView(a, index); };
}

}  // namespace

std::shared_ptr<ui::AlertView> UIAlertViewBlocks::initWithTitle(const std::string& title, const std::string& message,
                                                                const std::optional<std::string>& leftButtonTitle,
                                                                ButtonBlock leftButtonAction,
                                                                const std::optional<std::string>& rightButtonTitle,
                                                                ButtonBlock rightButtonAction) {
    std::vector<std::string> others;
    // The right title becomes the only other button, index 1; the left title is the cancel button,
    // index 0.
    if (rightButtonTitle) others.push_back(*rightButtonTitle);
    auto alert = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(),
                                                 leftButtonTitle, std::move(others));
    if (leftButtonAction || rightButtonAction) {
        // The shared pointer converts to the weak key; the completion stays empty.
        storage()[alert] = Stored{std::move(leftButtonAction), std::move(rightButtonAction), {}};
        reportDismissalToBlocks(*alert);
    }
    return alert;
}

std::shared_ptr<ui::AlertView> UIAlertViewBlocks::displayAlertWithTitle(
    const std::string& title, const std::string& message, const std::optional<std::string>& leftButtonTitle,
    ButtonBlock leftButtonAction, const std::optional<std::string>& rightButtonTitle, ButtonBlock rightButtonAction) {
    auto alert = initWithTitle(title, message, leftButtonTitle, std::move(leftButtonAction), rightButtonTitle,
                               std::move(rightButtonAction));
    alert->show();
    return alert;
}

void UIAlertViewBlocks::showAlertViewWithCompleteBlock(const std::shared_ptr<ui::AlertView>& alert,
                                                      CompleteBlock block) {
    if (!alert) return;
    if (block) {
        // Replaces any left and right blocks stored by initWithTitle, so they will not run;
        // without a block the stored entry is left as it was.
        storage()[alert] = Stored{{}, {}, std::move(block)};
        reportDismissalToBlocks(*alert);
    }
    alert->show();
}

void UIAlertViewBlocks::alertView(ui::AlertView& alert, int buttonIndex) {
    // The blocks may drop the last reference to the alert: hold it until the end.
    const std::shared_ptr<ui::View> keep = alert.shared_from_this();
    auto& table = storage();
    auto found = table.find(keep);
    if (found == table.end()) return;
    // Taken out first, so that a block showing this alert again starts from nothing stored.
    Stored stored = std::move(found->second);
    table.erase(found);
    // Indexes other than 0 and 1 run neither button block, only the completion.
    if (buttonIndex == 0 && stored.left) stored.left();
    if (buttonIndex == 1 && stored.right) stored.right();
    if (stored.complete) stored.complete(buttonIndex);
}
