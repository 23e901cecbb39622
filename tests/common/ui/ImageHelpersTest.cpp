// Crops, scalings, rotation, colour and greyscale images, and stretchable resource images.
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <numbers>

#include "common/ui/GImageExtension.h"
#include "common/ui/imageContent.h"
#include "platform/core/Sandbox.h"
#include "platform/render/Picture.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TestResources.h"

namespace {

using Pixel = std::array<std::uint8_t, 4>;
// Bytes are RGBA. none is fully transparent, which the tests expect wherever drawing leaves the
// canvas empty.
constexpr Pixel red{255, 0, 0, 255};
constexpr Pixel blue{0, 0, 255, 255};
constexpr Pixel none{0, 0, 0, 0};

// A w x h image whose left half is red and right half blue.
std::shared_ptr<ui::Image> redBlue(int w, int h, double scale = 1.0) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The red columns are those with x < w / 2, so for an odd width blue gets the extra
            // column: for w = 5, columns 0-1 are red and 2-4 are blue.
            const Pixel& p = x < w / 2 ? red : blue;
            rgba.insert(rgba.end(), p.begin(), p.end());
        }
    }
    // The scale is passed on, so 8 x 4 pixels at scale 2.0 make a 4 x 2 point image.
    return ui::Image::imageWithPixels(w, h, std::move(rgba), scale);
}

std::shared_ptr<ui::Image> onePixel(Pixel p) { return ui::Image::imageWithPixels(1, 1, {p[0], p[1], p[2], p[3]}); }

Pixel at(const ui::Image& image, int x, int y) {
    const auto& px = image.pixels();
    // Coordinates are in pixels: the row stride is pixelWidth, not the width in points.
    const std::size_t i = (static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

}  // namespace

TEST(GImageExtension, ProportionalScalingFitsOrFillsTheCanvas) {
    const auto image = redBlue(200, 100);

    // Fits: drawn 100 x 50 with 25 empty points above and below.
    const auto fit = GImageExtension::imageByScalingProportionallyToSize(image, {100, 100});
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->size(), (ui::Size{100, 100}));
    EXPECT_EQ(at(*fit, 20, 24), none);
    EXPECT_EQ(at(*fit, 20, 25), red);
    EXPECT_EQ(at(*fit, 80, 74), blue);
    EXPECT_EQ(at(*fit, 80, 75), none);
    // The imageContent helper gives the same pixels as GImageExtension for the same request.
    EXPECT_EQ(imageContent::imageByScalingProportionallyToSize(image, {100, 100})->pixels(), fit->pixels());

    // Fills: drawn 200 x 100, 50 points cut off at each side.
    const auto fill = GImageExtension::imageByScalingProportionallyToMinimumSize(image, {100, 100});
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(at(*fill, 0, 0), red);
    EXPECT_EQ(at(*fill, 49, 99), red);
    EXPECT_EQ(at(*fill, 50, 0), blue);
    EXPECT_EQ(at(*fill, 99, 99), blue);
}

TEST(GImageExtension, ScalingToTheOwnSizeKeepsThePixelsAndStretchingFillsTheSize) {
    const auto image = redBlue(8, 4);
    // At the image's own size, all three scalings must reproduce the source pixels exactly.
    for (const auto& same : {GImageExtension::imageByScalingToSize(image, {8, 4}),
                             GImageExtension::imageByScalingProportionallyToSize(image, {8, 4}),
                             GImageExtension::imageByScalingProportionallyToMinimumSize(image, {8, 4})}) {
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(same->pixels(), image->pixels());
    }
    // Stretching ignores the aspect ratio: each half of the 4-wide result is 2 columns, filling
    // all 10 rows.
    const auto stretched = GImageExtension::imageByScalingToSize(image, {4, 10});
    EXPECT_EQ(stretched->size(), (ui::Size{4, 10}));
    EXPECT_EQ(at(*stretched, 1, 9), red);
    EXPECT_EQ(at(*stretched, 2, 0), blue);

    // A picture at scale 2 is drawn at one pixel per point.
    const auto retina = GImageExtension::imageByScalingToSize(redBlue(8, 4, 2.0), {4, 2});
    EXPECT_EQ(retina->pixelWidth(), 4);
    EXPECT_EQ(at(*retina, 1, 1), red);
    EXPECT_EQ(at(*retina, 2, 1), blue);

    // A zero width or a null image gives null.
    EXPECT_EQ(GImageExtension::imageByScalingToSize(image, {0, 10}), nullptr);
    EXPECT_EQ(GImageExtension::imageByScalingToSize(nullptr, {10, 10}), nullptr);
}

TEST(GImageExtension, CroppingKeepsThePartOfTheBitmapInsideTheRectangle) {
    const auto image = redBlue(200, 100);
    // The rectangle is clipped to the image: x 150-200 and y 20-70 give 50 x 50, all from the blue
    // half.
    const auto part = GImageExtension::imageAtRect(image, {150, 20, 100, 50});
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->size(), (ui::Size{50, 50}));
    EXPECT_EQ(at(*part, 0, 0), blue);
    // Output column 9 is source column 99, the last red one; column 10 is source column 100, the
    // first blue one.
    const auto edge = GImageExtension::imageAtRect(image, {90, 0, 20, 1});
    EXPECT_EQ(at(*edge, 9, 0), red);
    EXPECT_EQ(at(*edge, 10, 0), blue);
    // A rectangle wholly outside the image gives null.
    EXPECT_EQ(GImageExtension::imageAtRect(image, {300, 0, 10, 10}), nullptr);
}

TEST(GImageExtension, RotationTurnsClockwiseOntoTheBoundingBox) {
    const auto image = redBlue(200, 100);
    for (const auto& turned : {GImageExtension::imageRotatedByDegrees(image, 90),
                               GImageExtension::imageRotatedByRadians(image, std::numbers::pi / 2)}) {
        ASSERT_NE(turned, nullptr);
        EXPECT_EQ(turned->size(), (ui::Size{100, 200}));
        // A quarter turn clockwise swaps 200 x 100 to 100 x 200 and moves the left, red half to
        // the top.
        EXPECT_EQ(at(*turned, 50, 50), red);   // the left half is now on top
        EXPECT_EQ(at(*turned, 50, 150), blue);
    }
    // A 45° turn of a 1 x 1 pixel needs a box about 1.41 on a side, and the result is 2 x 2.
    const auto diagonal = GImageExtension::imageRotatedByDegrees(onePixel(red), 45);
    EXPECT_EQ(diagonal->size(), (ui::Size{2, 2}));
    const auto upsideDown = GImageExtension::imageRotatedByDegrees(image, 180);
    EXPECT_EQ(upsideDown->size(), (ui::Size{200, 100}));
    // A half turn mirrors both axes, so the blue right half ends up on the left.
    EXPECT_EQ(at(*upsideDown, 10, 10), blue);
}

TEST(GImageExtension, AColourImageIsOnePremultipliedPixel) {
    for (const auto& image : {GImageExtension::imageWithColor({1, 0, 0, 0.5}), imageContent::imageWithColor({1, 0, 0, 0.5})}) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->size(), (ui::Size{1, 1}));
        // Premultiplied: red 1 × alpha 0.5 × 255 = 127.5, stored as 128, the same as the alpha.
        EXPECT_EQ(at(*image, 0, 0), (Pixel{128, 0, 0, 128}));
    }
}

TEST(GImageExtension, GreyIsWeightedFromRedGreenAndBlueWithAlphaKept) {
    struct Case {
        Pixel in;
        std::uint8_t grey;
    } cases[] = {
        {{255, 0, 0, 255}, 76}, {{0, 255, 0, 255}, 150}, {{0, 0, 255, 255}, 28},
        {{128, 0, 0, 128}, 38},
    };
    for (const auto& c : cases) {
        const auto grey = GImageExtension::getGrayImage(onePixel(c.in));
        ASSERT_NE(grey, nullptr);
        EXPECT_EQ(at(*grey, 0, 0), (Pixel{c.grey, c.grey, c.grey, c.in[3]}));
    }
    // Whole points only; a picture smaller than one point has no pixels to keep.
    EXPECT_EQ(GImageExtension::getGrayImage(std::make_shared<ui::Image>("dot", ui::Size{0.5, 0.5})), nullptr);
    // 5 x 3 pixels at scale 2 are 2.5 x 1.5 points, which rounds down to 2 x 1.
    EXPECT_EQ(GImageExtension::getGrayImage(redBlue(5, 3, 2.0))->size(), (ui::Size{2, 1}));
}

TEST(imageContent, AResourceImageBecomesStretchableBetweenItsCaps) {
    // The name and the cap insets are both kept. An empty name or a name with no picture gives
    // null.
    const auto image = imageContent::resizableImageName("btnBuyNormal", {5, 6, 7, 8});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->name(), "btnBuyNormal");
    EXPECT_EQ(image->capInsets(), (ui::EdgeInsets{5, 6, 7, 8}));
    EXPECT_EQ(imageContent::resizableImageName("", {}), nullptr);
    EXPECT_EQ(imageContent::resizableImageName("NoSuchPicture", {}), nullptr);
}

// The app reads its resources once per process: this test adds one, in a process of its own.
TEST(GImageExtension, APictureLoadedByNameIsDrawnFromItsFile) {
    testsupport::inFreshProcess([] {
        // A 4 x 2 PNG resource, red on the left and blue on the right.
        auto png = render::Picture::blank(4, 2);
        ASSERT_TRUE(png);
        cairo_t* cr = cairo_create(png->surface());
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, 2, 2);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 2, 0, 2, 2);
        cairo_fill(cr);
        cairo_destroy(cr);
        const auto resources = testsupport::useResources(nullptr);
        ASSERT_TRUE(core::Sandbox::writeAtomically(resources / "images" / "halves.png", png->pngBytes()));
        const auto named = ui::Image::imageNamed("halves");
        ASSERT_NE(named, nullptr);
        // The named image holds no pixels in memory, so each helper below must draw it from its
        // file.
        ASSERT_TRUE(named->pixels().empty());

        const auto same = GImageExtension::imageByScalingToSize(named, {4, 2});
        ASSERT_NE(same, nullptr);
        // Drawing the file at its own size must match the same halves built in memory.
        EXPECT_EQ(same->pixels(), redBlue(4, 2)->pixels());
        // Fit puts 4 x 2 into 4 x 4 with one empty row above, so (0, 0) is clear. Fill doubles it
        // to 8 x 4, shifted 2 left, so (0, 0) shows red.
        EXPECT_EQ(at(*GImageExtension::imageByScalingProportionallyToSize(named, {4, 4}), 0, 0), none);
        EXPECT_EQ(at(*GImageExtension::imageByScalingProportionallyToMinimumSize(named, {4, 4}), 0, 0), red);
        EXPECT_EQ(at(*GImageExtension::imageAtRect(named, {2, 0, 2, 2}), 0, 0), blue);
        EXPECT_EQ(at(*GImageExtension::imageRotatedByDegrees(named, 180), 0, 0), blue);
        // Grey from opaque red gives 76, the same as for the in-memory pixel above.
        EXPECT_EQ(at(*GImageExtension::getGrayImage(named), 0, 0), (Pixel{76, 76, 76, 255}));
    });
}
