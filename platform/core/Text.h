#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

// The pieces of `text` between the separators, empty pieces included ("a&&b" gives "a", "", "b";
// "" gives one empty piece). The pieces point into `text`.
std::vector<std::string_view> split(std::string_view text, char separator);

// `text` without the characters of `blanks` at either end (spaces and tabs unless told otherwise;
// line breaks stay). Points into `text`.
std::string_view trimmed(std::string_view text, std::string_view blanks = " \t");

// Case mapping of the ASCII letters only, whatever the process's locale: the protocols, digests and
// schemes that need it are ASCII, and any other byte (UTF-8 included) passes through unchanged.
char asciiLower(char c);
char asciiUpper(char c);
std::string asciiLowercased(std::string_view text);
std::string asciiUppercased(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace core
