#pragma once

#include <string_view>
#include <vector>

namespace core {

// The pieces of `text` between the separators, empty pieces included ("a&&b" gives "a", "", "b";
// "" gives one empty piece). The pieces point into `text`.
std::vector<std::string_view> split(std::string_view text, char separator);

// `text` without the characters of `blanks` at either end (spaces and tabs unless told otherwise;
// line breaks stay). Points into `text`.
std::string_view trimmed(std::string_view text, std::string_view blanks = " \t");

}  // namespace core
