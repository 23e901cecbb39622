#pragma once

#include <optional>
#include <string>

// The subscriber's details as the account tab could keep them; the tab creates one empty record and
// reads the header's labels from the replies instead.
struct AccountInfo {
    std::optional<std::string> mobile;
    std::optional<std::string> userName;
    std::optional<std::string> cardName;
};
