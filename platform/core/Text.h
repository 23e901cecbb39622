#pragma once

#include <string_view>
#include <vector>

namespace core {

// The pieces of `text` between the separators, empty pieces included ("a&&b" gives "a", "", "b";
// "" gives one empty piece). The pieces point into `text`.
std::vector<std::string_view> split(std::string_view text, char separator);

}  // namespace core
