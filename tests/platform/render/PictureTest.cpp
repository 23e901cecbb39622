#include "platform/render/Picture.h"

#include <gtest/gtest.h>

#include "platform/ui/ImageHeader.h"

namespace {

// Every decoding of outside bytes (the renderer's pictures, the camera's frames, the barcode
// reader) goes through decodePng, so real PNGs around the limit.
TEST(Picture, APngLargerThanTheLimitEitherWayIsNotDecoded) {
    constexpr int limit = ui::ImageHeader::kLargestSide;
    struct Case {
        int width;
        int height;
        bool decoded;
    };
    for (const Case& c : {Case{limit, limit, true}, Case{limit, 1, true}, Case{limit + 1, 1, false},
                          Case{1, limit + 1, false}}) {
        const core::Bytes png = render::Picture::blank(c.width, c.height)->pngBytes();
        ASSERT_FALSE(png.empty());
        const auto picture = render::Picture::readPNG(png);
        EXPECT_EQ(picture.has_value(), c.decoded) << c.width << " x " << c.height;
        if (picture) {
            EXPECT_EQ(picture->pixelWidth(), c.width);
        }
    }
}

}  // namespace
