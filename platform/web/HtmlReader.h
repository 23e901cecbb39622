#pragma once

#include <string>
#include <utility>
#include <vector>

namespace web {

// One element as the reader found it.
struct HtmlNode {
    std::string tag;  // lower case
    std::vector<std::pair<std::string, std::string>> attributes;  // in source order, values decoded
    int parent = -1;        // index of the parent element; -1 for the document itself
    std::string innerHTML;  // source between the start and end tags; the text of raw-text elements
};

// A forgiving reader of the HTML pages the app shows: it finds the elements in document order with
// their attributes, nesting and inner source, and always yields html, head and body elements (in that
// order, when the page leaves them out). Text and comments are not kept as nodes.
class HtmlReader {
public:
    static std::vector<HtmlNode> read(const std::string& html);
    // Character references in a text or attribute value (the common named ones and numeric ones).
    static std::string decodeEntities(const std::string& text);
};

}  // namespace web
