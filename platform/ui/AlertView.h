#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace ui {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int /*buttonIndex*/) {}
    virtual void willDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) {}
    virtual void didDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) {}
};

// A modal box with a title, a message and buttons: the cancel button (if any) is index 0 and the
// other buttons follow. Shown over the key window; a tap on a button tells the delegate (and the
// handlers) clicked, will-dismiss and did-dismiss with its index, then the alert goes.
class AlertView : public View {
public:
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);

    std::string title;
    std::string message;
    std::weak_ptr<AlertViewDelegate> delegate;
    // Run on a button tap (clicked) and after the alert has gone (dismissed), with the index.
    std::function<void(AlertView&, int)> clickedHandler;
    std::function<void(AlertView&, int)> dismissedHandler;

    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    int firstOtherButtonIndex() const;

    void show();
    bool isVisible() const { return visible_; }
    // A tap on the button at the index (as the user makes it).
    void tapButtonAtIndex(int index);
    // Dismissal by code: will- and did-dismiss only.
    void dismissWithClickedButtonIndex(int index, bool animated);

    // Alerts shown now, oldest first.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

    void layoutSubviews() override;
    void drawRect(DrawingContext& context, Rect rect) override;

private:
    void buildButtons();
    Rect boxRect() const;

    std::vector<std::string> buttonTitles_;
    std::vector<std::shared_ptr<Button>> buttons_;
    int cancelIndex_ = -1;
    bool visible_ = false;
};

}  // namespace ui
