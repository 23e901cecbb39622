#include "platform/render/DecodedImages.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/render/Picture.h"

namespace {

using render::DecodedImages;

// A PNG of one colour, `side` pixels square.
core::Bytes pngOf(int side, std::vector<std::uint8_t> rgba) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < side * side; ++i) pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    return render::Picture::fromPixels(side, side, pixels)->pngBytes();
}

// The first pixel of the surface as cairo stores it, and the surface given up.
std::uint32_t firstPixelOf(cairo_surface_t* surface) {
    const auto pixel = *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    cairo_surface_destroy(surface);
    return pixel;
}

std::size_t surfaceBytes(int side) { return static_cast<std::size_t>(side) * side * 4; }

TEST(DecodedImages, OnePictureIsDecodedOnceForEveryImageOfIt) {
    DecodedImages images;
    const auto bytes = pngOf(8, {255, 0, 0, 255});
    const auto first = ui::Image::imageWithData(bytes);
    const auto second = ui::Image::imageWithData(bytes);
    cairo_surface_t* a = images.surfaceFor(*first);
    cairo_surface_t* b = images.surfaceFor(*second);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(images.count(), 1u);
    EXPECT_EQ(images.bytesKept(), surfaceBytes(8) + bytes.size());
    EXPECT_EQ(firstPixelOf(a), 0xFFFF0000u);
    cairo_surface_destroy(b);
}

TEST(DecodedImages, WhatDoesNotDecodeIsRememberedAsNothing) {
    DecodedImages images;
    auto broken = pngOf(4, {0, 0, 255, 255});
    broken.resize(broken.size() / 2);
    // The header still gives a size, so an image is made of it.
    const auto image = ui::Image::imageWithData(broken);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(images.surfaceFor(*image), nullptr);
    EXPECT_EQ(images.surfaceFor(*image), nullptr);
    EXPECT_EQ(images.count(), 1u);
    // Images of pixels and images known by size only are not its business.
    EXPECT_EQ(images.surfaceFor(*ui::Image::imageWithPixels(1, 1, {1, 2, 3, 255})), nullptr);
    EXPECT_EQ(images.surfaceFor(ui::Image("sized", {10, 10})), nullptr);
    EXPECT_EQ(images.count(), 1u);
}

TEST(DecodedImages, ThePicturesDrawnLongestAgoGoFirstOverTheBudget) {
    const auto red = ui::Image::imageWithData(pngOf(16, {255, 0, 0, 255}));
    const auto green = ui::Image::imageWithData(pngOf(16, {0, 255, 0, 255}));
    const auto blue = ui::Image::imageWithData(pngOf(16, {0, 0, 255, 255}));
    const std::size_t each = surfaceBytes(16) + red->encodedData().size();
    DecodedImages images(2 * each + each / 2);
    images.load({red.get(), green.get()});
    EXPECT_EQ(images.count(), 2u);
    // Red is drawn again, so green is the one that goes when blue comes.
    cairo_surface_destroy(images.surfaceFor(*red));
    images.load({blue.get()});
    EXPECT_EQ(images.count(), 2u);
    EXPECT_LE(images.bytesKept(), 2 * each + each / 2);
    // A surface handed out stays whole when its entry goes; green decodes again when asked for.
    cairo_surface_t* kept = images.surfaceFor(*red);
    EXPECT_EQ(firstPixelOf(images.surfaceFor(*green)), 0xFF00FF00u);
    EXPECT_EQ(firstPixelOf(kept), 0xFFFF0000u);
    // One picture larger than the whole budget is still kept until the next comes.
    DecodedImages tiny(1);
    EXPECT_EQ(firstPixelOf(tiny.surfaceFor(*blue)), 0xFF0000FFu);
    EXPECT_EQ(tiny.count(), 1u);
}

TEST(DecodedImages, PicturesMadeAreDecodedBeforeTheyAreDrawn) {
    DecodedImages::install();
    DecodedImages& shared = DecodedImages::shared();
    const std::size_t before = shared.count();
    std::vector<std::shared_ptr<ui::Image>> made;
    for (int i = 0; i < 6; ++i) made.push_back(ui::Image::imageWithData(pngOf(32, {0, 0, 0, static_cast<std::uint8_t>(i * 40)})));
    // Nothing draws them; the pool decodes them all the same.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shared.count() < before + made.size() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(shared.count(), before + made.size());
    // Drawing asks at the same time as the pool may still be finishing: each is decoded once.
    std::vector<const ui::Image*> all;
    for (const auto& image : made) all.push_back(image.get());
    shared.load(all);
    EXPECT_EQ(shared.count(), before + made.size());
    EXPECT_EQ(firstPixelOf(shared.surfaceFor(*made[5])), 0xC8000000u);
}

}  // namespace
