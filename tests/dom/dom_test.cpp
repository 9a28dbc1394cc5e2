#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "quil/dom/node.h"
#include "quil/dom/parser.h"
#include "quil/strings.h"

namespace {

using Quil::SmartPtr;
using Quil::Dom::Attribute;
using Quil::Dom::DocumentParser;
using Quil::Dom::DomError;
using Quil::Dom::INode;
using Quil::Dom::Node;
using Quil::Dom::ParseError;

// These must stay equal to the addresses written out in kTicket and in the expected texts below,
// since namespaces are compared as strings.
const char* kPsf = "http://example.invalid/printschemaframework";
const char* kPsk = "http://example.invalid/printschemakeywords";

// Shared input of the parsing, round trip, fragment and clone tests, which reach into it by
// position: child 0 is the media size feature and child 1 the collate feature. A new element in
// front of either shifts those positions. The indentation, the comment and the feature kept on one
// line are there to show that layout adds no nodes.
const std::string kTicket =
    "<?xml version=\"1.0\"?>\n"
    "<psf:PrintTicket xmlns:psf=\"http://example.invalid/printschemaframework\" "
    "xmlns:psk=\"http://example.invalid/printschemakeywords\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" version=\"1\">\n"
    "  <!-- a comment -->\n"
    "  <psf:Feature name=\"psk:PageMediaSize\">\n"
    "    <psf:Option name=\"psk:ISOA4\">\n"
    "      <psf:ScoredProperty name=\"psk:MediaSizeWidth\">\n"
    "        <psf:Value xsi:type=\"xsd:integer\">210000</psf:Value>\n"
    "      </psf:ScoredProperty>\n"
    "    </psf:Option>\n"
    "  </psf:Feature>\n"
    "  <psf:Feature name=\"psk:JobCollateAllDocuments\"><psf:Option name=\"psk:Collated\"/></psf:Feature>\n"
    "</psf:PrintTicket>\n";

TEST(Dom, ParsesNamesPrefixesNamespacesAndChildrenInOrder) {
    SmartPtr<Node> root = Quil::Dom::parseDocument(kTicket);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "PrintTicket");
    EXPECT_EQ(root->getPrefix(), "psf");
    EXPECT_EQ(root->getQualifiedName(), "psf:PrintTicket");
    EXPECT_EQ(root->getNamespace(), kPsf);
    // White space between elements and the comment are not children.
    ASSERT_EQ(root->getNumChildren(), 2u);
    SmartPtr<INode> feature = root->getChild(0);
    EXPECT_EQ(feature->getName(), "Feature");
    EXPECT_TRUE(feature->containsAttribute("name"));
    EXPECT_EQ(feature->getAttribute("name")->toString(), "psk:PageMediaSize");
    EXPECT_EQ(feature->getParent().get(), static_cast<INode*>(root.get()));

    // The three steps down from the feature are Option, ScoredProperty and Value.
    SmartPtr<INode> value = feature->getFirstChild()->getFirstChild()->getFirstChild();
    EXPECT_EQ(value->getName(), "Value");
    EXPECT_EQ(value->getText(), "210000");
    // The lookup takes the name with its prefix, as written in the text; the attribute found gives
    // the two parts separately.
    SmartPtr<Attribute> type = value->getAttribute("xsi:type");
    EXPECT_EQ(type->getName(), "type");
    EXPECT_EQ(type->getPrefix(), "xsi");
    EXPECT_EQ(type->getNamespace(), "http://www.w3.org/2001/XMLSchema-instance");
    // Text is a child node of its own, so an element holding only text counts one child and not
    // zero.
    ASSERT_EQ(value->getNumChildren(), 1u);
    EXPECT_EQ(value->getChild(0)->getName(), "#text");
    EXPECT_TRUE(value->getChild(0)->isText());

    EXPECT_EQ(root->getChild(1)->getFirstChild()->getAttribute("name")->toString(), "psk:Collated");
}

TEST(Dom, AValueElementPresentsItsTextAsTheValueAttribute) {
    // The four children are, in order: text only, empty, an element inside, and both an attribute
    // of its own and text. Only the first is given a value attribute made from its text.
    SmartPtr<Node> root = Quil::Dom::parseDocument(
        "<a><v>12000</v><e/><p><v>1</v></p><w value=\"own\">text</w></a>");
    const Node& a = *root;
    EXPECT_TRUE(a.child(0)->containsAttribute("value"));
    EXPECT_EQ(a.child(0)->getAttribute("value")->toString(), "12000");
    EXPECT_FALSE(a.child(0)->findAttribute("value"));  // presented, not stored
    EXPECT_FALSE(a.child(1)->containsAttribute("value"));
    EXPECT_THROW(a.child(1)->getAttribute("value"), DomError);
    EXPECT_FALSE(a.child(2)->containsAttribute("value"));  // has element children
    // A stored attribute wins over the text, so the result is own and not text.
    EXPECT_EQ(a.child(3)->getAttribute("value")->toString(), "own");
}

TEST(Dom, MissingThingsAreClearErrors) {
    SmartPtr<Node> root = Quil::Dom::parseDocument("<root a=\"1\"><c/></root>");
    // The message is compared in full, which EXPECT_THROW can't do, so the exception is caught by
    // hand.
    try {
        root->getAttribute("b");
        FAIL() << "no error";
    } catch (const DomError& e) {
        EXPECT_EQ(e.message(), "element \"root\" has no attribute \"b\"");
    }
    // getChild throws past the end, while child and getFirstChild give null and attributeText
    // gives its fallback. Callers choose by whether absence is an error.
    EXPECT_THROW(root->getChild(1), DomError);
    EXPECT_FALSE(root->child(1));
    EXPECT_FALSE(root->child(0)->getFirstChild());
    EXPECT_FALSE(root->getParent());
    EXPECT_EQ(root->attributeText("b", "fallback"), "fallback");
}

TEST(Dom, BuildsFindsAndEditsTrees) {
    // The constructor takes name, prefix and namespace apart, whereas createElement takes one
    // qualified name and splits it.
    SmartPtr<Node> ticket(new Node("PrintTicket", "psk", "psk"));
    EXPECT_EQ(ticket->getQualifiedName(), "psk:PrintTicket");
    EXPECT_EQ(ticket->getNamespace(), "psk");
    SmartPtr<Node> a = Node::createElement("psf:Feature");
    a->setAttribute("name", "A");
    SmartPtr<Node> b = Node::createElement("psf:Feature");
    b->setAttribute("name", "B");
    SmartPtr<Node> c = Node::createElement("psf:Property");
    c->setAttribute("name", "C");
    ticket->appendChild(a);
    ticket->appendChild(c);
    ticket->insertBefore(b, c.get());
    // Spells the children's name attributes in order. It reads the ticket anew at each call, so it
    // shows the tree as it stands after each edit.
    auto order = [&] {
        std::string s;
        for (const auto& n : ticket->children()) s += n->attributeText("name");
        return s;
    };
    EXPECT_EQ(order(), "ABC");
    EXPECT_EQ(ticket->findChild("psf:Property"), c);
    EXPECT_EQ(ticket->findChild("Feature"), nullptr);  // no prefix given: unprefixed only
    EXPECT_EQ(ticket->findChildByAttribute("name", "B"), b);
    EXPECT_EQ(ticket->findChildByAttribute("name", "Z"), nullptr);

    // c leaves its old place at the end and goes in front: ABC becomes CAB.
    ticket->insertChild(0, c);  // moving a child within its parent
    EXPECT_EQ(order(), "CAB");
    // Without c the others are A and B, so position 2 is the end.
    ticket->insertChild(2, c);  // positions count without the child moved
    EXPECT_EQ(order(), "ABC");
    // Only two other children remain when c is taken out, so 3 is past the end. For a new node on
    // the next line all three count: 3 would append and 4 is refused.
    EXPECT_THROW(ticket->insertChild(3, c), DomError);
    EXPECT_THROW(ticket->insertChild(4, Node::createElement("x")), DomError);
    // Both refused insertions must leave the order untouched; the node being moved may not be lost
    // on the way.
    EXPECT_EQ(order(), "ABC");
    EXPECT_TRUE(ticket->removeChild(b.get()));
    // The second removal finds no such child and returns false. The pointer is still good because
    // b itself is held by this test.
    EXPECT_FALSE(ticket->removeChild(b.get()));
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(order(), "AC");

    // Appending a node that has a parent moves it.
    SmartPtr<Node> other = Node::createElement("other");
    other->appendChild(a);
    EXPECT_EQ(order(), "C");
    EXPECT_EQ(a->parent(), other.get());

    // Cycles and text children are refused.
    EXPECT_THROW(a->appendChild(other), DomError);
    EXPECT_THROW(a->appendChild(a), DomError);
    SmartPtr<Node> text = Node::createText("t");
    EXPECT_THROW(text->appendChild(Node::createElement("x")), DomError);
    EXPECT_THROW(ticket->appendChild(nullptr), DomError);

    a->setAttribute("name", "A2");  // replaced in place
    a->setAttribute("extra", "1");
    // Setting name again adds nothing, so with extra there are two attributes, and name keeps its
    // first place.
    EXPECT_EQ(a->attributes().size(), 2u);
    EXPECT_EQ(a->attributes()[0]->toString(), "A2");
    EXPECT_TRUE(a->removeAttribute("extra"));
    EXPECT_FALSE(a->removeAttribute("extra"));

    // Text is held as given, with no escaping; that is done when the tree is written out.
    a->setText("x & y");
    EXPECT_EQ(a->getText(), "x & y");
    // Empty text leaves no text node behind, not an empty one.
    a->setText("");
    EXPECT_EQ(a->getNumChildren(), 0u);
}

TEST(Dom, ChildrenOutliveAParentThatGoes) {
    SmartPtr<Node> child;
    {
        SmartPtr<Node> parent = Node::createElement("p");
        child = Node::createElement("c");
        parent->appendChild(child);
    }
    // The parent went with the block above, and only this test's pointer keeps the child alive.
    // The child's link back has to be cleared at that moment, or it would point to a node that is
    // gone.
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_FALSE(child->getParent());
}

TEST(Dom, SerialisedDocumentsParseBackToTheSameTree) {
    SmartPtr<Node> first = Quil::Dom::parseDocument(kTicket);
    const std::string text = Quil::Dom::serialize(*first);
    SmartPtr<Node> second = Quil::Dom::parseDocument(text);
    // The first output can't be compared with kTicket, because the comment and the original layout
    // are dropped in parsing. Writing the second tree must therefore give the first output again,
    // byte for byte.
    EXPECT_EQ(Quil::Dom::serialize(*second), text);
    Quil::Dom::SerializeOptions raw;
    raw.indent = false;
    raw.declaration = false;
    EXPECT_EQ(Quil::Dom::serialize(*second, raw),
              "<psf:PrintTicket xmlns:psf=\"http://example.invalid/printschemaframework\" "
              "xmlns:psk=\"http://example.invalid/printschemakeywords\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" version=\"1\">"
              "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\">"
              "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">210000</psf:Value>"
              "</psf:ScoredProperty></psf:Option></psf:Feature>"
              "<psf:Feature name=\"psk:JobCollateAllDocuments\"><psf:Option name=\"psk:Collated\"/></psf:Feature>"
              "</psf:PrintTicket>");
    EXPECT_EQ(second->child(0)->child(0)->getNamespace(), kPsf);
}

TEST(Dom, SerialiserDeclaresPrefixesNothingAboveDeclares) {
    SmartPtr<Node> root(new Node("PrintCapabilities", "psf", kPsf));
    SmartPtr<Node> feature(new Node("Feature", "psf", kPsf));
    // The prefix inside an attribute's value calls for no declaration: in the expected text psk is
    // declared only further down, on the element whose own name uses it.
    feature->setAttribute("name", "psk:JobNUp");
    SmartPtr<Node> keyword(new Node("Thing", "psk", kPsk));
    keyword->setAttribute("xsi:type", "xsd:string", "http://www.w3.org/2001/XMLSchema-instance");
    keyword->setText("a<b & \"c\"");
    feature->appendChild(keyword);
    root->appendChild(feature);
    root->appendChild(Node::createElement("plain"));  // no namespace, none in scope: nothing declared
    Quil::Dom::SerializeOptions raw;
    raw.indent = false;
    raw.declaration = false;
    const std::string text = Quil::Dom::serialize(*root, raw);
    // psf is declared once at the root and Feature relies on that. Thing needs psk for its name
    // and xsi for its attribute, so both are declared there. Quotes stay as they are in text,
    // unlike < and &.
    EXPECT_EQ(text,
              "<psf:PrintCapabilities xmlns:psf=\"http://example.invalid/printschemaframework\">"
              "<psf:Feature name=\"psk:JobNUp\">"
              "<psk:Thing xmlns:psk=\"http://example.invalid/printschemakeywords\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"xsd:string\">"
              "a&lt;b &amp; \"c\"</psk:Thing></psf:Feature><plain/></psf:PrintCapabilities>");
    SmartPtr<Node> back = Quil::Dom::parseDocument(text);
    EXPECT_EQ(back->child(0)->child(0)->getNamespace(), kPsk);
    EXPECT_EQ(back->child(0)->child(0)->getText(), "a<b & \"c\"");
    // The parsed tree now carries the declarations as read, and writing it must not declare the
    // prefixes a second time.
    EXPECT_EQ(Quil::Dom::serialize(*back, raw), text);
    // Serialising is deterministic.
    EXPECT_EQ(Quil::Dom::serialize(*root, raw), text);
}

TEST(Dom, FragmentsTakeTheirPrefixesFromTheNodeTheyGoInto) {
    SmartPtr<Node> ticket = Quil::Dom::parseDocument(kTicket);
    // The fragment declares no prefix itself: psf is looked up in the ticket passed along. vlum is
    // declared in neither place and is still accepted, with an empty namespace as the lone
    // fragment below shows.
    SmartPtr<Node> f = Quil::Dom::parseFragment(
        "<psf:Feature name=\"psk:JobCollateAllDocuments\">    <psf:Option name=\"vlum:RotatedSort\"></psf:Option>"
        "</psf:Feature>",
        ticket.get());
    EXPECT_EQ(f->getNamespace(), kPsf);
    // The run of spaces before the option is layout and makes no text node.
    EXPECT_EQ(f->getNumChildren(), 1u);
    SmartPtr<Node> lone = Quil::Dom::parseFragment("<vlum:X/>");
    EXPECT_EQ(lone->getPrefix(), "vlum");
    EXPECT_EQ(lone->getNamespace(), "");
}

TEST(Dom, CloneIsDeepAndDetached) {
    SmartPtr<Node> root = Quil::Dom::parseDocument(kTicket);
    SmartPtr<Node> copy = root->child(0)->clone();
    EXPECT_EQ(copy->parent(), nullptr);
    copy->child(0)->setAttribute("name", "changed");
    EXPECT_EQ(root->child(0)->child(0)->attributeText("name"), "psk:ISOA4");
    // The copy's inner nodes must point to parents within the copy, not to the originals they were
    // made from.
    EXPECT_EQ(copy->child(0)->child(0)->parent(), copy->child(0));
}

TEST(DomParser, MalformedInputGivesAnErrorWithItsPlace) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t line;
        const char* expected;
    } cases[] = {
        {"unclosed", "<a>\n  <b>\n</a>", 3, "malformed XML at line 3"},
        {"garbage", "not xml", 1, "malformed XML"},
        {"empty", "", 1, "no root element"},
        {"two roots", "<a/>\n<b/>", 2, "more than one root element"},
        {"text after root", "<a/>tail", 1, "text outside the root element"},
        {"bad attribute", "<a b=1/>", 1, "malformed XML"},
        {"bad name", "<:a/>", 1, "not a prefixed name"},
        {"two prefixes", "<a>\n<b:c:d/></a>", 2, "not a prefixed name"},
        {"bad attribute name", "<a b:=\"1\"/>", 1, "not a prefixed name"},
    };
    for (const auto& c : cases) {
        try {
            Quil::Dom::parseDocument(c.text);
            // ADD_FAILURE lets the loop go on to the other rows, where FAIL would leave the test.
            ADD_FAILURE() << c.what << ": parsed";
        } catch (const ParseError& e) {
            EXPECT_NE(e.message().find(c.expected), std::string::npos) << c.what << ": " << e.message();
            EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.message();
        }
    }
}

TEST(DomParser, NestingDeeperThanTheLimitIsRefused) {
    std::string deep;
    for (std::size_t i = 0; i < Quil::Dom::kMaxDepth; ++i) deep += "<a>";
    for (std::size_t i = 0; i < Quil::Dom::kMaxDepth; ++i) deep += "</a>";
    // Exactly kMaxDepth levels are allowed; the extra element wrapped around them makes one too
    // many.
    EXPECT_NO_THROW(Quil::Dom::parseDocument(deep));
    EXPECT_THROW(Quil::Dom::parseDocument("<a>" + deep + "</a>"), ParseError);
    // 100000 elements that are never closed must end in an ordinary ParseError, not in an
    // exhausted stack.
    std::string huge;
    for (int i = 0; i < 100000; ++i) huge += "<a>";
    EXPECT_THROW(Quil::Dom::parseDocument(huge), ParseError);
}

TEST(DomParser, EntitiesOfADocumentTypeAreNotExpanded) {
    const std::string text =
        "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\"><!ENTITY y \"yyyy\">]><a>&x;&y;&amp;</a>";
    SmartPtr<Node> a = Quil::Dom::parseDocument(text);
    // On a Unix system the password file has an entry starting with root:, so finding it would
    // mean the external entity had been read. yyyy stands for the internal entity in the same way.
    EXPECT_EQ(a->getText().find("root:"), std::string::npos);
    EXPECT_EQ(a->getText().find("yyyy"), std::string::npos);
}

TEST(DomParser, ReadsAByteStoreFromItsPosition) {
    Quil::BackingStore store(std::string("junk<QuilDriverMargin><ModelSelection name=\"m\"/></QuilDriverMargin>"));
    // Skips the four bytes of junk, which would not parse, so success shows that reading starts at
    // the position and not at the beginning.
    store.seek(4);
    DocumentParser parser(1);
    parser.setSchemaValidation(false);
    ASSERT_TRUE(parser.parse(store, -1)) << parser.getError();
    SmartPtr<INode> root = parser.createDocument();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "QuilDriverMargin");
    // A length of -1 reads up to the end of the store and leaves the position there.
    EXPECT_TRUE(store.atEnd());

    Quil::BackingStore bad(std::string("<a><b></a>"));
    EXPECT_FALSE(parser.parse(bad, -1));
    EXPECT_NE(parser.getError().find("malformed XML"), std::string::npos);
    // The parser is used again after a success, and the failure must drop the earlier document
    // rather than hand it out once more.
    EXPECT_FALSE(parser.createDocument());

    // A length reads only that many bytes.
    Quil::BackingStore twice(std::string("<a/><b/>"));
    // The first four bytes are the whole of a. Reading leaves the position behind them, so the
    // next parse of the same store starts at b; read together, the two would be refused as two
    // roots.
    ASSERT_TRUE(parser.parse(twice, 4));
    EXPECT_EQ(parser.createDocument()->getName(), "a");
    ASSERT_TRUE(parser.parse(twice, -1));
    EXPECT_EQ(parser.createDocument()->getName(), "b");
}

// UTF-16 text as little-endian bytes.
std::string utf16le(const std::u16string& text) {
    std::string bytes;
    for (char16_t u : text) {
        // The low byte goes first: U+FEFF becomes FF FE, the mark by which the parser can tell the
        // encoding, and U+00E9 becomes E9 00.
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

TEST(DomParser, ReadsUtf16FilesWithAByteOrderMark) {
    Quil::BackingStore store(utf16le(u"\uFEFF<a n=\"\u00e9\"/>"));
    DocumentParser parser;
    ASSERT_TRUE(parser.parse(store)) << parser.getError();
    EXPECT_EQ(parser.createDocument()->attributeText("n"), "\xc3\xa9");
}

// UTF-16 text as big-endian bytes.
std::string utf16be(const std::u16string& text) {
    std::string bytes = utf16le(text);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

// A ticket's bytes as a host hands them over, in the encodings XML readers
// must take.
TEST(DomParser, ADocumentGivenAsBytesIsReadInTheEncodingItsStartTells) {
    const std::u16string doc = u"<psf:PrintTicket xmlns:psf=\"urn:t\" n=\"\u00e9\u4e00\"/>";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-16 little-endian with a mark", utf16le(u"\uFEFF" + doc)},
        {"UTF-16 big-endian with a mark", utf16be(u"\uFEFF" + doc)},
        {"UTF-16 little-endian without a mark", utf16le(doc)},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + Quil::narrow(std::wstring(doc.begin(), doc.end()))},
        {"UTF-8 without a mark", Quil::narrow(std::wstring(doc.begin(), doc.end()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartPtr<Node> root;
        ASSERT_NO_THROW(root = Quil::Dom::parseDocument(std::string_view(c.bytes)));
        EXPECT_EQ(root->localName(), "PrintTicket");
        EXPECT_EQ(root->attributeText("n"), "\xc3\xa9\xe4\xb8\x80");
    }
    // A character of code zero is refused in UTF-16 as in UTF-8.
    EXPECT_THROW(Quil::Dom::parseDocument(std::string_view(utf16le(u"\uFEFF<a n=\"\0\"/>"))), Quil::Dom::DomError);
}

TEST(DomParser, ReadsFilesDeclaredInAnotherEncoding) {
    // The bytes E9 and E0 each stand for one letter here and are not valid UTF-8 in these places,
    // so the two-byte results below can only come from a conversion.
    Quil::BackingStore latin(std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a n=\"\xe9\">\xe0</a>"));
    DocumentParser parser;
    ASSERT_TRUE(parser.parse(latin)) << parser.getError();
    EXPECT_EQ(parser.createDocument()->attributeText("n"), "\xc3\xa9");
    EXPECT_EQ(parser.createDocument()->getText(), "\xc3\xa0");
    // UTF-8 declared is read as it is.
    Quil::BackingStore utf8(std::string("<?xml version='1.0' encoding='utf-8'?><a n=\"\xc3\xa9\"/>"));
    ASSERT_TRUE(parser.parse(utf8)) << parser.getError();
    // Converted as if it were ISO-8859-1, the two bytes of the letter would have become four.
    EXPECT_EQ(parser.createDocument()->attributeText("n"), "\xc3\xa9");
    // Malformed in another encoding is refused too.
    Quil::BackingStore wide(utf16le(u"\uFEFF<a><b></a>"));
    EXPECT_FALSE(parser.parse(wide));
    EXPECT_NE(parser.getError().find("malformed XML"), std::string::npos) << parser.getError();
}

TEST(Dom, CharactersXmlCannotCarryAreWrittenAsTheReplacementCharacter) {
    // value is put in both as attribute and as text; the other two are the forms expected in the
    // output. They differ for tab and line ends, which an attribute must write as references
    // because a reader turns the bare characters into spaces.
    struct Case {
        const char* what;
        std::string value, text, attribute;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    // The first literal is split so that b is not taken as a further hexadecimal digit. A
    // surrogate coded in three bytes gives one replacement character, while stray bytes give one
    // each: three bytes, three replacements.
    const Case cases[] = {
        {"a control character", "a\x01" "b", "a" + fffd + "b", "a" + fffd + "b"},
        {"escape and delete", "\x1b\x7f", fffd + "\x7f", fffd + "\x7f"},
        {"line ends and tab", "a\tb\nc\rd", "a\tb\nc\rd", "a&#09;b&#10;c&#13;d"},
        {"U+FFFE and U+FFFF", "x\xEF\xBF\xBEy\xEF\xBF\xBF", "x" + fffd + "y" + fffd, "x" + fffd + "y" + fffd},
        {"a surrogate", "\xED\xA0\x80z", fffd + "z", fffd + "z"},
        {"stray bytes", "\xFF\x80\xC3", fffd + fffd + fffd, fffd + fffd + fffd},
        {"UTF-8 kept", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xEF\xBF\xBD",
         "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80" + fffd, "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80" + fffd},
    };
    Quil::Dom::SerializeOptions raw;
    raw.indent = false;
    raw.declaration = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmartPtr<Node> e = Node::createElement("v");
        e->setAttribute("n", c.value);
        e->setText(c.value);
        EXPECT_EQ(Quil::Dom::serialize(*e, raw), "<v n=\"" + c.attribute + "\">" + c.text + "</v>");
    }
}

TEST(DomParser, WideTextParses) {
    SmartPtr<Node> a = Quil::Dom::parseDocument(std::wstring(L"<a n=\"\u65e5\"/>"));
    EXPECT_EQ(a->getAttribute("n")->toWString(), L"\u65e5");
    EXPECT_EQ(Quil::Dom::serializeWide(*a, {false, false, ""}), L"<a n=\"\u65e5\"/>");
}

TEST(DomPerformance, WideAndLongDocumentsStayLinear) {
    // 20000 features under one node, each looked up by index and appended.
    SmartPtr<Node> root = Node::createElement("psf:PrintTicket");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20000; ++i) {
        SmartPtr<Node> f = Node::createElement("psf:Feature");
        f->setAttribute("name", "f" + std::to_string(i));
        root->appendChild(f);
    }
    std::size_t total = 0;
    // Looking up by index would take about 200 million steps over this loop if each call walked
    // from the first child. The sum also keeps the names in use: Feature has 7 letters.
    for (std::size_t i = 0; i < root->getNumChildren(); ++i) total += root->getChild(i)->getName().size();
    const std::string text = Quil::Dom::serialize(*root);
    SmartPtr<Node> back = Quil::Dom::parseDocument(text);
    // The time is taken before the expectations, so it covers building, lookup, writing and
    // parsing only.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(back->getNumChildren(), 20000u);
    EXPECT_EQ(total, 20000u * 7);
    // Whole seconds are compared with the fraction cut off, so anything below 5 seconds passes.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count(), 5);
}

namespace reading_stays_linear {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads the text, builds the root with its attributes and replays the whole
// document; returns the seconds it took.
double readWhole(const std::string& text, SmartPtr<Node>& root) {
    const auto start = std::chrono::steady_clock::now();
    root = Quil::Dom::parseDocument(text);
    struct Count : Quil::Dom::ContentSink {
        void startElement(std::string_view, std::string_view, const std::string&, const Quil::Dom::AttributeView*,
                          std::size_t count) override {
            attributes += count;
        }
        void text(std::string_view) override {}
        void endElement() override {}
        std::size_t attributes = 0;
    } count;
    root->replay(count);
    root->getNumChildren();
    return secondsSince(start);
}

TEST(DomPerformance, ManyAttributesOnOneElementReadInLinearTime) {
    constexpr int kAttributes = 50000;
    std::string text = "<a";
    for (int i = 0; i < kAttributes; ++i) text += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    text += "/>";
    SmartPtr<Node> root;
    const double took = readWhole(text, root);
    EXPECT_EQ(root->attributes().size(), static_cast<std::size_t>(kAttributes));
    EXPECT_EQ(root->attributeText("n49999"), "49999");
    EXPECT_LT(took, 2.0);

    // A repeat among them is still found, and as quickly.
    const std::string repeated = text.substr(0, text.size() - 2) + " n25000=\"again\"/>";
    const auto start = std::chrono::steady_clock::now();
    try {
        Quil::Dom::parseDocument(repeated);
        ADD_FAILURE() << "a repeated attribute was read";
    } catch (const ParseError& e) {
        EXPECT_NE(e.message().find("\"n25000\" given twice"), std::string::npos) << e.message();
    }
    EXPECT_LT(secondsSince(start), 2.0);
}

TEST(DomPerformance, ManyNamespaceBindingsInScopeReadInLinearTime) {
    // Every prefix bound on the root, each used by an element and an
    // attribute below it, and the last ones bound again on the way.
    constexpr int kPrefixes = 20000;
    std::string text = "<r";
    for (int i = 0; i < kPrefixes; ++i) text += " xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"";
    text += ">";
    for (int i = 0; i < kPrefixes; ++i) {
        const std::string p = "p" + std::to_string(i);
        text += "<" + p + ":e " + p + ":a=\"1\"/>";
    }
    text += "<p0:e xmlns:p0=\"urn:again\"><p0:f/></p0:e><p0:g/></r>";
    SmartPtr<Node> root;
    const double took = readWhole(text, root);
    EXPECT_LT(took, 2.0);
    ASSERT_EQ(root->getNumChildren(), static_cast<std::size_t>(kPrefixes + 2));
    EXPECT_EQ(root->child(12345)->namespaceName(), "urn:12345");
    EXPECT_EQ(root->child(12345)->attributes()[0]->getNamespace(), "urn:12345");
    EXPECT_EQ(root->child(kPrefixes)->child(0)->namespaceName(), "urn:again");
    EXPECT_EQ(root->child(kPrefixes + 1)->namespaceName(), "urn:0");
}

}  // namespace reading_stays_linear

}  // namespace
