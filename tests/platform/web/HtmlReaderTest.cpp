/*
 * Checks that HtmlReader::read returns a flat list of elements in document order, each with its
 * tag, attributes, inner HTML and parent index. Implied html, head and body elements are added,
 * tag names are lowercased, script text is kept raw, comments are skipped and unclosed markup is
 * tolerated; decodeEntities handles named and numeric references and leaves unknown ones as
 * written.
 */
#include <gtest/gtest.h>

#include "platform/web/HtmlReader.h"

namespace {

using web::HtmlReader;

TEST(HtmlReaderTest, FindsElementsInDocumentOrderWithImpliedStructure) {
    const auto nodes = HtmlReader::read(
        "<!DOCTYPE html><title>A &amp; B</title><script>var a = '<b>';</script>"
        "<div id=\"x\" class='c'><p>hi <br> there</p><iframe src=\"f.html\"></iframe></div>"
        "<!-- <script>never()</script> --><SCRIPT src=s.js></SCRIPT>");
    std::vector<std::string> tags;
    for (const auto& node : nodes) tags.push_back(node.tag);
    EXPECT_EQ(tags, (std::vector<std::string>{"html", "head", "title", "script", "body", "div", "p", "br", "iframe", "script"}));
    EXPECT_EQ(nodes[2].innerHTML, "A & B");
    EXPECT_EQ(nodes[2].parent, 1);
    EXPECT_EQ(nodes[3].innerHTML, "var a = '<b>';");
    EXPECT_EQ(nodes[5].parent, 4);
    EXPECT_EQ(nodes[5].attributes, (std::vector<std::pair<std::string, std::string>>{{"id", "x"}, {"class", "c"}}));
    EXPECT_EQ(nodes[5].innerHTML, "<p>hi <br> there</p><iframe src=\"f.html\"></iframe>");
    EXPECT_EQ(nodes[7].parent, 6);
    EXPECT_EQ(nodes[8].parent, 5);
    EXPECT_EQ(nodes[9].attributes.at(0).second, "s.js");
}

TEST(HtmlReaderTest, ToleratesBrokenMarkup) {
    const auto nodes = HtmlReader::read("<html><body><div><span>open<script>x()");
    ASSERT_EQ(nodes.size(), 6u);
    EXPECT_EQ(nodes[5].tag, "script");
    EXPECT_EQ(nodes[5].innerHTML, "x()");
    // Even empty input yields three implied elements.
    EXPECT_EQ(HtmlReader::read("").size(), 3u);
    EXPECT_EQ(HtmlReader::decodeEntities("&lt;&#20013;&#x6587;&unknown;&"), "<中文&unknown;&");
}

}  // namespace
