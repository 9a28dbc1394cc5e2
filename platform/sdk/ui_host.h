#pragma once
// UIHost: the host every plugin and dialog of the preferences reaches. It
// owns the settings model, applies transitions to it, opens and closes edit
// scopes, restores defaults, and carries the broadcasts that tabs exchange.
//
// Making one for a test or a scenario:
//   auto host = Quil::makeObject<UIHost>(Model::load(QUIL_PACKAGE_DIR "/models/default.xml"));
//   host->getConfig()["UIMode"] = "DocProp";
//   host->setToolkit(toolkit);  host->setGUI(gui);
// A plugin reaches it with dynamic_cast<UIHost&>(getHost()), which raises
// std::bad_cast for a host of another class.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "quil/record_log.h"
#include "quil/host.h"
#include "quil/property.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"
#include "sdk/device.h"
#include "sdk/events.h"
#include "sdk/model.h"

namespace Quil::XUL {
class Visible;
}

class QUIL_API UIHost : public Quil::Host {
public:
    // One call of ApplyTransition or PostTransition, as recorded.
    struct TransitionRecord {
        std::vector<Quil::State::Transition::Pair> pairs;
        bool announceAll = false;
        bool applyRules = true;
        bool posted = false;
    };

    UIHost();
    explicit UIHost(Quil::SmartPtr<Model> model);
    ~UIHost() override;

    // The settings model; null until one is set. Every operation below that
    // needs it raises Quil::Exception without one.
    Quil::SmartPtr<Model> GetModel() const { return model_; }
    void SetModel(Quil::SmartPtr<Model> model);

    // Applies the pairs as one change and lets the model announce it:
    // announceAll announces every pair, changed or not; applyRules is
    // recorded (permissions are evaluated on every apply). Re-entrant: an
    // apply from a model handler runs at once.
    void ApplyTransition(const Quil::State::Transition& transition, bool announceAll = false, bool applyRules = true);
    void ApplyTransition(const Quil::SmartPtr<Quil::State::Transition>& transition, bool announceAll = false,
                         bool applyRules = true);
    // From a model handler: applied once the apply being announced (and every
    // apply around it) has finished; outside any apply, at once.
    void PostTransition(const Quil::State::Transition& transition);
    void PostTransition(const Quil::SmartPtr<Quil::State::Transition>& transition);

    // The preferences open on the stored settings: once every tab is
    // attached and its loaded handlers have run, the host tells the tabs
    // every feature's current option and every option's permission on the
    // model's signals (Model::announceCurrent), so each control shows the
    // model. Nothing is written but what the tabs' handlers post.
    void AnnounceSettings();

    // Edit scopes of dialogs. The context names the dialog of the next scope
    // opened ("dependency", "dlg_bookletdetails"), or of the innermost scope
    // when that was opened without one. Once a scope belongs to a dialog that
    // the model description lists (Model::dialogMembers), the host reports
    // the dialog's options: one apply of every member := its current option,
    // announcing all, so the open dialog shows the stored values. What its
    // handlers post on that report lands inside the scope.
    void SetDependencyContext(const std::string& kind, const std::string& dialogId);
    void BeginTransaction();
    void CommitTransaction();
    void RollbackTransaction();

    // Resets the features of a group ("booklet", "custom_margins", "*" for
    // all) or the named features: with notify, first emits settingDefaults
    // with the features, their defaults and a transition preloaded with them,
    // then applies that transition, so that handlers' overrides take effect.
    // An unknown group or feature raises Quil::Exception and changes nothing.
    void RestoreGroupDefaults(const std::string& group, bool notify = true);
    void RestoreOptionDefaults(const std::vector<std::string>& features, bool notify = true);

    // A bulk update of the host's controls is running (true) or has ended.
    void SetUpdating(bool updating);
    bool IsUpdating() const { return updating_; }

    // The model's customisation dictionary, by value (reading a missing key
    // from the copy creates nothing in the model).
    Quil::Properties GetCustomisation() const;
    // Copies the customisation entries into the given tree.
    void LoadCustomisation(Quil::Properties& into) const;
    // Every feature's default and every model-description option.
    Quil::Properties GetDefaultSettings() const;

    // Whether the host's document holds the tab page ("tab_basic").
    bool HasTab(const std::wstring& tabId) const;
    bool HasTab(const std::string& tabId) const;

    // The host's message area (shown above the tabs); made on first use.
    Quil::SmartPtr<Quil::XUL::Visible> GetMessageArea();

    // The printer's device, or null when the printer has none (so at first).
    // Every call is recorded ("UIHost.GetDevice": present or none).
    Quil::SmartPtr<Device> GetDevice() const;
    void SetDevice(Quil::SmartPtr<Device> device);

    // Broadcasts between the tabs.
    Quil::Signal<ImportExportEventArg> settingsImported;
    Quil::Signal<ImportExportEventArg> settingsExporting;
    Quil::Signal<LoadProfileEventArg> profileLoaded;
    Quil::Signal<SetDefaultsEventArg> settingDefaults;

    // Records for tests and scenarios.
    // Each keeps its latest entries only (Quil::RecordLog).
    const std::vector<TransitionRecord>& transitionLog() const { return transitions_.entries(); }
    void clearTransitionLog() { transitions_.clear(); }
    const std::vector<std::pair<std::string, std::string>>& dependencyContexts() const { return contexts_.entries(); }
    const std::pair<std::string, std::string>& currentDependencyContext() const { return context_; }
    const std::vector<bool>& updatingLog() const { return updatingLog_.entries(); }
    // "begin", "commit", "rollback", in call order.
    const std::vector<std::string>& scopeLog() const { return scopeLog_.entries(); }
    // Empties the dependency contexts, the updating and the scope records.
    void clearScopeRecords() {
        contexts_.clear();
        updatingLog_.clear();
        scopeLog_.clear();
    }
    std::size_t openScopes() const;

private:
    Model& model() const;
    void restore(const std::vector<std::string>& features, bool notify);
    void note(const Quil::State::Transition& t, bool announceAll, bool applyRules, bool posted);
    void reportDialogOptions(const std::string& dialogId);

    Quil::SmartPtr<Model> model_;
    bool updating_ = false;
    std::pair<std::string, std::string> context_;
    // A context named and not yet taken by a scope.
    bool contextPending_ = false;
    // Per scope opened here, innermost last: the dialog it belongs to.
    std::vector<std::string> scopeDialogs_;
    Quil::RecordLog<TransitionRecord> transitions_;
    Quil::RecordLog<std::pair<std::string, std::string>> contexts_;
    Quil::RecordLog<bool> updatingLog_;
    Quil::RecordLog<std::string> scopeLog_;
    Quil::SmartPtr<Quil::XUL::Visible> messageArea_;
    Quil::SmartPtr<Device> device_;
};
