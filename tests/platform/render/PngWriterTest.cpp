/*
 * Checks PngWriter::encode by round trip. A cairo surface is encoded, read back with
 * Picture::readPNG and compared pixel by pixel with the surface it came from, allowing one step
 * per colour channel and none in alpha. sample() builds a 4×2 picture whose lower row carries the
 * alpha under test, the banded test builds a tall premultiplied picture from raw bytes, and a null
 * surface or an A8 mask must give no bytes at all.
 */
#include "platform/render/PngWriter.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/render/Picture.h"

namespace {

using render::Picture;
using render::Pixel;

// A 4×2 picture: four opaque colours on top, and below them the given pixel (straight RGBA).
Picture sample(Pixel below) {
    auto picture = Picture::blank(4, 2);
    cairo_t* cr = cairo_create(picture->surface());
    const double top[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (int x = 0; x < 4; ++x) {
        cairo_set_source_rgb(cr, top[x][0], top[x][1], top[x][2]);
        cairo_rectangle(cr, x, 0, 1, 1);
        cairo_fill(cr);
    }
    // SOURCE replaces pixels instead of blending over them, so a translucent or fully transparent
    // colour lands in the lower row exactly as given rather than mixed with the blank beneath it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, below.red / 255.0, below.green / 255.0, below.blue / 255.0, below.alpha / 255.0);
    cairo_rectangle(cr, 0, 1, 4, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    // blank returns an optional; the picture is moved out of it, so the caller owns the surface
    // that was drawn on.
    return std::move(*picture);
}

// Colour may drift by one per channel through premultiplied rounding, but alpha must come back
// exactly.
bool near(Pixel a, Pixel b) {
    return std::abs(a.red - b.red) <= 1 && std::abs(a.green - b.green) <= 1 && std::abs(a.blue - b.blue) <= 1 &&
           a.alpha == b.alpha;
}

TEST(PngWriterTest, PixelsReadBackAsDrawnAndOpaquePicturesLoseOnlyTheirAlphaChannel) {
    // PNG colour type (byte 25): 2 is RGB, 6 is RGB with alpha.
    const struct {
        Pixel below;
        // Byte 25 of a PNG: 8 signature bytes, then the IHDR length (4), type (4), width (4) and
        // height (4) reach offset 24, which holds the bit depth, and the colour type follows.
        int colourType;
    } cases[] = {
        {{10, 20, 30, 255}, 2},
        {{200, 100, 50, 128}, 6},
        {{0, 0, 0, 0}, 6},
        {{255, 255, 255, 1}, 6},
    };
    for (const auto& c : cases) {
        const Picture drawn = sample(c.below);
        const auto png = render::PngWriter::encode(drawn.surface());
        // At least 26 bytes must be there before png[25] can be read.
        ASSERT_GT(png.size(), 26u);
        EXPECT_EQ(png[25], c.colourType) << int(c.below.alpha);
        const auto read = Picture::readPNG(png);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->pixelWidth(), 4);
        ASSERT_EQ(read->pixelHeight(), 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Premultiplied storage rounds faint colours; what the drawing kept must survive.
                EXPECT_TRUE(near(read->pixelAt(x, y), drawn.pixelAt(x, y))) << x << "," << y << " alpha " << int(c.below.alpha);
            }
        }
    }
}

TEST(PngWriterTest, ATallPictureCompressedInBandsReadsBackPixelForPixel) {
    // Tall enough for every band the writer makes, with rows that differ from the ones above them
    // at each band's edge, opaque and with alpha.
    for (const int alpha : {255, 200}) {
        constexpr int kWidth = 37, kHeight = 1001;
        std::vector<std::uint8_t> rgba;
        rgba.reserve(4 * kWidth * kHeight);
        std::uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // A fixed-seed linear congruential step, so every run of the test sees the same
                // noise; its top byte gives values from 0 to 255.
                noise = noise * 1103515245 + 12345;
                // Bands of 50 rows alternate between a flat colour and noise, so every 50th row
                // differs from the row above it.
                const bool flat = (y / 50) % 2 == 0;
                // Premultiplied: no colour above the alpha.
                for (const int value : {flat ? 200 : static_cast<int>(noise >> 24), y % 256, x * 6}) {
                    // Each channel is scaled by alpha to stay premultiplied. With alpha 200, a
                    // value of 200 becomes 40000 / 255 = 156 in integer division.
                    rgba.push_back(static_cast<std::uint8_t>(value * alpha / 255));
                }
                rgba.push_back(static_cast<std::uint8_t>(alpha));
            }
        }
        const auto drawn = Picture::fromPixels(kWidth, kHeight, rgba);
        ASSERT_TRUE(drawn);
        const auto read = Picture::readPNG(render::PngWriter::encode(drawn->surface()));
        ASSERT_TRUE(read) << alpha;
        ASSERT_EQ(read->pixelHeight(), kHeight);
        // Mismatches are counted rather than asserted one by one, so a failure reports one number
        // instead of up to 37 × 1001 messages.
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) wrong += near(read->pixelAt(x, y), drawn->pixelAt(x, y)) ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0) << alpha;
    }
}

TEST(PngWriterTest, SurfacesItCannotWriteGiveNoBytes) {
    EXPECT_TRUE(render::PngWriter::encode(nullptr).empty());
    // An A8 surface holds alpha only, with no colour channels for encode to write.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
    EXPECT_TRUE(render::PngWriter::encode(mask).empty());
    cairo_surface_destroy(mask);
}

}  // namespace
