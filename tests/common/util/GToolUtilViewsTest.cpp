// The view and picture helpers of GToolUtil.
#include <gtest/gtest.h>

#include "common/util/GToolUtil.h"
#include "platform/ui/ActivityIndicator.h"
#include "tests/support/LoopbackServer.h"

namespace {

// The first bytes of a PNG of the size: enough for the picture to be known.
std::string pngOf(unsigned width, unsigned height) {
    // The PNG signature, followed by an IHDR chunk header; no pixel data follows, because the
    // header alone is enough here.
    std::string b = "\x89PNG\r\n\x1a\n";
    b += std::string("\0\0\0\x0dIHDR", 8);
    // Width, then height, each written as four bytes with the most significant first, so 10
    // becomes 00 00 00 0A.
    for (unsigned v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    b += std::string("\x08\x06\0\0\0", 5);
    return b;
}

// Serves 26 small PNGs, where picture i is 10 + i wide and 5 high, plus a 404 reply and an HTML
// page. The fixture counts requests per picture, which shows whether imageNamed used its cache.
class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 26; ++i) {
            // Picture 25 is kept for the test that runs without the cache.
            server.route("GET", path(i), testsupport::ScriptedReply{}.withBody(pngOf(10 + i, 5)).withContentType("image/png"));
        }
        server.route("GET", "/notfound", testsupport::ScriptedReply{}.withStatus(404).withBody("missing"));
        server.route("GET", "/page", testsupport::ScriptedReply{}.withBody("<html></html>"));
    }

    static std::string path(int i) { return "/pic/" + std::to_string(i) + ".png"; }
    std::string url(int i) const { return server.url(path(i)); }
    // The number of requests the server has seen for picture i.
    std::size_t fetches(int i) const { return server.requestsFor(path(i)).size(); }

    testsupport::LoopbackServer server;
};

}  // namespace

TEST_F(ImageCacheTest, TwentyFiveAddressesLeaveTheTwentyOneMostRecentlyUsed) {
    for (int i = 0; i < 25; ++i) {
        auto image = GToolUtil::imageNamed(url(i), true);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->size(), (ui::Size{10.0 + i, 5}));
    }
    // 4 to 24 are still there: no download.
    for (int i = 4; i < 25; ++i) ASSERT_NE(GToolUtil::imageNamed(url(i), true), nullptr);
    // Each picture was downloaded once, so the re-reads of 4 to 24 came from the cache. That cache
    // holds 21 entries, and 0 to 3 were evicted.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(fetches(i), 1u) << i;

    // 0 went first; taking it back pushes out the least recently used, which is now 4.
    GToolUtil::imageNamed(url(0), true);
    EXPECT_EQ(fetches(0), 2u);
    GToolUtil::imageNamed(url(5), true);
    // 5 was used more recently than 4, so it is still cached and is not fetched again.
    EXPECT_EQ(fetches(5), 1u);
    GToolUtil::imageNamed(url(4), true);
    // Loading 0 evicted 4, so 4 is downloaded a second time.
    EXPECT_EQ(fetches(4), 2u);
}

TEST_F(ImageCacheTest, AnAddressInUseSurvivesWhileOthersComeAndGo) {
    for (int i = 0; i < 25; ++i) {
        GToolUtil::imageNamed(url(i), true);
        GToolUtil::imageNamed(url(0), true);
    }
    // Using 0 after each new address keeps it the most recently used, so it is never evicted and
    // is downloaded only once.
    EXPECT_EQ(fetches(0), 1u);
}

TEST_F(ImageCacheTest, FailedDownloadsAndNoPicturesAreNotKept) {
    EXPECT_EQ(GToolUtil::imageNamed(server.url("/notfound"), true), nullptr);
    EXPECT_EQ(GToolUtil::imageNamed(server.url("/notfound"), true), nullptr);
    // A failed download is not cached, so the second call fetches again. A page that is not a
    // picture and an absent address both give nullptr.
    EXPECT_EQ(server.requestsFor("/notfound").size(), 2u);
    EXPECT_EQ(GToolUtil::imageNamed(server.url("/page"), true), nullptr);
    EXPECT_EQ(GToolUtil::imageNamed(std::nullopt, true), nullptr);
}

TEST_F(ImageCacheTest, WithoutTheCacheEveryCallDownloads) {
    ASSERT_NE(GToolUtil::imageNamed(url(25), false), nullptr);
    GToolUtil::imageNamed(url(25), false);
    // With the flag false, every call downloads and nothing is stored, so the following cached
    // call still has to fetch.
    EXPECT_EQ(fetches(25), 2u);
    GToolUtil::imageNamed(url(25), true);
    EXPECT_EQ(fetches(25), 3u);
}

TEST(GToolUtilViews, TextHeightWrapsAtWordsWithinTheWidth) {
    // System font 10: "abc" is 15.8 wide, "abc def" 36.3, a line 11.72 high.
    const double line = ui::Font::systemFontOfSize(10).lineHeight();
    // At width 1000 the text fits on one line. At width 20, "abc def" (36.3 wide) does not fit, so
    // it wraps at the space into two lines.
    EXPECT_EQ(GToolUtil::getHeightFittedForStr("abc def", 10, 1000), line);
    EXPECT_EQ(GToolUtil::getHeightFittedForStr("abc def", 10, 20), 2 * line);
    EXPECT_EQ(GToolUtil::getHeightFittedForStr(std::nullopt, 10, 20), 0);
    // An absent text or a font size of 0 gives height 0.
    EXPECT_EQ(GToolUtil::getHeightFittedForStr("abc", 0, 20), 0);
}

TEST(GToolUtilViews, LabelsAreStyledAndSizedToTheirText) {
    auto label = std::make_shared<ui::Label>(ui::Rect{5, 6, 200, 50});
    label->setBackgroundColor(ui::Color::whiteColor());
    label->setText("abc");
    // configureLabel sets the system font of the given size and the text colour, clears the
    // background, and resizes the frame to fit the text while keeping the origin.
    GToolUtil::configureLabel(label, 10, ui::Color::rgb255(255, 0, 0));
    EXPECT_EQ(label->font(), ui::Font::systemFontOfSize(10));
    EXPECT_EQ(label->textColor(), ui::Color::rgb255(255, 0, 0));
    EXPECT_EQ(label->backgroundColor(), ui::Color::clearColor());
    EXPECT_EQ(label->frame(), (ui::Rect{5, 6, 16, 12}));  // 15.8 x 11.72, rounded up

    auto other = std::make_shared<ui::Label>();
    other->setBackgroundColor(ui::Color::whiteColor());
    // Options that hold text, colour and font set each of them and clear the background; an absent
    // shadow colour leaves the shadow unset.
    GToolUtil::_prepareLabelWithOptions(other, {"¥99", ui::Color::rgb255(0, 0, 255), ui::Font::systemFontOfSize(12),
                                                std::nullopt});
    EXPECT_EQ(other->text(), "¥99");
    EXPECT_EQ(other->textColor(), ui::Color::rgb255(0, 0, 255));
    EXPECT_EQ(other->font().pointSize, 12);
    EXPECT_FALSE(other->shadowColor);
    EXPECT_EQ(other->backgroundColor(), ui::Color::clearColor());
    GToolUtil::LabelOptions shadowOnly;
    shadowOnly.shadowColor = ui::Color::blackColor();
    // Fields left unset in the options keep the label's current values, so only the shadow
    // changes.
    GToolUtil::_prepareLabelWithOptions(other, shadowOnly);
    EXPECT_EQ(other->text(), "¥99");
    EXPECT_EQ(other->shadowColor, ui::Color::blackColor());
}

TEST(GToolUtilViews, ViewHelpersChangeOnlyWhatTheySay) {
    auto view = std::make_shared<ui::View>(ui::Rect{50, 60, 100, 40});
    GToolUtil::showLoading(view);
    ASSERT_EQ(view->subviews().size(), 1u);
    auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicator>(view->subviews()[0]);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->style(), ui::ActivityIndicatorStyle::Gray);
    EXPECT_TRUE(spinner->isAnimating());
    // The 20 by 20 spinner is centred in the view's own bounds, at (100 - 20) / 2 = 40 and (40 -
    // 20) / 2 = 10.
    EXPECT_EQ(spinner->frame(), (ui::Rect{40, 10, 20, 20}));

    view->addSubview(std::make_shared<ui::View>());
    GToolUtil::removeAllSubViews(view);
    EXPECT_TRUE(view->subviews().empty());
    // Removed subviews also lose their link to the superview.
    EXPECT_EQ(spinner->superview(), nullptr);

    GToolUtil::changeViewWidth(view, 30);
    GToolUtil::changeViewHeight(view, 70);
    EXPECT_EQ(view->frame(), (ui::Rect{50, 60, 30, 70}));
    // The helpers ignore a null view.
    GToolUtil::changeViewWidth(nullptr, 30);
    GToolUtil::showLoading(nullptr);

    auto image = GToolUtil::createImageWithColor(ui::Color::rgb255(255, 0, 0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (ui::Size{1, 1}));
    // A 1 by 1 image whose single pixel holds the colour as RGBA bytes, with alpha 255 for an
    // opaque colour.
    EXPECT_EQ(image->pixels(), (std::vector<std::uint8_t>{255, 0, 0, 255}));
    // Here transformForCurrentOrientation gives the identity transform.
    EXPECT_TRUE(GToolUtil::transformForCurrentOrientation().isIdentity());
}
