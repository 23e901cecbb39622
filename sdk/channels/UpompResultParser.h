#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"
#include "platform/core/XmlParserDelegate.h"

// Reads the bank-card plug-in's XML result: the record "upomp" with its values "respCode" ("0000"
// paid) and "respDesc". The document goes through the platform's XML parser, which refuses a
// document type declaration, so no entity of the document's own is ever expanded.
class UpompResultParser : public core::XmlParserDelegate {
public:
    struct Result {
        // Whether the document was read to its end without a fault.
        bool wellFormed = false;
        // The record's values by element name; nothing when the document has no "upomp".
        std::optional<core::Value> record;
    };

    static Result parse(std::string_view xml);

    void parserDidStartDocument() override;
    void didStartElement(const std::string& name, const Attributes& attributes) override;
    void foundCharacters(const std::string& text) override;
    void didEndElement(const std::string& name) override;

private:
    std::optional<core::Value> rootDic_;
    std::optional<std::string> currentElement_;
    std::string currentValue_;
};
