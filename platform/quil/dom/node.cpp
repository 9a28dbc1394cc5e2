#include "quil/dom/node.h"

#include <mutex>
#include <unordered_set>

#include "quil/strings.h"

namespace Quil::Dom {

namespace detail {

// Returns a reference that stays valid for the life of the process, so nodes and attributes can
// hold a bare pointer to it. Equal names give the same string object.
const std::string& internNamespace(std::string_view name) {
    static const std::string empty;
    if (name.empty()) return empty;
    // Documents use a handful of namespaces: the last few are remembered.
    thread_local const std::string* recent[4] = {};
    // A name handed back is the kept copy itself.
    for (const std::string* r : recent)
        if (r && r->data() == name.data() && r->size() == name.size()) return *r;
    // The second pass compares the characters, for a name that comes from another buffer, and
    // still avoids the lock.
    for (const std::string* r : recent)
        if (r && *r == name) return *r;
    static std::mutex guard;
    // Never deleted, so that nodes destroyed during program exit still find their names. Set
    // elements keep their address when the table grows, which makes the pointers lasting.
    static auto* names = new std::unordered_set<std::string>();
    const std::string* found;
    {
        std::lock_guard<std::mutex> lock(guard);
        found = &*names->emplace(name).first;
    }
    // The newest name goes in front and the oldest drops out: A, B, C, D becomes E, A, B, C. A hit
    // does not change the order.
    for (int i = 3; i > 0; --i) recent[i] = recent[i - 1];
    recent[0] = found;
    return *found;
}

}  // namespace detail

namespace {
const std::string kTextName = "#text";
constexpr std::string_view kValue = "value";

bool nameMatches(const Node& n, std::string_view name) {
    if (!n.isElement()) return false;
    // Matching goes by the prefix as written, not by namespace: "box" finds an unprefixed box
    // element but not "x:box", which has to be asked for with its prefix.
    if (name.find(':') == std::string_view::npos) return n.prefix().empty() ? n.localName() == name : false;
    const std::string& p = n.prefix();
    return name.size() == p.size() + 1 + n.localName().size() && name.compare(0, p.size(), p) == 0 &&
           name[p.size()] == ':' && name.substr(p.size() + 1) == n.localName();
}

bool attributeNamed(const Attribute& a, std::string_view name) {
    const std::string& p = a.getPrefix();
    const std::string& l = a.getName();
    if (p.empty()) return l == name;
    return name.size() == p.size() + 1 + l.size() && name.compare(0, p.size(), p) == 0 && name[p.size()] == ':' &&
           name.substr(p.size() + 1) == l;
}

SmartPtr<Node> checked(Node* n) {
    // The class operator new returns null instead of throwing, so the result of each node
    // allocation has to pass through a check like this one before use.
    if (!n) throw DomError("out of memory while building a document");
    return SmartPtr<Node>(n);
}
}  // namespace

// Splits at the first colon: "a:b:c" gives the prefix "a" and the local name "b:c".
void splitQualifiedName(std::string_view qualifiedName, std::string& prefix, std::string& local) {
    const std::size_t colon = qualifiedName.find(':');
    // A name that begins with ':' has no prefix (it is kept whole).
    if (colon == std::string_view::npos || colon == 0) {
        prefix.clear();
        local.assign(qualifiedName);
    } else {
        prefix.assign(qualifiedName.substr(0, colon));
        local.assign(qualifiedName.substr(colon + 1));
    }
}

DomError::~DomError() = default;
INode::~INode() = default;

// ---- Attribute ----

Attribute::Attribute(std::string_view qualifiedName, std::string value, std::string_view namespaceName)
    : namespace_(&detail::internNamespace(namespaceName)), value_(std::move(value)) {
    splitQualifiedName(qualifiedName, prefix_, name_);
}

// A namespace pointer in the view is stored as it is, without interning. It therefore has to point
// to a string that outlives the attribute, such as one from internNamespace.
Attribute::Attribute(const AttributeView& read)
    : name_(read.name), prefix_(read.prefix), namespace_(read.ns ? read.ns : &detail::internNamespace({})),
      value_(read.value) {}

Attribute::~Attribute() = default;

std::string Attribute::getQualifiedName() const { return prefix_.empty() ? name_ : prefix_ + ":" + name_; }

std::wstring Attribute::toWString() const { return widen(value_); }

// ---- Node ----

Node::Node(std::string localName, std::string prefix, std::string_view namespaceName)
    : type_(NodeType::Element), name_(std::move(localName)), prefix_(std::move(prefix)),
      namespace_(&detail::internNamespace(namespaceName)) {}

Node::Node(NodeType type, std::string name, std::string prefix, std::string_view ns)
    : type_(type), name_(std::move(name)), prefix_(std::move(prefix)), namespace_(&detail::internNamespace(ns)) {}

Node::~Node() {
    // Children may be held elsewhere and outlive this node; their raw parent pointer must not be
    // left dangling.
    for (auto& c : children_) c->parent_ = nullptr;
}

SmartPtr<Node> Node::createText(std::string text) {
    SmartPtr<Node> n = checked(new Node(NodeType::Text, std::string(), std::string(), std::string()));
    n->text_ = std::move(text);
    return n;
}

SmartPtr<Node> Node::createElement(std::string_view qualifiedName, std::string_view namespaceName) {
    std::string prefix, local;
    splitQualifiedName(qualifiedName, prefix, local);
    return checked(new Node(std::move(local), std::move(prefix), namespaceName));
}

SmartPtr<Node> Node::createNamed(std::string_view localName, std::string_view prefix, std::string_view namespaceName) {
    return checked(new Node(std::string(localName), std::string(prefix), namespaceName));
}

std::string Node::getName() const { return type_ == NodeType::Text ? kTextName : name_; }

std::string Node::getQualifiedName() const {
    if (type_ == NodeType::Text) return kTextName;
    return prefix_.empty() ? name_ : prefix_ + ":" + name_;
}

SmartPtr<INode> Node::getChild(std::size_t index) const {
    // Builds just as far as the requested child: index 3 makes four children exist, and the rest
    // stay with the source.
    if (pending_ && index >= children_.size()) buildUpTo(index + 1);
    if (index >= children_.size()) {
        throw DomError("child " + std::to_string(index) + " of element \"" + getQualifiedName() + "\" does not exist (" +
                       std::to_string(children_.size()) + " children)");
    }
    return SmartPtr<INode>(children_[index].get());
}

SmartPtr<INode> Node::getFirstChild() const {
    if (pending_ && children_.empty()) buildUpTo(1);
    if (children_.empty()) return nullptr;
    return SmartPtr<INode>(children_.front().get());
}

SmartPtr<INode> Node::getParent() const { return SmartPtr<INode>(parent_); }

// The lenient counterpart of getChild: an index past the end gives null instead of an exception.
Node* Node::child(std::size_t index) const {
    if (pending_ && index >= children_.size()) buildUpTo(index + 1);
    return index < children_.size() ? children_[index].get() : nullptr;
}

const Attribute* Node::findAttribute(std::string_view qualifiedName) const {
    for (const auto& a : attributes_) {
        if (attributeNamed(*a, qualifiedName)) return a.get();
    }
    return nullptr;
}

namespace {
// A leaf holding text: the element whose text reads as its "value".
bool presentsValue(const Node& n) {
    // Stays false for an element without children, so an empty element presents no "value", and a
    // single element child rules it out as well.
    bool text = false;
    for (const auto& c : n.children()) {
        if (c->isElement()) return false;
        text = true;
    }
    return text;
}
}  // namespace

bool Node::containsAttribute(std::string_view qualifiedName) const {
    if (type_ != NodeType::Element) return false;
    if (findAttribute(qualifiedName)) return true;
    return qualifiedName == kValue && presentsValue(*this);
}

SmartPtr<Attribute> Node::getAttribute(std::string_view qualifiedName) const {
    if (type_ == NodeType::Element) {
        if (const Attribute* a = findAttribute(qualifiedName)) return SmartPtr<Attribute>(const_cast<Attribute*>(a));
        if (qualifiedName == kValue && presentsValue(*this)) {
            // This attribute is made for the call and is not part of the node: changing it leaves
            // the element's text alone. A stored attribute, in contrast, is handed out itself, so
            // changes to it reach the node.
            SmartPtr<Attribute> v(new Attribute(kValue, getText()));
            if (!v) throw DomError("out of memory while reading a document");
            return v;
        }
    }
    throw DomError("element \"" + getQualifiedName() + "\" has no attribute \"" + std::string(qualifiedName) + "\"");
}

// Looks at stored attributes alone: the "value" that getAttribute derives from an element's text
// is not seen here, and the fallback is returned.
std::string Node::attributeText(std::string_view qualifiedName, std::string_view fallback) const {
    const Attribute* a = findAttribute(qualifiedName);
    return a ? a->toString() : std::string(fallback);
}

std::string Node::getText() const {
    if (type_ == NodeType::Text) return text_;
    ensureChildren();
    if (children_.size() == 1 && children_[0]->isText()) return children_[0]->text_;
    std::string out;
    // Joins the direct text children and skips the text inside child elements: x, an element
    // holding y, then z gives "xz".
    for (const auto& c : children_) {
        if (c->isText()) out += c->text_;
    }
    return out;
}

void Node::setText(std::string text) {
    if (type_ == NodeType::Text) {
        text_ = std::move(text);
        return;
    }
    // On an element this removes element children too. Empty text adds no text node, so the
    // element ends up with no children.
    clearChildren();
    if (!text.empty()) appendChild(createText(std::move(text)));
}

void Node::setName(std::string localName, std::string prefix, std::string_view namespaceName) {
    if (type_ != NodeType::Element) throw DomError("a text node has no name to change");
    if (localName.empty()) throw DomError("an element needs a local name");
    name_ = std::move(localName);
    prefix_ = std::move(prefix);
    namespace_ = &detail::internNamespace(namespaceName);
}

SmartPtr<Node> Node::findChild(std::string_view name) const {
    ensureChildren();
    for (const auto& c : children_) {
        if (nameMatches(*c, name)) return c;
    }
    return nullptr;
}

SmartPtr<Node> Node::findChildByAttribute(std::string_view attrName, std::string_view value) const {
    // The children built so far may have changed since: they are looked at
    // as nodes; the source answers for the rest.
    for (const auto& c : children_) {
        if (!c->isElement()) continue;
        const Attribute* a = c->findAttribute(attrName);
        if (a && a->toString() == value) return c;
    }
    if (!pending_) return nullptr;
    // Remembered before the source is asked, so that the search goes on after the children already
    // examined, both in the source and in the loop below.
    const std::size_t built = children_.size();
    const std::size_t at = pending_->find(attrName, value, built);
    if (at == ChildSource::npos) return nullptr;
    if (at != ChildSource::kCannotTell) {
        // The source answers with a position among its children. With 2 built and an answer of 5,
        // children 2 to 5 are built and the last of them is returned.
        buildUpTo(at + 1);
        return at < children_.size() ? children_[at] : nullptr;
    }
    // The source cannot search by itself, so the remaining children are built and compared as
    // nodes.
    ensureChildren();
    for (std::size_t i = built; i < children_.size(); ++i) {
        const auto& c = children_[i];
        if (!c->isElement()) continue;
        const Attribute* a = c->findAttribute(attrName);
        if (a && a->toString() == value) return c;
    }
    return nullptr;
}

SmartPtr<INode> Node::getChildByAttribute(std::string_view qualifiedName, std::string_view value) const {
    return findChildByAttribute(qualifiedName, value);
}

void Node::checkInsertable(const Node* child) const {
    if (!child) throw DomError("cannot insert a null node into \"" + getQualifiedName() + "\"");
    if (type_ != NodeType::Element) throw DomError("a text node cannot have children");
    // Walks from this node up to the root. Meeting the child on the way means it is this node or
    // an ancestor, and inserting it would close a cycle of parents and owning pointers.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            throw DomError("cannot insert \"" + child->getQualifiedName() + "\" into itself or its own descendant");
        }
    }
}

void Node::adopt(Node* child) {
    // A node has one parent at a time, so it leaves the old one first. The caller has to hold a
    // smart pointer to the child, since the old parent's reference goes away here.
    if (child->parent_) child->parent_->removeChild(child);
    child->parent_ = this;
}

Node& Node::appendChild(SmartPtr<Node> child) {
    checkInsertable(child.get());
    // The children still waiting come before the new one; appending first would put it into a
    // position that belongs to the source.
    ensureChildren();
    adopt(child.get());
    children_.push_back(std::move(child));
    return *children_.back();
}

Node& Node::insertChild(std::size_t index, SmartPtr<Node> child) {
    checkInsertable(child.get());
    ensureChildren();
    // The child may be one of ours already: it is taken out first, then placed.
    const std::size_t own = indexOf(child.get());
    // The index is counted without the child when it is already ours. With three children, moving
    // the first to index 2 is allowed and makes it the last; index 3 is refused, before anything
    // has moved.
    const std::size_t count = children_.size() - (own == npos ? 0 : 1);
    if (index > count) {
        throw DomError("insert position " + std::to_string(index) + " past the end of \"" + getQualifiedName() + "\"");
    }
    adopt(child.get());
    Node* raw = child.get();
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    return *raw;
}

Node& Node::insertBefore(SmartPtr<Node> child, const Node* before) {
    if (!before) return appendChild(std::move(child));
    if (before->parent_ != this) {
        throw DomError("insert reference node is not a child of \"" + getQualifiedName() + "\"");
    }
    if (child.get() == before) return *child;
    checkInsertable(child.get());
    ensureChildren();
    adopt(child.get());
    // Looked up after adopt, because taking out a child that stood earlier in the same list shifts
    // the reference node down by one.
    const std::size_t at = indexOf(before);
    Node* raw = child.get();
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(at), std::move(child));
    return *raw;
}

std::size_t Node::indexOf(const Node* child) const {
    if (!child || child->parent_ != this) return npos;
    ensureChildren();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return i;
    }
    return npos;
}

bool Node::removeChild(const Node* child) {
    const std::size_t at = indexOf(child);
    if (at == npos) return false;
    removeChildAt(at);
    return true;
}

void Node::removeChildAt(std::size_t index) {
    // Removing from a partly built list would upset the count that tells where the source
    // continues: with 3 of 5 built, removing one leaves 2, and the source's child 2 would be built
    // a second time.
    ensureChildren();
    if (index >= children_.size()) {
        throw DomError("child " + std::to_string(index) + " of element \"" + getQualifiedName() + "\" does not exist");
    }
    children_[index]->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Node::clearChildren() {
    // Dropping the source first means that children not yet built are never made just to be thrown
    // away.
    pending_ = nullptr;
    for (auto& c : children_) c->parent_ = nullptr;
    children_.clear();
}

void Node::buildUpTo(std::size_t count) const {
    // The children built so far are the source's first ones: a failure
    // part-way leaves a consistent prefix, and the rest waits.
    const std::size_t total = pending_->count();
    // A count beyond the source's total is cut to it, so callers may ask for more than exists and
    // check the size afterwards.
    const std::size_t end = count < total ? count : total;
    Node* self = const_cast<Node*>(this);
    for (std::size_t i = children_.size(); i < end; ++i) {
        SmartPtr<Node> c = pending_->make(i);
        if (!c) throw DomError("a child source gave no node");
        c->parent_ = self;
        children_.push_back(std::move(c));
    }
    // Once the last child is built the source is released, and the null pointer marks the list as
    // complete.
    if (children_.size() >= total) pending_ = nullptr;
}

void Node::setChildSource(SmartPtr<ChildSource> source) {
    if (type_ != NodeType::Element) throw DomError("a text node cannot have children");
    if (!source) return;
    if (pending_ || !children_.empty()) {
        // With children or a source already present the new source cannot wait: positions in it
        // would not match those in the list. The old children are completed and the new ones
        // appended at once.
        ensureChildren();
        const std::size_t n = source->count();
        for (std::size_t i = 0; i < n; ++i) appendChild(source->make(i));
        return;
    }
    pending_ = std::move(source);
}

bool Node::replacePendingSource(SmartPtr<ChildSource> source) {
    // A swap is possible just while no child has been built, since built children have to be the
    // first ones of the source that supplies the rest.
    if (!pending_ || !children_.empty() || !source) return false;
    pending_ = std::move(source);
    return true;
}

void Node::replay(ContentSink& sink) const {
    if (type_ == NodeType::Text) {
        sink.text(text_);
        return;
    }
    // Up to 8 attributes are passed from an array on the stack; the vector allocates for larger
    // elements alone.
    constexpr std::size_t kInline = 8;
    AttributeView inline_[kInline];
    std::vector<AttributeView> many;
    AttributeView* views = inline_;
    if (attributes_.size() > kInline) {
        many.resize(attributes_.size());
        views = many.data();
    }
    for (std::size_t i = 0; i < attributes_.size(); ++i) {
        const Attribute& a = *attributes_[i];
        views[i] = AttributeView{a.getPrefix(), a.getName(), a.toString(), &a.getNamespace()};
    }
    sink.startElement(prefix_, name_, *namespace_, views, attributes_.size());
    replayChildren(sink);
    sink.endElement();
}

void Node::replayChildren(ContentSink& sink) const {
    for (const auto& c : children_) c->replay(sink);
    // Children not yet built go from the source straight to the sink, starting after the built
    // ones. No nodes are created, and the tree stays as lazy as it was.
    if (pending_) pending_->replay(sink, children_.size());
}

ContentSink::~ContentSink() = default;
MarkupSink::~MarkupSink() = default;
ChildSource::~ChildSource() = default;

// The default for sources without a search of their own; findChildByAttribute then builds the
// remaining children and looks through them.
std::size_t ChildSource::find(std::string_view, std::string_view, std::size_t) const { return kCannotTell; }

void Node::setAttribute(std::string_view qualifiedName, std::string value, std::string_view namespaceName) {
    if (type_ != NodeType::Element) throw DomError("a text node has no attributes");
    if (qualifiedName.empty()) throw DomError("an attribute needs a name");
    for (auto& a : attributes_) {
        if (attributeNamed(*a, qualifiedName)) {
            a->setValue(std::move(value));
            // An existing attribute keeps its position, and its namespace too when none is given;
            // an empty namespace argument does not clear it.
            if (!namespaceName.empty()) a->setNamespace(namespaceName);
            return;
        }
    }
    SmartPtr<Attribute> a(new Attribute(qualifiedName, std::move(value), namespaceName));
    if (!a) throw DomError("out of memory while building a document");
    attributes_.push_back(std::move(a));
}

void Node::setAttributes(const AttributeView* attributes, std::size_t count) {
    if (type_ != NodeType::Element) throw DomError("a text node has no attributes");
    // The new list is completed apart from the node, so an empty name, a repeated name or a failed
    // allocation leaves the old attributes as they were.
    AttributeList list;
    list.reserve(count);
    const auto qualified = [](const AttributeView& v) {
        return v.prefix.empty() ? std::string(v.name) : std::string(v.prefix) + ":" + std::string(v.name);
    };
    // Names are told apart by a set once there are more than a few.
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < count; ++i) {
        const AttributeView& v = attributes[i];
        if (v.name.empty()) throw DomError("an attribute needs a name");
        bool repeated = false;
        // Up to 16 names are compared pairwise, at most 120 comparisons, without building strings;
        // larger lists use the set of qualified names.
        if (count <= 16) {
            for (std::size_t j = 0; j < i && !repeated; ++j)
                repeated = attributes[j].name == v.name && attributes[j].prefix == v.prefix;
        } else {
            repeated = !seen.insert(qualified(v)).second;
        }
        if (repeated) throw DomError("attribute \"" + qualified(v) + "\" given twice");
        SmartPtr<Attribute> a(new Attribute(v));
        if (!a) throw DomError("out of memory while building a document");
        list.push_back(std::move(a));
    }
    attributes_ = std::move(list);
}

bool Node::removeAttribute(std::string_view qualifiedName) {
    for (auto it = attributes_.begin(); it != attributes_.end(); ++it) {
        if (attributeNamed(**it, qualifiedName)) {
            attributes_.erase(it);
            return true;
        }
    }
    return false;
}

std::string Node::lookupNamespace(std::string_view prefix) const {
    const std::string decl = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    // The nearest declaration wins, even one with an empty value, which ends the search with an
    // empty result.
    for (const Node* n = this; n; n = n->parent_) {
        if (const Attribute* a = n->findAttribute(decl)) return a->toString();
    }
    // Without a declaration, the nearest element that uses the prefix and has a namespace supplies
    // it. This serves trees put together in code without xmlns attributes. An unknown prefix gives
    // an empty string.
    for (const Node* n = this; n; n = n->parent_) {
        if (n->isElement() && n->prefix_ == prefix && !n->namespace_->empty()) return *n->namespace_;
    }
    return std::string();
}

SmartPtr<Node> Node::clone() const {
    SmartPtr<Node> copy = checked(new Node(type_, name_, prefix_, *namespace_));
    copy->text_ = text_;
    copy->attributes_.reserve(attributes_.size());
    for (const auto& a : attributes_) {
        SmartPtr<Attribute> ac(new Attribute(*a));
        if (!ac) throw DomError("out of memory while copying a document");
        copy->attributes_.push_back(std::move(ac));
    }
    copy->children_.reserve(children_.size());
    for (const auto& c : children_) {
        SmartPtr<Node> cc = c->clone();
        cc->parent_ = copy.get();
        copy->children_.push_back(std::move(cc));
    }
    // The copy shares the source and does not build from it. Both nodes have the same number of
    // built children at this point, so each goes on from the same position, with nodes of its own.
    copy->pending_ = pending_;
    return copy;
}

}  // namespace Quil::Dom
