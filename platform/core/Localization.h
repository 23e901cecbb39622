#pragma once

#include <string>
#include <string_view>

namespace core {

// The app's display texts by key, from the resource Localizable.json (one object of key to text).
class Localization {
public:
    // The text for `key`; the key itself when the table has no text for it.
    static std::string localizedString(std::string_view key);
};

}  // namespace core
