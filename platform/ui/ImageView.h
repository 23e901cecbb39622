#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

// Shows one image, placed by the content mode. Takes no touches unless told to.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(Rect frame);
    explicit ImageView(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    // How many times the view was given an image: work started for the view's picture tells from it
    // whether someone gave the view another one meanwhile.
    std::uint64_t imageChanges() const { return imageChanges_; }
    const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image);
    bool highlighted = false;

    // The image shown now, and where it is drawn within the bounds for the content mode.
    std::shared_ptr<Image> currentImage() const;
    Rect imageRect() const;

    Size sizeThatFits(Size size) const override;
    void drawRect(DrawingContext& context, Rect rect) override;

private:
    std::shared_ptr<Image> image_;
    std::uint64_t imageChanges_ = 0;
    std::shared_ptr<Image> highlightedImage_;
};

}  // namespace ui
