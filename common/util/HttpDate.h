#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Date.h"

// Dates as HTTP headers write them.
class HttpDate {
public:
    // Reads "Sun, 06 Nov 1994 08:49:37 GMT", "Sun Nov 6 08:49:37 1994" or
    // "Sunday, 06-Nov-94 08:49:37 GMT" (tried in this order, in GMT); nothing when none reads the
    // whole text.
    static std::optional<core::Date> dateFromHttpDateString(std::string_view text);
    // Now, moved forward by the device zone's offset from GMT, so that reading it in GMT shows the
    // local wall clock. Not a real moment: only for display code that reads dates in GMT.
    static core::Date GMTNow();
};
