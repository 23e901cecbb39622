/*
 * Checks that a QR image view made from text, a frame, an icon and colour values gets the frame as
 * given, a square code as tall as the frame in the given green on transparent, and one centred
 * icon subview.
 */
#include "services/qr/QRcodeUIImageView.h"

#include <gtest/gtest.h>

TEST(QRcodeUIImageView, ShowsTheRecolouredCodeAtTheFrameHeightWithTheIconInTheMiddle) {
    const auto icon = ui::Image::imageWithPixels(1, 1, {255, 0, 0, 255});
    const auto view = QRcodeUIImageView::generateQRCodeImageViewWithInfo("http://example.com/app", {10, 20, 180, 150},
                                                                         icon, 40, 0, 128, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frame(), (ui::Rect{10, 20, 180, 150}));
    ASSERT_NE(view->image(), nullptr);
    // The image is square at the frame's height: a 180 by 150 frame gives 150 by 150.
    EXPECT_EQ(view->image()->size(), (ui::Size{150, 150}));
    // The top-left finder pattern's outer ring, one module in: the given green; the quiet zone: transparent.
    const auto& pixels = view->image()->pixels();
    // The byte offset of pixel (7, 7) in a 150-pixel-wide RGBA buffer: (7 × 150 + 7) × 4 = 4228.
    const std::size_t inside = (static_cast<std::size_t>(7) * 150 + 7) * 4;
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + inside, pixels.begin() + inside + 4),
              (std::vector<std::uint8_t>{0, 128, 0, 255}));
    // The alpha byte of the first pixel is 0, so the quiet zone is transparent.
    EXPECT_EQ(pixels[3], 0);

    ASSERT_EQ(view->subviews().size(), 1u);
    const auto iconView = std::dynamic_pointer_cast<ui::ImageView>(view->subviews()[0]);
    ASSERT_NE(iconView, nullptr);
    EXPECT_EQ(iconView->image(), icon);
    // The icon is centred in the frame's size: (180 − 40) / 2 = 70 and (150 − 40) / 2 = 55.
    EXPECT_EQ(iconView->frame(), (ui::Rect{70, 55, 40, 40}));
}
