/*
 * Runs a sub-dialog modally and keeps its feature lists in step with the host's settings model.
 * DoModal loads the page, lets OnInit bind the controls, binds the remaining feature lists,
 * connects the accept and cancel slots and then shows the dialog. A choice in a bound list goes
 * through SetOption to the host, and a change announced by the model comes back through
 * onFeatureOptionChanged. dialog_ is what the handlers and accessors work on, so they find nothing
 * before DoModal has loaded a page.
 */
#include "sdk/sub_dialog_helper.h"

#include "quil/exception.h"
#include "quil/strings.h"
#include "quil/xul/controls.h"
#include "quil/xul/gui.h"
#include "sdk/events.h"
#include "sdk/ui_host.h"

SubDialogHelper::SubDialogHelper(const std::string& dialogId, UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> parent,
                                 const std::string& package)
    : id_(dialogId), host_(host), parent_(std::move(parent)), package_(package) {}

SubDialogHelper::~SubDialogHelper() = default;

void SubDialogHelper::OnInit() {}
bool SubDialogHelper::OnAccept() { return true; }
bool SubDialogHelper::OnCancel() { return true; }

std::wstring SubDialogHelper::GetPageAddress() const {
    return Quil::widen("chrome://" + package_ + "/content/" + id_ + ".xul");
}

bool SubDialogHelper::DoModal() {
    // The given parent wins; the host's GUI is asked for only when there is none, and having
    // neither raises.
    Quil::SmartPtr<Quil::XUL::GUI> opener = parent_;
    if (!opener && host_) opener = host_->getGUI();
    if (!opener) throw Quil::Exception("dialog \"" + id_ + "\" has no GUI to open on");
    dialog_ = opener->openDialog(GetPageAddress());
    if (!dialog_) return false;

    OnInit();
    // Has to follow OnInit: the slots connected there are how bindFeatureLists tells which combo
    // boxes the dialog handles itself.
    bindFeatureLists();
    // Connected after OnInit, so that a veto of the dialog's own pre-accept
    // slots is seen before OnAccept runs.
    if (Quil::SmartPtr<Quil::XUL::SubDialog> root = GetSubDialog()) {
        root->preAccept.connect(this, &SubDialogHelper::onPreAccept);
        root->cancelled.connect(this, &SubDialogHelper::onCancelled);
    }
    // A second reference keeps the shown GUI alive should a handler run DoModal again and replace
    // dialog_.
    Quil::SmartPtr<Quil::XUL::GUI> running = dialog_;
    // Only a result of 1 counts as accepted; every other result is reported as false.
    return running->show() == 1;
}

void SubDialogHelper::onPreAccept(Quil::SmartPtr<Quil::XUL::PreAcceptEventArg> e) {
    // Another slot has already refused, so the dialog stays open and OnAccept must not act as if
    // it were closing.
    if (e->isCancelled()) return;
    if (!OnAccept()) e->cancel();
}

// The answer of OnCancel is dropped here, so returning false does not keep the dialog open.
void SubDialogHelper::onCancelled(Quil::XUL::SubDialogEventArg&) { OnCancel(); }

namespace {

// The page's item for an option; npos when the list has none.
std::size_t itemOf(Quil::XUL::ListData& list, const std::wstring& option) {
    for (std::size_t i = 0; i < list.getCount(); ++i)
        if (list.getItem(i).getValue() == option) return i;
    return Quil::XUL::ListData::npos;
}

}  // namespace

void SubDialogHelper::bindFeatureLists() {
    if (!host_ || !host_->GetModel() || !dialog_) return;
    Model& model = *host_->GetModel();
    for (const auto& control : dialog_->getControls()) {
        Quil::SmartPtr<Quil::XUL::ComboBox> combo(control);
        // Skips controls that are not combo boxes, lists without data, and lists whose choices
        // already have a slot.
        if (!combo || !combo->getData() || combo->selectionChanged.slotCount() > 0) continue;
        const std::string feature = Quil::narrow(combo->getId());
        const Model::Feature* f = model.findFeature(feature);
        if (!f || !f->isList) continue;
        const std::size_t item = itemOf(*combo->getData(), model.GetOption(feature).wtext());
        // When the page has no item for the model's option, the list keeps the selection it had,
        // but is still bound below.
        if (item != Quil::XUL::ListData::npos) combo->getData()->select(item);
        combo->selectionChanged.connect(this, &SubDialogHelper::onFeatureListChosen);
        model.SelectionChanged(feature).connect(this, &SubDialogHelper::onFeatureOptionChanged);
    }
}

void SubDialogHelper::onFeatureListChosen(Quil::EventArg<Quil::XUL::ComboBox> e) {
    Quil::SmartPtr<Quil::XUL::ComboBox> combo = e.sender;
    // A negative index, or one at or past the item count, names no item, so the model is left
    // alone.
    if (!combo || !combo->getData() || e.index < 0) return;
    const auto index = static_cast<std::size_t>(e.index);
    if (index >= combo->getData()->getCount()) return;
    SetOption(Quil::narrow(combo->getId()), Quil::Property(combo->getData()->getItem(index).getValue()));
}

void SubDialogHelper::onFeatureOptionChanged(ModelSelectionChange& e) {
    if (!dialog_) return;
    // One slot serves all bound lists, so the combo box is looked up by the feature's name, which
    // is also its id.
    Quil::SmartPtr<Quil::XUL::ComboBox> combo(dialog_->findControl(e.feature));
    if (!combo || !combo->getData()) return;
    const std::size_t item = itemOf(*combo->getData(), e.newOption.wtext());
    if (item != Quil::XUL::ListData::npos) combo->getData()->select(item);
}

Quil::Property SubDialogHelper::GetOption(const std::string& key, const Quil::Property& fallback) const {
    if (!host_ || !host_->GetModel()) throw Quil::Exception("dialog \"" + id_ + "\" has no settings model");
    const Quil::Property* p = host_->GetModel()->GetSettings().find(key);
    // An entry that exists wins even when its text is empty; the fallback is for a missing key
    // only.
    return p ? Quil::Property(p->text()) : fallback;
}

void SubDialogHelper::SetOption(const std::string& key, const Quil::Property& value) {
    if (!host_) throw Quil::Exception("dialog \"" + id_ + "\" has no host");
    // Goes through the host rather than straight to the model, so the change also appears in the
    // host's transition log.
    host_->ApplyTransition(Quil::State::Transition(key, value), false, true);
}

void SubDialogHelper::EnableAccept(bool enabled) {
    Quil::SmartPtr<Quil::XUL::SubDialog> root = GetSubDialog();
    if (!root) return;
    // Does nothing when no dialog is loaded or the dialog has no OK button.
    if (Quil::SmartPtr<Quil::XUL::Button> ok = root->getOkButton()) ok->setEnabled(enabled);
}

Quil::SmartPtr<Quil::XUL::GUI> SubDialogHelper::GetDialogGUI() const { return dialog_; }
Quil::SmartPtr<Quil::XUL::GUI> SubDialogHelper::GetParentGUI() const { return parent_; }

Quil::SmartPtr<Quil::XUL::SubDialog> SubDialogHelper::GetSubDialog() const {
    if (!dialog_) return nullptr;
    return Quil::SmartPtr<Quil::XUL::SubDialog>(dialog_->getRootElement());
}
