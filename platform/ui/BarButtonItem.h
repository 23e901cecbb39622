#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

class Button;

// An item of a navigation bar: a title, an image or a view of the caller's own. Items without a
// view of their own get a button that runs the action when tapped.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    enum class Style { Plain, Bordered, Done };
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, Style style = Style::Plain, Action action = {});
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<Image> image, Style style = Style::Plain,
                                                    Action action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    Style style = Style::Plain;
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    std::optional<Color> tintColor;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag = 0;
    Action action;

    // What the bar shows for the item.
    std::shared_ptr<View> view();

private:
    void updateButton();
    std::string title_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<View> customView_;
    std::shared_ptr<Button> button_;
    bool enabled_ = true;
};

}  // namespace ui
