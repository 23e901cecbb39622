#include "platform/render/PngWriter.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>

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
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, below.red / 255.0, below.green / 255.0, below.blue / 255.0, below.alpha / 255.0);
    cairo_rectangle(cr, 0, 1, 4, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    return std::move(*picture);
}

bool near(Pixel a, Pixel b) {
    return std::abs(a.red - b.red) <= 1 && std::abs(a.green - b.green) <= 1 && std::abs(a.blue - b.blue) <= 1 &&
           a.alpha == b.alpha;
}

TEST(PngWriterTest, PixelsReadBackAsDrawnAndOpaquePicturesLoseOnlyTheirAlphaChannel) {
    // PNG colour type (byte 25): 2 is RGB, 6 is RGB with alpha.
    const struct {
        Pixel below;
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

TEST(PngWriterTest, SurfacesItCannotWriteGiveNoBytes) {
    EXPECT_TRUE(render::PngWriter::encode(nullptr).empty());
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
    EXPECT_TRUE(render::PngWriter::encode(mask).empty());
    cairo_surface_destroy(mask);
}

}  // namespace
