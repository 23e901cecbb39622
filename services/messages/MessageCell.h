#pragma once

#include <memory>

#include "platform/core/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of the message centre: the title and the time of receipt on one line, the text below it on
// as many lines as it takes.
class MessageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MessageCell";

    MessageCell();

    // Shows "title", "message" and "date" of a stored message; a missing one shows an empty label.
    void configCell(const core::Value& message);

    const std::shared_ptr<ui::Label>& titleLbl() const { return titleLbl_; }
    const std::shared_ptr<ui::Label>& contextLbl() const { return contextLbl_; }
    const std::shared_ptr<ui::Label>& dateLbl() const { return dateLbl_; }

    // The height the content takes at the width.
    double fittingHeight(double width) const;

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> titleLbl_;
    std::shared_ptr<ui::Label> contextLbl_;
    std::shared_ptr<ui::Label> dateLbl_;
};
