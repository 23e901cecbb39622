#include "platform/device/PhotoAlbum.h"

#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/render/Picture.h"

using device::PhotoAlbum;

namespace {

// Waits for the album's answer, which comes on a later turn of the run loop.
std::optional<core::Error> saved(const ui::Image& image) {
    bool answered = false;
    std::optional<core::Error> result;
    PhotoAlbum::writeImageToSavedPhotosAlbum(image, [&](std::optional<core::Error> error) {
        answered = true;
        result = std::move(error);
    });
    EXPECT_FALSE(answered);
    core::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(answered);
    return result;
}

std::shared_ptr<ui::Image> twoByOne() {
    // Premultiplied: opaque red, half-transparent blue.
    return ui::Image::imageWithPixels(2, 1, {255, 0, 0, 255, 0, 0, 128, 128}, 2.0);
}

}  // namespace

TEST(PhotoAlbum, EachImageBecomesTheNextPngInTheAlbum) {
    const auto album = core::Sandbox::documents() / "Photos";
    EXPECT_EQ(saved(*twoByOne()), std::nullopt);
    // A photo a person removed by hand leaves its number unused.
    ASSERT_TRUE(core::Sandbox::writeAtomically(album / "IMG_0007.png", core::bytesOf("x")));
    EXPECT_EQ(saved(*twoByOne()), std::nullopt);

    const auto first = render::Picture::readPNG(album / "IMG_0001.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixelWidth(), 2);
    EXPECT_EQ(first->pixelHeight(), 1);
    EXPECT_EQ(first->pixelAt(0, 0), (render::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(first->pixelAt(1, 0).alpha, 128);
    EXPECT_TRUE(render::Picture::readPNG(album / "IMG_0008.png"));
}

TEST(PhotoAlbum, FailuresAreReported) {
    // An image known only by its size has nothing to save.
    const auto sizeOnly = std::make_shared<ui::Image>("icon", ui::Size{10, 10});
    auto error = saved(*sizeOnly);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, PhotoAlbum::noPicture);

    // A file where the album's folder belongs.
    ASSERT_TRUE(core::Sandbox::writeAtomically(core::Sandbox::documents() / "Photos", core::bytesOf("x")));
    error = saved(*twoByOne());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, PhotoAlbum::kErrorDomain);
    EXPECT_EQ(error->code, PhotoAlbum::writeFailed);
}
