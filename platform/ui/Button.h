#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A control with a title, an image and a background image per state. What is not set for the
// current state falls back to the selected state (when selected and highlighted), then to normal.
class Button : public Control {
public:
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    Button();
    explicit Button(Rect frame);

    ButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, unsigned state);
    std::optional<std::string> titleForState(unsigned state) const;
    std::optional<std::string> currentTitle() const { return lookup(titles_, state()); }
    void setTitleColor(std::optional<Color> color, unsigned state);
    std::optional<Color> titleColorForState(unsigned state) const;
    Color currentTitleColor() const;
    void setImage(std::shared_ptr<Image> image, unsigned state);
    std::shared_ptr<Image> imageForState(unsigned state) const;
    std::shared_ptr<Image> currentImage() const { return lookupImage(images_, state()); }
    void setBackgroundImage(std::shared_ptr<Image> image, unsigned state);
    std::shared_ptr<Image> backgroundImageForState(unsigned state) const;
    std::shared_ptr<Image> currentBackgroundImage() const { return lookupImage(backgrounds_, state()); }

    // The label and image view that show the current title and image.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    EdgeInsets contentEdgeInsets;
    EdgeInsets titleEdgeInsets;
    EdgeInsets imageEdgeInsets;
    bool adjustsImageWhenHighlighted = true;

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void drawRect(DrawingContext& context, Rect rect) override;
    // A title without a colour of its own takes the tint of where the button now is.
    void didMoveToSuperview() override;

protected:
    void stateDidChange() override;

private:
    template <class T>
    static std::optional<T> lookup(const std::map<unsigned, T>& table, unsigned state);
    static std::shared_ptr<Image> lookupImage(const std::map<unsigned, std::shared_ptr<Image>>& table, unsigned state);
    void updateContent();
    void attachParts();

    ButtonType type_ = ButtonType::Custom;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, std::shared_ptr<Image>> images_;
    std::map<unsigned, std::shared_ptr<Image>> backgrounds_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
};

}  // namespace ui
