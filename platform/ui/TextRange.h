#pragma once

#include <cstddef>

namespace ui {

// A stretch of text counted in UTF-16 units, as text delegates are told of edits.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

}  // namespace ui
