/*
 * Checks the QR code page, which shows a download address as a grey code with a channel icon and
 * can save a picture of itself to the photo album. Each page is built directly, given the icon and
 * address, and made the root of a fresh navigation controller in a 375 by 667 window, then laid
 * out. Shown and saved images are turned into pictures and decoded, so the tests prove the code
 * still reads as the address. Saving finishes asynchronously, and its toast appears only once the
 * main run loop has run until idle.
 */
#include "services/qr/QRCodePageViewController.h"

#include <gtest/gtest.h>

#include "common/ui/HUD.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/device/BarcodeDecoder.h"
#include "platform/render/Picture.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Touches.h"
#include "platform/ui/Window.h"
#include "tests/support/ViewTexts.h"

namespace {

const std::string kAddress = "http://127.0.0.1:8687/download/vorndal-2.1.ipa";

// Decodes every QR code found in a picture, in the form the expected list below is compared
// against.
std::vector<device::MetadataObject> codesIn(const render::Picture& picture) {
    return device::BarcodeDecoder::decode(picture, {device::MetadataObjectType::QRCode});
}

const std::vector<device::MetadataObject> kTheAddress = {{device::MetadataObjectType::QRCode, kAddress}};

// The text of the toast currently shown on the HUD's root view, or whatever the helper returns
// when no toast is shown.
std::string toastText() { return testsupport::labelTextIn(HUD::getCurrentToast(HUD::rootView())); }

class QRCodePageTest : public ::testing::Test {
protected:
    std::shared_ptr<QRCodePageViewController> showPage(unsigned edges = ui::RectEdgeNone) {
        auto page = std::make_shared<QRCodePageViewController>("二维码");
        // The page's edge setting decides whether its view extends under the navigation bar, and
        // it must be set before the view loads.
        page->edgesForExtendedLayout = edges;
        page->setChannelIcon(icon);
        page->setChannelIpaDownloadURLString(kAddress);
        navigation = std::make_shared<ui::NavigationController>(page);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        return page;
    }

    std::shared_ptr<ui::Button> saveButton(QRCodePageViewController& page) {
        const auto item = page.navigationItem().rightBarButtonItem();
        // The save button is the custom view of the right bar item; a missing item or a non-button
        // view gives null.
        return item ? std::dynamic_pointer_cast<ui::Button>(item->customView()) : nullptr;
    }

    // The icon is a single red pixel, so the logo view can be compared with it by identity.
    std::shared_ptr<ui::Image> icon = ui::Image::imageWithPixels(1, 1, {200, 0, 0, 255});
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    std::shared_ptr<ui::NavigationController> navigation;
};

}  // namespace

TEST_F(QRCodePageTest, ShowsTheAddressAsAGreyCodeWithTheIcon) {
    auto page = showPage();
    EXPECT_EQ(page->view()->backgroundColor(), ui::Color::rgb255(230, 230, 230));
    EXPECT_EQ(page->LogoImageView()->image(), icon);
    const auto code = page->QRCodeImageView()->image();
    ASSERT_NE(code, nullptr);
    // The code image is made at the height of its image view's frame.
    EXPECT_EQ(code->size().height, page->QRCodeImageView()->frame().height());
    const auto picture = render::Picture::readImage(*code);
    ASSERT_TRUE(picture);
    EXPECT_EQ(codesIn(*picture), kTheAddress);
    // A pixel near the top-left corner falls on a dark module and is painted in grey 100, opaque.
    EXPECT_EQ(picture->pixelAt(5, 5), (render::Pixel{100, 100, 100, 255}));

    const auto button = saveButton(*page);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->currentTitle(), "保存");
}

// The picture saved is the page below the navigation bar, with a readable code, whether or not
// the page's view reaches under the bar; "保存成功" comes once it is saved.
TEST_F(QRCodePageTest, SavingPutsThePageBelowTheBarInTheAlbumAndThenSaysSo) {
    for (unsigned edges : {unsigned{ui::RectEdgeNone}, unsigned{ui::RectEdgeAll}}) {
        SCOPED_TRACE(edges);
        // Deleting the album folder first makes the saved file the first one, named IMG_0001.png.
        std::filesystem::remove_all(core::Sandbox::documents() / "Photos");
        auto page = showPage(edges);
        const auto bar = navigation->navigationBar();
        const double barBottom = bar->convertPointToRoot({0, bar->bounds().height()}).y;
        const double pageTop = page->view()->convertPointToRoot({0, 0}).y;
        // The visible part is the view's height minus whatever the bar covers; with no overlap the
        // whole view counts. For example, if the bar ends 64 points below the view's top, a
        // 667-point view gives 603 points.
        const double visible = page->view()->bounds().height() - std::max(0.0, barBottom - pageTop);

        ASSERT_TRUE(ui::Touches::tap(saveButton(*page)));
        // No toast yet: the save is still pending until the run loop runs.
        EXPECT_EQ(toastText(), "");
        core::RunLoop::main().runUntilIdle();
        EXPECT_EQ(toastText(), "保存成功");

        const auto saved = render::Picture::readPNG(core::Sandbox::documents() / "Photos" / "IMG_0001.png");
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->pixelWidth(), 375 * 2);
        // The picture is taken at scale 2, so widths and heights in pixels are twice the points:
        // 375 points wide gives 750 pixels.
        EXPECT_EQ(saved->pixelHeight(), static_cast<int>(visible * 2));
        // A corner pixel shows the page's grey background, so the navigation bar is not in the
        // picture.
        EXPECT_EQ(saved->pixelAt(4, 4), (render::Pixel{230, 230, 230, 255}));
        EXPECT_EQ(codesIn(*saved), kTheAddress);
        // The toast is removed so the next pass's first check starts with no toast.
        HUD::removeToast();
    }
}

TEST_F(QRCodePageTest, AFailedSaveSaysSo) {
    // A plain file where the album folder should be makes the save fail.
    ASSERT_TRUE(core::Sandbox::writeAtomically(core::Sandbox::documents() / "Photos", core::bytesOf("in the way")));
    auto page = showPage();
    page->save();
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(toastText(), "保存失败");
}

TEST_F(QRCodePageTest, APageWithoutAnAddressShowsNoCode) {
    auto page = std::make_shared<QRCodePageViewController>();
    // Reading the view loads it; without an address or an icon, both image views stay empty.
    page->view();
    EXPECT_EQ(page->QRCodeImageView()->image(), nullptr);
    EXPECT_EQ(page->LogoImageView()->image(), nullptr);
}
