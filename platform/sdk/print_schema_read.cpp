// Reading a PrintTicket back into settings, from its events.
#include "sdk/print_schema.h"

#include <cstring>
#include <utility>

#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "quil/strings.h"
#include "sdk/print_schema_text.h"

namespace PrintSchema {

using Quil::Dom::AttributeView;
using Quil::Dom::ContentSink;
using namespace detail;

namespace {

// Reads a ticket's features and parameters from its events, one top-level
// element at a time, without building its nodes.
class TicketReader : public ContentSink {
public:
    // Decides whether names in the ticket can be compared as written. identity_ holds when each of
    // the capabilities' prefixes means the same at the root and the root has no second prefix for
    // a namespace they know; canonical() then returns a name unchanged. The reader works in two
    // steps: the events of the root's children first, apply() last.
    TicketReader(const Capabilities& caps, const Node& root, Quil::Property& settings)
        : caps_(caps), root_(root), settings_(settings),
          framework_(&Quil::Dom::detail::internNamespace(caps.frameworkNamespace())) {
        featureWrites_.reserve(caps.features().size());
        parameterWrites_.reserve(caps.parameters().size());
        identity_ = true;
        for (const auto& [prefix, ns] : caps.declarations())
            if (root.lookupNamespace(prefix) != ns) identity_ = false;
        for (const auto& a : root.attributes()) {
            if (a->getPrefix() != "xmlns") continue;
            const std::string own = caps.prefixOf(a->toString());
            // With "k" and "psk" both bound to a namespace the capabilities call "psk", a name
            // "k:A" has to be rewritten before it can match, so identity_ is off.
            if (!own.empty() && own != a->getName()) identity_ = false;
        }
    }

    void startElement(std::string_view prefix, std::string_view local, const std::string& ns,
                      const AttributeView* attributes, std::size_t count) override {
        // Counted in skipped parts too, or endElement could not tell when the skipped element
        // itself closes. A child of the root has depth 1.
        ++depth_;
        std::string_view name;
        for (std::size_t i = 0; i < count; ++i) {
            const AttributeView& a = attributes[i];
            if (a.prefix.empty()) {
                if (equal(a.name, "name")) name = a.value;
                else if (equal(a.name, "xmlns")) bindings_.push_back({{}, a.value, depth_});
            } else if (equal(a.prefix, "xmlns")) {
                bindings_.push_back({a.name, a.value, depth_});
            }
        }
        if (skipFrom_) return;
        // Namespace names come interned: the same one is the same string.
        const bool framework =
            &ns == framework_ || ns == *framework_ || (ns.empty() && equal(prefix, caps_.frameworkPrefix()));
        // Depth and flags together place an element: Feature, Option, ScoredProperty, Value for a
        // feature, and ParameterInit, Value for a parameter. Whatever does not fit is skipped with
        // all it holds.
        switch (depth_) {
            case 1:
                reset();
                if (framework && local == "Feature") {
                    feature_ = nextFeature(canonical(name, nameBuffer_));
                } else if (framework && local == "ParameterInit") {
                    parameter_ = nextParameter(canonical(name, nameBuffer_));
                }
                if (!feature_ && !parameter_) skip();
                return;
            case 2:
                if (feature_ && framework && local == "Option" && !optionSeen_) {
                    // Set even if the option's name is unknown, so the first Option decides and a
                    // later one is skipped.
                    optionSeen_ = true;
                    inOption_ = true;
                    option_ = optionOf(*feature_, canonical(name, optionBuffer_));
                    if (feature_->scoredSettings.empty()) skip();
                } else if (parameter_ && framework && local == "Value" && !valueSeen_) {
                    valueSeen_ = true;
                    collecting_ = true;
                } else {
                    skip();
                }
                return;
            case 3:
                if (inOption_ && framework && local == "ScoredProperty") {
                    // May point into scoredBuffer_, which keeps its text until the next scored
                    // property, after finishScored has copied it.
                    scored_ = canonical(name, scoredBuffer_);
                    firstInScored_ = true;
                } else {
                    skip();
                }
                return;
            case 4:
                if (firstInScored_ && framework && local == "Value") {
                    collecting_ = true;
                    text_.clear();
                } else {
                    skip();
                }
                // Cleared whatever the first child was: after a ParameterRef, a Value that follows
                // is skipped.
                firstInScored_ = false;
                return;
            default:
                skip();
                return;
        }
    }

    void text(std::string_view text) override {
        // Appended, as a value's text may arrive in several pieces. Text around a skipped inner
        // element is joined: "1", an element, then "3" gives "13".
        if (collecting_ && !skipFrom_) text_.append(text);
    }

    void endElement() override {
        // Comes before the test below so that the skipped element's own end is handled like
        // another's: an Option skipped for its contents still clears inOption_, and a top-level
        // element still reaches finishEntry.
        if (skipFrom_ == depth_) skipFrom_ = 0;
        if (!skipFrom_) {
            if (depth_ == 1) finishEntry();
            else if (depth_ == 4 && collecting_) finishScored();
            else if (depth_ == 2) collecting_ = false;
            if (depth_ == 3) firstInScored_ = false;
            if (depth_ == 2 && feature_) inOption_ = false;
        }
        while (!bindings_.empty() && bindings_.back().depth == depth_) bindings_.pop_back();
        // Last, since the tests above and the dropping of bindings go by the depth of the element
        // that is closing.
        --depth_;
    }

private:
    // A prefix declared inside the ticket's features. The views are not copied, so the text behind
    // them has to last until the element at `depth` closes.
    struct Binding {
        std::string_view prefix, ns;
        int depth;
    };

    static bool equal(std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
    }
    void skip() { skipFrom_ = depth_; }

    // Tickets list features and parameters in the document's order, as the
    // base conversion writes them: the next one is tried before a lookup.
    const FeatureMap* nextFeature(std::string_view name) {
        const auto& all = caps_.features();
        if (nextFeature_ < all.size() && equal(all[nextFeature_].name, name)) return &all[nextFeature_++];
        const FeatureMap* f = caps_.findFeature(name);
        // Reading goes on from the one found: a feature at position 5 makes 6 the next one tried.
        // An unknown name leaves the place as it was. The pointer must lie in this vector for the
        // subtraction.
        if (f) nextFeature_ = static_cast<std::size_t>(f - all.data()) + 1;
        return f;
    }
    const ParameterMap* nextParameter(std::string_view name) {
        const auto& all = caps_.parameters();
        if (nextParameter_ < all.size() && equal(all[nextParameter_].name, name)) return &all[nextParameter_++];
        const ParameterMap* p = caps_.findParameter(name);
        if (p) nextParameter_ = static_cast<std::size_t>(p - all.data()) + 1;
        return p;
    }
    static const OptionMap* optionOf(const FeatureMap& f, std::string_view name) {
        if (f.options.size() > 4) return f.optionNamed(name);
        for (const OptionMap& o : f.options)
            if (o.name == name) return &o;
        return nullptr;
    }
    // Runs before and after each top-level element, so that nothing of one entry reaches the next.
    // Open bindings and the depth stay.
    void reset() {
        feature_ = nullptr;
        parameter_ = nullptr;
        option_ = nullptr;
        optionSeen_ = valueSeen_ = inOption_ = collecting_ = firstInScored_ = false;
        text_.clear();
        scoredValues_.clear();
    }

    // A name written in the ticket, in the capabilities' prefixes; empty when
    // its prefix names no namespace the document knows.
    std::string_view canonical(std::string_view qname, std::string& buffer) const {
        if (qname.empty()) return {};
        // A declaration inside the ticket may rebind a prefix, so the short way needs bindings_ to
        // be empty too.
        if (identity_ && bindings_.empty()) return qname;
        std::string_view prefix, local;
        split(qname, prefix, local);
        std::string ns;
        bool found = false;
        // From the innermost declaration outwards, as an inner one hides the same prefix further
        // out.
        for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
            if (it->prefix == prefix) {
                ns.assign(it->ns);
                found = true;
                break;
            }
        }
        if (!found) ns = root_.lookupNamespace(prefix);
        if (ns.empty()) return {};
        const std::string own = caps_.prefixOf(ns);
        if (own.empty()) return {};
        // Returns a view into the caller's buffer, good until that buffer is used again; this is
        // why feature, option and scored names have a buffer each.
        buffer.assign(own).append(":").append(local);
        return buffer;
    }

    void finishScored() {
        collecting_ = false;
        scoredValues_.emplace_back(std::string(scored_), text_);
        text_.clear();
    }

    void finishEntry() {
        if (feature_) {
            // An unknown option leaves the feature's own setting alone, though its scored values
            // below are still taken.
            if (option_) featureWrites_.push_back({feature_->setting, option_->value, kNoCopy});
            for (const auto& ss : feature_->scoredSettings) {
                for (const auto& [name, raw] : scoredValues_) {
                    if (name != ss.property) continue;
                    if (ss.type == DataType::Integer) {
                        long long n = 0;
                        if (parseInteger(trim(raw), n)) featureWrites_.push_back({ss.setting, {}, copied(std::to_string(n))});
                    } else {
                        featureWrites_.push_back({ss.setting, {}, copied(raw)});
                    }
                    // The first scored property of that name decides, even when its integer did
                    // not parse; the setting is then left as it is.
                    break;
                }
            }
        } else if (parameter_ && valueSeen_) {
            // Text is taken as it came (as admit would copy it).
            const std::size_t max = parameter_->maxLength;
            // An empty Value counts as an empty string, while a parameter without a Value writes
            // nothing.
            if (parameter_->type == DataType::String) {
                if (!max || text_.size() <= max || codePoints(text_) <= max)
                    parameterWrites_.push_back({parameter_->setting, {}, copied(text_)});
            } else if (parameter_->admit(text_, admitted_)) {
                parameterWrites_.push_back({parameter_->setting, {}, copied(admitted_)});
            }
        }
        reset();
    }

public:
    // The values read go into the settings once the ticket is read: in
    // place where the tree holds the setting (found by walking it in the
    // document's order, which trees of the model share), appended after
    // the others where it does not.
    void apply() {
        // Points into the two write lists, which do not change from here on. Missing settings are
        // added after both passes, because adding one could upset the iterators that `lookup`
        // holds. When a ticket names a setting twice, the later value stands.
        std::vector<Write*> missing;
        InOrder<Quil::Property> lookup(settings_);
        write(featureWrites_, lookup, missing);
        lookup.restart();
        write(parameterWrites_, lookup, missing);
        for (Write* w : missing) settings_[w->key].setText(std::string(text(*w)));
    }

private:
    // A value read: an option's value is the capabilities' own text; other
    // values are copied.
    static constexpr std::size_t kNoCopy = static_cast<std::size_t>(-1);
    struct Write {
        std::string_view key;
        std::string_view view;
        std::size_t copy;  // into copies_, or kNoCopy
    };
    // An index and not a pointer goes into Write, as copies_ may move its strings when it grows.
    std::size_t copied(std::string text) {
        copies_.push_back(std::move(text));
        return copies_.size() - 1;
    }
    std::string_view text(const Write& w) const { return w.copy == kNoCopy ? w.view : std::string_view(copies_[w.copy]); }
    // A value the setting holds already is left as it is.
    void put(Quil::Property& p, const Write& w) const {
        const std::string_view v = text(w);
        if (p.text() != v) p.setText(std::string(v));
    }
    void write(std::vector<Write>& writes, InOrder<Quil::Property>& lookup, std::vector<Write*>& missing) const {
        for (Write& w : writes) {
            if (Quil::Property* p = lookup.find(w.key)) put(*p, w);
            else missing.push_back(&w);
        }
    }
    std::vector<Write> featureWrites_, parameterWrites_;
    std::vector<std::string> copies_;

    const Capabilities& caps_;
    const Node& root_;
    Quil::Property& settings_;
    const std::string* framework_;
    bool identity_;
    std::size_t nextFeature_ = 0, nextParameter_ = 0;
    int depth_ = 0;
    int skipFrom_ = 0;
    std::vector<Binding> bindings_;

    const FeatureMap* feature_ = nullptr;
    const ParameterMap* parameter_ = nullptr;
    const OptionMap* option_ = nullptr;
    bool optionSeen_ = false, valueSeen_ = false, inOption_ = false, collecting_ = false, firstInScored_ = false;
    std::string_view scored_;
    std::string nameBuffer_, optionBuffer_, scoredBuffer_, text_, admitted_;
    std::vector<std::pair<std::string, std::string>> scoredValues_;
};

}  // namespace

// Takes the PrintTicket itself or a "ROOT" element around it, whose first child must then be the
// PrintTicket. The result refers into `ticket`.
const Node& Capabilities::ticketRoot(const Node& ticket) const {
    const Node* root = &ticket;
    if (ticket.isElement() && ticket.localName() == "ROOT") {
        root = ticket.child(0);
        if (!root) throw Quil::Exception("not a PrintTicket: the \"ROOT\" element holds nothing");
    }
    if (!isFramework(*root, "PrintTicket")) {
        const std::string inside = root == &ticket ? std::string() : " inside \"ROOT\"";
        // The right name in another namespace: most likely a misspelt declaration.
        if (root->isElement() && root->localName() == "PrintTicket")
            throw Quil::Exception("not a PrintTicket: the root element " + Quil::excerpt(root->getQualifiedName()) +
                                  inside + " is in the namespace " + Quil::excerpt(root->namespaceName(), 100) +
                                  ", not in the print schema framework's");
        throw Quil::Exception("not a PrintTicket: the root element is " + Quil::excerpt(root->getQualifiedName()) +
                              inside);
    }
    return *root;
}

void Capabilities::readTicket(const Node& ticket, Quil::Property& settings) const {
    const Node& root = ticketRoot(ticket);
    TicketReader reader(*this, root, settings);
    // Sends the events of the children without the root itself, so features and parameters open at
    // depth 1. Settings are untouched until apply(), so an exception on the way leaves them as
    // they were.
    root.replayChildren(reader);
    reader.apply();
}

}  // namespace PrintSchema
