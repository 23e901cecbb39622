/*
 * Drives the event-based XML parser with a delegate that records each callback as a line of text,
 * then compares the lines. A successful parse returns no error and ends with an "end" event. A
 * failed parse returns an error with the parser's domain, a code and a "line" entry, and stops
 * before "end". Document type declarations are refused whatever they contain.
 */
#include "platform/core/XmlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes every event as one line.
struct EventLog : core::XmlParserDelegate {
    // The lines record the start and end of the document, tags with their attributes as key=value,
    // and text in single quotes.
    std::vector<std::string> events;
    void parserDidStartDocument() override { events.push_back("begin"); }
    void didStartElement(const std::string& name, const Attributes& attributes) override {
        std::string line = "<" + name;
        for (const auto& [key, value] : attributes) line += " " + key + "=" + value;
        events.push_back(line + ">");
    }
    void foundCharacters(const std::string& text) override { events.push_back("'" + text + "'"); }
    void didEndElement(const std::string& name) override { events.push_back("</" + name + ">"); }
    void parserDidEndDocument() override { events.push_back("end"); }

    // The text pieces, joined.
    std::string joinedText() const {
        std::string text;
        for (const auto& e : events) {
            // Only text events start with a quote; the quote at each end is cut off before the
            // pieces are joined.
            if (e.front() == '\'') text += e.substr(1, e.size() - 2);
        }
        return text;
    }
};

}  // namespace

TEST(XmlParser, ReportsElementsAttributesAndTextInOrder) {
    EventLog log;
    // parse returns an optional error, which is empty on success.
    EXPECT_EQ(core::XmlParser::parse(R"(<?xml version="1.0" encoding="UTF-8"?><upomp a="1"><respCode>0000</respCode></upomp>)", log),
              std::nullopt);
    EXPECT_EQ(log.events, (std::vector<std::string>{"begin", "<upomp a=1>", "<respCode>", "'0000'", "</respCode>", "</upomp>", "end"}));
}

TEST(XmlParser, ExpandsOnlyPredefinedAndCharacterReferencesAndReadsUtf8WhateverIsDeclared) {
    EventLog log;
    // GBK is declared, but the bytes are UTF-8 and read as such.
    EXPECT_EQ(core::XmlParser::parse("<?xml version=\"1.0\" encoding=\"GBK\"?><d>支付&amp;取消&#x4E2D;&lt;</d>", log), std::nullopt);
    // The text holds &amp;, &lt; and a hexadecimal character reference, and each is replaced by
    // its character.
    EXPECT_EQ(log.joinedText(), "支付&取消中<");
    EXPECT_EQ(log.events.back(), "end");
}

TEST(XmlParser, RefusesDocumentTypesAndReportsMalformedDocumentsWithoutTheirEnd) {
    const struct {
        const char* document;
        int code;
    } cases[] = {
        {"<!DOCTYPE d [<!ENTITY a \"x\">]><d>&a;</d>", core::XmlParser::kDocumentTypeRefused},
        {"<!DOCTYPE d SYSTEM \"file:///etc/passwd\"><d/>", core::XmlParser::kDocumentTypeRefused},
        {"<!DOCTYPE d [<!ENTITY % p SYSTEM \"http://127.0.0.1/x\"> %p;]><d/>", core::XmlParser::kDocumentTypeRefused},
        {"<d>&undeclared;</d>", 11},  // undefined entity
        {"<d><e></d>", 7},            // mismatched tag
        {"", 3},                      // no element
        {"<d>unclosed", 3},           // cut short
        {"<d>\xff</d>", 4},           // not UTF-8
        {"<d a=\"1\" a=\"2\"/>", 8},    // duplicate attribute
    };
    for (const auto& c : cases) {
        EventLog log;
        const auto error = core::XmlParser::parse(c.document, log);
        ASSERT_TRUE(error) << c.document;
        EXPECT_EQ(error->domain, core::XmlParser::kErrorDomain);
        EXPECT_EQ(error->code, c.code) << c.document << ": " << error->userInfo.dump();
        EXPECT_TRUE(error->userInfo.contains("line"));
        EXPECT_NE(log.events.back(), "end") << c.document;
        // The first case defines an entity as "x"; finding no x in any text shows that no entity
        // was expanded before the refusal.
        EXPECT_EQ(log.joinedText().find("x"), std::string::npos) << "no entity expanded: " << c.document;
    }
}
