#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of the home goods list (celltype 0) or its section header (celltype 1). The parts are made
// in code; a button stretched over the whole cell takes every tap.
class GoodsColllectionCell : public ui::TableViewCell {
public:
    static constexpr std::int32_t kGoodsRow = 0;
    static constexpr std::int32_t kSectionHeader = 1;

    static std::shared_ptr<GoodsColllectionCell> create(const std::string& reuseIdentifier);
    struct Passkey {
    private:
        Passkey() = default;
        friend class GoodsColllectionCell;
    };
    GoodsColllectionCell(Passkey, const std::string& reuseIdentifier);

    const std::shared_ptr<ui::Label>& cellTitleLable() const { return cellTitleLable_; }
    const std::shared_ptr<ui::Label>& cellDescriptionLable() const { return cellDescriptionLable_; }
    const std::shared_ptr<ui::Label>& priceDescLbl() const { return priceDescLbl_; }
    const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
    const std::shared_ptr<ui::Button>& cellSelectedButton() const { return cellSelectedButton_; }
    const std::shared_ptr<ui::ImageView>& cellImageView() const { return cellImageView_; }
    const std::shared_ptr<ui::View>& headerBG() const { return headerBG_; }
    // The separator line at the top of a goods row; nothing before the first layout.
    const std::shared_ptr<ui::ImageView>& cellLineImageView() const { return cellLineImageView_; }

    std::int32_t celltype() const { return celltype_; }
    void setCelltype(std::int32_t type);

    void layoutSubviews() override;

private:
    void buildParts();
    void layoutSubviewsToCell();

    std::shared_ptr<ui::Label> cellTitleLable_;
    std::shared_ptr<ui::Label> cellDescriptionLable_;
    std::shared_ptr<ui::Label> priceDescLbl_;
    std::shared_ptr<ui::Button> moreButton_;
    std::shared_ptr<ui::Button> cellSelectedButton_;
    std::shared_ptr<ui::ImageView> cellImageView_;
    std::shared_ptr<ui::View> headerBG_;
    std::shared_ptr<ui::ImageView> cellLineImageView_;
    std::int32_t celltype_ = kGoodsRow;
};
