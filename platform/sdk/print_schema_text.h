#pragma once
// Text and qualified-name helpers shared by the Print Schema sources: not
// part of the SDK's interface.
#include <cstring>
#include <utility>
#include <string>
#include <string_view>

#include "quil/dom/node.h"
#include "quil/number_text.h"
#include "sdk/print_schema.h"

namespace PrintSchema::detail {

using Quil::SmartPtr;
using Quil::Dom::Attribute;
using Quil::Dom::Node;

inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A strict integer: optional sign, digits, nothing else; false when it does
// not fit in 64 bits.
inline bool parseInteger(std::string_view s, long long& out) {
    std::size_t end = 0;
    return isIntegerText(s) && Quil::ReadInteger(s, out, &end) == Quil::NumberRead::Read && end == s.size();
}

inline std::size_t codePoints(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// "p:local" into its prefix and local name; no ':' gives no prefix.
inline void split(std::string_view qname, std::string_view& prefix, std::string_view& local) {
    const std::size_t colon = qname.find(':');
    if (colon == std::string_view::npos) {
        prefix = {};
        local = qname;
    } else {
        prefix = qname.substr(0, colon);
        local = qname.substr(colon + 1);
    }
}

// The namespace a prefix stands for at a node; a fragment not yet placed
// takes what its own elements do not declare from the node it goes into.
inline std::string namespaceAt(std::string_view prefix, const Quil::Dom::Node& at, const Quil::Dom::Node* context) {
    std::string ns = at.lookupNamespace(prefix);
    if (ns.empty() && context) ns = context->lookupNamespace(prefix);
    return ns;
}

// Looks settings up in a tree that lists them about in the order asked (the
// model's trees list them in the document's order): each is looked for a
// little way on from the last one found, one far off or out of the order
// by its key.
template <class Tree>
class InOrder {
public:
    using Value = Tree;  // a setting is a tree itself
    explicit InOrder(Tree& tree) : tree_(tree), cursor_(tree.begin()), end_(tree.end()) {}
    void restart() { cursor_ = tree_.begin(); }
    Value* find(std::string_view key) {
        auto at = cursor_;
        for (int ahead = 0; ahead < 32 && at != end_; ++ahead, ++at) {
            if (at->key.size() == key.size() && std::memcmp(at->key.data(), key.data(), key.size()) == 0) {
                cursor_ = at;
                ++cursor_;
                return &at->value;
            }
        }
        return tree_.find(key);
    }

private:
    Tree& tree_;
    decltype(std::declval<Tree&>().begin()) cursor_, end_;
};

}  // namespace PrintSchema::detail
