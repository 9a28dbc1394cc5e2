// Children that wait in a source until they are looked at: a reader sees the
// same tree whether they are built or not, and building does no more than a
// look needs. Also the names and text a parsed document keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quil/dom/node.h"
#include "quil/dom/parser.h"

namespace {

using Quil::SmartPtr;
using Quil::Dom::AttributeView;
using Quil::Dom::ChildSource;
using Quil::Dom::ContentSink;
using Quil::Dom::DomError;
using Quil::Dom::Node;

const char* kNs = "urn:example:children";

// N elements "item" with an attribute "n" of their index, each made anew.
class Items : public ChildSource {
public:
    // The counter is optional and stays the caller's: it must outlive the source, since every make
    // writes through the pointer. Tests read it to see how many nodes were really created.
    explicit Items(std::size_t n, int* made = nullptr) : n_(n), made_(made) {}
    std::size_t count() const override { return n_; }
    SmartPtr<Node> make(std::size_t i) const override {
        if (made_) ++*made_;
        // A fresh node on each call means that two requests for one index give different objects.
        // The tree therefore has to keep what it built, or edits and pointer comparisons would be
        // lost.
        SmartPtr<Node> e = Node::createNamed("item", "p", kNs);
        e->setAttribute("n", std::to_string(i));
        e->setText("text " + std::to_string(i));
        return e;
    }
    // Sends the items from first to the end as events. Each node lives only for its own turn of
    // the loop and is never attached to a tree, yet it still counts in made_.
    void replay(ContentSink& sink, std::size_t first) const override {
        for (std::size_t i = first; i < n_; ++i) make(i)->replay(sink);
    }

private:
    std::size_t n_;
    int* made_;
};

// As Items, but able to tell where an attribute's value is.
class FindableItems : public Items {
public:
    using Items::Items;
    // Answers from the index alone, without making a node, so a miss costs nothing. The search
    // starts at from and gives npos when the attribute is not "n" or no index matches, as for "42"
    // among 10 items.
    std::size_t find(std::string_view attribute, std::string_view value, std::size_t from) const override {
        for (std::size_t i = from; i < count(); ++i)
            if (attribute == "n" && value == std::to_string(i)) return i;
        return npos;
    }
};

// The root declares the prefix p with the same namespace the items are created in, so the written
// items need no declaration of their own. The built form below must set up its root identically,
// or the comparisons of output would differ for that reason alone.
SmartPtr<Node> rootWith(SmartPtr<ChildSource> source) {
    SmartPtr<Node> root = Node::createNamed("root", "p", kNs);
    root->setAttribute("xmlns:p", kNs);
    root->setChildSource(std::move(source));
    return root;
}

// The same tree, every child built.
SmartPtr<Node> built(std::size_t n) {
    SmartPtr<Node> root = Node::createNamed("root", "p", kNs);
    root->setAttribute("xmlns:p", kNs);
    Items items(n);
    // These nodes are made and appended right away, so nothing waits in a source and this tree
    // serves as the reference.
    for (std::size_t i = 0; i < n; ++i) root->appendChild(items.make(i));
    return root;
}

// Events as lines, to compare two trees' events.
class Events : public ContentSink {
public:
    std::vector<std::string> lines;
    // One line holds the whole start tag, with the namespace in braces. Item 3 becomes "<p:item
    // {urn:example:children} :n=3", where the bare colon shows that the attribute has no prefix.
    void startElement(std::string_view prefix, std::string_view local, const std::string& ns, const AttributeView* a,
                      std::size_t count) override {
        std::string line = "<" + std::string(prefix) + ":" + std::string(local) + " {" + ns + "}";
        for (std::size_t i = 0; i < count; ++i)
            line += " " + std::string(a[i].prefix) + ":" + std::string(a[i].name) + "=" + std::string(a[i].value);
        lines.push_back(line);
    }
    void text(std::string_view t) override { lines.push_back("'" + std::string(t) + "'"); }
    void endElement() override { lines.push_back(">"); }
};

TEST(DomChildren, LookingBuildsNoMoreThanTheLookNeeds) {
    int made = 0;
    SmartPtr<Node> root = rootWith(SmartPtr<ChildSource>(new FindableItems(10, &made)));
    EXPECT_EQ(root->getNumChildren(), 10u);
    EXPECT_EQ(made, 0);
    // Children are built in order up to the index asked for, so child(2) builds 0, 1 and 2.
    EXPECT_EQ(root->child(2)->attributeText("n"), "2");
    EXPECT_EQ(root->builtChildCount(), 3u);
    EXPECT_EQ(root->getFirstChild().get(), root->child(0));  // the built child, not a new one
    EXPECT_EQ(made, 3);
    // A source that can tell where a value is: only up to it.
    EXPECT_EQ(root->findChildByAttribute("n", "5")->attributeText("n"), "5");
    // The source places "5" at index 5, so children 3 to 5 join the three already built.
    EXPECT_EQ(root->builtChildCount(), 6u);
    EXPECT_FALSE(root->findChildByAttribute("n", "42"));
    // The count is still 6 because the source answered npos for "42", which spares building the
    // remaining four just to find no match.
    EXPECT_EQ(made, 6);
    // A reader that holds the interface looks the same way.
    const Quil::Dom::INode& read = *root;
    const SmartPtr<Quil::Dom::INode> seven = read.getChildByAttribute("n", "7");
    // Finding "7" through the interface adds children 6 and 7, making eight.
    EXPECT_EQ(root->builtChildCount(), 8u);
    EXPECT_EQ(seven.get(), root->child(7));
    EXPECT_FALSE(read.getChildByAttribute("n", "42"));
    EXPECT_EQ(made, 8);
    // Anything else builds them all, each once.
    EXPECT_EQ(root->children().size(), 10u);
    EXPECT_FALSE(root->hasPendingChildren());
    // Only 8 and 9 were left to build. A total of 10 shows that no child was made twice over all
    // the lookups.
    EXPECT_EQ(made, 10);
    EXPECT_EQ(root->child(9)->getParent().get(), root.get());
    // Indexes run from 0 to 9, so 10 is the first one out of range and throws.
    EXPECT_THROW(root->getChild(10), DomError);
}

TEST(DomChildren, ASourceThatCannotTellIsSearchedAsNodes) {
    int made = 0;
    SmartPtr<Node> root = rootWith(SmartPtr<ChildSource>(new Items(4, &made)));
    EXPECT_EQ(root->findChildByAttribute("n", "3")->getText(), "text 3");
    // Without a find of its own, the source leaves the lookup to compare real nodes. The match is
    // the last of four, so all four get built.
    EXPECT_EQ(made, 4);
}

TEST(DomChildren, ATreeWithWaitingChildrenReadsAndWritesAsItsBuiltForm) {
    SmartPtr<Node> lazy = rootWith(SmartPtr<ChildSource>(new Items(5)));
    SmartPtr<Node> full = built(5);
    // Both layouts are compared, since indentation depends on where children begin and end and
    // must not depend on whether they are built.
    for (bool indent : {true, false}) {
        Quil::Dom::SerializeOptions o;
        o.indent = indent;
        EXPECT_EQ(Quil::Dom::serialize(*lazy, o), Quil::Dom::serialize(*full, o));
    }
    Events a, b;
    // Replaying passes events straight to the sink, so this comparison also covers prefixes,
    // namespaces and attribute order apart from the serializer.
    lazy->replay(a);
    full->replay(b);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_TRUE(lazy->hasPendingChildren());  // written without being built
}

TEST(DomChildren, ChangesToBuiltChildrenShowWhereverTheRestStillWaits) {
    SmartPtr<Node> lazy = rootWith(SmartPtr<ChildSource>(new Items(4)));
    SmartPtr<Node> full = built(4);
    // Asking for child(1) builds 0 and 1 in the lazy tree and leaves 2 and 3 waiting. Its output
    // must then join edited nodes with items still coming from the source, without repeating or
    // skipping one.
    for (Node* n : {lazy->child(1), full->child(1)}) {
        n->setAttribute("n", "changed");
        n->setText("new text");
    }
    EXPECT_TRUE(lazy->hasPendingChildren());
    EXPECT_EQ(Quil::Dom::serialize(*lazy), Quil::Dom::serialize(*full));
    // The source's answer for a child already built is not taken.
    EXPECT_FALSE(lazy->findChildByAttribute("n", "1"));
    EXPECT_EQ(lazy->findChildByAttribute("n", "changed").get(), lazy->child(1));
    // Adding a child builds the rest first: it goes after all of them.
    lazy->appendChild(Node::createNamed("last", "p", kNs));
    // Four items plus the appended node give five. Had the new node gone in while 2 and 3 still
    // waited, it would have taken index 2.
    EXPECT_EQ(lazy->getNumChildren(), 5u);
    EXPECT_EQ(lazy->child(4)->localName(), "last");
    EXPECT_EQ(lazy->child(3)->attributeText("n"), "3");
}

TEST(DomChildren, ACopySharesTheSourceAndGoesItsOwnWay) {
    SmartPtr<Node> lazy = rootWith(SmartPtr<ChildSource>(new Items(3)));
    // This builds and edits child 0 before the copy is taken, so the clone has to carry one built
    // node along with two waiting ones.
    lazy->child(0)->setText("changed");
    SmartPtr<Node> copy = lazy->clone();
    EXPECT_EQ(Quil::Dom::serialize(*copy), Quil::Dom::serialize(*lazy));
    copy->child(2)->setText("only the copy");
    // Each tree builds its own node for index 2 from the common source, so the edit in the copy
    // does not show here.
    EXPECT_EQ(lazy->child(2)->getText(), "text 2");
    EXPECT_EQ(copy->child(0)->getText(), "changed");
}

TEST(DomChildren, AWaitingSourceIsReplacedOnlyWhileNothingIsBuilt) {
    SmartPtr<Node> root = rootWith(SmartPtr<ChildSource>(new Items(3)));
    EXPECT_TRUE(root->replacePendingSource(SmartPtr<ChildSource>(new Items(2))));
    EXPECT_EQ(root->getNumChildren(), 2u);
    // Building a single child is enough to pin the source. Swapping it afterwards could mix
    // children of two sources, so the next call returns false and the count stays 2.
    root->child(0);
    EXPECT_FALSE(root->replacePendingSource(SmartPtr<ChildSource>(new Items(7))));
    EXPECT_EQ(root->getNumChildren(), 2u);
    // A node with children takes a new source's children at once, after its own.
    root->setChildSource(SmartPtr<ChildSource>(new Items(2)));
    // The root had two children, one built and one waiting, and the new source adds two.
    EXPECT_EQ(root->getNumChildren(), 4u);
    EXPECT_FALSE(root->hasPendingChildren());
    // A text node cannot have children, so giving it a source throws.
    EXPECT_THROW(Node::createText("t")->setChildSource(SmartPtr<ChildSource>(new Items(1))), DomError);
}

TEST(DomChildren, AParsedDocumentWaitsAndReadsAsBefore) {
    const std::string text =
        "<a:root xmlns:a=\"urn:a\" xmlns:b=\"urn:b\"><a:one b:x=\"1\">first</a:one>"
        "<b:two xmlns:b=\"urn:other\" b:y=\"2\"><a:deep/></b:two>tail<c/></a:root>";
    SmartPtr<Node> doc = Quil::Dom::parseDocument(std::string_view(text));
    EXPECT_TRUE(doc->hasPendingChildren());
    EXPECT_EQ(doc->getNumChildren(), 4u);
    EXPECT_EQ(doc->builtChildCount(), 0u);
    Node* two = doc->child(1);
    // The element redeclares b on itself, and that declaration covers its own name and attributes.
    // Its child a:deep still finds a on the root, and the sibling a:one keeps the root's urn:b.
    EXPECT_EQ(two->getNamespace(), "urn:other");
    EXPECT_EQ(two->findAttribute("b:y")->getNamespace(), "urn:other");
    EXPECT_EQ(two->child(0)->getNamespace(), "urn:a");
    EXPECT_EQ(doc->child(0)->findAttribute("b:x")->getNamespace(), "urn:b");
    EXPECT_EQ(doc->child(0)->getText(), "first");
    EXPECT_TRUE(doc->child(2)->isText());
    // No default namespace is declared anywhere, so the unprefixed c has an empty one.
    EXPECT_EQ(doc->child(3)->getNamespace(), "");
    Quil::Dom::SerializeOptions raw;
    raw.indent = false;
    raw.declaration = false;
    // By now every child has been built by the lookups above, so this writes real nodes. The next
    // check parses again and writes while all children still wait; both must return the input
    // exactly.
    EXPECT_EQ(Quil::Dom::serialize(*doc, raw), text);
    EXPECT_EQ(Quil::Dom::serialize(*Quil::Dom::parseDocument(std::string_view(text)), raw), text);
}

TEST(DomChildren, TextBeforeAndBetweenChildrenKeepsItsPlace) {
    for (const std::string text : {"<a>one<b/>two<c>three</c>four</a>", "<a><b/>x</a>", "<a>only</a>"}) {
        SmartPtr<Node> doc = Quil::Dom::parseDocument(std::string_view(text));
        Quil::Dom::SerializeOptions raw;
        raw.indent = false;
        raw.declaration = false;
        const std::string back = Quil::Dom::serialize(*doc, raw);
        SmartPtr<Node> again = Quil::Dom::parseDocument(std::string_view(back));
        ASSERT_EQ(again->getNumChildren(), doc->getNumChildren()) << text;
        for (std::size_t i = 0; i < doc->getNumChildren(); ++i) {
            EXPECT_EQ(again->child(i)->getQualifiedName(), doc->child(i)->getQualifiedName()) << text;
            EXPECT_EQ(again->child(i)->getText(), doc->child(i)->getText()) << text;
        }
    }
    // Character data is text, escaped when written.
    SmartPtr<Node> cdata = Quil::Dom::parseDocument(std::string_view("<a><![CDATA[<kept>]]>after</a>"));
    // The character data section and the text after it read as one string. The section's markers
    // are not kept: writing escapes the angle brackets instead.
    EXPECT_EQ(cdata->getText(), "<kept>after");
    EXPECT_EQ(Quil::Dom::serialize(*cdata, {false, false, ""}), "<a>&lt;kept&gt;after</a>");
    SmartPtr<Node> doc = Quil::Dom::parseDocument(std::string_view("<a>one<b/>two</a>"));
    ASSERT_EQ(doc->getNumChildren(), 3u);
    EXPECT_EQ(doc->child(0)->getText(), "one");
    EXPECT_EQ(doc->child(1)->getName(), "b");
    EXPECT_EQ(doc->child(2)->getText(), "two");
}

TEST(DomChildren, AnElementHoldingOnlySpacesKeepsThem) {
    SmartPtr<Node> doc = Quil::Dom::parseDocument(std::string_view("<a><v>   </v><w>\n  <x/>\n</w></a>"));
    EXPECT_EQ(doc->child(0)->getText(), "   ");
    // The element v has no attribute in the source; asking for "value" gives its text, spaces
    // included.
    EXPECT_EQ(doc->child(0)->getAttribute("value")->toString(), "   ");
    // Between elements, white space is layout and goes.
    EXPECT_EQ(doc->child(1)->getNumChildren(), 1u);
}

TEST(DomChildren, ErrorsOfADocumentComeWhenItIsRead) {
    // The bad name sits in a child that nobody has looked at, yet parsing throws. Waiting children
    // delay only the building of nodes, not the checks, so later lookups need not expect a
    // ParseError.
    EXPECT_THROW(Quil::Dom::parseDocument(std::string_view("<a><b:c:d/></a>")), Quil::Dom::ParseError);
    EXPECT_THROW(Quil::Dom::parseDocument(std::string_view("<a x:y:z=\"1\"/>")), Quil::Dom::ParseError);
    // Three hundred nested elements are well formed but exceed the depth the parser accepts.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<e>";
    for (int i = 0; i < 300; ++i) deep += "</e>";
    EXPECT_THROW(Quil::Dom::parseDocument(std::string_view(deep)), Quil::Dom::ParseError);
}

TEST(DomChildren, AnElementIsRenamed) {
    SmartPtr<Node> n = Node::createNamed("PrintTicket", "psk", "psk");
    n->setName("PrintTicket", "psf", "urn:framework");
    EXPECT_EQ(n->getQualifiedName(), "psf:PrintTicket");
    EXPECT_EQ(n->getNamespace(), "urn:framework");
    // An element must keep a non-empty name, and a text node has none to change.
    EXPECT_THROW(n->setName("", "psf"), DomError);
    EXPECT_THROW(Node::createText("t")->setName("x"), DomError);
    // Nodes of one namespace share its name.
    EXPECT_EQ(&n->namespaceName(), &Node::createNamed("Other", "q", "urn:framework")->namespaceName());
}

}  // namespace
