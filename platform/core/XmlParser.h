#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Error.h"
#include "platform/core/XmlParserDelegate.h"

namespace core {

// An event-driven parser for small XML documents from outside parties. The bytes are read as
// UTF-8 whatever the document declares. A document type declaration is refused, so no entity can
// be declared and nothing outside the document is ever read; only the predefined and character
// references are expanded.
class XmlParser {
public:
    static constexpr const char* kErrorDomain = "XmlParser";
    // The code of the error for a document with a document type declaration; every other error
    // carries the parser's own code. userInfo holds "line", "column" and "message".
    static constexpr int kDocumentTypeRefused = 1000;

    // Reports the document's events to `delegate`; nothing when the whole document was well formed,
    // else the first fault (events up to it have been reported, the document's end has not).
    static std::optional<Error> parse(std::string_view document, XmlParserDelegate& delegate);
};

}  // namespace core
