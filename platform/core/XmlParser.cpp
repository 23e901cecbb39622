/*
 * Feeds a document to expat and passes its events on to an XmlParserDelegate. parse creates a
 * parser fixed to UTF-8, hands a ParseState to each C callback through the user data, and feeds
 * the document in pieces. startDoctype stops the parse as soon as a document type declaration
 * starts, and the flag it sets lets parse report that stop with its own code instead of the
 * library's.
 */
#include "platform/core/XmlParser.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

namespace core {
namespace {

struct ParseState {
    XML_Parser parser;
    XmlParserDelegate& delegate;
    bool doctypeSeen = false;
};

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& state = *static_cast<ParseState*>(data);
    XmlParserDelegate::Attributes pairs;
    // expat passes attributes as a null-terminated array of alternating names and values.
    for (const XML_Char** a = attributes; a && a[0] && a[1]; a += 2) pairs.emplace_back(a[0], a[1]);
    state.delegate.didStartElement(name, pairs);
}

void XMLCALL endElement(void* data, const XML_Char* name) { static_cast<ParseState*>(data)->delegate.didEndElement(name); }

void XMLCALL characters(void* data, const XML_Char* text, int length) {
    // The text is not null-terminated, so its length bounds the copy.
    static_cast<ParseState*>(data)->delegate.foundCharacters(std::string(text, static_cast<std::size_t>(length)));
}

// Refusing the declaration itself keeps internal entities (and their expansion bombs) and external
// ones out without relying on the library's limits.
void XMLCALL startDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto& state = *static_cast<ParseState*>(data);
    state.doctypeSeen = true;
    // XML_FALSE makes the stop final, so the current XML_Parse call fails instead of pausing.
    XML_StopParser(state.parser, XML_FALSE);
}

Error errorOf(XML_Parser parser, int code, const std::string& message) {
    return Error{XmlParser::kErrorDomain, code,
                 Value{{"line", XML_GetCurrentLineNumber(parser)},
                       {"column", XML_GetCurrentColumnNumber(parser)},
                       {"message", message}}};
}

}  // namespace

std::optional<Error> XmlParser::parse(std::string_view document, XmlParserDelegate& delegate) {
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
    if (!parser) return Error{kErrorDomain, XML_ERROR_NO_MEMORY, Value{{"message", "no parser"}}};
    ParseState state{parser.get(), delegate};
    XML_SetUserData(parser.get(), &state);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetElementHandler(parser.get(), startElement, endElement);
    XML_SetCharacterDataHandler(parser.get(), characters);
    XML_SetStartDoctypeDeclHandler(parser.get(), startDoctype);

    // The start is reported even when the first piece then fails.
    delegate.parserDidStartDocument();
    // The library takes an int length: longer documents go in pieces.
    constexpr std::size_t kPiece = INT_MAX / 2;
    // An empty document still goes through once, with length 0 and the final flag set, so expat
    // reports it as having no element.
    do {
        const std::size_t length = std::min(document.size(), kPiece);
        // Only the piece that reaches the end of the document is marked final.
        const bool last = length == document.size();
        if (XML_Parse(parser.get(), document.data(), static_cast<int>(length), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            if (state.doctypeSeen) return errorOf(parser.get(), kDocumentTypeRefused, "document type declarations are refused");
            const auto code = XML_GetErrorCode(parser.get());
            return errorOf(parser.get(), static_cast<int>(code), XML_ErrorString(code));
        }
        document.remove_prefix(length);
    } while (!document.empty());
    delegate.parserDidEndDocument();
    return std::nullopt;
}

}  // namespace core
