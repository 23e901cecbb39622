#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {

// A button of an alert controller and what it does once the alert has gone.
struct AlertAction {
    enum class Style { Default, Cancel, Destructive };

    static std::shared_ptr<AlertAction> actionWithTitle(std::string title, Style style,
                                                        std::function<void(AlertAction&)> handler = {}) {
        auto action = std::make_shared<AlertAction>();
        action->title = std::move(title);
        action->style = style;
        action->handler = std::move(handler);
        return action;
    }

    std::string title;
    Style style = Style::Default;
    std::function<void(AlertAction&)> handler;
    bool enabled = true;
};

}  // namespace ui
