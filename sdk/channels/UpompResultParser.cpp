/*
 * Reads the plug-in's XML result into one value object. The element "upomp" starts a fresh record,
 * and the text inside "respCode" or "respDesc" is gathered and stored under that element's name
 * when it ends. parse hands the record out only when the whole document was read without a fault.
 */
#include "sdk/channels/UpompResultParser.h"

#include <algorithm>
#include <iterator>

#include "platform/core/XmlParser.h"

namespace {

constexpr const char* kRecordElement = "upomp";
constexpr const char* kValueElements[] = {"respCode", "respDesc"};

}  // namespace

UpompResultParser::Result UpompResultParser::parse(std::string_view xml) {
    UpompResultParser reader;
    // A false result from XmlParser::parse counts as well formed; a faulty document gives no
    // record, even one already read.
    const bool wellFormed = !core::XmlParser::parse(xml, reader);
    return {wellFormed, wellFormed ? std::move(reader.rootDic_) : std::nullopt};
}

void UpompResultParser::parserDidStartDocument() {
    rootDic_.reset();
    currentElement_.reset();
    currentValue_.clear();
}

void UpompResultParser::didStartElement(const std::string& name, const Attributes& /*attributes*/) {
    if (name == kRecordElement) {
        // A second "upomp" start replaces the record read so far.
        rootDic_ = core::Value::object();
    } else if (std::find(std::begin(kValueElements), std::end(kValueElements), name) != std::end(kValueElements)) {
        currentElement_ = name;
        currentValue_.clear();
    }
}

void UpompResultParser::foundCharacters(const std::string& text) {
    // The parser may hand one element's text over in pieces (around references, at line ends).
    if (currentElement_) currentValue_ += text;
}

void UpompResultParser::didEndElement(const std::string& /*name*/) {
    if (!currentElement_) return;
    // A value that ends before any "upomp" start is dropped, and a repeated element keeps the text
    // of its last occurrence.
    if (rootDic_) (*rootDic_)[*currentElement_] = currentValue_;
    currentElement_.reset();
    currentValue_.clear();
}
