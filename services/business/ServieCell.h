#pragma once

#include <memory>

#include "platform/core/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of the services tab: the row's picture, its name over a one-line description, and at the
// right, on the caller-ID row only, whether the service is on.
class ServieCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ServiceCell";
    // The one row that shows its state.
    static constexpr const char* kCallerIdName = "来电显示";
    static constexpr double kHeight = 64;

    ServieCell();

    const std::shared_ptr<ui::ImageView>& imageV() const { return imageV_; }
    const std::shared_ptr<ui::Label>& nameLbl() const { return nameLbl_; }
    const std::shared_ptr<ui::Label>& descLbl() const { return descLbl_; }
    const std::shared_ptr<ui::Label>& kaitongLbl() const { return kaitongLbl_; }

    // Shows the row's "IMAGE", "NAME" and "DESC"; the caller-ID row also shows `isKaiTong` ("已开通"
    // or "未开通"), every other row hides the state.
    void refreshUI(const core::Value& item, bool isKaiTong);
    void refreshUI(const core::Value& item) { refreshUI(item, false); }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> imageV_;
    std::shared_ptr<ui::Label> nameLbl_;
    std::shared_ptr<ui::Label> descLbl_;
    std::shared_ptr<ui::Label> kaitongLbl_;
};
