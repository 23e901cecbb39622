/*
 * Answers the text of the first label among a view's direct subviews.
 */
#include "tests/support/ViewTexts.h"

#include "platform/ui/Label.h"

namespace testsupport {

std::string labelTextIn(const std::shared_ptr<ui::View>& view) {
    if (!view) return {};
    // Only direct children are searched; deeper labels are not found.
    for (const auto& subview : view->subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(subview)) return label->text();
    }
    return {};
}

}  // namespace testsupport
