// The downloading image view against a loopback server.
#include "sdk/widgets/CMImageView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "sdk/widgets/CMOImageView.h"
#include "tests/support/LoopbackServer.h"

using testsupport::LoopbackServer;
using testsupport::ScriptedReply;

namespace {

// The head of a PNG file: enough for its size to be read.
std::string pngOfSize(unsigned char width, unsigned char height) {
    // Builds the eight-byte PNG signature, which the size reader needs to see before it will read
    // any header.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // Adds the length and type of the header chunk that follows.
    png += std::string("\0\0\0\x0dIHDR", 8);
    // Writes width and height as four big-endian bytes each, with only the low byte set, so each
    // side is at most 255 pixels.
    png += std::string("\0\0\0", 3) + static_cast<char>(width) + std::string("\0\0\0", 3) + static_cast<char>(height);
    // Fills out the rest of the header chunk so the reader finds a complete chunk.
    png += std::string("\x08\x06\0\0\0", 5) + std::string("\0\0\0\0", 4);
    return png;
}

bool downloaded(const CMImageView& view) {
    // The spinner stops animating when a download ends, whether it worked or not, so this pumps
    // the main run loop until then. It returns false if the limit passed as 10.0 runs out first.
    return core::RunLoop::main().runUntil([&] { return !view.indicator()->isAnimating(); }, 10.0);
}

}  // namespace

TEST(CMImageView, CentresAHiddenSpinner) {
    // The CMOImageView is held through a shared_ptr to CMImageView, so both classes face the same
    // layout checks.
    for (const auto& view : {CMImageView::create({0, 0, 100, 60}), std::shared_ptr<CMImageView>(CMOImageView::create({0, 0, 100, 60}))}) {
        // A 20 by 20 spinner centred in a 100 by 60 frame sits at x = (100 - 20) / 2 = 40 and y =
        // (60 - 20) / 2 = 20.
        EXPECT_EQ(view->indicator()->frame(), ui::Rect(40, 20, 20, 20));
        EXPECT_EQ(view->indicator()->superview(), view);
        EXPECT_TRUE(view->indicator()->isHidden());
        EXPECT_EQ(view->indicator()->style(), ui::ActivityIndicatorStyle::White);
    }
}

TEST(CMImageView, ShowsTheDownloadedPictureAndHidesTheSpinner) {
    LoopbackServer server;
    server.route("GET", "/logo.png", ScriptedReply().withBody(pngOfSize(12, 7)).withContentType("image/png"));
    auto view = CMImageView::create({0, 0, 100, 60});
    view->startImageDownload(server.url("/logo.png"));
    // This is checked before the run loop turns, so the spinner must show as soon as the download
    // starts, while the reply has not yet arrived.
    EXPECT_FALSE(view->indicator()->isHidden()) << "the spinner shows while loading";
    // ASSERT stops the test here, so the image checks below never run on a download that did not
    // finish.
    ASSERT_TRUE(downloaded(*view));
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), ui::Size(12, 7));
    EXPECT_TRUE(view->indicator()->isHidden());
    EXPECT_EQ(view->imageURL(), server.url("/logo.png"));
}

TEST(CMImageView, FailureKeepsTheOldPictureAndBytesThatAreNoPictureClearIt) {
    LoopbackServer server;
    server.route("GET", "/logo.png", ScriptedReply().withBody(pngOfSize(12, 7)));
    // The reply is cut after ten bytes, so this download ends in failure instead of giving a
    // shorter picture.
    server.route("GET", "/cut.png", ScriptedReply().withBody(pngOfSize(30, 30)).droppingAfter(10));
    server.route("GET", "/text", ScriptedReply().withBody("not a picture"));
    auto view = CMImageView::create({0, 0, 100, 60});
    view->startImageDownload(server.url("/logo.png"));
    ASSERT_TRUE(downloaded(*view));
    const auto first = view->image();
    ASSERT_TRUE(first);

    view->startImageDownload(server.url("/cut.png"));
    ASSERT_TRUE(downloaded(*view));
    // A failed download leaves the very same image object in place, and the pointer comparison
    // checks exactly that.
    EXPECT_EQ(view->image(), first);
    EXPECT_TRUE(view->indicator()->isHidden());

    view->startImageDownload(server.url("/text"));
    ASSERT_TRUE(downloaded(*view));
    // Bytes that arrive but are not a picture leave the view with no image at all.
    EXPECT_FALSE(view->image());
}

TEST(CMImageView, TouchOpensOnlyWebAddresses) {
    struct Case {
        std::string address;
        bool opened;
    };
    // Only the http and https addresses may open. Other schemes and the empty string must not.
    const Case cases[] = {
        {"http://example.com/offer", true},
        {"https://example.com/offer?id=3", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"tel:10086", false},
        {"", false},
    };
    auto& app = ui::Application::sharedApplication();
    auto view = CMImageView::create({0, 0, 100, 60});
    for (const auto& c : cases) {
        const std::size_t before = app.openedURLs().size();
        // myid holds the address that a touch hands to the application.
        view->myid = c.address;
        view->touchesBegan({});
        // A case counts as opened only if exactly one URL was added and it is this address, so
        // opening some other URL still fails the check.
        const bool opened = app.openedURLs().size() == before + 1 && app.openedURLs().back() == c.address;
        EXPECT_EQ(opened, c.opened) << c.address;
    }
}
