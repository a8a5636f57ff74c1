/*
 * Pins down how XML text becomes a tree of nodes below a document node, and which texts are
 * refused with what message. Accepted documents are parsed and then walked by element, attribute
 * and text. Refused ones have to raise an error that names the line, and most of them come from
 * tables. Depth and number of nodes are capped, and the tests go right up to each cap and just
 * past it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Error.h"
#include "platform/format/XmlReader.h"
#include "support/ErrorExpectations.h"

namespace xml_reader_test {

using platform::format::XmlNode;
using platform::format::XmlReader;

// The sample mixes both kinds of quotes, self-closing tags and an empty pair of tags. The text
// starts right after the opening parenthesis, so nothing stands before the XML declaration.
const char* const kFontDescription = R"(<?xml version="1.0"?>
<!-- written by a font tool -->
<font>
  <info face="Pixel" size="8"/>
  <chars count="2">
    <char id="32" x="0" y="0" width="3" height="1" xoffset="0" yoffset="7" xadvance="3" />
    <char id='65' x="4" y="0" width="5" height="8" xoffset="0" yoffset="0" xadvance="6"/>
  </chars>
  <kernings count="0"></kernings>
</font>
)";

TEST(XmlReader, ReadsAFontDescription) {
    auto doc = XmlReader::parse(kFontDescription);
    ASSERT_TRUE(doc);
    // parse returns the document node and not <font>, which is found among its children.
    EXPECT_EQ(doc->kind(), XmlNode::Kind::Document);
    auto fonts = doc->elements("font");
    ASSERT_EQ(fonts.size(), 1u);
    auto chars = fonts[0]->firstElement("chars");
    ASSERT_TRUE(chars);
    EXPECT_EQ(chars->get("count"), "2");
    auto glyphs = chars->elements("char");
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0]->get("id"), "32");
    EXPECT_EQ(glyphs[1]->get("id"), "65");
    EXPECT_EQ(glyphs[1]->get("xadvance"), "6");
    // An absent attribute gives an empty optional, so it can be told from one whose value is an
    // empty string.
    EXPECT_EQ(glyphs[1]->get("missing"), std::nullopt);
    EXPECT_FALSE(glyphs[1]->has("missing"));
    ASSERT_EQ(glyphs[0]->attributes().size(), 8u);
    EXPECT_EQ(glyphs[0]->attributes()[7].first, "xadvance") << "attributes keep document order";
    EXPECT_FALSE(fonts[0]->firstElement("pages"));
    // The three are info, chars and kernings; the white space between them does not count as an
    // element.
    EXPECT_EQ(fonts[0]->elements().size(), 3u);
}

TEST(XmlReader, DecodesTextEntitiesReferencesAndCdata) {
    auto doc = XmlReader::parse(
        "<a t='&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#xe9;&#x1F600;&#x0000041;' w='x\ty\r\nz'>one &amp; two"
        "<![CDATA[ <raw> &amp; ]]><!-- skipped --><b>in</b>\r\nend</a>");
    auto a = doc->firstElement("a");
    ASSERT_TRUE(a);
    // The final A stands in a literal of its own because a hex escape takes in every hex digit
    // that follows, and \x80A would be read as one escape. It comes from &#x0000041;, whose
    // leading zeros are allowed.
    EXPECT_EQ(a->get("t"),
              "<>&\"'AB\xC3\xA9\xF0\x9F\x98\x80"
              "A");
    // The tab becomes one space, and \r\n counts as a single line break, so it gives one space and
    // not two.
    EXPECT_EQ(a->get("w"), "x y z") << "white space written in an attribute value becomes spaces";
    // The text of nested elements is joined in document order. CDATA is taken as it stands, so its
    // &amp; is not decoded, the comment adds nothing, and \r\n is read as \n.
    EXPECT_EQ(a->textContent(), "one & two <raw> &amp; in\nend");
    // The four are the first text, the CDATA text, <b> and the text after it. The comment makes no
    // node, and CDATA is not merged with the text before it.
    ASSERT_EQ(a->children().size(), 4u);
    EXPECT_EQ(a->children()[0]->text(), "one & two");
    EXPECT_EQ(a->children()[1]->text(), " <raw> &amp; ");
    EXPECT_EQ(a->children()[2]->name(), "b");
}

TEST(XmlReader, AcceptsSeveralTopLevelElementsAPlainDoctypeAndAByteOrderMark) {
    auto doc = XmlReader::parse(
        "\xEF\xBB\xBF<?xml version='1.0'?><!DOCTYPE font SYSTEM \"http://example.invalid/x.dtd\">"
        "<font id='1'/>\n<other/><font id='2'></font>");
    // The byte order mark, the declaration and the doctype are passed over, and elements filters
    // by name: two fonts out of three top-level elements.
    auto fonts = doc->elements("font");
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[1]->get("id"), "2");
    EXPECT_EQ(doc->elements().size(), 3u);
}

TEST(XmlReader, NestingUpToTheCapIsRead) {
    std::string text;
    for (int i = 0; i < XmlReader::kMaxDepth; ++i) text += "<e>";
    for (int i = 0; i < XmlReader::kMaxDepth; ++i) text += "</e>";
    EXPECT_TRUE(XmlReader::parse(text)->firstElement("e"));
}

TEST(XmlReader, ManyAttributesKeepTheirOrderAndARepeatedOneIsFoundAnywhere) {
    std::string many = "<e";
    // The tag is left open so that the last check can append a repeated a7 to the same 300
    // attributes.
    for (int i = 0; i < 300; ++i) many += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    auto e = XmlReader::parse(many + "/>")->firstElement("e");
    ASSERT_EQ(e->attributes().size(), 300u);
    EXPECT_EQ(e->attributes()[299].first, "a299");
    EXPECT_EQ(e->get("a150"), "150");
    EXPECT_FALSE(e->has("a300"));
    testsupport::expectErrorWith([&] { XmlReader::parse(many + " a7='again'/>"); }, {"attribute a7 appears twice"});
}

TEST(XmlReader, WhatADocumentBuildsIsBoundedByItsNumberOfNodes) {
    const auto repeat = [](const std::string& s, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    const size_t cap = XmlReader::kMaxNodes;
    // The root element is one node.
    EXPECT_EQ(XmlReader::parse("<r>" + repeat("<e/>", cap - 1) + "</r>")->firstElement("r")->children().size(),
              cap - 1);
    // Attributes count towards the cap as well. Each <e a='' b=''/> makes three, so with a cap of
    // 262144 the 87382 elements come to 262146, though the elements alone would stay far below it.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"elements", "<r>" + repeat("<e/>", cap) + "</r>"},
        {"attributes", "<r>" + repeat("<e a='' b=''/>", cap / 3 + 1) + "</r>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::expectErrorWith([&] { XmlReader::parse(c.text); }, {"more than 262144 elements"});
    }
}

TEST(XmlReader, BadDocumentsRaiseErrorsWithTheirLine) {
    std::string tooDeep;
    // The <= gives one tag more than the cap. None is closed, yet the depth error has to come
    // before the one for an unclosed element.
    for (int i = 0; i <= XmlReader::kMaxDepth; ++i) tooDeep += "<e>";
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "line 1: the document has no element"},
        {"<!-- only a comment -->", "no element"},
        {"<a>", "line 1: element <a> is not closed"},
        {"<a>\n<b>\n</a>", "line 3: closing tag </a> does not match <b> opened at line 2"},
        {"</a>", "closing tag without an open element"},
        {"<a x='1' x='2'/>", "attribute x appears twice"},
        {"<a x=1/>", "quoted value expected"},
        {"<a x='1/>", "attribute value is not closed"},
        {"<a x='<'/>", "'<' in an attribute value"},
        {"<a x='1'y='2'/>", "white space expected"},
        {"<a x/>", "'=' expected"},
        {"<a\n\n", "line 3: start tag of <a> is not closed"},
        {"<1a/>", "element name expected"},
        {"<a>&foo;</a>", "unknown entity &foo;"},
        {"<a>fish & chips</a>", "'&' that starts no reference"},
        {"<a>&#0;</a>", "names no allowed character"},
        {"<a>&#xD800;</a>", "names no allowed character"},
        {"<a>&#x110000;</a>", "names no allowed character"},
        {"<a>&#99999999999999999999;</a>", "names no allowed character"},
        {"<a>&#x;</a>", "malformed character reference"},
        {"<a>&#12a;</a>", "malformed character reference"},
        {"<a>&#x00000041</a>", "malformed character reference"},
        {"<!DOCTYPE a [<!ENTITY x \"xx\">]><a>&x;</a>", "internal declarations are not supported"},
        {"<!DOCTYPE a", "document type declaration is not closed"},
        {"<a/><!DOCTYPE a>", "after the first element"},
        {"<!ELEMENT a ANY><a/>", "unexpected markup"},
        {"<a><!-- open", "comment is not closed"},
        {"<a><![CDATA[ open", "CDATA section is not closed"},
        {"<?xml version='1.0'", "processing instruction is not closed"},
        {"text<a/>", "text outside the root element"},
        {"<a/>\n\ntrailing", "line 3: text outside the root element"},
        {"<![CDATA[x]]>", "CDATA section outside an element"},
        {tooDeep, "nested deeper than 256 levels"},
        {std::string(1000000, '<'), "element name expected"},
    };
    for (const auto& c : cases) {
        // Cuts the label to 40 characters, as one text is a million long.
        SCOPED_TRACE(c.text.substr(0, 40));
        testsupport::expectErrorWith([&] { XmlReader::parse(c.text); }, {"XML error at line ", c.message});
    }
}

}  // namespace xml_reader_test
