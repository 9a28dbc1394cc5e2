#include "finishing/booklet_dialog.h"
#include "finishing/finishing_plugin.h"
#include "finishing/margins_dialog.h"

namespace Quil::XUL {

namespace {

// The controls here are looked up when their handler runs; one the page
// does not have is left out.
void enableIfFound(const GUI& gui, const wchar_t* id, bool enabled) {
    if (SmartPtr<Visible> control = gui.findControl(std::wstring(id))) control->setEnabled(enabled);
}

void checkIfFound(const GUI& gui, const wchar_t* id, bool checked) {
    if (SmartPtr<Toggle> box{gui.findControl(std::wstring(id))}) box->setChecked(checked);
}

void showIfFound(const GUI& gui, const wchar_t* id, bool shown) {
    if (SmartPtr<Visible> control = gui.findControl(std::wstring(id))) control->setVisible(shown);
}

bool isChecked(const GUI& gui, const wchar_t* id) {
    SmartPtr<Toggle> box{gui.findControl(std::wstring(id))};
    return box && box->isChecked();
}

// A switch and the button of its details: checked and usable together.
void followSwitch(const GUI& gui, const wchar_t* box, const wchar_t* button, bool on) {
    checkIfFound(gui, box, on);
    enableIfFound(gui, button, on);
}

// A size or margin the model now forbids turns its switch off. The option
// follows the switch, as a click on it would: the job prints what the tab
// shows, and the switch is off when the option is allowed again.
void followSwitchPermission(const GUI& gui, UIHost& host, const wchar_t* box, const char* feature, bool allowed) {
    enableIfFound(gui, box, allowed);
    if (allowed) return;
    checkIfFound(gui, box, false);
    SmartPtr<Model> model = host.GetModel();
    if (model && model->GetOption(feature) != "None") host.PostTransition(Quil::State::Transition(feature, "None"));
}

}  // namespace


// Each dialog runs inside its constructor and is gone when the slot returns.
void FinishingPlugin::OnBookletDetailsClicked(Quil::EventArg<Button>) { BookletDialog dialog(&uiHost()); }

void FinishingPlugin::OnCustomMarginClicked(Quil::EventArg<Button>) { MarginsDialog dialog(&uiHost()); }

void FinishingPlugin::On2SidePrintingChanged(ModelSelectionChange& e) {
    if (gui) enableIfFound(*gui, L"BookletDetails", e.newOption == "Booklet");
    // The explicit choice follows every change, whatever its value.
    uiHost().PostTransition(Quil::State::Transition("_Explicit2SidePrinting", e.newOption));
}

void FinishingPlugin::OnNin1Changed(ModelSelectionChange& e) {
    if (!gui) return;
    const bool nup = e.newOption != "None";
    enableIfFound(*gui, L"Nin1Direction", nup);
    enableIfFound(*gui, L"nupdir", nup);
    // Borders go with N-up: one page a sheet has none, and the option
    // follows the box it unchecks; turning N-up on again leaves the box as
    // the model has it.
    if (!nup) {
        checkIfFound(*gui, L"Nin1Border", false);
        SmartPtr<Model> model = uiHost().GetModel();
        if (model && model->GetOption("Nin1Border") != "None")
            uiHost().PostTransition(Quil::State::Transition("Nin1Border", "None"));
    }
    enableIfFound(*gui, L"Nin1Border", nup);
}

void FinishingPlugin::OnNin1BorderChanged(ModelSelectionChange& e) {
    if (gui) checkIfFound(*gui, L"Nin1Border", e.newOption != "None");
}

void FinishingPlugin::OnPosterPrintChanged(ModelSelectionChange& e) {
    if (gui) followSwitch(*gui, L"chkPosterPrint", L"btn_FnshPosterPrint", e.newOption != "None");
}

void FinishingPlugin::OnCustomMarginChanged(ModelSelectionChange& e) {
    if (gui) followSwitch(*gui, L"chk_FnshCustomMargin", L"btn_FnshCustomMargin", e.newOption != "None");
}

void FinishingPlugin::OnFoldingEnableChanged(ModelEnableChange& e) {
    if (!gui) return;
    SmartPtr<Model> model = uiHost().GetModel();
    if (!model) return;
    // Models without a folding unit never show it.
    const Quil::Property selection = model->GetOption("ModelSelection");
    const Quil::Property kallistor = model->GetOption("KallistorModel");
    const bool noFolding = selection == "Universal" || selection == "EX-CORVINA" || kallistor == "LOWLOW" ||
                           kallistor == "LOW" || selection == "Brammeer" || selection == "Tarvu" ||
                           model->GetOption("kR3Model") == "True";
    if (noFolding) {
        showIfFound(*gui, L"Folding", false);
        showIfFound(*gui, L"FoldingLbl", false);
    } else if (e.option == "None") {
        showIfFound(*gui, L"Folding", true);
        showIfFound(*gui, L"FoldingLbl", true);
    }
}

void FinishingPlugin::OnPosterPrintEnableChanged(ModelEnableChange& e) {
    // The largest poster stands for them all.
    if (gui && e.option == "_4x4") followSwitchPermission(*gui, uiHost(), L"chkPosterPrint", "PosterPrint", e.enabled);
}

void FinishingPlugin::OnCustomMarginEnableChanged(ModelEnableChange& e) {
    if (gui && e.option == "CustomMargin")
        followSwitchPermission(*gui, uiHost(), L"chk_FnshCustomMargin", "CustomMargin", e.enabled);
}

void FinishingPlugin::OnNin1BorderToggled(Quil::EventArg<Toggle>) {
    if (!gui) return;
    const wchar_t* border = isChecked(*gui, L"Nin1Border") ? L"Border" : L"None";
    uiHost().ApplyTransition(Quil::State::Transition("Nin1Border", Quil::Property(std::wstring(border))), false, true);
}

void FinishingPlugin::OnCustomMarginToggled(Quil::EventArg<Toggle>) {
    if (!gui) return;
    const bool on = isChecked(*gui, L"chk_FnshCustomMargin");
    enableIfFound(*gui, L"btn_FnshCustomMargin", on);
    const wchar_t* margin = on ? L"CustomMargin" : L"None";
    uiHost().ApplyTransition(Quil::State::Transition("CustomMargin", Quil::Property(std::wstring(margin))), false,
                             true);
}

void FinishingPlugin::OnPosterPrintToggled(Quil::EventArg<Toggle>) {
    if (!gui) return;
    const bool on = isChecked(*gui, L"chkPosterPrint");
    enableIfFound(*gui, L"btn_FnshPosterPrint", on);
    // Poster print comes back with the size chosen last in its dialog.
    const Quil::Property size = on ? Quil::Property(posterSize) : Quil::Property(std::wstring(L"None"));
    uiHost().ApplyTransition(Quil::State::Transition("PosterPrint", size), false, true);
}

}  // namespace Quil::XUL
