#pragma once
// SubDialogHelper: the base of the SDK-style sub-dialogs. A dialog is built
// with its id, the host, the GUI that opens it and its package; DoModal loads
// "chrome://<package>/content/<id>.xul" as a dialog of that GUI, calls
// OnInit to bind the controls and runs it modally.
//
// Accepting runs OnAccept before the dialog closes; when it answers false
// the dialog stays open (a scripted user's dialog is then cancelled).
// Cancelling, or closing the dialog any other way, runs OnCancel. The
// dialog's slots are recorded with the helper's signal target, so they go
// with the helper.
//
// A combo box of the page whose id is a list feature of the settings model,
// and that the dialog's own code leaves alone (no slot on its choices once
// OnInit has run), edits that feature: it shows the model's option, a user's
// choice applies id := the item's value, and a change of the feature
// reported by the model selects its item (silently).
#include <string>

#include "quil/base.h"
#include "quil/event_arg.h"
#include "quil/property.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"

namespace Quil::XUL {
class GUI;
class SubDialog;
class ComboBox;
class PreAcceptEventArg;
class SubDialogEventArg;
}  // namespace Quil::XUL

class UIHost;
struct ModelSelectionChange;

class QUIL_API SubDialogHelper : public Quil::SignalTarget, private Quil::NonCopyable {
public:
    SubDialogHelper(const std::string& dialogId, UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> parent,
                    const std::string& package);
    ~SubDialogHelper() override;

    // Virtual operations after the destructor, in slot order. The defaults
    // bind nothing and accept and cancel without more ado.
    virtual void OnInit();
    virtual bool OnAccept();
    virtual bool OnCancel();
    // Loads and runs the dialog; true when it was accepted. When the page
    // cannot be loaded nothing is shown, OnInit does not run and the answer
    // is false. A parent of null opens the dialog on the host's main GUI.
    virtual bool DoModal();

    // The model's option, or the default when the model has no such entry.
    Quil::Property GetOption(const std::string& key, const Quil::Property& fallback) const;
    // Applies key := value to the model (one transition, announced).
    void SetOption(const std::string& key, const Quil::Property& value);
    // Enables or disables the dialog's accept (OK) button while it is open.
    void EnableAccept(bool enabled);

    UIHost* GetHost() const { return host_; }
    // The dialog's own GUI once DoModal has loaded it (kept until the next
    // DoModal); null before.
    Quil::SmartPtr<Quil::XUL::GUI> GetDialogGUI() const;
    Quil::SmartPtr<Quil::XUL::GUI> GetParentGUI() const;
    Quil::SmartPtr<Quil::XUL::SubDialog> GetSubDialog() const;
    const std::string& GetDialogId() const { return id_; }
    const std::string& GetPackage() const { return package_; }
    std::wstring GetPageAddress() const;

private:
    void onPreAccept(Quil::SmartPtr<Quil::XUL::PreAcceptEventArg> e);
    void onCancelled(Quil::XUL::SubDialogEventArg& e);
    void bindFeatureLists();
    void onFeatureListChosen(Quil::EventArg<Quil::XUL::ComboBox> e);
    void onFeatureOptionChanged(ModelSelectionChange& e);

    std::string id_;
    UIHost* host_;
    Quil::SmartPtr<Quil::XUL::GUI> parent_;
    std::string package_;
    Quil::SmartPtr<Quil::XUL::GUI> dialog_;
};
