#pragma once

#include <string>
#include <utility>
#include <vector>

namespace core {

// What an XmlParser reports, in document order. Text inside one element may come in several
// pieces (around references and buffer ends); a listener that wants the element's text joins them.
class XmlParserDelegate {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    virtual ~XmlParserDelegate() = default;
    virtual void parserDidStartDocument() {}
    virtual void didStartElement(const std::string& /*name*/, const Attributes& /*attributes*/) {}
    virtual void foundCharacters(const std::string& /*text*/) {}
    virtual void didEndElement(const std::string& /*name*/) {}
    // Only after the whole document was read without a fault.
    virtual void parserDidEndDocument() {}
};

}  // namespace core
