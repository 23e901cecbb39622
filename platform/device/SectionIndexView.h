#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace device {

// The column of section letters at the right edge of the contacts table: a tap on a letter names
// its section to the owner's block.
class SectionIndexView : public ui::View {
public:
    using View::View;

    // One button per title, top to bottom, filling the column's height.
    void setTitles(const std::vector<std::string>& titles);
    const std::vector<std::shared_ptr<ui::Button>>& titleButtons() const { return buttons_; }
    std::function<void(int section)> onSelectSection;

    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<ui::Button>> buttons_;
};

}  // namespace device
