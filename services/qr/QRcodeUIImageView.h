#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

// An image view showing a recoloured QR code with an icon in its middle.
class QRcodeUIImageView {
public:
    QRcodeUIImageView() = delete;

    // A view with the frame showing the QR code of the text made at the frame's height and recoloured
    // with red, green and blue (0...255), with a subview showing the icon, iconSize square, in the
    // middle of the frame.
    static std::shared_ptr<ui::ImageView> generateQRCodeImageViewWithInfo(const std::optional<std::string>& info,
                                                                          ui::Rect frame,
                                                                          const std::shared_ptr<ui::Image>& icon,
                                                                          double iconSize, double red, double green,
                                                                          double blue);
};
