#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AlertView.h"

// Alerts whose left (cancel) and right buttons run blocks, and alerts that report their
// dismissal to a completion block. The blocks are kept with the alert until it is dismissed.
class UIAlertViewBlocks {
public:
    using ButtonBlock = std::function<void()>;
    using CompleteBlock = std::function<void(int buttonIndex)>;

    // An alert whose cancel button is the left title and whose one other button is the right
    // title; with neither block it reports its dismissal to nobody.
    static std::shared_ptr<ui::AlertView> initWithTitle(const std::string& title, const std::string& message,
                                                        const std::optional<std::string>& leftButtonTitle,
                                                        ButtonBlock leftButtonAction,
                                                        const std::optional<std::string>& rightButtonTitle,
                                                        ButtonBlock rightButtonAction);
    // Such an alert, shown.
    static std::shared_ptr<ui::AlertView> displayAlertWithTitle(const std::string& title, const std::string& message,
                                                                const std::optional<std::string>& leftButtonTitle,
                                                                ButtonBlock leftButtonAction,
                                                                const std::optional<std::string>& rightButtonTitle,
                                                                ButtonBlock rightButtonAction);
    // With a block: forgets the alert's stored blocks and keeps only this one. Shows the alert.
    static void showAlertViewWithCompleteBlock(const std::shared_ptr<ui::AlertView>& alert, CompleteBlock block);
    // The alert has gone with the button index: index 0 runs the left block, 1 the right one; the
    // completion then runs with the index; afterwards nothing is kept with the alert.
    static void alertView(ui::AlertView& alert, int buttonIndex);
};
