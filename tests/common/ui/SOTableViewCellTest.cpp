/*
 * Tests the separator image view of SOTableViewCell: its hidden default with no selection look,
 * its frame once shown after the cell is laid out with and without a cell image, and its creation
 * when the cell has none.
 */
#include "common/ui/SOTableViewCell.h"

#include <gtest/gtest.h>

TEST(SOTableViewCell, AFreshCellHasAHiddenHairlineSeparatorAndNoSelectionLook) {
    auto cell = std::make_shared<SOTableViewCell>(ui::TableViewCellStyle::Default, "setting");
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->selectionStyle, ui::TableViewCellSelectionStyle::None);
    auto line = cell->cellLineImageView;
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isHidden());
    EXPECT_EQ(line->superview(), cell);
    // Before the cell gets a frame the line sits at y 43 with width 320 and is 0.3 high;
    // showCellLine makes it 0.5 high.
    EXPECT_EQ(line->frame(), (ui::Rect{15, 43, 320, 0.3}));
    ASSERT_NE(line->image(), nullptr);
    EXPECT_EQ(line->image()->name(), "CellSeparateLine");
}

TEST(SOTableViewCell, AShownSeparatorSitsOnTopHalfAPointHighOnePointAboveTheBottom) {
    auto cell = std::make_shared<SOTableViewCell>();
    cell->setFrame({0, 0, 375, 60});
    cell->showCellLine(true);
    auto line = cell->cellLineImageView;
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(cell->subviews().back(), line);
    // For a 375×60 cell: x 15, y = 60 − 1 = 59, width equal to the cell's 375, height 0.5; it is
    // also the last subview, so it is drawn on top.
    EXPECT_EQ(line->frame(), (ui::Rect{15, 59, 375, 0.5}));

    // Laid out again it stays there, and under the cell's picture when there is one.
    cell->imageView()->setImage(ui::Image::imageWithPixels(1, 1, {0, 0, 0, 255}));
    cell->setFrame({0, 0, 375, 50});
    cell->layoutIfNeeded();
    // With an image the line starts at the image view's x, and y follows the new height: 50 − 1 =
    // 49.
    EXPECT_EQ(line->frame(), (ui::Rect{cell->imageView()->frame().x(), 49, 375, 0.5}));

    cell->showCellLine(false);
    EXPECT_TRUE(line->isHidden());
}

TEST(SOTableViewCell, ShowingMakesASeparatorWhenTheCellHasNone) {
    auto cell = std::make_shared<SOTableViewCell>();
    cell->cellLineImageView.reset();
    // Hiding does not create a line when there is none; only showing does, and it adds the line to
    // the cell.
    cell->showCellLine(false);
    EXPECT_EQ(cell->cellLineImageView, nullptr);
    cell->showCellLine(true);
    ASSERT_NE(cell->cellLineImageView, nullptr);
    EXPECT_EQ(cell->cellLineImageView->superview(), cell);
    EXPECT_EQ(cell->cellLineImageView->frame(), (ui::Rect{15, 43, 320, 0.5}));
}
