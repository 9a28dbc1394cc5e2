#pragma once
// The settings model: the features of one printer model with their current
// options, the permission rules between them, the groups that are reset
// together, the model-description options and the customisation dictionary.
//
// Changes go through transitions. An apply writes every pair, then emits
// SelectionChanged per changed feature in pair order (every pair when asked
// to announce all), then EnableChanged per option whose permission changed
// since it was last announced. An apply started from a handler runs at once;
// a posted transition waits until the outermost apply has finished its
// emissions, and posted transitions run in the order they were posted. An
// exception from a slot leaves the apply with its values written and drops
// what was posted.
//
// The model resolves nothing by itself: an option that becomes forbidden
// stays selected until someone changes it. It keeps one derived feature, as
// a driver SDK's model does: "PaperSize", the sheet the job prints on (see
// deriveSheet below). The settings store (GetSettings)
// is the model's values; writing to it directly emits nothing, and the next
// apply announces the permissions that such a write changed.
//
// An apply looks again only at the options whose rules name a feature it
// changed, and at those a failed apply left unannounced; after the store was
// handed out for writing, the next apply looks at every option once.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "quil/base.h"
#include "quil/host.h"
#include "quil/property.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"
#include "sdk/events.h"

class QUIL_API Model : public Quil::RefCount, private Quil::NonCopyable {
public:
    // A feature: a list of named options, or free text.
    struct Feature {
        std::string name;
        bool isList = true;
        std::vector<std::string> options;
        std::string defaultOption;
    };
    // A condition holds while `feature` has one of `options`.
    struct Condition {
        std::string feature;
        std::vector<std::string> options;
    };
    // `option` of `feature` is forbidden while every condition holds.
    struct Rule {
        std::string feature;
        std::string option;
        std::vector<Condition> conditions;
    };
    // Features reset together; also the features of a dialog (`name` its
    // dependency context id, "dlg_margins") that the host reports when an
    // edit scope opens for it.
    struct Group {
        std::string name;
        std::vector<std::string> members;
    };
    // What a model description declares. `source` names the description (its
    // file) in every message about it.
    struct Description {
        std::string source;
        std::string name;
        std::vector<std::pair<std::string, std::string>> descriptionOptions;
        std::vector<Feature> features;
        std::vector<Group> groups;
        std::vector<Group> dialogs;
        std::vector<Rule> rules;
        std::vector<std::pair<std::string, std::string>> customisation;
    };

    // The group that stands for every feature.
    static constexpr const char* kAllGroup = "*";

    // Reads and checks a model description file; raises Quil::Exception with
    // a message naming the file and what is wrong.
    static Quil::SmartPtr<Model> load(const std::string& path);
    // The same from text; `source` names it in messages.
    static Quil::SmartPtr<Model> parse(std::string_view xml, const std::string& source);
    static Description parseDescription(std::string_view xml, const std::string& source);

    // Checks the description (raises Quil::Exception on an unknown reference,
    // a name declared twice, a default that is not one of its options) and
    // sets every feature to its default.
    explicit Model(Description description);
    ~Model() override;

    // The current option of a feature or description option; empty when the
    // model has no such entry.
    Quil::Property GetOption(const std::string& feature) const;
    // Whether the option may be chosen now: false for a feature the model
    // does not have and for an option a list feature does not offer; true for
    // every value of a text feature.
    bool IsOptionEnabled(const std::string& feature, const Quil::Property& option) const;
    // Per-feature signals, made on first use (also for names the model does
    // not declare).
    Quil::Signal<ModelSelectionChange&>& SelectionChanged(const std::string& feature);
    Quil::Signal<ModelEnableChange&>& EnableChanged(const std::string& feature);
    // The writable settings store.
    Quil::Properties& GetSettings() {
        storeHandedOut_ = true;
        return settings_;
    }
    const Quil::Properties& GetSettings() const { return settings_; }

    // Applying.
    void apply(const Quil::State::Transition& transition, bool announceAll);
    // Opening: tells every listener the current state as a change would,
    // without changing anything: SelectionChanged of every feature (previous
    // and new option both the current one) in declaration order, then
    // EnableChanged of every option of every list feature with its current
    // permission. Runs as one apply: what the handlers post follows it.
    void announceCurrent();
    // Queues the transition while an apply is running, else applies it.
    void post(const Quil::State::Transition& transition);
    // Runs `body` as one apply: transitions posted meanwhile wait until it
    // (and every apply around it) has finished.
    void run(const std::function<void()>& body);
    bool isApplying() const { return depth_ > 0; }
    std::size_t pendingPosts() const { return queue_.size(); }

    // Edit scopes: a snapshot of the store per open scope. Commit drops the
    // innermost, rollback restores it and announces what changed back. Both
    // raise Quil::Exception when no scope is open.
    void beginScope();
    void commitScope();
    void rollbackScope();
    std::size_t scopeDepth() const { return scopes_.size(); }

    // The description.
    const std::string& getName() const { return description_.name; }
    const std::string& getSource() const { return description_.source; }
    const Feature* findFeature(std::string_view name) const;
    bool isDescriptionOption(std::string_view name) const;
    const std::vector<Feature>& features() const { return description_.features; }
    const std::vector<Rule>& rules() const { return description_.rules; }
    // Members of a group in declaration order; "*" gives every feature.
    // Raises Quil::Exception for a group the model does not have.
    std::vector<std::string> groupMembers(const std::string& group) const;
    bool hasGroup(const std::string& group) const;
    // The features the description gives the dialog; empty when none.
    std::vector<std::string> dialogMembers(const std::string& dialog) const;
    // Every feature's default and every description option's value.
    Quil::Properties defaults() const;
    const Quil::Properties& customisation() const { return customisation_; }

private:
    struct Change {
        std::string feature;
        Quil::Property oldOption;
        Quil::Property newOption;
    };
    // A list option that rules may forbid, with the permission last announced.
    struct RuledOption {
        std::string feature;
        std::string option;
        std::vector<std::size_t> rules;
        bool announced = true;
    };

    void check() const;
    // "PaperSize" follows its sources whenever a transition names one of
    // them: the output size ("PrintPaperSize"), or the document size
    // ("OriginalPaperSize") while the output size is "Original"; for
    // "Custom" also "CustomPaperSizeWidth"/"CustomPaperSizeHeight" from the
    // chosen custom paper's size ("CustomPrintPaperSizeWidth"/"...Height",
    // or the original's). Appends what it changed to `changes`.
    void deriveSheet(const Quil::State::Transition& transition, std::vector<Change>& changes);
    void applyNow(const Quil::State::Transition& transition, bool announceAll);
    void announce(const std::vector<Change>& changes);
    void announcePermissions();
    // Marks for the next announcement the options whose rules name `feature`.
    void markRuledBy(const std::string& feature);
    bool forbidden(const RuledOption& option) const;
    bool holds(const Condition& condition) const;
    void drain();

    Description description_;
    std::unordered_map<std::string, std::size_t> featureIndex_;
    std::unordered_map<std::string, std::size_t> descriptionIndex_;
    std::vector<RuledOption> ruled_;
    // By feature, then option; looked up by views of the two, without
    // copying them (the permissions are asked for item by item).
    struct FeatureOptionLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const int byFeature = std::string_view(a.first).compare(b.first);
            return byFeature != 0 ? byFeature < 0 : std::string_view(a.second) < std::string_view(b.second);
        }
    };
    std::map<std::pair<std::string, std::string>, std::size_t, FeatureOptionLess> ruledIndex_;
    // The ruled options (indexes into ruled_) whose rules name each feature.
    std::unordered_map<std::string, std::vector<std::size_t>> ruledBy_;
    // The ruled options to look at in the next announcement, in order.
    std::set<std::size_t> stale_;
    // The store was handed out for writing since the last announcement.
    bool storeHandedOut_ = false;
    Quil::Properties customisation_;
    Quil::Properties settings_;

    std::unordered_map<std::string, std::unique_ptr<Quil::Signal<ModelSelectionChange&>>> selectionSignals_;
    std::unordered_map<std::string, std::unique_ptr<Quil::Signal<ModelEnableChange&>>> enableSignals_;

    int depth_ = 0;
    std::deque<Quil::State::Transition> queue_;
    std::vector<Quil::Properties> scopes_;
};
