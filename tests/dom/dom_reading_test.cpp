// The parser reads text exactly as pugixml reads it under the same rules
// (support/xml_reading.h), refuses what it refuses, and is stricter only
// where it says so.
#include <gtest/gtest.h>

#include <string>

#include "support/xml_reading.h"

namespace {

// One table row: what labels a failed expectation and text is the input. text is a std::string
// because some rows hold a zero byte, which would end a C string early.
struct Case {
    const char* what;
    std::string text;
};

// Joins depth opening tags and then as many closing ones; a depth of zero gives an empty string.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
}

TEST(DomReading, ReadsWhatPugixmlReadsTheSameWay) {
    const Case cases[] = {
        {"references", "<a v=\"&lt;&gt;&amp;&quot;&apos;\">&#65;&#x42;&#x10FFFF;&#233;</a>"},
        {"references not known are kept", "<a v=\"&x; &#12 &#x; &#;\">&nbsp; & &#65 &amp</a>"},
        {"line ends in text", "<a>one\r\ntwo\rthree\n</a>"},
        {"line ends and tabs in values", "<a v=\"1\r\n2\r3\n4\t5\"/>"},
        {"single quotes", "<a v='say \"hi\"' w=\"it's\"/>"},
        {"CDATA", "<a><![CDATA[<b>&amp;\r\n]]>tail<![CDATA[]]></a>"},
        {"comments and instructions", "<?xml version=\"1.0\"?><!-- c --><a><!-- in --><?pi x?>t<?q?></a><!--after-->"},
        {"document type skipped", "<!DOCTYPE a [<!ENTITY x \"<y>\"><!-- ] > --><?p ]>?><![IGNORE[ <!ELEMENT ]]>]><a>&x;</a>"},
        {"white space between elements", "<a>\n  <b/>\n  <c>  </c>\n  <d>\t</d>\n</a>"},
        {"white space after text and a comment", "<a>x<!--c-->  </a>"},
        {"white space before a comment", "<a>  <!--c--></a>"},
        {"white space alone after a comment", "<a><!--c-->  </a>"},
        {"text around children", "<a>before<b/>between<c/>after</a>"},
        {"names", "<a.b-c_d:e1 x.y=\"1\" _z-2=\"2\"><\xc3\xa9l\xc3\xa9ment/></a.b-c_d:e1>"},
        {"byte order mark", "\xef\xbb\xbf<a/>"},
        {"space in tags", "<a  x = \"1\"\n\ty='2' ></a >"},
        {"blank around the root", " \r\n<a/>\n\t "},
        {"declaration inside an element", "<a><?xml version=\"1.0\"?></a>"},
        {"odd processing instruction", "<?xml]]>?><a/>"},
        {"names beginning with a colon", "<a :b=\"1\" c:=\"2\" :=\"3\"/>"},
    };
    for (const Case& c : cases) {
        const XmlReading dom = ReadWithDom(c.text);
        const XmlReading reference = ReadWithPugixml(c.text);
        // Success is checked for each reader on its own, because two failed readings could hold
        // equal events and pass the comparison below.
        EXPECT_TRUE(reference.read) << c.what << ": " << reference.error;
        EXPECT_TRUE(dom.read) << c.what << ": " << dom.error;
        EXPECT_EQ(dom.events, reference.events) << c.what;
    }
}

TEST(DomReading, EventsAreWhatXmlSays) {
    // Agreement with pugixml is not enough alone: one document spelled out.
    const XmlReading r =
        ReadWithDom("<a v=\"x&amp;y\r\nz\">\r\n  <b>&lt;1&#x20;2&gt;</b>\n  <c>  </c><![CDATA[ <raw> ]]>tail</a>");
    ASSERT_TRUE(r.read) << r.error;
    // The number before each name or text is its length. The value is 5 long because the reference
    // became one character and the line end one space: x, &, y, space, z. The white space before b
    // and c is gone, while the two spaces that are all of c's content stay, and the CDATA section
    // keeps its outer spaces, which makes 7.
    EXPECT_EQ(r.events, "<1:a@1:v=5:x&y z<1:b'5:<1 2>/<1:c'2:  /'7: <raw> '4:tail/");
}

TEST(DomReading, NamesAreInTheNamespaceTheirDeclarationsBind) {
    const Case cases[] = {
        {"default and prefixed", "<a xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:b p:x=\"1\" y=\"2\"/><c/></a>"},
        {"redeclared inside, then back",
         "<p:a xmlns:p=\"urn:1\"><p:b xmlns:p=\"urn:2\"><p:c/></p:b><p:d p:e=\"\"/><p:f xmlns:p=\"urn:3\"/><p:g/></p:a>"},
        {"default undeclared inside", "<a xmlns=\"urn:d\"><b xmlns=\"\"><c/></b><d/></a>"},
        {"siblings with their own", "<r><p:a xmlns:p=\"urn:1\"/><p:b xmlns:p=\"urn:2\"/><p:c/></r>"},
        {"declared after use on the same element", "<p:a q:x=\"1\" xmlns:q=\"urn:q\" xmlns:p=\"urn:p\"/>"},
        {"the xml prefix", "<a xml:lang=\"en\"><xml:b/></a>"},
        {"undeclared prefix", "<u:a><u:b/></u:a>"},
        {"empty elements drop their declarations", "<r><p:a xmlns:p=\"urn:1\"/><p:b/><a xmlns=\"urn:x\"/><b/></r>"},
    };
    for (const Case& c : cases) {
        const Quil::SmartPtr<Quil::Dom::Node> root = Quil::Dom::parseDocument(c.text);
        // A new check for each row keeps the faults of one document out of the verdict on the
        // next.
        NamespaceCheck check;
        root->replay(check);
        EXPECT_EQ(check.faults, "") << c.what;
    }
    // The checker itself tells a wrong namespace.
    const Quil::SmartPtr<Quil::Dom::Node> wrong = Quil::Dom::Node::createNamed("a", "p", "urn:wrong");
    NamespaceCheck check;
    wrong->replay(check);
    // Nothing in this tree binds p to urn:wrong, so the check has to object. Without this, a check
    // that never found a fault would let every row above pass.
    EXPECT_NE(check.faults, "");
}

TEST(DomReading, RefusesWhatPugixmlRefuses) {
    // The zero byte row gives its length, 10, because a string built from the literal alone would
    // stop after x. The row of 300 nested elements is well formed and is refused for its depth.
    const Case cases[] = {
        {"unclosed", "<a><b></a>"},
        {"end tag only", "</a>"},
        {"unterminated tag", "<a"},
        {"attribute without value", "<a b/>"},
        {"attribute without quotes", "<a b=1/>"},
        {"unterminated value", "<a b=\"1/>"},
        {"attributes run together", "<a b=\"1\"c=\"2\"/>"},
        {"slash not closing", "<a/ >"},
        {"space after <", "< a/>"},
        {"unterminated comment", "<a><!-- x</a>"},
        {"bad comment", "<a><!- x --></a>"},
        {"unterminated CDATA", "<a><![CDATA[x</a>"},
        {"bad CDATA", "<a><![CDAT[x]]></a>"},
        {"unterminated instruction", "<a><?pi x</a>"},
        {"instruction without target", "<a><? x?></a>"},
        {"unterminated document type", "<!DOCTYPE a [<!ENTITY x \"y\">"},
        {"document type inside", "<a><!DOCTYPE a></a>"},
        {"unknown declaration", "<a><!ELEMENT a></a>"},
        {"two roots", "<a/><b/>"},
        {"text outside", "<a/>x"},
        {"nothing", "  "},
        {"too deep", nested(300)},
        {"zero byte", std::string("<a>x\0y</a>", 10)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ReadWithPugixml(c.text).read) << c.what;
        const XmlReading dom = ReadWithDom(c.text);
        EXPECT_FALSE(dom.read) << c.what << ": " << dom.events;
        // A refusal is not enough: the message must also carry the wording with the line.
        EXPECT_NE(dom.error.find("malformed XML at line"), std::string::npos) << c.what << ": " << dom.error;
    }
}

TEST(DomReading, StricterThanPugixmlWhereItSaysSo) {
    // 0x110000 is one past the last character, 0x10FFFF, and the long row of nines is far past 32
    // bits, so a reader that let the number wrap could take it for a valid character.
    const Case cases[] = {
        {"zero byte after the root", std::string("<a/>\0junk", 9)},
        {"reference to zero", "<a>&#0;</a>"},
        {"reference to a surrogate", "<a v=\"&#xD800;\"/>"},
        {"reference past the last character", "<a>&#x110000;</a>"},
        {"reference overflowing", "<a>&#99999999999999999999;</a>"},
        {"attribute twice", "<a b=\"1\" b=\"2\"/>"},
    };
    for (const Case& c : cases) {
        // pugixml must accept the row, the reverse of the test above; a text that both refuse
        // belongs in that table.
        EXPECT_TRUE(ReadWithPugixml(c.text).read) << c.what;
        const XmlReading dom = ReadWithDom(c.text);
        EXPECT_FALSE(dom.read) << c.what;
        EXPECT_TRUE(StricterOnPurpose(dom)) << c.what << ": " << dom.error;
    }
}

}  // namespace
