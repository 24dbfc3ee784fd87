/*
 * Parses small XML strings held in the tests and checks the resulting tree, the source positions
 * of its elements, and the result returned for malformed input. Each test builds its own
 * documents, so none depends on another. Elements are reached through root() after Parse, and
 * expected line numbers come from counting newlines in the literals.
 */
#include <gtest/gtest.h>

#include "platform/xml/Xml.h"

using engine::XmlDocument;
using engine::XmlElement;

TEST(XmlReaderTest, ElementsAttributesAndLinesInDocumentOrder) {
    XmlDocument doc;
    auto r = doc.Parse("<?xml version=\"1.0\"?>\n<map a=\"1\">\n  text <!-- note -->\n  <b name=\"x&amp;y\"/>\n"
                       "  <c><d/></c>\n</map>\n");
    ASSERT_TRUE(r.ok) << r.message;
    XmlElement root = doc.root();
    EXPECT_EQ(root.name(), "map");
    EXPECT_EQ(root.line(), 2);
    EXPECT_EQ(root.attribute("a").value_or(""), "1");
    EXPECT_FALSE(root.attribute("missing").has_value());
    EXPECT_TRUE(root.attribute("a").has_value());
    auto kids = root.children();  // text and comments are not children
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0].name(), "b");
    EXPECT_EQ(kids[0].attribute("name").value_or(""), "x&y");
    EXPECT_EQ(kids[0].line(), 4);
    EXPECT_EQ(kids[1].name(), "c");
    EXPECT_EQ(kids[1].line(), 5);
    EXPECT_EQ(kids[1].children().size(), 1u);
    // An empty attribute is present, not absent.
    XmlDocument doc2;
    ASSERT_TRUE(doc2.Parse("<a v=\"\"/>").ok);
    EXPECT_EQ(doc2.root().attribute("v"), std::optional<std::string>(""));
}

TEST(XmlReaderTest, MovedDocumentKeepsLines) {
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse("<a>\n\n<b/></a>").ok);
    // Line lookup happens only after the move, so whatever line() relies on must travel with the
    // document.
    XmlDocument moved = std::move(doc);
    EXPECT_EQ(moved.root().children().at(0).line(), 3);
}

TEST(XmlReaderTest, BadTextGivesMessageWithLineAndColumn) {
    struct Case {
        const char* text;
        int line;
    };
    for (Case c : {Case{"<map>\n<layer>\n</map>\n", 3}, Case{"<a>\n<b x=1/>\n</a>", 2}, Case{"", 1},
                   Case{"<a>\n\n  \xff\xfe</a>", 3}, Case{"<a/>\n<b/>", 2}}) {
        XmlDocument doc;
        auto r = doc.Parse(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_FALSE(r.message.empty());
        EXPECT_EQ(r.line, c.line) << c.text << ": " << r.message;
        EXPECT_GE(r.column, 1);
        // A failed parse must leave no partial tree behind; root() then tests false.
        EXPECT_FALSE(doc.root());
    }
}

TEST(XmlReaderTest, LinesHoldForWindowsLineEndsAndLongValues) {
    // A map saved with CR LF, with an attribute and text long enough to be moved by the parser.
    std::string longValue(5000, 'v');
    XmlDocument doc;
    ASSERT_TRUE(doc.Parse("<map>\r\n <a v=\"" + longValue + "&amp;\r\nx\"/>\r\n text&amp;\r\n more\r\n <b/>\r\n</map>\r\n").ok);
    auto kids = doc.root().children();
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0].line(), 2);
    EXPECT_EQ(kids[1].line(), 6);
    EXPECT_EQ(kids[1].column(), 2);
}
