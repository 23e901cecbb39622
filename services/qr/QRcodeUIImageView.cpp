/*
 * Builds a view showing a recoloured QR code with an icon subview centred over it.
 */
#include "services/qr/QRcodeUIImageView.h"

#include "services/qr/SelfDefineImage.h"

std::shared_ptr<ui::ImageView> QRcodeUIImageView::generateQRCodeImageViewWithInfo(
    const std::optional<std::string>& info, ui::Rect frame, const std::shared_ptr<ui::Image>& icon, double iconSize,
    double red, double green, double blue) {
    auto view = std::make_shared<ui::ImageView>(frame);
    // The code is made at the frame's height. A 200-point frame with a 50-point icon puts the icon
    // at (75, 75).
    view->setImage(SelfDefineImage::replaceBlackColorWithUIImage(
        SelfDefineImage::generateQRCodeImageWithInput(info, frame.height()), red, green, blue));
    auto iconView = std::make_shared<ui::ImageView>(
        ui::Rect{(frame.width() - iconSize) / 2, (frame.height() - iconSize) / 2, iconSize, iconSize});
    iconView->setImage(icon);
    view->addSubview(iconView);
    return view;
}
