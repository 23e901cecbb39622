// XML results of the bank-card plug-in as the platform's parser reads them: elements nest, every
// reported name and text is UTF-8, and a document ends only when it was read whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/core/Utf8.h"
#include "platform/core/XmlParser.h"

namespace {

// Parser delegate that keeps a stack of open element names and flags for the start and end of the
// document, checking each callback against them.
struct NestingCheck : core::XmlParserDelegate {
    std::vector<std::string> open;
    bool started = false;
    bool ended = false;

    void parserDidStartDocument() override { started = true; }
    void didStartElement(const std::string& name, const Attributes& attributes) override {
        fuzzCheck(started && !ended, "elements come inside the document");
        fuzzCheck(core::Utf8::isValid(name), "element names are UTF-8");
        for (const auto& [key, value] : attributes) fuzzCheck(core::Utf8::isValid(key) && core::Utf8::isValid(value), "attributes are UTF-8");
        // Pushed here and popped in didEndElement, so after a good parse the stack is empty.
        open.push_back(name);
    }
    void foundCharacters(const std::string& text) override {
        fuzzCheck(!open.empty(), "text comes inside an element");
        fuzzCheck(core::Utf8::isValid(text), "text is UTF-8");
    }
    void didEndElement(const std::string& name) override {
        // The closing name must be the top of the stack: for <a><b></a>, ending "a" while "b" is
        // open fails.
        fuzzCheck(!open.empty() && open.back() == name, "elements end in the order they started");
        open.pop_back();
    }
    void parserDidEndDocument() override { ended = true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    NestingCheck check;
    const auto error = core::XmlParser::parse(input, check);
    // An error must come exactly when the end-of-document callback never came.
    fuzzCheck(error.has_value() != check.ended, "a document ends exactly when it parsed");
    if (!error) fuzzCheck(check.open.empty(), "a parsed document closes every element");
    // Input that begins with a document type declaration must be refused.
    if (input.starts_with("<!DOCTYPE")) fuzzCheck(error.has_value(), "document types are refused");
    return 0;
}
