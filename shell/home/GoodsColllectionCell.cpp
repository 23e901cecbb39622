/*
 * Builds a goods-list cell in code and lays it out either as a goods row or as the list's section
 * header. create makes the cell and then its parts; setCelltype picks the mode and asks for a new
 * layout; layoutSubviews either shows the header background over the content view or places the
 * row parts. In both modes it stretches the tap button over the cell and raises it above
 * everything else.
 */
#include "shell/home/GoodsColllectionCell.h"

#include "common/util/GColor.h"
#include "platform/core/Localization.h"
#include "platform/ui/Image.h"

namespace {

// Side of the square goods picture; the text column starts at kTextLeft and leaves kPriceWidth on
// the right for the price and buy button.
constexpr double kPictureSide = 50;
constexpr double kTextLeft = 70;
constexpr double kPriceWidth = 90;

}  // namespace

// The parts are added once the cell exists, so every cell made here has all its views before its
// first layout.
std::shared_ptr<GoodsColllectionCell> GoodsColllectionCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<GoodsColllectionCell>(Passkey{}, reuseIdentifier);
    cell->buildParts();
    return cell;
}

GoodsColllectionCell::GoodsColllectionCell(Passkey, const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

void GoodsColllectionCell::buildParts() {
    // No selection highlight: the stretched button takes the taps instead.
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(ui::Color::whiteColor());
    auto content = contentView();

    headerBG_ = std::make_shared<ui::View>();
    headerBG_->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
    auto headerTitle = std::make_shared<ui::Label>(ui::Rect{12, 0, 200, 40});
    headerTitle->setFont(ui::Font::boldSystemFontOfSize(15));
    headerTitle->setTextColor(GColor::colorWithHexString("333333"));
    headerTitle->setText(core::Localization::localizedString("kGOODS_HEADER"));
    headerBG_->addSubview(headerTitle);
    // Hidden until a layout in header mode shows it.
    headerBG_->setHidden(true);
    content->addSubview(headerBG_);

    cellImageView_ = std::make_shared<ui::ImageView>();
    cellImageView_->contentMode = ui::ContentMode::ScaleAspectFit;
    content->addSubview(cellImageView_);

    cellTitleLable_ = std::make_shared<ui::Label>();
    cellTitleLable_->setFont(ui::Font::systemFontOfSize(17));
    cellTitleLable_->setTextColor(GColor::colorWithHexString("333333"));
    content->addSubview(cellTitleLable_);

    cellDescriptionLable_ = std::make_shared<ui::Label>();
    cellDescriptionLable_->setFont(ui::Font::systemFontOfSize(12));
    cellDescriptionLable_->setTextColor(GColor::colorWithHexString("888888"));
    cellDescriptionLable_->setNumberOfLines(2);
    content->addSubview(cellDescriptionLable_);

    priceDescLbl_ = std::make_shared<ui::Label>();
    priceDescLbl_->setFont(ui::Font::systemFontOfSize(15));
    priceDescLbl_->setTextColor(GColor::colorWithHexString("E21932"));
    priceDescLbl_->textAlignment = ui::TextAlignment::Right;
    content->addSubview(priceDescLbl_);

    moreButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    moreButton_->setTitle(core::Localization::localizedString("kGOODS_BUY"), ui::ControlStateNormal);
    moreButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    moreButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
    moreButton_->setBackgroundColor(GColor::colorWithHexString("E21932"));
    content->addSubview(moreButton_);

    cellSelectedButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Added to the cell itself rather than its content view; layout sizes it to the cell's bounds.
    addSubview(cellSelectedButton_);
}

void GoodsColllectionCell::setCelltype(std::int32_t type) {
    celltype_ = type;
    // The mode takes effect on the next layout pass.
    setNeedsLayout();
}

void GoodsColllectionCell::layoutSubviews() {
    if (celltype_ == kSectionHeader) {
        ui::TableViewCell::layoutSubviews();
        headerBG_->setFrame(contentView()->bounds());
        headerBG_->setHidden(false);
        // The row parts are hidden so that only the header title shows.
        for (const std::shared_ptr<ui::View>& part :
             {std::static_pointer_cast<ui::View>(cellImageView_), std::static_pointer_cast<ui::View>(cellTitleLable_),
              std::static_pointer_cast<ui::View>(cellDescriptionLable_), std::static_pointer_cast<ui::View>(priceDescLbl_),
              std::static_pointer_cast<ui::View>(moreButton_)}) {
            part->setHidden(true);
        }
    } else {
        headerBG_->setHidden(true);
        layoutSubviewsToCell();
    }
    // A tap anywhere on a row or on the header reaches this button.
    cellSelectedButton_->setFrame(bounds());
    bringSubviewToFront(cellSelectedButton_);
}

void GoodsColllectionCell::layoutSubviewsToCell() {
    // Row frames follow the content view's size. For a width of 375 and a height of 70: the
    // picture is at 10,10 and 50 square; title and description are 215 wide from x 70; the price
    // starts at x 285 and is 78 wide; the buy button starts at x 305 and is 58 wide, which leaves
    // a 12-point right margin.
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width(), h = contentView()->bounds().height();
    cellImageView_->setFrame({10, (h - kPictureSide) / 2, kPictureSide, kPictureSide});
    cellTitleLable_->setFrame({kTextLeft, 8, w - kTextLeft - kPriceWidth, 22});
    cellDescriptionLable_->setFrame({kTextLeft, 30, w - kTextLeft - kPriceWidth, 34});
    priceDescLbl_->setFrame({w - kPriceWidth, 10, kPriceWidth - 12, 20});
    moreButton_->setFrame({w - 70, 36, 58, 24});
    // The rounded corners show only with clipping on.
    moreButton_->layer().cornerRadius = 3;
    moreButton_->setClipsToBounds(true);

    // One line per cell: a later layout replaces the earlier one.
    if (cellLineImageView_) cellLineImageView_->removeFromSuperview();
    cellLineImageView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("line"));
    cellLineImageView_->contentMode = ui::ContentMode::ScaleAspectFill;
    // Aspect-fill of a square picture into a hairline would spill over the whole row.
    cellLineImageView_->setClipsToBounds(true);
    // Half a point high, as wide as the cell rather than its content view, at the top of the row.
    cellLineImageView_->setFrame({0, 0, bounds().width(), 0.5});
    contentView()->addSubview(cellLineImageView_);
}
