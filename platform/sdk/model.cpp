/*
 * Holds the current option of each feature as text, works out which list options the description's
 * rules forbid, and signals changes of both. A change enters through apply, post or rollbackScope
 * and happens inside run, which counts nesting. applyNow writes the values, deriveSheet adds the
 * sheet's, and announce emits the selection signals and then the permission signals. Transitions
 * that handlers post wait in queue_ until the outermost run drains them. Nested applies share
 * stale_, the ruled options still to be evaluated again.
 */
#include "sdk/model.h"

#include <algorithm>
#include <set>

#include "quil/exception.h"

namespace {

bool hasOption(const Model::Feature& f, std::string_view option) {
    return std::find(f.options.begin(), f.options.end(), option) != f.options.end();
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Counts one level of applying for as long as it lives.
struct Depth {
    // The destructor takes the level back even when a handler throws. A count left above 0 would
    // make post queue transitions that no outermost run comes to drain.
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
    int& depth;
};

}  // namespace

// The steps depend on each other: check looks names up in descriptionIndex_, the rule tables rely
// on names that check has accepted, and the sheet is derived from settings already filled in. The
// announced flags come last because a rule may test the sheet. Throws Quil::Exception when check
// refuses the description.
Model::Model(Description description) : description_(std::move(description)) {
    // The indexes keep the first of two equal names; check() refuses those.
    for (std::size_t i = 0; i < description_.features.size(); ++i)
        featureIndex_.emplace(description_.features[i].name, i);
    for (std::size_t i = 0; i < description_.descriptionOptions.size(); ++i)
        descriptionIndex_.emplace(description_.descriptionOptions[i].first, i);
    check();

    // One entry per list option that some rule may forbid, in the order of
    // the features and their options, so permission changes are announced in
    // declaration order.
    // The rules of each option gathered in one pass: a model may hold tens
    // of thousands of them.
    std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> rulesOf;
    for (std::size_t i = 0; i < description_.rules.size(); ++i)
        rulesOf[{description_.rules[i].feature, description_.rules[i].option}].push_back(i);
    for (const auto& f : description_.features) {
        for (const auto& o : f.options) {
            auto found = rulesOf.find({f.name, o});
            if (found == rulesOf.end()) continue;
            RuledOption ro;
            ro.feature = f.name;
            ro.option = o;
            // The list can be moved out because check has refused repeated features and options,
            // so this pair is met once. The key stays intact for the index entry below, which
            // takes the position the option is about to get in ruled_.
            ro.rules = std::move(found->second);
            ruledIndex_.emplace(found->first, ruled_.size());
            ruled_.push_back(std::move(ro));
        }
    }
    for (std::size_t i = 0; i < ruled_.size(); ++i) {
        for (std::size_t r : ruled_[i].rules) {
            for (const Condition& c : description_.rules[r].conditions) {
                // Maps a feature or description option named in a condition to the ruled options
                // depending on it, so that a change evaluates only those again. As i only rises, a
                // repeat can only be the last entry: two rules of one option that both test the
                // same feature add i once.
                std::vector<std::size_t>& named = ruledBy_[c.feature];
                if (named.empty() || named.back() != i) named.push_back(i);
            }
        }
    }

    // Description options live in settings_ beside the features, so a condition can test either
    // through the same lookup.
    for (const auto& [name, value] : description_.descriptionOptions) settings_[name].setText(value);
    for (const auto& f : description_.features) settings_[f.name].setText(f.defaultOption);
    for (const auto& [key, value] : description_.customisation) customisation_[key].setText(value);
    {
        // A description's defaults hold the sheet its sizes make.
        std::vector<Change> ignored;
        // The transition serves only to name one of the sheet's sources; the sizes themselves are
        // read from settings_. The changes are dropped, as nobody can have subscribed during
        // construction.
        deriveSheet(Quil::State::Transition("PrintPaperSize", GetOption("PrintPaperSize")), ignored);
    }

    for (auto& ro : ruled_) ro.announced = !forbidden(ro);
}

Model::~Model() = default;

// Throws at the first defect found, with the description's source at the head of the message.
// Features are gone through before dialogs, groups and rules, which are checked against the tables
// filled here.
void Model::check() const {
    const std::string& src = description_.source;
    auto fail = [&](const std::string& what) { throw Quil::Exception(src + ": " + what); };

    std::set<std::string> names;
    for (const auto& [name, value] : description_.descriptionOptions) {
        if (name.empty()) fail("a model-description option has no name");
        if (!names.insert(name).second) fail("model-description option " + quoted(name) + " is declared twice");
    }
    std::map<std::string, const Feature*> features;
    // Each list feature's options, looked up by the rules below.
    std::map<std::string, std::set<std::string>> optionsOf;
    for (const auto& f : description_.features) {
        if (f.name.empty()) fail("a feature has no name");
        // Features and description options share one set of names because both are keys of
        // settings_. When the name is taken, the features map tells which of the two messages
        // applies.
        if (!names.insert(f.name).second) {
            if (features.count(f.name)) fail("feature " + quoted(f.name) + " is declared twice");
            fail("feature " + quoted(f.name) + " is also a model-description option");
        }
        features.emplace(f.name, &f);
        if (f.isList) {
            if (f.options.empty()) fail("list feature " + quoted(f.name) + " has no options");
            std::set<std::string>& opts = optionsOf[f.name];
            for (const auto& o : f.options)
                if (!opts.insert(o).second) fail("feature " + quoted(f.name) + " declares option " + quoted(o) + " twice");
            if (!hasOption(f, f.defaultOption))
                fail("the default " + quoted(f.defaultOption) + " of feature " + quoted(f.name) +
                     " is not one of its options");
        } else if (!f.options.empty()) {
            fail("text feature " + quoted(f.name) + " declares options");
        }
    }

    // Dialogs and groups name features alike: each once, with known members, each member once.
    const auto checkNamed = [&](const std::vector<Group>& named, const std::string& word) {
        std::set<std::string> names;
        for (const auto& g : named) {
            if (g.name.empty()) fail("a " + word + " has no name");
            if (word == "group" && g.name == kAllGroup)
                fail("group " + quoted(kAllGroup) + " stands for every feature and cannot be declared");
            if (!names.insert(g.name).second) fail(word + " " + quoted(g.name) + " is declared twice");
            std::set<std::string> members;
            for (const auto& m : g.members) {
                if (!features.count(m)) fail(word + " " + quoted(g.name) + " names the unknown feature " + quoted(m));
                if (!members.insert(m).second)
                    fail(word + " " + quoted(g.name) + " names feature " + quoted(m) + " twice");
            }
        }
    };
    checkNamed(description_.dialogs, "dialog");
    checkNamed(description_.groups, "group");

    for (const auto& r : description_.rules) {
        auto it = features.find(r.feature);
        if (it == features.end()) fail("a permission rule names the unknown feature " + quoted(r.feature));
        if (!it->second->isList) fail("a permission rule forbids an option of the text feature " + quoted(r.feature));
        if (!optionsOf[r.feature].count(r.option))
            fail("a permission rule names the unknown option " + quoted(r.option) + " of feature " + quoted(r.feature));
        // Without conditions, the all_of in forbidden would be true at once and the option would
        // be forbidden for good.
        if (r.conditions.empty())
            fail("the permission rule for option " + quoted(r.option) + " of feature " + quoted(r.feature) +
                 " has no condition");
        for (const auto& c : r.conditions) {
            auto cf = features.find(c.feature);
            const bool isDescription = isDescriptionOption(c.feature);
            if (cf == features.end() && !isDescription)
                fail("the permission rule for option " + quoted(r.option) + " of feature " + quoted(r.feature) +
                     " names the unknown feature " + quoted(c.feature));
            // An empty list could never contain the current value, so holds would be false and the
            // rule would never take effect.
            if (c.options.empty())
                fail("a condition on feature " + quoted(c.feature) + " names no option");
            // Option names are verified for list features only; a text feature or a description
            // option has no list to compare them with.
            if (cf != features.end() && cf->second->isList) {
                const std::set<std::string>& known = optionsOf[c.feature];
                for (const auto& o : c.options)
                    if (!known.count(o))
                        fail("the permission rule for option " + quoted(r.option) + " of feature " + quoted(r.feature) +
                             " names the unknown option " + quoted(o) + " of feature " + quoted(c.feature));
            }
        }
    }

    std::set<std::string> keys;
    for (const auto& [key, value] : description_.customisation) {
        if (key.empty()) fail("a customisation entry has no name");
        if (!keys.insert(key).second) fail("customisation entry " + quoted(key) + " is declared twice");
    }
}

const Model::Feature* Model::findFeature(std::string_view name) const {
    auto it = featureIndex_.find(std::string(name));
    return it == featureIndex_.end() ? nullptr : &description_.features[it->second];
}

bool Model::isDescriptionOption(std::string_view name) const {
    return descriptionIndex_.count(std::string(name)) != 0;
}

bool Model::hasGroup(const std::string& group) const {
    if (group == kAllGroup) return true;
    return std::any_of(description_.groups.begin(), description_.groups.end(),
                       [&](const Group& g) { return g.name == group; });
}

// The group of all features is built from the declaration order and is not stored among the
// groups. An unknown group throws, whereas dialogMembers answers an unknown dialog with an empty
// list.
std::vector<std::string> Model::groupMembers(const std::string& group) const {
    std::vector<std::string> out;
    if (group == kAllGroup) {
        for (const auto& f : description_.features) out.push_back(f.name);
        return out;
    }
    for (const auto& g : description_.groups)
        if (g.name == group) return g.members;
    throw Quil::Exception(description_.source + ": the model has no group " + quoted(group));
}

std::vector<std::string> Model::dialogMembers(const std::string& dialog) const {
    for (const auto& d : description_.dialogs)
        if (d.name == dialog) return d.members;
    return {};
}

// Built from the description and not from settings_, so applied changes do not show in it, and
// PaperSize has its declared default here, not a derived value.
Quil::Properties Model::defaults() const {
    Quil::Properties out;
    for (const auto& [name, value] : description_.descriptionOptions) out[name].setText(value);
    for (const auto& f : description_.features) out[f.name].setText(f.defaultOption);
    return out;
}

// Looks up with find, so asking for an unknown name adds no entry; the answer is then a
// default-constructed property.
Quil::Property Model::GetOption(const std::string& feature) const {
    const Quil::Property* p = settings_.find(feature);
    return p ? Quil::Property(p->text()) : Quil::Property();
}

// Evaluates the rules against the current settings and not against the announced flags, so a
// handler can get an answer here before the matching EnableChanged signal has gone out. An unknown
// feature answers false and a text feature accepts any text. An option of a list feature that has
// no rule needs only to be declared.
bool Model::IsOptionEnabled(const std::string& feature, const Quil::Property& option) const {
    const Feature* f = findFeature(feature);
    if (!f) return false;
    if (!f->isList) return true;
    auto it = ruledIndex_.find(std::pair<std::string_view, std::string_view>(feature, option.text()));
    if (it != ruledIndex_.end()) return !forbidden(ruled_[it->second]);
    return hasOption(*f, option.text());
}

// The signal is created at the first request and held through a pointer, so the returned reference
// stays good as more signals are added. Announcing uses find instead, and so creates none.
Quil::Signal<ModelSelectionChange&>& Model::SelectionChanged(const std::string& feature) {
    auto& slot = selectionSignals_[feature];
    if (!slot) slot = std::make_unique<Quil::Signal<ModelSelectionChange&>>();
    return *slot;
}

Quil::Signal<ModelEnableChange&>& Model::EnableChanged(const std::string& feature) {
    auto& slot = enableSignals_[feature];
    if (!slot) slot = std::make_unique<Quil::Signal<ModelEnableChange&>>();
    return *slot;
}

// A setting that is not there counts as empty text, so a condition that lists the empty option
// holds for it.
bool Model::holds(const Condition& c) const {
    const Quil::Property* p = settings_.find(c.feature);
    const std::string& value = p ? p->text() : std::string();
    return std::find(c.options.begin(), c.options.end(), value) != c.options.end();
}

// The rules of an option are alternatives, while the conditions within one rule must hold
// together. With one rule on A and B and another on C, the option is forbidden when C holds, or
// when both A and B do.
bool Model::forbidden(const RuledOption& ro) const {
    for (std::size_t i : ro.rules) {
        const Rule& r = description_.rules[i];
        if (std::all_of(r.conditions.begin(), r.conditions.end(), [&](const Condition& c) { return holds(c); }))
            return true;
    }
    return false;
}

// Handlers may call apply again, so runs nest, and an inner run leaves the queue to the outermost
// one. When something throws, even while draining, the outermost run drops what is still queued,
// so that it cannot turn up in a later apply, and passes the exception on. Values already written
// stay written.
void Model::run(const std::function<void()>& body) {
    const bool outermost = depth_ == 0;
    try {
        {
            Depth guard(depth_);
            body();
        }
        if (outermost) drain();
    } catch (...) {
        if (outermost) queue_.clear();
        throw;
    }
}

void Model::drain() {
    // Each posted transition is an apply of its own; what it posts joins the
    // end of the queue.
    while (!queue_.empty()) {
        Quil::State::Transition next = std::move(queue_.front());
        queue_.pop_front();
        // Keeps depth_ above 0 while the handlers run, so that a post from one of them is queued
        // and not applied in the middle of this transition.
        Depth guard(depth_);
        applyNow(next, false);
    }
}

// A pair without a feature is refused before anything is written.
static void checkPairs(const Quil::State::Transition& transition) {
    for (const auto& pair : transition)
        if (pair.first.empty()) throw Quil::Exception("a transition assigns an option to no feature");
}

// Called from a handler, this writes and announces at once, before the announcement that is under
// way goes on to its next signal.
void Model::apply(const Quil::State::Transition& transition, bool announceAll) {
    checkPairs(transition);
    run([&] { applyNow(transition, announceAll); });
}

// Outside a run the transition is applied before post returns; inside one it only joins the queue,
// and its values cannot be read yet. The pairs are checked here so that the exception reaches the
// caller that posted them and does not surface later from drain.
void Model::post(const Quil::State::Transition& transition) {
    checkPairs(transition);
    if (depth_ == 0) {
        apply(transition, false);
        return;
    }
    queue_.push_back(transition);
}

// Writes the whole transition before any handler runs, so a handler never sees half of it. Names
// are not compared with the description: an unknown one gets an entry in settings_.
void Model::applyNow(const Quil::State::Transition& transition, bool announceAll) {
    std::vector<Change> changes;
    changes.reserve(transition.size());
    for (const auto& [feature, option] : transition) {
        Quil::Property& slot = settings_[feature];
        // The old text has to be taken before the line below overwrites it. With announceAll, a
        // pair that writes the value already there is listed too, with equal old and new options.
        if (announceAll || slot.text() != option.text())
            changes.push_back(Change{feature, Quil::Property(slot.text()), Quil::Property(option.text())});
        slot.setText(option.text());
    }
    // Comes after the writes, because it reads its sources from settings_, and before announce, so
    // that the derived values are signalled together with the written ones.
    deriveSheet(transition, changes);
    announce(changes);
}

namespace {

const char* const kSheetSources[] = {
    "PrintPaperSize",           "OriginalPaperSize",           "CustomPrintPaperSizeWidth",
    "CustomPrintPaperSizeHeight", "CustomOriginalPaperSizeWidth", "CustomOriginalPaperSizeHeight",
};

}  // namespace

// PaperSize follows PrintPaperSize or, where that is "Original", OriginalPaperSize. For example,
// "Original" with an OriginalPaperSize of "Custom" makes PaperSize "Custom" and copies
// CustomOriginalPaperSizeWidth and CustomOriginalPaperSizeHeight into the sheet's own
// measurements. Nothing happens unless the model has all three size features.
void Model::deriveSheet(const Quil::State::Transition& transition, std::vector<Change>& changes) {
    const Feature* sheet = findFeature("PaperSize");
    if (!sheet || !findFeature("PrintPaperSize") || !findFeature("OriginalPaperSize")) return;
    bool named = false;
    for (const auto& pair : transition)
        for (const char* source : kSheetSources)
            if (pair.first == source) named = true;
    // A transition naming none of the sources can therefore set PaperSize directly. A later one
    // that names a source derives the sheet again, even if it leaves that source's value as it
    // was.
    if (!named) return;

    std::string size = GetOption("PrintPaperSize").text();
    std::string custom = "CustomPrintPaperSize";
    if (size == "Original") {
        size = GetOption("OriginalPaperSize").text();
        custom = "CustomOriginalPaperSize";
    }
    // A size the sheet does not offer leaves it as it is.
    if (sheet->isList && !hasOption(*sheet, size)) return;
    std::vector<std::pair<std::string, std::string>> derived{{"PaperSize", size}};
    // The measurements follow only for "Custom"; for another size the previous ones remain in
    // settings_.
    if (size == "Custom") {
        derived.emplace_back("CustomPaperSizeWidth", GetOption(custom + "Width").text());
        derived.emplace_back("CustomPaperSizeHeight", GetOption(custom + "Height").text());
    }
    for (const auto& [feature, value] : derived) {
        if (!findFeature(feature)) continue;
        Quil::Property& slot = settings_[feature];
        if (slot.text() == value) continue;
        // A transition that wrote the feature itself announces the derived
        // value in its place.
        // (A named reference: clang before 16 cannot capture a structured binding.)
        const std::string& name = feature;
        auto same = std::find_if(changes.begin(), changes.end(), [&](const Change& c) { return c.feature == name; });
        if (same != changes.end()) {
            // The old option stays the one from before the transition: a PaperSize of "A4" written
            // as "A5" but derived as "A3" is announced once, from "A4" to "A3".
            same->newOption = Quil::Property(value);
        } else {
            changes.push_back(Change{feature, Quil::Property(slot.text()), Quil::Property(value)});
        }
        slot.setText(value);
    }
}

// Replays the present state to the subscribers, first the selections, with equal old and new
// options, then the permission of each option of the list features. Being inside run, it holds
// back what handlers post until the replay is over.
void Model::announceCurrent() {
    run([&] {
        for (const auto& f : description_.features) {
            auto it = selectionSignals_.find(f.name);
            if (it == selectionSignals_.end() || it->second->empty()) continue;
            // Read when reached: a handler may have applied a change at once.
            const Quil::Property current = GetOption(f.name);
            ModelSelectionChange e{f.name, current, current};
            it->second->emit(e);
        }
        for (const auto& f : description_.features) {
            if (!f.isList) continue;
            auto it = enableSignals_.find(f.name);
            if (it == enableSignals_.end() || it->second->empty()) continue;
            for (const auto& o : f.options) {
                ModelEnableChange e{f.name, Quil::Property(o), IsOptionEnabled(f.name, Quil::Property(o))};
                it->second->emit(e);
            }
        }
        // Brings the flags level with the settings just replayed and drops pending evaluations, so
        // that the next apply announces only what differs from here on.
        for (auto& ro : ruled_) ro.announced = !forbidden(ro);
        stale_.clear();
    });
}

void Model::markRuledBy(const std::string& feature) {
    const auto it = ruledBy_.find(feature);
    if (it != ruledBy_.end()) stale_.insert(it->second.begin(), it->second.end());
}

void Model::announce(const std::vector<Change>& changes) {
    // The values are written already: an apply a handler makes meanwhile
    // announces these permissions as well.
    for (const auto& c : changes) markRuledBy(c.feature);
    // If a handler throws, the selections after it are not announced, but the marks made above
    // stay in stale_ for the next apply to work through.
    for (const auto& c : changes) {
        auto it = selectionSignals_.find(c.feature);
        if (it == selectionSignals_.end() || it->second->empty()) continue;
        ModelSelectionChange e{c.feature, c.oldOption, c.newOption};
        it->second->emit(e);
    }
    announcePermissions();
}

void Model::announcePermissions() {
    // Each option is evaluated when it is reached, so a handler that changes
    // the model in between is taken into account and nothing is announced
    // twice; what a failing handler leaves waits for the next apply.
    if (storeHandedOut_) {
        // With the flag set, the marks alone are not relied on: every ruled option is evaluated,
        // and the comparison with announced filters out those that did not change. Clearing it
        // here keeps later calls to the marked options.
        storeHandedOut_ = false;
        for (std::size_t i = 0; i < ruled_.size(); ++i) stale_.insert(stale_.end(), i);
    }
    while (!stale_.empty()) {
        const std::size_t i = *stale_.begin();
        // Taken out before the signal, since a handler may apply again. That nested call then
        // empties stale_ itself, and this loop finds nothing left.
        stale_.erase(stale_.begin());
        const bool enabled = !forbidden(ruled_[i]);
        if (enabled == ruled_[i].announced) continue;
        // Set before the signal and even without subscribers, so that a nested evaluation compares
        // with what is being announced now. An option already announced as forbidden causes no
        // second signal when another rule forbids it too.
        ruled_[i].announced = enabled;
        auto it = enableSignals_.find(ruled_[i].feature);
        if (it == enableSignals_.end() || it->second->empty()) continue;
        ModelEnableChange e{ruled_[i].feature, Quil::Property(ruled_[i].option), enabled};
        it->second->emit(e);
    }
}

// Scopes nest as a stack of snapshots. Committing discards only the innermost one, so rolling back
// an outer scope also undoes what was committed inside it.
void Model::beginScope() { scopes_.push_back(settings_); }

void Model::commitScope() {
    if (scopes_.empty()) throw Quil::Exception("commit without an open edit scope");
    scopes_.pop_back();
}

// Restores the innermost snapshot and announces the differences. The values do not pass through
// applyNow, so the sheet is not derived again but returns as the snapshot has it. Throws when no
// scope is open.
void Model::rollbackScope() {
    if (scopes_.empty()) throw Quil::Exception("rollback without an open edit scope");
    Quil::Properties snapshot = std::move(scopes_.back());
    scopes_.pop_back();

    // What changed back: the snapshot's entries in its order, then entries
    // made inside the scope, which disappear.
    std::vector<Change> changes;
    for (const auto& e : snapshot) {
        const Quil::Property* now = settings_.find(e.key);
        const std::string& nowText = now ? now->text() : std::string();
        if (nowText != e.value.text())
            changes.push_back(Change{e.key, Quil::Property(nowText), Quil::Property(e.value.text())});
    }
    // An entry made inside the scope with empty text is passed over, because a missing setting and
    // an empty one both count as empty text in this comparison.
    for (const auto& e : settings_)
        if (!snapshot.exists(e.key) && !e.value.text().empty())
            changes.push_back(Change{e.key, Quil::Property(e.value.text()), Quil::Property()});

    // The list of changes has to be complete by now, as the old values are lost here. The settings
    // are put back before announcing because the rules, and handlers calling GetOption, read them.
    settings_ = std::move(snapshot);
    run([&] { announce(changes); });
}
