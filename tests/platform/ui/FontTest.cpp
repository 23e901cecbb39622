#include "platform/ui/Font.h"

#include <gtest/gtest.h>

#include "platform/ui/Label.h"

using namespace ui;

TEST(Font, AdvancesAreHalfAnEmForNarrowAndOneEmForWideCharacters) {
    const Font f = Font::systemFontOfSize(20);
    struct Case { const char* text; double width; } cases[] = {
        {"", 0}, {"abc", 30}, {"手机", 40}, {"a手", 30}, {"ＡＢ", 40}, {"e\xCC\x81", 10},  // combining accent
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(f.widthOfText(c.text), c.width) << c.text;
    EXPECT_DOUBLE_EQ(f.lineHeight(), 24);
    EXPECT_EQ(Font::boldSystemFontOfSize(20).widthOfText("abc"), 30);
}

TEST(Font, WrapsAtSpacesBetweenWideCharactersAndInsideLongWords) {
    const Font f = Font::systemFontOfSize(10);  // narrow 5, wide 10
    EXPECT_EQ(f.linesOfText("aaa bbb", 20), (std::vector<std::string>{"aaa", "bbb"}));
    EXPECT_EQ(f.linesOfText("中国移动通信", 25), (std::vector<std::string>{"中国", "移动", "通信"}));
    EXPECT_EQ(f.linesOfText("abcdefgh", 20), (std::vector<std::string>{"abcd", "efgh"}));
    EXPECT_EQ(f.linesOfText("ab\n\ncd", 100), (std::vector<std::string>{"ab", "", "cd"}));
    // A character wider than the line still gets a line of its own rather than looping.
    EXPECT_EQ(f.linesOfText("中中", 4), (std::vector<std::string>{"中", "中"}));
}

TEST(Font, BoundingSizeCountsWholeLinesWithinTheHeightLimit) {
    const Font f = Font::systemFontOfSize(10);
    EXPECT_EQ(f.boundingSizeOfText("aaa bbb ccc", {20, 0}), (Size{15, 36}));
    EXPECT_EQ(f.boundingSizeOfText("aaa bbb ccc", {20, 25}), (Size{15, 24}));
    EXPECT_EQ(f.boundingSizeOfText("", {20, 0}), (Size{0, 0}));
    // A font of size 0 has no line height to divide the height limit by.
    EXPECT_EQ(Font::systemFontOfSize(0).boundingSizeOfText("aaa bbb", {20, 30}).height, 0);
}

TEST(Label, SizeToFitAndTruncationFollowTheMetrics) {
    auto label = std::make_shared<Label>(Rect{0, 0, 100, 20});
    label->setFont(Font::systemFontOfSize(10));
    label->setText("hello 中文");
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, (Size{50, 12}));

    label->setFrame({0, 0, 30, 12});
    const auto lines = label->linesForWidth(30, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "hello\xE2\x80\xA6");  // five narrow characters and the ellipsis fit in 30

    label->setNumberOfLines(0);
    label->setText("aaa bbb ccc");
    EXPECT_EQ(label->sizeThatFits({20, 0}), (Size{15, 36}));
}

TEST(Label, ShrinksToFitItsWidthDownToTheMinimumScale) {
    auto label = std::make_shared<Label>(Rect{0, 0, 50, 20});
    label->setFont(Font::systemFontOfSize(20));
    label->setText("abcdefghij");  // 100 wide at 20 points
    EXPECT_DOUBLE_EQ(label->effectiveFont().pointSize, 20);
    label->adjustsFontSizeToFitWidth = true;
    label->minimumScaleFactor = 0.75;
    EXPECT_DOUBLE_EQ(label->effectiveFont().pointSize, 15);
    label->minimumScaleFactor = 0;
    EXPECT_DOUBLE_EQ(label->effectiveFont().pointSize, 10);
}
