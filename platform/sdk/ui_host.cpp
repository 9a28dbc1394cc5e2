/*
 * Passes settings changes on to the model and keeps the host's bounded logs of transitions,
 * contexts and scopes. Applied and posted transitions are logged before the model sees them, so a
 * change whose handler fails still has its record. A dialog names itself with SetDependencyContext
 * and opens a scope with BeginTransaction, in either order; scopeDialogs_ pairs each scope opened
 * here with its dialog until commit or rollback. Restoring defaults lets handlers amend the
 * transition before it is applied.
 */
#include "sdk/ui_host.h"

#include "quil/exception.h"
#include "quil/services/stand_in.h"
#include "quil/strings.h"
#include "quil/xul/controls.h"
#include "quil/xul/gui.h"

UIHost::UIHost() = default;

UIHost::UIHost(Quil::SmartPtr<Model> model) : model_(std::move(model)) {}

UIHost::~UIHost() = default;

void UIHost::SetModel(Quil::SmartPtr<Model> model) { model_ = std::move(model); }

// Called first by the operations that change settings, so that without a model they raise before
// anything is logged.
Model& UIHost::model() const {
    if (!model_) throw Quil::Exception("the host has no settings model");
    return *model_;
}

void UIHost::note(const Quil::State::Transition& t, bool announceAll, bool applyRules, bool posted) {
    transitions_.add(TransitionRecord{t.pairs(), announceAll, applyRules, posted});
}

void UIHost::ApplyTransition(const Quil::State::Transition& transition, bool announceAll, bool applyRules) {
    Model& m = model();
    note(transition, announceAll, applyRules, false);
    m.apply(transition, announceAll);
}

void UIHost::ApplyTransition(const Quil::SmartPtr<Quil::State::Transition>& transition, bool announceAll,
                             bool applyRules) {
    // A transition that could not be made holds nothing to apply.
    ApplyTransition(transition ? *transition : Quil::State::Transition(), announceAll, applyRules);
}

// The record is made at the time of posting, so the log shows call order, which can differ from
// the order in which the model applies the changes.
void UIHost::PostTransition(const Quil::State::Transition& transition) {
    Model& m = model();
    note(transition, false, true, true);
    m.post(transition);
}

void UIHost::PostTransition(const Quil::SmartPtr<Quil::State::Transition>& transition) {
    PostTransition(transition ? *transition : Quil::State::Transition());
}

void UIHost::AnnounceSettings() { model().announceCurrent(); }

void UIHost::SetDependencyContext(const std::string& kind, const std::string& dialogId) {
    context_ = {kind, dialogId};
    // The depths differ when a scope was opened on the model itself: with one entry here and a
    // model depth of 2, the innermost scope is not ours, and the name waits for the next
    // BeginTransaction.
    contexts_.add(context_);
    // A dialog may open its scope first and name itself after.
    if (!scopeDialogs_.empty() && scopeDialogs_.back().empty() && openScopes() == scopeDialogs_.size()) {
        scopeDialogs_.back() = dialogId;
        contextPending_ = false;
        reportDialogOptions(dialogId);
        return;
    }
    contextPending_ = true;
}

void UIHost::BeginTransaction() {
    model().beginScope();
    scopeLog_.add("begin");
    // A waiting context is used up by one scope; a nested scope opened without a new context gets
    // an empty name, which SetDependencyContext may fill in later.
    scopeDialogs_.push_back(contextPending_ ? context_.second : std::string());
    contextPending_ = false;
    reportDialogOptions(scopeDialogs_.back());
}

void UIHost::CommitTransaction() {
    model().commitScope();
    scopeLog_.add("commit");
    if (!scopeDialogs_.empty()) scopeDialogs_.pop_back();
}

void UIHost::reportDialogOptions(const std::string& dialogId) {
    Model& m = model();
    const std::vector<std::string> members = m.dialogMembers(dialogId);
    if (members.empty()) return;
    Quil::State::Transition report;
    for (const auto& feature : members) report.assign(feature, m.GetOption(feature));
    // Goes straight to the model, so the report does not appear in the transition log.
    m.apply(report, true);
}

void UIHost::RollbackTransaction() {
    Model& m = model();
    // Recorded before the announcement, whose slots may fail; a rollback
    // without a scope is refused and not recorded, like a commit.
    if (m.scopeDepth() == 0) throw Quil::Exception("rollback without an open edit scope");
    scopeLog_.add("rollback");
    // Popped before the model rolls back, so a failing handler cannot leave this list deeper than
    // the model's scopes.
    if (!scopeDialogs_.empty()) scopeDialogs_.pop_back();
    m.rollbackScope();
}

// Answers 0 without a model instead of raising.
std::size_t UIHost::openScopes() const { return model_ ? model_->scopeDepth() : 0; }

void UIHost::RestoreGroupDefaults(const std::string& group, bool notify) {
    restore(model().groupMembers(group), notify);
}

void UIHost::RestoreOptionDefaults(const std::vector<std::string>& features, bool notify) {
    Model& m = model();
    // Every name is checked before the first change, because restore() dereferences what
    // findFeature returns.
    for (const auto& f : features)
        if (!m.findFeature(f)) throw Quil::Exception(m.getSource() + ": the model has no feature \"" + f + "\"");
    restore(features, notify);
}

void UIHost::restore(const std::vector<std::string>& features, bool notify) {
    Model& m = model();
    Quil::Properties defaults;
    Quil::SmartPtr<Quil::State::Transition> transition(new Quil::State::Transition());
    if (!transition) throw Quil::Exception("out of memory while restoring defaults");
    for (const auto& f : features) {
        const Model::Feature* feature = m.findFeature(f);
        defaults[f].setText(feature->defaultOption);
        transition->assign(f, Quil::Property(feature->defaultOption));
    }
    // Posts made by the broadcast's handlers wait for the defaults themselves.
    m.run([&] {
        // The event carries the same transition object that is noted and applied below, so an
        // option a handler assigns here replaces the default in both the log and the model.
        if (notify) settingDefaults.emit(SetDefaultsEventArg(features, defaults, transition));
        note(*transition, false, true, false);
        m.apply(*transition, false);
    });
}

void UIHost::SetUpdating(bool updating) {
    updating_ = updating;
    updatingLog_.add(updating);
}

Quil::Properties UIHost::GetCustomisation() const { return model().customisation(); }

void UIHost::LoadCustomisation(Quil::Properties& into) const {
    // Entries with the same key are overwritten; other keys in the tree stay.
    for (const auto& e : model().customisation()) into[e.key] = e.value;
}

Quil::Properties UIHost::GetDefaultSettings() const { return model().defaults(); }

bool UIHost::HasTab(const std::wstring& tabId) const {
    Quil::SmartPtr<Quil::XUL::GUI> gui = getGUI();
    if (!gui || tabId.empty()) return false;
    // A control with this id that is not a TabPage does not count as a tab.
    return Quil::SmartPtr<Quil::XUL::TabPage>(gui->findControl(tabId)) != nullptr;
}

bool UIHost::HasTab(const std::string& tabId) const { return HasTab(Quil::widen(tabId)); }

Quil::SmartPtr<Quil::XUL::Visible> UIHost::GetMessageArea() {
    if (!messageArea_) messageArea_ = Quil::SmartPtr<Quil::XUL::Visible>(new Quil::XUL::Box(L"hbox"));
    return messageArea_;
}

Quil::SmartPtr<Device> UIHost::GetDevice() const {
    Quil::StandIn::ServiceCall call;
    call.operation = "UIHost.GetDevice";
    call.detail = device_ ? L"present" : L"none";
    Quil::StandIn::record(std::move(call));
    return device_;
}

void UIHost::SetDevice(Quil::SmartPtr<Device> device) { device_ = std::move(device); }
