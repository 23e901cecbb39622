#include "platform/ui/Font.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

using namespace ui;

// Figures are those of the pinned WenQuanYi Micro Hei package, measured as the pictures draw it.
TEST(Font, MeasuresTheRealFaceNotAFixedWidthGuess) {
    struct Case { double size; const char* text; double width; } cases[] = {
        {17, "On", 22.6279296875},   // wider than the 17 a half-em guess gave it
        {17, "0n", 19.3740234375},   // a digit is narrower than a capital O
        {17, "iii", 13.1982421875},  // narrower than a guess of 25.5
        {17, "WWW", 45.0732421875},
        {17, "中", 17},              // CJK advances one em
        {20, "手机", 40},
        {20, "ＡＢ", 40},            // full-width forms too
        {20, "abc", 31.591796875},
        {20, "e\xCC\x81", 10.703125},  // a combining accent takes no room of its own
        {20, "a\nb\tc", 31.591796875},  // nor do control characters
        {20, "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Font::systemFontOfSize(c.size).widthOfText(c.text), c.width) << c.text;
    }
    // Chinese text is wider per character than Latin text at the same size.
    const Font f = Font::systemFontOfSize(17);
    EXPECT_GT(f.widthOfText("通知设置") / 4, f.widthOfText("Notifications") / 13 * 1.5);
    // Bold changes the look, not the advances; sizes scale the metrics.
    EXPECT_DOUBLE_EQ(Font::boldSystemFontOfSize(20).widthOfText("abc"), 31.591796875);
    EXPECT_DOUBLE_EQ(Font::systemFontOfSize(17).lineHeight(), 19.93017578125);
    EXPECT_DOUBLE_EQ(Font::systemFontOfSize(20).lineHeight(), 23.447265625);
    EXPECT_EQ(Font::systemFontOfSize(0).lineHeight(), 0);
    EXPECT_EQ(Font::systemFontOfSize(0).widthOfText("abc"), 0);
}

TEST(Font, GivesOneAdvancePerCodePointWhateverTheBytes) {
    const Font f = Font::systemFontOfSize(10);
    // A stray byte reads as one replacement character; a line break advances nothing.
    const std::vector<double> advances = f.advancesOfText("a\n\xFF中");
    ASSERT_EQ(advances.size(), 4u);
    EXPECT_GT(advances[0], 0);
    EXPECT_EQ(advances[1], 0);
    EXPECT_GT(advances[2], 0);
    EXPECT_DOUBLE_EQ(advances[3], 10);
    EXPECT_DOUBLE_EQ(std::accumulate(advances.begin(), advances.end(), 0.0), f.widthOfText("a\n\xFF中"));
}

// A label measures a line's width at once and cuts a line by its advances: the two must agree, or a
// line that fits would be cut, or one cut too short.
TEST(Font, MeasuresALineAsTheSumOfItsAdvances) {
    const char* texts[] = {"Row 12", "详情 7", "e\xCC\x81te\xCC\x81", "office fit", "مرحبا abc",
                           "👍🏽 ok", "a\tb\r\nc", "\xFF\xFE", "¥ 1,234.50 元"};
    for (const Font& f : {Font::systemFontOfSize(17), Font::systemFontOfSize(13.5), Font::boldSystemFontOfSize(11.3)}) {
        for (const char* text : texts) {
            const std::vector<double> advances = f.advancesOfText(text);
            EXPECT_NEAR(std::accumulate(advances.begin(), advances.end(), 0.0), f.widthOfText(text), 1e-9)
                << text << " at " << f.pointSize;
        }
    }
}

TEST(Font, WrapsAtSpacesNextToWideCharactersAndInsideLongWords) {
    const Font f = Font::systemFontOfSize(10);  // CJK 10 wide
    const double aaaa = f.widthOfText("aaaa");
    EXPECT_EQ(f.linesOfText("aaa bbb", f.widthOfText("aaa bb")), (std::vector<std::string>{"aaa", "bbb"}));
    EXPECT_EQ(f.linesOfText("中国移动通信", 25), (std::vector<std::string>{"中国", "移动", "通信"}));
    EXPECT_EQ(f.linesOfText("aaaaaaaa", aaaa), (std::vector<std::string>{"aaaa", "aaaa"}));
    EXPECT_EQ(f.linesOfText("aaaaaaaa", aaaa - 0.01), (std::vector<std::string>{"aaa", "aaa", "aa"}));
    EXPECT_EQ(f.linesOfText("ab\n\ncd", 100), (std::vector<std::string>{"ab", "", "cd"}));
    // A character wider than the line still gets a line of its own rather than looping.
    EXPECT_EQ(f.linesOfText("中中", 4), (std::vector<std::string>{"中", "中"}));
}

TEST(Font, BoundingSizeCountsWholeLinesWithinTheHeightLimit) {
    const Font f = Font::systemFontOfSize(10);
    const double line = f.lineHeight();
    const double widest = f.widthOfText("bbb");  // wider than "aaa" and "ccc"
    EXPECT_EQ(f.boundingSizeOfText("aaa bbb ccc", {widest, 0}), (Size{widest, 3 * line}));
    EXPECT_EQ(f.boundingSizeOfText("aaa bbb ccc", {widest, 2.5 * line}), (Size{widest, 2 * line}));
    EXPECT_EQ(f.boundingSizeOfText("", {20, 0}), (Size{0, 0}));
    // A font of size 0 has no line height to divide the height limit by.
    EXPECT_EQ(Font::systemFontOfSize(0).boundingSizeOfText("aaa bbb", {20, 30}).height, 0);
}

TEST(Font, MeasuringWithNoMeasurerInstalledStopsWithTheFix) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TextMeasurer::install(nullptr);
            Font::systemFontOfSize(10).widthOfText("a");
        },
        "PangoTextMeasurer::install");
}

TEST(Label, SizeToFitAndTruncationFollowTheMetrics) {
    auto label = std::make_shared<Label>(Rect{0, 0, 100, 20});
    label->setFont(Font::systemFontOfSize(10));
    label->setText("hello 中文");  // 44.79 wide, 11.72 high
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, (Size{45, 12}));

    // "hell" (16.42) and the ellipsis (10) fit in 30; "hello" (22.19) does not.
    label->setFrame({0, 0, 30, 12});
    const auto lines = label->linesForWidth(30, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "hell\xE2\x80\xA6");

    label->setNumberOfLines(0);
    label->setText("aaa bbb ccc");
    const Font& f = label->font();
    EXPECT_EQ(label->sizeThatFits({f.widthOfText("bbb"), 0}), (Size{18, 36}));  // 17.58 x 3 lines of 11.72
}

TEST(Label, ShrinksToFitItsWidthDownToTheMinimumScale) {
    auto label = std::make_shared<Label>(Rect{0, 0, 50, 20});
    label->setFont(Font::systemFontOfSize(20));
    label->setText("aaaaaaaaaa");  // 106.15 wide at 20 points
    const double natural = label->font().widthOfText(label->text());
    EXPECT_DOUBLE_EQ(label->effectiveFont().pointSize, 20);
    label->adjustsFontSizeToFitWidth = true;
    label->minimumScaleFactor = 0.75;
    EXPECT_DOUBLE_EQ(label->effectiveFont().pointSize, 15);
    label->minimumScaleFactor = 0;
    EXPECT_DOUBLE_EQ(label->effectiveFont().pointSize, 20 * 50 / natural);
    EXPECT_NEAR(label->effectiveFont().widthOfText(label->text()), 50, 0.01);
}
