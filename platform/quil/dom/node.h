#pragma once
// The DOM behind PrintCapabilities and PrintTicket documents: element, text
// and attribute nodes with prefixes and namespaces, children kept in order.
//
// Names: getName is the local name ("Feature" for "psf:Feature"); the
// qualified name joins prefix and local name with ':'. Attributes are looked
// up by their qualified name as written ("name", "xsi:type").
//
// A value element ("psf:Value" holding "12000") presents its text as the
// attribute "value" when it has no attribute of that name itself, so a reader
// can take a number with getAttribute("value") whatever the element holds.
//
// Children are held by reference; a node knows its parent without holding
// it. Every operation is linear at worst in the number of children of one
// node; index access is constant time.
//
// Nodes and attributes come from the class allocator like every framework
// object; each namespace name is kept once.
//
// A node's children may wait in a ChildSource (a parsed document, a ticket
// the SDK writes) until they are looked at: counting them, taking one by
// index or finding one by an attribute builds no more than it must; any
// other operation on the children, or an element's text, builds them all
// first, so a reader sees no difference. replay and replayChildren give a
// subtree as events (ContentSink) without building it; the serialiser
// writes that way.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "quil/base.h"
#include "quil/exception.h"
#include "quil/smart_ptr.h"

namespace Quil::Dom {

class Node;
class Attribute;

namespace detail {
// The one copy of a namespace name, for the life of the process.
QUIL_API const std::string& internNamespace(std::string_view name);
}  // namespace detail

using NodeList = std::vector<SmartPtr<Node>>;
using AttributeList = std::vector<SmartPtr<Attribute>>;

// One attribute as an event gives it; the views stay valid until the end of
// the element they belong to.
struct AttributeView {
    std::string_view prefix;
    std::string_view name;  // local name ("xmlns" for a default declaration)
    std::string_view value;
    const std::string* ns;  // never null
};

// A document as events: an element with all its attributes, its content,
// its end; text.
class QUIL_API ContentSink {
public:
    virtual ~ContentSink();
    virtual void startElement(std::string_view prefix, std::string_view localName, const std::string& ns,
                              const AttributeView* attributes, std::size_t count) = 0;
    virtual void text(std::string_view text) = 0;
    virtual void endElement() = 0;
};

// A sink that also takes whole elements as text, laid out as the serialiser
// lays them out (the serialiser is one). A source that can write its
// children that way asks first; markup must then be exactly what its events
// would have given.
class QUIL_API MarkupSink {
public:
    struct Layout {
        bool indent = true;            // one element a line
        std::string_view indentText;   // per level
        std::size_t depth = 0;         // level of the elements to come
    };
    virtual ~MarkupSink();
    // True when markup may follow now: the prefixes in scope bind as the
    // declarations (prefix, namespace) say and nothing else is pending.
    virtual bool markupLayout(const std::vector<std::pair<std::string, std::string>>& declarations, Layout& layout) = 0;
    // Complete elements, each begun as the layout asks (a new line and the
    // indentation before each in indented output).
    virtual void markup(std::string_view text) = 0;
};

// Children a node holds in a producer's own form until they are needed.
// A source is not changed once given, so nodes may share it.
class QUIL_API ChildSource : public RefCount {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::size_t kCannotTell = npos - 1;

    ~ChildSource() override;
    // Number of children (elements and text).
    virtual std::size_t count() const = 0;
    // A new node for child `index` (< count); it may hold a source itself.
    virtual SmartPtr<Node> make(std::size_t index) const = 0;
    // The index (>= from) of the first child element whose attribute, by its
    // qualified name as written, has the text `value`; npos when none,
    // kCannotTell when the source does not know.
    virtual std::size_t find(std::string_view attribute, std::string_view value, std::size_t from) const;
    // The children from `first` on, as events.
    virtual void replay(ContentSink& sink, std::size_t first) const = 0;

};

enum class NodeType { Element = 1, Attribute = 2, Text = 3 };

// A DOM operation that cannot be done: an attribute that is not there, an
// index past the children, a node inserted into itself.
class QUIL_API DomError : public Exception {
public:
    using Exception::Exception;
    ~DomError() override;
};

// The read side of a node, as readers of documents use it.
class QUIL_API INode : public RefCount {
public:
    ~INode() override;

    virtual NodeType getType() const = 0;
    bool isElement() const { return getType() == NodeType::Element; }
    bool isText() const { return getType() == NodeType::Text; }

    // Local name; "#text" for a text node.
    virtual std::string getName() const = 0;
    virtual std::string getPrefix() const = 0;
    // Namespace name (URI) of the node; empty when it has none.
    virtual std::string getNamespace() const = 0;
    // prefix ":" local name, or the local name alone without a prefix.
    virtual std::string getQualifiedName() const = 0;

    virtual std::size_t getNumChildren() const = 0;
    // Child by index; raises DomError past the last child.
    virtual SmartPtr<INode> getChild(std::size_t index) const = 0;
    // First child, or null.
    virtual SmartPtr<INode> getFirstChild() const = 0;
    // Parent, or null for a root.
    virtual SmartPtr<INode> getParent() const = 0;

    virtual bool containsAttribute(std::string_view qualifiedName) const = 0;
    // The attribute; raises DomError when the element has none of that name.
    virtual SmartPtr<Attribute> getAttribute(std::string_view qualifiedName) const = 0;
    // First child element holding the attribute qualifiedName with the text
    // `value` (an attribute it has; a value element's presented "value" is
    // not one); null when none. Only direct children.
    virtual SmartPtr<INode> getChildByAttribute(std::string_view qualifiedName, std::string_view value) const = 0;

    // A text node's text; an element's text children joined (not deeper).
    virtual std::string getText() const = 0;
};

class QUIL_API Node : public INode {
public:
    // Element with a local name, a prefix and a namespace. The namespace may
    // be a URI or, as the SDK's own documents do, the prefix's own name; it
    // is kept as given.
    Node(std::string localName, std::string prefix = {}, std::string_view namespaceName = {});
    // Text node.
    static SmartPtr<Node> createText(std::string text);
    // Element from a qualified name ("psf:Feature") and a namespace.
    static SmartPtr<Node> createElement(std::string_view qualifiedName, std::string_view namespaceName = {});
    // Element from a local name, a prefix and a namespace, as the constructor.
    static SmartPtr<Node> createNamed(std::string_view localName, std::string_view prefix,
                                      std::string_view namespaceName);

    ~Node() override;


    // INode
    NodeType getType() const override { return type_; }
    std::string getName() const override;
    std::string getPrefix() const override { return prefix_; }
    std::string getNamespace() const override { return *namespace_; }
    std::string getQualifiedName() const override;
    std::size_t getNumChildren() const override { return pending_ ? pending_->count() : children_.size(); }
    SmartPtr<INode> getChild(std::size_t index) const override;
    SmartPtr<INode> getFirstChild() const override;
    SmartPtr<INode> getParent() const override;
    bool containsAttribute(std::string_view qualifiedName) const override;
    SmartPtr<Attribute> getAttribute(std::string_view qualifiedName) const override;
    // As findChildByAttribute.
    SmartPtr<INode> getChildByAttribute(std::string_view qualifiedName, std::string_view value) const override;
    std::string getText() const override;

    // Typed access without a cast; no references are taken.
    const std::string& localName() const { return name_; }
    const std::string& prefix() const { return prefix_; }
    const std::string& namespaceName() const { return *namespace_; }
    const std::string& text() const { return text_; }  // text node only
    Node* parent() const { return parent_; }
    Node* child(std::size_t index) const;  // null past the end
    const NodeList& children() const {
        ensureChildren();
        return children_;
    }
    const AttributeList& attributes() const { return attributes_; }

    // First child element whose qualified name (or local name, when the
    // name has no ':') matches; null when none. Only direct children.
    SmartPtr<Node> findChild(std::string_view name) const;
    // First child element whose attribute attrName equals value; null when none.
    SmartPtr<Node> findChildByAttribute(std::string_view attrName, std::string_view value) const;

    // Building. A child that has a parent is moved from it. Inserting a node
    // into itself or into one of its own descendants raises DomError; so does
    // giving a text node children.
    Node& appendChild(SmartPtr<Node> child);
    Node& insertChild(std::size_t index, SmartPtr<Node> child);  // index <= count
    Node& insertBefore(SmartPtr<Node> child, const Node* before);  // null: append
    // Removes a child of this node; false when it is not one.
    bool removeChild(const Node* child);
    void removeChildAt(std::size_t index);
    void clearChildren();
    // Index of a child, or npos.
    std::size_t indexOf(const Node* child) const;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Attributes, kept in the order first set.
    // Puts these attributes in place of all the element has, in their order;
    // raises DomError when a name is given twice (nothing changed then).
    void setAttributes(const AttributeView* attributes, std::size_t count);
    void setAttribute(std::string_view qualifiedName, std::string value, std::string_view namespaceName = {});
    bool removeAttribute(std::string_view qualifiedName);
    // Plain text value, or `fallback` when absent.
    std::string attributeText(std::string_view qualifiedName, std::string_view fallback = {}) const;
    // Attribute actually present (no value presentation).
    const Attribute* findAttribute(std::string_view qualifiedName) const;

    // A text node's text; for an element, replaces the children by one text
    // node (none for empty text).
    void setText(std::string text);

    // Renames an element (local name, prefix, namespace as in the
    // constructor); raises DomError for a text node or an empty local name.
    void setName(std::string localName, std::string prefix = {}, std::string_view namespaceName = {});

    // Namespace bound to a prefix in scope here: xmlns declarations of this
    // node and its ancestors, then the nodes' own prefixes. Empty when none.
    std::string lookupNamespace(std::string_view prefix) const;

    // Deep copy, without a parent (children still waiting in a source share it).
    SmartPtr<Node> clone() const;

    // Children from a source, built when first needed. A node that has
    // children (or a source) already builds the new ones at once, after its
    // own. A text node raises DomError.
    void setChildSource(SmartPtr<ChildSource> source);
    bool hasPendingChildren() const { return pending_.get() != nullptr; }
    // The source of children not built yet, or null, and how many children
    // are built (all of them without a source).
    const ChildSource* pendingSource() const { return pending_.get(); }
    std::size_t builtChildCount() const { return children_.size(); }
    // Puts another source in place of the pending one while none of its
    // children is built; false (and nothing changed) otherwise.
    bool replacePendingSource(SmartPtr<ChildSource> source);
    // The node as events: an element's start with its attributes, its
    // children, its end; a text node's text. Nothing is built.
    void replay(ContentSink& sink) const;
    void replayChildren(ContentSink& sink) const;

private:
    Node(NodeType type, std::string name, std::string prefix, std::string_view ns);
    void checkInsertable(const Node* child) const;
    void adopt(Node* child);
    void ensureChildren() const {
        if (pending_) buildUpTo(npos);
    }
    // Builds children until `count` of them are built, or all.
    void buildUpTo(std::size_t count) const;

    NodeType type_;
    std::string name_;
    std::string prefix_;
    const std::string* namespace_;  // interned
    std::string text_;
    Node* parent_ = nullptr;
    mutable NodeList children_;
    AttributeList attributes_;
    mutable SmartPtr<ChildSource> pending_;
};

// An attribute: qualified name split into prefix and local name, the text.
class QUIL_API Attribute : public RefCount {
public:
    Attribute(std::string_view qualifiedName, std::string value, std::string_view namespaceName = {});
    // From the parts of its name as read (no splitting again).
    explicit Attribute(const AttributeView& read);
    ~Attribute() override;


    NodeType getType() const { return NodeType::Attribute; }
    const std::string& getName() const { return name_; }
    const std::string& getPrefix() const { return prefix_; }
    const std::string& getNamespace() const { return *namespace_; }
    std::string getQualifiedName() const;
    // The value, narrow (UTF-8) or wide.
    const std::string& toString() const { return value_; }
    std::wstring toWString() const;
    void setValue(std::string value) { value_ = std::move(value); }
    void setNamespace(std::string_view ns) { namespace_ = &detail::internNamespace(ns); }

private:
    std::string name_;
    std::string prefix_;
    const std::string* namespace_;  // interned
    std::string value_;
};

// Splits "p:local" into ("p", "local"); a name without ':', or one that begins
// with it, has no prefix.
QUIL_API void splitQualifiedName(std::string_view qualifiedName, std::string& prefix, std::string& local);

}  // namespace Quil::Dom
