#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertAction.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace ui {

// An alert or action sheet presented as a controller (over the presenter, which stays on screen).
// A tap on an action dismisses the alert, then runs the action's handler.
class AlertController : public ViewController {
public:
    enum class Style { ActionSheet, Alert };

    static std::shared_ptr<AlertController> alertControllerWithTitle(std::optional<std::string> title,
                                                                     std::optional<std::string> message, Style style);
    AlertController(std::optional<std::string> title, std::optional<std::string> message, Style style);

    const std::optional<std::string>& alertTitle() const { return alertTitle_; }
    const std::optional<std::string>& message() const { return message_; }
    Style preferredStyle() const { return style_; }

    void addAction(std::shared_ptr<AlertAction> action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    void addTextFieldWithConfigurationHandler(const std::function<void(TextField&)>& configure);
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

    // The button that shows the action, once the view is loaded.
    std::shared_ptr<Button> buttonForAction(const AlertAction& action) const;
    // A tap on the action's button (as the user makes it); disabled actions do nothing.
    void tapAction(const std::shared_ptr<AlertAction>& action);

    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    std::optional<std::string> alertTitle_;
    std::optional<std::string> message_;
    Style style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> box_;
    bool acting_ = false;
};

}  // namespace ui
