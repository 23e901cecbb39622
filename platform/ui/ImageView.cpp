/*
 * Shows a normal or a highlighted image, placed by the content mode within the bounds. Setting
 * either image requests a redraw, but only setImage bumps the change counter.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/ContentModeLayout.h"

namespace ui {

ImageView::ImageView() { userInteractionEnabled = false; }

ImageView::ImageView(Rect frame) : View(frame) { userInteractionEnabled = false; }

// Sizes the frame to the image at the origin; a null image leaves the default frame.
ImageView::ImageView(std::shared_ptr<Image> image) : image_(std::move(image)) {
    userInteractionEnabled = false;
    if (image_) setFrame({0, 0, image_->size().width, image_->size().height});
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    ++imageChanges_;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<Image> ImageView::currentImage() const {
    // The highlighted image wins only while highlighted and when one is set; otherwise the plain
    // image, which may be null.
    return highlighted && highlightedImage_ ? highlightedImage_ : image_;
}

Rect ImageView::imageRect() const {
    const auto img = currentImage();
    // Without an image the whole bounds are returned.
    return img ? rectForContentMode(contentMode, bounds(), img->size()) : bounds();
}

Size ImageView::sizeThatFits(Size) const {
    const auto img = currentImage();
    return img ? img->size() : Size{0, 0};
}

void ImageView::drawRect(DrawingContext& context, Rect) {
    if (auto img = currentImage()) context.drawImage(img, imageRect());
}

}  // namespace ui
