/*
 * Checks that GStrikeLabel draws its text first. It then saves the graphics state, strokes one
 * 1-point line in the text colour across the full bounds width at half height, and restores the
 * state. The test reads the operations back from recordDrawing in order and checks their kinds and
 * arguments by index.
 */
#include "common/util/GStrikeLabel.h"

#include <gtest/gtest.h>

TEST(GStrikeLabel, ALineCrossesTheLabelInTheTextColourAfterTheText) {
    auto label = std::make_shared<GStrikeLabel>(ui::Rect{0, 0, 100, 20});
    label->setText("¥99");
    label->setTextColor(ui::Color::rgb255(153, 153, 153));
    const auto drawn = label->recordDrawing();
    using Kind = ui::DrawingContext::Kind;
    std::vector<Kind> kinds;
    for (const auto& op : drawn.operations()) kinds.push_back(op.kind);
    const std::vector<Kind> expected{Kind::DrawText, Kind::SaveState, Kind::SetStrokeColor, Kind::SetLineWidth,
                                     Kind::BeginPath, Kind::MoveTo, Kind::AddLineTo, Kind::StrokePath,
                                     Kind::RestoreState};
    ASSERT_EQ(kinds, expected);
    const auto& ops = drawn.operations();
    EXPECT_EQ(ops[2].colors[0], ui::Color::rgb255(153, 153, 153));
    EXPECT_EQ(ops[3].numbers[0], 1);
    // With bounds 0, 0, 100, 20 the line runs from (0, 10) to (100, 10).
    EXPECT_EQ(ops[5].numbers, (std::vector<double>{0, 10}));
    EXPECT_EQ(ops[6].numbers, (std::vector<double>{100, 10}));

    // The height is half of (bounds height - bounds y).
    label->setBounds({0, 4, 100, 20});
    const auto moved = label->recordDrawing().operationsOfKind(Kind::MoveTo);
    ASSERT_EQ(moved.size(), 1u);
    // With y 4 and height 20 the line sits at (20 - 4) / 2 = 8.
    EXPECT_EQ(moved[0].numbers[1], 8);
}
