#pragma once

#include <optional>
#include <string>

#include "platform/core/Error.h"

namespace web {

// What the loader answered for a document, frame or script.
struct Response {
    std::optional<core::Error> error;  // set when nothing could be loaded
    int statusCode = 0;
    std::string body;
    // Where a redirect points (the Location header as sent); the page resolves it and asks its policy
    // before following it.
    std::string redirectLocation;
};

}  // namespace web
