// The image helpers on small images whose pixels are told apart by their red value.
#include "sdk/widgets/ImageUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// An opaque image whose pixel at (x, y) has red = first + y * width + x.
std::shared_ptr<ui::Image> numbered(int width, int height, int first = 1, double scale = 1.0) {
    std::vector<std::uint8_t> pixels;
    // Each pixel takes four bytes, red, green, blue and alpha, with red set to first + i. The cast
    // wraps values above 255, so callers keep them smaller.
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {static_cast<std::uint8_t>(first + i), 0, 0, 255});
    return ui::Image::imageWithPixels(width, height, std::move(pixels), scale);
}

// The red values row by row.
std::vector<int> reds(const std::shared_ptr<ui::Image>& image) {
    std::vector<int> values;
    if (!image) return values;
    // Stepping by four reads only the red byte of each pixel.
    for (std::size_t i = 0; i < image->pixels().size(); i += 4) values.push_back(image->pixels()[i]);
    return values;
}

}  // namespace

TEST(ImageUtil, TurnsAndMirrorsThePixels) {
    // 1 2 3
    // 4 5 6
    const auto image = numbered(3, 2);
    struct Case {
        const char* name;
        std::shared_ptr<ui::Image> result;
        int width, height;
        std::vector<int> reds;
    };
    // The quarter turn makes a 2-wide, 3-tall image whose top row, 3 and 6, is the source's right
    // column. The two mirrors keep the size and reverse either each row or the row order.
    const Case cases[] = {
        {"half turn", ImageUtil::rotateImage(*image), 3, 2, {6, 5, 4, 3, 2, 1}},
        {"quarter counter-clockwise", ImageUtil::rotateImage90(*image), 2, 3, {3, 6, 2, 5, 1, 4}},
        {"mirrored left to right", ImageUtil::rotateImage90LineUp(*image), 3, 2, {3, 2, 1, 6, 5, 4}},
        {"mirrored top to bottom", ImageUtil::rotateImage90LineDown(*image), 3, 2, {4, 5, 6, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.result) << c.name;
        EXPECT_EQ(c.result->pixelWidth(), c.width) << c.name;
        EXPECT_EQ(c.result->pixelHeight(), c.height) << c.name;
        EXPECT_EQ(c.result->scale(), 1.0) << c.name;
        EXPECT_EQ(reds(c.result), c.reds) << c.name;
    }
}

TEST(ImageUtil, CropsInPixelsWideningToWholePixelsAndCuttingToTheImage) {
    // 1  2  3  4
    // 5  6  7  8
    // 9 10 11 12
    const auto image = numbered(4, 3, 1, 2.0);
    struct Case {
        double x, y, w, h;
        std::vector<int> reds;
    };
    // For 1.5, 0.2, 1, 0.5, the x range 1.5–2.5 widens to pixels 1–2 and the y range 0.2–0.7
    // widens to row 0, giving 2 and 3. Rectangles running past an edge are cut to the image, and a
    // crop with nothing left gives null.
    const Case cases[] = {
        {1, 1, 2, 2, {6, 7, 10, 11}},
        {1.5, 0.2, 1, 0.5, {2, 3}},
        {3, 2, 5, 5, {12}},
        {-1, -1, 2, 2, {1}},
        {4, 0, 2, 2, {}},    // beside the image
        {1, 1, 0, 0, {}},    // empty
    };
    for (const auto& c : cases) {
        const auto part = ImageUtil::drawImgFromImagName(*image, c.x, c.y, c.w, c.h);
        EXPECT_EQ(reds(part), c.reds) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        // The result is null exactly when no pixels remain.
        EXPECT_EQ(part == nullptr, c.reds.empty());
    }
    EXPECT_EQ(ImageUtil::drawImgFromImagName(*image, 0, 0, 2, 2)->scale(), 2.0) << "a part keeps the scale";
}

TEST(ImageUtil, InsertsTheSmallImageOverTheLargeAtItsOwnSize) {
    const auto large = numbered(3, 2, 1);
    const auto small = numbered(1, 1, 100);
    // The 1 by 1 image placed at (2, 1) replaces only the pixel whose red is 6.
    const auto both = ImageUtil::insertImgToImg(*large, *small, 2, 1);
    EXPECT_EQ(reds(both), (std::vector<int>{1, 2, 3, 4, 5, 100}));

    // Partly off the large image: only what overlaps is drawn; a see-through small image leaves
    // the large one showing.
    const auto clear = ui::Image::imageWithPixels(2, 2, std::vector<std::uint8_t>(16, 0));
    // The 2 by 2 image with reds 50–53, placed at (2, -1), overlaps only at (2, 0), and its
    // lower-left pixel, 52, lands there.
    EXPECT_EQ(reds(ImageUtil::insertImgToImg(*large, *numbered(2, 2, 50), 2, -1)), (std::vector<int>{1, 2, 52, 4, 5, 6}));
    EXPECT_EQ(reds(ImageUtil::insertImgToImg(*large, *clear, 0, 0)), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // A large image at scale 2 gives its size in points, at scale 1.
    const auto doubled = ImageUtil::insertImgToImg(*numbered(4, 2, 1, 2.0), *small, 0, 0);
    EXPECT_EQ(doubled->pixelWidth(), 2);
    EXPECT_EQ(doubled->pixelHeight(), 1);
    EXPECT_EQ(reds(doubled), (std::vector<int>{100, 8}));
}

TEST(ImageUtil, RedrawsAtAGivenSize) {
    const auto image = numbered(2, 1);
    const auto stretched = ImageUtil::transformWidth(4, 2, *image);
    ASSERT_TRUE(stretched);
    // Stretching 2 by 1 to 4 by 2 repeats each source pixel twice across and copies the row
    // downward.
    EXPECT_EQ(reds(stretched), (std::vector<int>{1, 1, 2, 2, 1, 1, 2, 2}));
    EXPECT_EQ(reds(ImageUtil::transformWidth(1, 1, *numbered(2, 2))), std::vector<int>{4});
    // A zero or negative width or height gives null.
    EXPECT_FALSE(ImageUtil::transformWidth(0, 3, *image));
    EXPECT_FALSE(ImageUtil::transformWidth(3, -1, *image));
}

TEST(ImageUtil, ImagesWithoutPixelsGiveNothing) {
    // This image has a name and a size but no pixel data, and every helper below returns null for
    // it.
    const ui::Image sizeOnly("icon", {10, 10});
    EXPECT_FALSE(ImageUtil::rotateImage(sizeOnly));
    EXPECT_FALSE(ImageUtil::drawImgFromImagName(sizeOnly, 0, 0, 5, 5));
    EXPECT_FALSE(ImageUtil::transformWidth(5, 5, sizeOnly));
    EXPECT_FALSE(ImageUtil::insertImgToImg(sizeOnly, *numbered(1, 1), 0, 0));
}

TEST(ImageUtil, MakesColoursAndOnePixelColourImages) {
    // Each component is divided by 255 in float precision before being widened, which is why blue
    // is compared with a float quotient.
    const ui::Color color = ImageUtil::createUIColorR(255, 0, 128);
    EXPECT_EQ(color.red, 1.0);
    EXPECT_EQ(color.green, 0.0);
    EXPECT_EQ(color.blue, static_cast<double>(128.0f / 255.0f));
    EXPECT_EQ(color.alpha, 1.0);

    // A green of 0.5 becomes byte 128. At alpha 0.5, white's components are scaled by alpha, so
    // every byte is 128.
    const auto opaque = ImageUtil::createImageWithColor({1, 0.5, 0, 1});
    EXPECT_EQ(opaque->pixelWidth(), 1);
    EXPECT_EQ(opaque->pixels(), (std::vector<std::uint8_t>{255, 128, 0, 255}));
    // Pixels are premultiplied.
    EXPECT_EQ(ImageUtil::createImageWithColor({1, 1, 1, 0.5})->pixels(), (std::vector<std::uint8_t>{128, 128, 128, 128}));
}
