/*
 * Checks render::Renderer by drawing small view trees into Pictures and reading pixels back at
 * known coordinates. The helpers build white canvases and coloured boxes; draw() renders at a
 * given scale, 2 by default, and countPixels sorts the pixels that pass a test by whether their
 * centres, in points, fall inside an area. The tests cover frames and bounds, alpha and hidden
 * views, rounded clipping, borders, the skipping of fully covered views, shadows, text placement
 * and fonts, images and placeholders, transforms, replayed drawing operations, windows and input
 * with nothing to draw.
 */
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "platform/core/Sandbox.h"
#include "platform/render/FontMap.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

using render::Picture;
using render::Pixel;

// At the default scale one point is two pixels, so a 100-point canvas comes out 200 pixels wide.
constexpr double kScale = 2;
constexpr ui::Color kRed{1, 0, 0, 1};
constexpr ui::Color kBlue{0, 0, 1, 1};
// Pixels are straight RGBA, 0 to 255 per channel.
const Pixel kWhite{255, 255, 255, 255};
const Pixel kRedPixel{255, 0, 0, 255};

std::shared_ptr<ui::View> whiteCanvas(double w = 100, double h = 100) {
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, h});
    root->setBackgroundColor(ui::Color::whiteColor());
    return root;
}

std::shared_ptr<ui::View> box(ui::Rect frame, ui::Color color) {
    auto view = std::make_shared<ui::View>(frame);
    view->setBackgroundColor(color);
    return view;
}

Picture draw(const std::shared_ptr<ui::View>& view, double scale = kScale) {
    render::Renderer renderer;
    auto picture = renderer.render(view, scale);
    EXPECT_TRUE(picture.has_value());
    // When rendering fails, the EXPECT above has already recorded it and a 1×1 blank picture is
    // returned in its place.
    return picture ? std::move(*picture) : std::move(*Picture::blank(1, 1));
}

// All four channels, alpha included, may differ by up to the tolerance, which defaults to 3.
bool near(const Pixel& p, const Pixel& q, int tolerance = 3) {
    return std::abs(p.red - q.red) <= tolerance && std::abs(p.green - q.green) <= tolerance &&
           std::abs(p.blue - q.blue) <= tolerance && std::abs(p.alpha - q.alpha) <= tolerance;
}

// Dark enough to be the ink of black text on white.
bool isInk(const Pixel& p) { return p.alpha > 0 && (p.red + p.green + p.blue) / 3 < 160; }

// Counts the pixels whose centres (in points) fall inside / outside `area` that satisfy `test`.
struct InkCount {
    int inside = 0;
    int outside = 0;
};
InkCount countPixels(const Picture& picture, ui::Rect area, const std::function<bool(const Pixel&)>& test) {
    InkCount count;
    for (int y = 0; y < picture.pixelHeight(); ++y) {
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            if (!test(picture.pixelAt(x, y))) continue;
            // A pixel's centre is converted to points: at scale 2, pixel column 41 has its centre
            // at 41.5 / 2 = 20.75.
            const ui::Point p{(x + 0.5) / picture.scale(), (y + 0.5) / picture.scale()};
            (area.contains(p) ? count.inside : count.outside)++;
        }
    }
    return count;
}

TEST(RendererTest, ColouredViewFillsExactlyItsFrameAndSurvivesPngRoundTrip) {
    auto root = whiteCanvas();
    root->addSubview(box({10, 20, 30, 40}, kRed));
    render::Renderer renderer;
    const auto file = core::Sandbox::tmp() / "shots" / "box.png";
    ASSERT_TRUE(renderer.renderToPNG(root, file, kScale));
    const auto picture = Picture::readPNG(file);
    ASSERT_TRUE(picture.has_value());
    // 100 points at scale 2 give 200 pixels on each side.
    EXPECT_EQ(picture->pixelWidth(), 200);
    EXPECT_EQ(picture->pixelHeight(), 200);

    // Pixel coordinates at scale 2: the box covers x 20..79, y 40..119.
    for (auto [x, y] : {std::pair{20, 40}, {79, 40}, {20, 119}, {79, 119}, {50, 80}}) {
        // The box spans x 10..40 and y 20..60 in points, which at scale 2 is pixel columns 20..79
        // and rows 40..119; these are its four corner pixels and its middle.
        EXPECT_EQ(picture->pixelAt(x, y), kRedPixel) << x << "," << y;
    }
    // One pixel beyond each edge of the box, plus the canvas corners, must stay white, so the fill
    // neither spills nor falls short.
    for (auto [x, y] : {std::pair{19, 60}, {80, 60}, {50, 39}, {50, 120}, {0, 0}, {199, 199}}) {
        EXPECT_EQ(picture->pixelAt(x, y), kWhite) << x << "," << y;
    }
}

TEST(RendererTest, BoundsOriginShiftsContentAndSubviews) {
    auto root = whiteCanvas();
    auto scroller = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 100});
    // A bounds origin of y 50 moves everything the scroller holds up by 50 points: the child's
    // rows 60..70 appear at rows 10..20 of the canvas.
    scroller->setBounds({0, 50, 100, 100});
    scroller->addSubview(box({0, 60, 100, 10}, kRed));
    root->addSubview(scroller);
    const auto picture = draw(root, 1);
    EXPECT_EQ(picture.pixelAt(50, 15), kRedPixel);
    // Where the child would sit without the shift, the canvas stays white.
    EXPECT_EQ(picture.pixelAt(50, 65), kWhite);
}

TEST(RendererTest, AlphaBlendsAndHiddenViewsAndTheirSubviewsAreSkipped) {
    auto root = whiteCanvas();
    auto faded = box({0, 0, 50, 50}, kRed);
    faded->setAlpha(0.5);
    root->addSubview(faded);

    // A translucent group: overlapping opaque children blend with what is behind once, as a whole.
    auto group = std::make_shared<ui::View>(ui::Rect{50, 0, 50, 50});
    group->setAlpha(0.5);
    group->addSubview(box({0, 0, 40, 40}, kBlue));
    group->addSubview(box({10, 10, 40, 40}, kBlue));
    root->addSubview(group);

    auto hidden = box({0, 50, 50, 50}, kRed);
    hidden->setHidden(true);
    root->addSubview(hidden);
    auto hiddenParent = std::make_shared<ui::View>(ui::Rect{50, 50, 50, 50});
    hiddenParent->setHidden(true);
    hiddenParent->addSubview(box({0, 0, 50, 50}, kRed));
    root->addSubview(hiddenParent);
    auto transparent = box({0, 50, 50, 50}, kBlue);
    transparent->setAlpha(0);
    root->addSubview(transparent);

    const auto picture = draw(root, 1);
    // Red at half alpha over white: the green and blue channels become 255 × 0.5, about 128.
    EXPECT_TRUE(near(picture.pixelAt(25, 25), {255, 128, 128, 255}));
    const Pixel halfBlue{128, 128, 255, 255};
    // At (55, 5) only the first child covers the point, while at (75, 25) both do, since it lies
    // at (25, 25) inside the group. Blending each child alone would give the overlap roughly 64,
    // 64, 255; one blend of the whole group gives the same half blue in both places.
    EXPECT_TRUE(near(picture.pixelAt(55, 5), halfBlue));
    EXPECT_TRUE(near(picture.pixelAt(75, 25), halfBlue));  // where both children overlap
    // A hidden box, a box at alpha 0 and the red child of a hidden parent all leave the canvas
    // white.
    EXPECT_EQ(picture.pixelAt(25, 75), kWhite);
    EXPECT_EQ(picture.pixelAt(75, 75), kWhite);
}

TEST(RendererTest, RoundedCornersStayTransparentAndClipSubviews) {
    auto card = box({0, 0, 100, 100}, kBlue);
    // Corner radius 20: the pixel (1, 1) lies about 27 points from the arc's centre at (20, 20),
    // outside the rounding.
    card->layer().cornerRadius = 20;
    card->setClipsToBounds(true);
    card->addSubview(box({-10, 80, 120, 40}, kRed));  // sticks out below and on both sides
    const auto picture = draw(card, 1);
    EXPECT_EQ(picture.pixelAt(1, 1).alpha, 0);
    EXPECT_EQ(picture.pixelAt(98, 1).alpha, 0);
    EXPECT_EQ(picture.pixelAt(1, 98).alpha, 0);  // the red child is cut at the corner too
    EXPECT_EQ(picture.pixelAt(50, 1), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(picture.pixelAt(50, 50), (Pixel{0, 0, 255, 255}));
    // Row 98 inside the card falls in the child's rows 80..120, so it is red.
    EXPECT_EQ(picture.pixelAt(50, 98), kRedPixel);

    // Without clipping the background is still rounded, but the child is not cut.
    card->setClipsToBounds(false);
    auto canvas = whiteCanvas(140, 140);
    // The card moves to (20, 20) on a white 140-point canvas, so what shows through its corners is
    // white.
    card->setFrame({20, 20, 100, 100});
    canvas->addSubview(card);
    const auto unclipped = draw(canvas, 1);
    // Canvas (21, 21) is card-local (1, 1), a rounded-off corner, so the canvas shows through.
    EXPECT_EQ(unclipped.pixelAt(21, 21), kWhite);
    // Canvas (15, 110) is card-local (-5, 90), outside the card but inside the child, which
    // reaches x -10; without clipping it shows red.
    EXPECT_EQ(unclipped.pixelAt(15, 110), kRedPixel);
}

TEST(RendererTest, BorderIsDrawnInsideTheEdgeAboveSubviews) {
    auto root = whiteCanvas();
    auto framed = box({10, 10, 80, 80}, ui::Color::whiteColor());
    // A 4-point border covers card columns 10..13 and rows 86..89, on the inside of the frame.
    framed->layer().borderWidth = 4;
    framed->layer().borderColor = ui::Color::blackColor();
    framed->addSubview(box({0, 0, 80, 80}, kRed));
    root->addSubview(framed);
    const auto picture = draw(root, 1);
    const Pixel black{0, 0, 0, 255};
    // Columns 10 and 13 are black while 14 is red, so the border is drawn inside the edge and over
    // the red subview, and column 9 beyond the edge stays white.
    EXPECT_EQ(picture.pixelAt(10, 50), black);
    EXPECT_EQ(picture.pixelAt(13, 50), black);
    EXPECT_EQ(picture.pixelAt(50, 89), black);
    EXPECT_EQ(picture.pixelAt(14, 50), kRedPixel);
    EXPECT_EQ(picture.pixelAt(9, 50), kWhite);
}

// Counts how often it is asked to draw itself.
class CountingView : public ui::View {
public:
    using ui::View::View;
    // Counts every call before drawing as a plain view would, so a test can tell whether the
    // renderer skipped it.
    void drawRect(ui::DrawingContext& context, ui::Rect rect) override {
        ++draws;
        ui::View::drawRect(context, rect);
    }
    int draws = 0;
};

// Each case changes one thing about a red cover that fills the whole canvas: only an opaque,
// untransformed cover that reaches every edge and is neither clipped nor moved may hide the view
// drawn beneath it.
TEST(RendererTest, WhatAnOpaqueViewCoversWholeIsNotDrawnAndTheRestIs) {
    const struct Case {
        const char* what;
        std::function<void(ui::View& holder, ui::View& cover)> change;
        bool hidden;
    } cases[] = {
        {"an opaque view over the whole picture", [](ui::View&, ui::View&) {}, true},
        {"a translucent colour", [](ui::View&, ui::View& c) { c.setBackgroundColor({1, 0, 0, 0.5}); }, false},
        {"a translucent view", [](ui::View&, ui::View& c) { c.setAlpha(0.9); }, false},
        {"a translucent holder", [](ui::View& h, ui::View&) { h.setAlpha(0.9); }, false},
        {"rounded corners", [](ui::View&, ui::View& c) { c.layer().cornerRadius = 4; }, false},
        {"a turned view", [](ui::View&, ui::View& c) { c.setTransform(ui::AffineTransform::scale(1, 0.999)); }, false},
        {"an edge short of the picture's", [](ui::View&, ui::View& c) { c.setFrame({0, 0, 100, 99.75}); }, false},
        {"a holder that clips it short",
         [](ui::View& h, ui::View&) {
             h.setFrame({0, 0, 100, 90});
             h.setClipsToBounds(true);
         },
         false},
        {"a holder that scrolls it over the edge", [](ui::View& h, ui::View&) { h.setBounds({0, 5, 100, 100}); }, false},
    };
    for (const auto& c : cases) {
        auto root = whiteCanvas();
        auto under = std::make_shared<CountingView>(ui::Rect{20, 20, 10, 10});
        under->setBackgroundColor(kBlue);
        auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 100});
        auto cover = box({0, 0, 100, 100}, kRed);
        auto over = std::make_shared<CountingView>(ui::Rect{60, 60, 10, 10});
        root->addSubview(under);
        root->addSubview(holder);
        holder->addSubview(cover);
        root->addSubview(over);
        // The change is applied after the tree is built, so each case differs from the first in
        // that one respect.
        c.change(*holder, *cover);
        const auto picture = draw(root, 1);
        // The view under the cover is skipped only when the cover really hides it; the view above
        // the cover is always drawn.
        EXPECT_EQ(under->draws, c.hidden ? 0 : 1) << c.what;
        EXPECT_EQ(over->draws, 1) << c.what;
        if (c.hidden) {
            // (25, 25) lies inside the skipped view's frame 20..30, so red there shows that the
            // cover was still drawn.
            EXPECT_EQ(picture.pixelAt(25, 25), kRedPixel) << c.what;
        }
    }
}

// The holder's red subview covers the holder completely, yet the holder's border is drawn after
// its subviews and must still show.
TEST(RendererTest, AViewHoldingTheCoverStillDrawsItsBorderOverIt) {
    auto root = whiteCanvas();
    auto holder = box({0, 0, 100, 100}, kBlue);
    holder->layer().borderWidth = 4;
    holder->layer().borderColor = ui::Color::blackColor();
    holder->addSubview(box({0, 0, 100, 100}, kRed));
    root->addSubview(holder);
    const auto picture = draw(root, 1);
    // Column 1 lies within the 4-point border, so it is black over the red; at the middle the red
    // subview has hidden the holder's own blue.
    EXPECT_EQ(picture.pixelAt(1, 50), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(picture.pixelAt(50, 50), kRedPixel);
}

TEST(RendererTest, ShadowFallsBelowByItsOffset) {
    auto root = whiteCanvas();
    auto card = box({20, 20, 60, 40}, ui::Color::whiteColor());
    card->layer().shadowOpacity = 1;
    card->layer().shadowRadius = 0;
    // The card spans rows 20..60; an offset of 6 with no blur puts the shadow at rows 26..66, of
    // which only 60..66 shows below the card.
    card->layer().shadowOffset = {0, 6};
    root->addSubview(card);
    const auto picture = draw(root, 1);
    // Row 63 lies under the card's visible shadow, row 50 on the white card itself and row 70
    // beyond the shadow.
    EXPECT_TRUE(isInk(picture.pixelAt(50, 63)));
    EXPECT_EQ(picture.pixelAt(50, 50), kWhite);
    EXPECT_EQ(picture.pixelAt(50, 70), kWhite);
}

// The label's text: dark pixels within where layout put the text, none anywhere else.
TEST(RendererTest, LabelTextInksOnlyItsTextRectForEachAlignment) {
    for (auto alignment : {ui::TextAlignment::Left, ui::TextAlignment::Center, ui::TextAlignment::Right}) {
        auto root = whiteCanvas(300, 80);
        auto label = std::make_shared<ui::Label>(ui::Rect{20, 10, 260, 60});
        label->setText("Hello World, typography");
        label->textAlignment = alignment;
        root->addSubview(label);
        // The rect the label gives its text for its own bounds; rendering must put all the ink
        // inside it.
        const ui::Rect fitted = label->textRectForBounds(label->bounds(), label->numberOfLines());
        // The text's horizontal offset within the 260-point label: if the fitted width were 200,
        // Center would start it at 30 and Right at 60.
        const double x = alignment == ui::TextAlignment::Left     ? 0
                         : alignment == ui::TextAlignment::Center ? (260 - fitted.width()) / 2
                                                                  : 260 - fitted.width();
        // The text is centred vertically in the 60-point label and offset by the label's frame at
        // (20, 10).
        const ui::Rect expected{20 + x, 10 + (60 - fitted.height()) / 2, fitted.width(), fitted.height()};

        const auto picture = draw(root);
        const InkCount ink = countPixels(picture, expected, isInk);
        // At least 200 dark pixels inside, and not a single one outside, including antialiased
        // edges.
        EXPECT_GT(ink.inside, 200) << static_cast<int>(alignment);
        EXPECT_EQ(ink.outside, 0) << static_cast<int>(alignment);
        // The ink spreads over most of the text rect, not a corner of it.
        const InkCount leftHalf = countPixels(picture, {expected.x(), expected.y(), expected.width() / 2, expected.height()}, isInk);
        EXPECT_GT(leftHalf.inside, ink.inside / 4);
        EXPECT_LT(leftHalf.inside, ink.inside * 3 / 4);
    }
}

// A column of right-aligned details ends at one edge, whatever the characters: glyphs are drawn at
// the size layout measured them, neither squeezed into a guessed box nor short of it.
TEST(RendererTest, DetailsOfValueCellsEndAtOneRightEdgeAtTheirNaturalWidth) {
    // The details mix words, digits, punctuation, a currency sign and Chinese, so widths come from
    // different faces and glyph sets.
    const std::vector<std::string> details{"On", "Off", "2.4.0", "¥ 36.50", "170 1234 5678", "畅聊卡 59 元"};
    auto root = whiteCanvas(320, 44.0 * static_cast<double>(details.size()));
    for (std::size_t i = 0; i < details.size(); ++i) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1);
        cell->setFrame({0, 44.0 * static_cast<double>(i), 320, 44});
        cell->textLabel()->setText("Title");
        cell->detailTextLabel()->setText(details[i]);
        cell->detailTextLabel()->setTextColor(ui::Color::blackColor());
        root->addSubview(cell);
    }
    const auto picture = draw(root);
    for (std::size_t i = 0; i < details.size(); ++i) {
        // The detail's ink: everything dark in the row's right part (the title stays left of 100).
        double left = 1e9, right = -1;
        // Row i of the table spans points 44 i to 44 (i + 1), which is pixel rows 88 i to 88 (i +
        // 1) at scale 2.
        for (int y = static_cast<int>(44 * i * kScale); y < static_cast<int>(44 * (i + 1) * kScale); ++y) {
            // Scanning starts at 200 pixels, 100 points, leaving the title out.
            for (int x = static_cast<int>(100 * kScale); x < picture.pixelWidth(); ++x) {
                if (!isInk(picture.pixelAt(x, y))) continue;
                left = std::min(left, x / kScale);
                // The right edge is the far side of the last inked pixel, in points: pixel 607
                // gives 608 / 2 = 304.
                right = std::max(right, (x + 1) / kScale);
            }
        }
        // The width layout measures for the detail at 17 points, which the drawn ink should match.
        const double natural = ui::Font::systemFontOfSize(17).widthOfText(details[i]);
        // Side bearings keep the ink a little inside the advance, never more than a point or two.
        EXPECT_NEAR(right, 304, 1.5) << details[i];
        EXPECT_NEAR(right - left, natural, 3) << details[i];
    }
}

TEST(RendererTest, WrappedChineseTextInksEachLineWithRealGlyphs) {
    const std::string text = "欢迎使用网上营业厅，请先登录";
    auto root = whiteCanvas(200, 120);
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 120});
    label->setFont(ui::Font::systemFontOfSize(20));
    label->setNumberOfLines(0);
    label->setText(text);
    root->addSubview(label);
    // One line's height at 20 points; the wrapped text must take exactly two of them.
    const double line = label->font().lineHeight();
    const ui::Rect fitted = label->textRectForBounds(label->bounds(), 0);
    // At 200 points wide this text must wrap into exactly two lines, so the two bands below can be
    // checked one at a time.
    ASSERT_NEAR(fitted.height(), 2 * line, 1e-9);
    // The two lines are centred vertically in the 120-point label.
    const double top = (120 - fitted.height()) / 2;

    const auto picture = draw(root);
    // The first, full line must carry more ink than the shorter second one, and nothing may fall
    // above or below the two lines.
    const InkCount first = countPixels(picture, {0, top, 200, line}, isInk);
    const InkCount second = countPixels(picture, {0, top + line, 200, line}, isInk);
    EXPECT_GT(first.inside, 500);
    EXPECT_GT(second.inside, 200);
    EXPECT_EQ(countPixels(picture, {0, top, 200, 2 * line}, isInk).outside, 0);

    // Every character has a glyph in the fonts the renderer draws with: no boxes in place of the text.
    PangoContext* context = pango_font_map_create_context(render::FontMap::forThisThread());
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* description = pango_font_description_from_string(render::TextLayout::fontFamilies);
    pango_font_description_set_absolute_size(description, 20 * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, text.c_str(), -1);
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0);
    pango_font_description_free(description);
    g_object_unref(layout);
    g_object_unref(context);
}

TEST(RendererTest, MissingImageBecomesALabelledPlaceholderBox) {
    auto root = whiteCanvas(120, 80);
    // The image is known only by name and size, with no pixels to draw, so the view must show a
    // placeholder.
    auto imageView = std::make_shared<ui::ImageView>(std::make_shared<ui::Image>("banner_top", ui::Size{100, 60}));
    imageView->setFrame({10, 10, 100, 60});
    root->addSubview(imageView);
    const auto picture = draw(root);

    const auto fill = picture.pixelAtPoint(15, 15);
    // The placeholder fill is a light, neutral grey: equal channels between 200 and 250.
    EXPECT_TRUE(fill.red == fill.green && fill.green == fill.blue && fill.red > 200 && fill.red < 250);
    // 10.25 points is pixel 20 at scale 2, the first column inside the box, where an outline
    // darker than the fill must be.
    const auto edge = picture.pixelAtPoint(10.25, 40);
    EXPECT_LT(edge.red, fill.red);
    // 9.5 points is pixel 19, just outside the box, which stays white.
    EXPECT_EQ(picture.pixelAtPoint(9.5, 40), kWhite);
    // The name is written across the middle of the box.
    const InkCount name = countPixels(picture, {12, 30, 96, 20}, [](const Pixel& p) { return p.red < 150; });
    EXPECT_GT(name.inside, 50);
    // Nothing outside the box's own frame may differ from white: neither the placeholder nor its
    // name spills over.
    EXPECT_EQ(countPixels(picture, {10, 10, 100, 60}, [](const Pixel& p) { return p != kWhite; }).outside, 0);
}

TEST(RendererTest, ImagesFromPixelsAndFilesAreDrawnScaledIntoTheirRect) {
    // 2 x 2 pixels: red, green / blue, white.
    auto pixels = ui::Image::imageWithPixels(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    ASSERT_TRUE(pixels);
    auto root = whiteCanvas(100, 50);
    auto fromPixels = std::make_shared<ui::ImageView>(pixels);
    fromPixels->setFrame({0, 0, 40, 40});
    root->addSubview(fromPixels);

    // A file image: a picture of a blue box written as PNG first.
    render::Renderer renderer;
    const auto file = core::Sandbox::tmp() / "blue.png";
    // An 8×8 blue picture is written at scale 1 and loaded back as a file image, then stretched to
    // 40 points at x 50.
    ASSERT_TRUE(renderer.renderToPNG(box({0, 0, 8, 8}, kBlue), file, 1));
    auto fromFile = std::make_shared<ui::ImageView>(ui::Image::imageWithContentsOfFile(file));
    fromFile->setFrame({50, 0, 40, 40});
    root->addSubview(fromFile);

    const auto picture = draw(root, 1);
    EXPECT_EQ(picture.pixelAt(5, 5), kRedPixel);
    EXPECT_EQ(picture.pixelAt(35, 5), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(picture.pixelAt(5, 35), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(picture.pixelAt(35, 35), kWhite);
    EXPECT_EQ(picture.pixelAt(52, 2), (Pixel{0, 0, 255, 255}));
    // Both probes lie inside the file image's 50..90 by 0..40 rect; column 92 is beyond it and
    // stays white.
    EXPECT_EQ(picture.pixelAt(88, 38), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(picture.pixelAt(92, 20), kWhite);
}

TEST(RendererTest, APictureReceivedAsPngBytesIsDrawnAndOtherBytesBecomeAPlaceholder) {
    render::Renderer renderer;
    // An 8×8 blue box encoded as PNG stands in for bytes received from elsewhere.
    const auto png = renderer.render(box({0, 0, 8, 8}, kBlue), 1)->pngBytes();
    auto root = whiteCanvas(100, 50);
    auto downloaded = std::make_shared<ui::ImageView>(ui::Image::imageWithData(png));
    downloaded->setFrame({0, 0, 40, 40});
    root->addSubview(downloaded);
    // A JPEG header with nothing the renderer can decode behind it.
    const core::Bytes jpeg{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x10, 0x03};
    auto undecodable = ui::Image::imageWithData(jpeg);
    // The JPEG header is enough to make an image, even though nothing behind it can be decoded.
    ASSERT_TRUE(undecodable);
    auto placeholder = std::make_shared<ui::ImageView>(undecodable);
    placeholder->setFrame({50, 0, 40, 40});
    root->addSubview(placeholder);

    const auto picture = draw(root, 1);
    EXPECT_EQ(picture.pixelAt(20, 20), (Pixel{0, 0, 255, 255}));
    // The undecodable image is drawn as the grey placeholder, so the pixel is neither blue nor
    // white.
    EXPECT_NE(picture.pixelAt(70, 20), (Pixel{0, 0, 255, 255}));
    EXPECT_NE(picture.pixelAt(70, 20), kWhite);  // the grey box, not nothing
}

TEST(RendererTest, TransformTurnsAndScalesAboutTheCentre) {
    auto root = whiteCanvas();
    auto turned = box({30, 40, 40, 20}, kRed);  // centre (50, 50)
    // A quarter turn about the centre (50, 50) turns the 40×20 box into one spanning x 40..60 and
    // y 30..70.
    turned->setTransform(ui::AffineTransform::rotation(std::numbers::pi / 2));
    root->addSubview(turned);
    const auto picture = draw(root, 1);
    // Turned a quarter: now 20 wide and 40 high about the same centre.
    EXPECT_EQ(picture.pixelAt(50, 33), kRedPixel);
    EXPECT_EQ(picture.pixelAt(45, 65), kRedPixel);
    // x 35 and x 65 lie inside the box's old width but outside its turned width, so they stay
    // white.
    EXPECT_EQ(picture.pixelAt(35, 50), kWhite);
    EXPECT_EQ(picture.pixelAt(65, 50), kWhite);

    // Halving about the same centre leaves a 20×10 box at x 40..60, y 45..55.
    turned->setTransform(ui::AffineTransform::scale(0.5, 0.5));
    const auto scaled = draw(root, 1);
    EXPECT_EQ(scaled.pixelAt(50, 50), kRedPixel);
    EXPECT_EQ(scaled.pixelAt(41, 50), kRedPixel);
    EXPECT_EQ(scaled.pixelAt(35, 50), kWhite);
    // y 43 lies inside the unscaled box's rows but outside the halved one.
    EXPECT_EQ(scaled.pixelAt(50, 43), kWhite);

    // A flattened view draws nothing and does not spoil the rest of the picture.
    turned->setTransform(ui::AffineTransform::scale(0, 1));
    root->addSubview(box({0, 0, 10, 10}, kBlue));
    const auto flat = draw(root, 1);
    EXPECT_EQ(flat.pixelAt(50, 50), kWhite);
    EXPECT_EQ(flat.pixelAt(5, 5), (Pixel{0, 0, 255, 255}));
}

// A view drawing with the recorded operations: paths, state, gradients.
class Sketch : public ui::View {
public:
    using View::View;
    void drawRect(ui::DrawingContext& c, ui::Rect) override {
        c.setFillColor({0, 1, 0, 1});
        c.saveState();
        c.setFillColor({1, 0, 0, 1});
        // The translation happens inside the saved state, so the red ellipse lands at x 50..100
        // and both the colour and the move end at restoreState.
        c.translateBy(50, 0);
        c.fillEllipseInRect({0, 0, 50, 50});
        c.restoreState();
        c.fillRect({0, 0, 20, 20});  // green again, not moved
        // A quarter wedge clockwise from the positive x axis: the lower right on screen.
        c.beginPath();
        c.moveTo({25, 35});
        // Centre (25, 35), radius 15, from angle 0 to a quarter turn with the clockwise flag set:
        // the probes expect green at (31, 41) below right and white at (31, 29) above and (19, 41)
        // to the left.
        c.addArc({25, 35}, 15, 0, std::numbers::pi / 2, true);
        c.closePath();
        c.fillPath();
        c.setStrokeColor({0, 0, 1, 1});
        // A 4-point line along y 60 covers rows 58..62: blue at (50, 60), white at (50, 65).
        c.setLineWidth(4);
        c.beginPath();
        c.moveTo({0, 60});
        c.addLineTo({100, 60});
        c.strokePath();
        c.saveState();
        c.beginPath();
        c.addRect({0, 70, 100, 30});
        // The clip is saved state too; it limits the gradient to rows 70..100 until the restore
        // below.
        c.clipToPath();
        // Red at offset 0 to blue at offset 1, running from x 0 to x 100.
        c.drawLinearGradient({{1, 0, 0, 1}, {0, 0, 1, 1}}, {0, 1}, {0, 0}, {100, 0});
        c.restoreState();
        c.restoreState();  // unmatched: ignored
    }
};

TEST(RendererTest, RecordedOperationsReplayWithTheirState) {
    auto root = whiteCanvas();
    root->addSubview(std::make_shared<Sketch>(ui::Rect{0, 0, 100, 100}));
    const auto picture = draw(root, 1);
    EXPECT_EQ(picture.pixelAt(75, 25), kRedPixel);
    EXPECT_EQ(picture.pixelAt(52, 2), kWhite);  // outside the ellipse
    EXPECT_EQ(picture.pixelAt(10, 10), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(picture.pixelAt(31, 41), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(picture.pixelAt(31, 29), kWhite);
    EXPECT_EQ(picture.pixelAt(19, 41), kWhite);
    EXPECT_EQ(picture.pixelAt(50, 60), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(picture.pixelAt(50, 65), kWhite);
    // Near the left the gradient is almost all red, near the right almost all blue.
    EXPECT_GT(picture.pixelAt(2, 85).red, 240);
    EXPECT_GT(picture.pixelAt(97, 85).blue, 240);
    // Row 68 is above the clipped band of 70..100, so the gradient must not reach it.
    EXPECT_EQ(picture.pixelAt(50, 68), kWhite);  // the clip held
}

TEST(RendererTest, WindowIsDrawnOverTheScreenEvenBeforeItIsShown) {
    // The window takes its size from the main screen, so the picture is 320×568.
    ui::Screen::mainScreen().setSize({320, 568});
    auto window = std::make_shared<ui::Window>();
    auto controller = std::make_shared<ui::ViewController>();
    controller->view()->setBackgroundColor(kBlue);
    window->setRootViewController(controller);
    render::Renderer renderer;
    const auto picture = renderer.render(window, 1);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->pixelWidth(), 320);
    EXPECT_EQ(picture->pixelHeight(), 568);
    // The bottom right pixel is the controller's blue view, which must fill the whole window.
    EXPECT_EQ(picture->pixelAt(319, 567), (Pixel{0, 0, 255, 255}));
    // The screen's scale when none is given.
    EXPECT_EQ(renderer.render(window)->pixelWidth(), static_cast<int>(320 * ui::Screen::mainScreen().scale()));
}

TEST(RendererTest, NothingToDrawIsReportedNotWritten) {
    render::Renderer renderer;
    const auto file = core::Sandbox::tmp() / "empty.png";
    // A view with no size has nothing to draw: render gives no picture and renderToPNG writes no
    // file.
    EXPECT_FALSE(renderer.render(std::make_shared<ui::View>()).has_value());
    EXPECT_FALSE(renderer.renderToPNG(std::make_shared<ui::View>(), file));
    // A view a million points wide at scale 1 is refused as well rather than drawn.
    EXPECT_FALSE(renderer.render(std::make_shared<ui::View>(ui::Rect{0, 0, 1e6, 10}), 1).has_value());
    EXPECT_FALSE(std::filesystem::exists(file));
    // readPNG gives nothing for bytes that are not a PNG and for a file that was never written.
    EXPECT_FALSE(Picture::readPNG(core::bytesOf("not a png")).has_value());
    EXPECT_FALSE(Picture::readPNG(file).has_value());
}

}  // namespace
