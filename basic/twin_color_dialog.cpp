/*
 * Connects a list of render modes to the model's "ColorRenderMode" in both directions. The
 * constructor loads the page and makes the connections, and Show opens a transaction before
 * running the dialog. A pick goes to the model as a transition, while the model's own changes
 * select, show or hide rows. Accepting commits the transaction and cancelling rolls it back.
 */
#include "basic/twin_color_dialog.h"

#include <string>

#include "core/list_choice.h"
#include "core/controls.h"
#include "quil/exception.h"
#include "quil/strings.h"
#include "quil/xul/list_data.h"

namespace Quil {

TwinColorDialog::TwinColorDialog(UIHost* uiHost, SmartPtr<XUL::GUI> parentGui, int /*buildVirtualBases*/)
    : parent(std::move(parentGui)), host(uiHost) {
    auto model = host->GetModel();
    dialog = parent->openDialog(kPage);
    // Leaving here means nothing is connected and the list stays null.
    if (!dialog) return;
    SmartPtr<XUL::SubDialog> root(dialog->getRootElement());
    // A page without its dialog root or list is a broken package: say so
    // rather than fail later on a null.
    if (!root) throw Exception(std::string(kPage) + " is not a dialog page");
    root->accepted.connect(this, &TwinColorDialog::OnAccept);
    root->cancelled.connect(this, &TwinColorDialog::OnCancel);
    list = RequireControl<XUL::ComboBox>(dialog, kList, kPage);
    list->selectionChanged.connect(this, &TwinColorDialog::OnColorModeSelected);
    model->SelectionChanged("ColorRenderMode").connect(this, &TwinColorDialog::OnColorRenderModeChanged);
    model->EnableChanged("ColorRenderMode").connect(this, &TwinColorDialog::OnColorRenderModeEnableChanged);
}

TwinColorDialog::~TwinColorDialog() {
    // Released from the inside out: the list, its page, then the document that opened the page.
    list = nullptr;
    dialog = nullptr;
    parent = nullptr;
}

void TwinColorDialog::Show() {
    if (!dialog) return;
    host->SetDependencyContext("dependency", kDialogId);
    // The transaction must be open before the dialog runs, since picks reach the model while it is
    // showing.
    host->BeginTransaction();
    dialog->show();
}

void TwinColorDialog::OnAccept(XUL::SubDialogEventArg&) { host->CommitTransaction(); }

void TwinColorDialog::OnCancel(XUL::SubDialogEventArg&) { host->RollbackTransaction(); }

void TwinColorDialog::OnColorModeSelected(EventArg<XUL::ComboBox> e) {
    const std::wstring value = ChosenValue(e);
    host->ApplyTransition(State::Transition("ColorRenderMode", narrow(value)), false, true);
}

void TwinColorDialog::OnColorRenderModeChanged(ModelSelectionChange& e) {
    auto data = ListOf(list);
    if (data) data->select(e.newOption.wtext());
}

void TwinColorDialog::OnColorRenderModeEnableChanged(ModelEnableChange& e) {
    auto data = ListOf(list);
    if (!data) return;
    const std::size_t index = data->indexOf(e.option.wtext());
    // The model may report an option that the list has no row for.
    if (index == XUL::DefaultListData::npos) return;
    data->setState(index, e.enabled ? XUL::ItemNormal : XUL::ItemHidden);
}

}  // namespace Quil
