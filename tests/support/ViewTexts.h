#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace testsupport {

// The text of the first label among the view's direct subviews (a toast's message, say); empty
// when there is no view or no label.
std::string labelTextIn(const std::shared_ptr<ui::View>& view);

}  // namespace testsupport
