#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Button.h"

// A block per button, run with the button for the control events it was added for. The block gets
// the button as its sender, so it need not capture it.
class UIButtonBlocks {
public:
    using ActionBlock = std::function<void(ui::Button& sender)>;

    // Keeps the block with the button (replacing an earlier one) and runs it for the events.
    static void addButtonBlockControlEvent(const std::shared_ptr<ui::Button>& button, unsigned controlEvents,
                                           ActionBlock block);
    // Runs the block kept with the button, when there is one.
    static void callActionBlock(ui::Button& sender);
};
