/*
 * Carries values both ways between the option model and the copies, orientation, colour and
 * scaling controls. Slots that take a ModelSelectionChange write the new option into the controls,
 * and most slots of the controls answer with a State::Transition handed to the host. The control
 * pointers and gui are members filled while the page loads, and several slots return early when
 * one is empty. The colour slots also share colorRenderMode: the colour details button stores it
 * and a later colour choice reads it.
 */
#include <string>

#include "basic/basic_plugin.h"
#include "core/controls.h"
#include "core/list_choice.h"
#include "basic/twin_color_dialog.h"
#include "core/text.h"
#include "quil/strings.h"

namespace {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;

// An empty control is skipped, so OnColorGroupChanged can pass findControl results straight in.
void setShown(const SmartPtr<XUL::Visible>& control, bool shown) {
    if (control) control->setVisible(shown);
}

// The copies range and box length for the largest number of copies the
// device takes. A PDC that edited the box's range keeps it, within that
// largest number where the range is the short one.
struct CopiesLimit {
    const wchar_t* label;
    int maxLength;
    int largest;
    // Applies to a range a PDC edited: with true, an edited 1 to 5000 becomes 1 to 999; with false
    // the edited range stays as it is.
    bool cutToLargest;
};

// The result points into static storage, so the caller does not own it and it stays valid. An
// option other than these two gives null, and OnMaxNumCopiesChanged then leaves the box alone.
const CopiesLimit* copiesLimitOf(const std::string& option) {
    static const CopiesLimit k999{L"$IDS_NUM_OF_COPIES999;", 3, 999, true};
    static const CopiesLimit k9999{L"$IDS_NUM_OF_COPIES9999;", 4, 9999, false};
    if (option == "_999") return &k999;
    if (option == "_9999") return &k9999;
    return nullptr;
}

}  // namespace

// The print size counts as the document's own either by the value "Original" or by naming the same
// size: "A4" on "A4" passes, "A4" on "A3" does not.
bool BasicPlugin::printsDocumentSizeOnePerSheet() const {
    auto model = uiHost().GetModel();
    const std::string original = model->GetOption("OriginalPaperSize").text();
    const std::string print = model->GetOption("PrintPaperSize").text();
    return (print == "Original" || print == original) && model->GetOption("Nin1").text() == "None" &&
           model->GetOption("_2SidePrinting").text() != "Booklet";
}

// --- Copies ---

void BasicPlugin::OnTextOptionChanged(ModelSelectionChange& e) {
    // The control is looked up by the option's own name, so the id of the text box has to equal
    // the feature name.
    SmartPtr<XUL::TextBox> box = FindControl<XUL::TextBox>(gui, e.feature);
    if (box) box->setText(e.newOption.wtext());
}

void BasicPlugin::OnNumberOfCopiesChanged(SmartPtr<XUL::TextChangeEventArg> e) {
    // The text goes on as typed, with no range check here; the limits are those
    // OnMaxNumCopiesChanged sets on the box.
    uiHost().ApplyTransition(Quil::State::Transition("NumberOfCopies", Quil::narrow(e->getText())), false, true);
}

void BasicPlugin::OnMaxNumCopiesChanged(ModelSelectionChange& e) {
    const CopiesLimit* limit = copiesLimitOf(e.newOption.text());
    if (!limit || !numberOfCopies || !gui) return;
    SmartPtr<XUL::Label> label(gui->findControl(L"MaxNumberOfCopies"));
    int maximum = ToInt(numberOfCopies->getAttribute(L"max"));
    int minimum = ToInt(numberOfCopies->getAttribute(L"min"));
    const Quil::Property* modified = uiHost().getConfig().find("quillnest.pdc.modified");
    // The full range from 1 applies unless a PDC marked its edit in the configuration; an edited
    // range of 0 to 0 counts as none given.
    if (!(modified && modified->toBool()) || (minimum == 0 && maximum == 0)) {
        minimum = 1;
        maximum = limit->largest;
    } else if (limit->cutToLargest) {
        // Both ends are cut so that the minimum cannot end up above the maximum: 1000 to 5000
        // becomes 999 to 999.
        if (minimum > limit->largest) minimum = limit->largest;
        if (maximum > limit->largest) maximum = limit->largest;
    }
    if (label) label->setLabel(limit->label);
    numberOfCopies->setMaxLength(limit->maxLength);
    // The member is held as a plain TextBox, and only an IntegerTextBox takes a range; another
    // kind of box gets just the text length.
    if (SmartPtr<XUL::IntegerTextBox> box{numberOfCopies}) box->setMinMax(minimum, maximum);
}

// --- Orientation ---

void BasicPlugin::OnOrientationChanged(ModelSelectionChange& e) {
    const std::string option = e.newOption.text();
    // The reverse option shares the button of its upright form, and an option other than these two
    // checks Landscape.
    const bool upright = option == "Portrait" || option == "ReversePortrait";
    if (portrait) portrait->setChecked(upright);
    if (landscape) landscape->setChecked(!upright);
}

void BasicPlugin::OnOrientationToggled(Quil::EventArg<XUL::Toggle> e) {
    if (!e.sender) return;
    // The id of the button is the option value, so renaming "Portrait" or "Landscape" in the page
    // would change what is sent to the model.
    uiHost().ApplyTransition(Quil::State::Transition("Orientation", Quil::narrow(e.sender->getId())), false, true);
}

// --- Colour ---

void BasicPlugin::OnColorSelected(Quil::EventArg<XUL::ComboBox> e) {
    const std::string value = Quil::narrow(ChosenValue(e));
    Quil::State::Transition t;
    t.assign("Color", value);
    // Both colour options get the same value in one transition, so one is not applied without the
    // other.
    t.assign("ExplicitColor", value);
    // Twin colour comes back with the colour pair last chosen for it.
    if (value == "TwinColor" && !colorRenderMode.empty()) t.assign("ColorRenderMode", colorRenderMode);
    uiHost().ApplyTransition(t, false, true);
}

void BasicPlugin::OnColorChanged(ModelSelectionChange& e) {
    if (colourDetails) colourDetails->setEnabled(e.newOption.text() == "TwinColor");
}

void BasicPlugin::OnColourDetailsClicked(Quil::EventArg<XUL::Button>) {
    UIHost& host = uiHost();
    Quil::TwinColorDialog dialog(&host, gui, 1);
    dialog.Show();
    // Read after Show returns, whether or not the dialog changed the mode. Until the first time
    // this runs, the member is empty and OnColorSelected leaves "ColorRenderMode" out of its
    // transition.
    colorRenderMode = host.GetModel()->GetOption("ColorRenderMode").text();
}

void BasicPlugin::OnColorGroupChanged(ModelSelectionChange& e) {
    if (!gui) return;
    const std::string group = e.newOption.text();
    // An option other than "Off" and "On" leaves the visibility of the controls as it was.
    if (group == "Off") {
        setShown(color, false);
        for (const wchar_t* id : {L"Color", L"ColourDetails", L"lblColorMenu", L"img_colour"})
            setShown(gui->findControl(id), false);
    } else if (group == "On") {
        setShown(color, true);
        setShown(gui->findControl(L"Color"), true);
        // OnGUILoaded hides this button for "KRV"; without the same test here, switching the group
        // on would bring it back.
        setShown(gui->findControl(L"ColourDetails"), uiHost().GetModel()->GetOption("ModelNumber").text() != "KRV");
        setShown(gui->findControl(L"lblColorMenu"), true);
        setShown(gui->findControl(L"img_colour"), true);
    }
}

// --- Scaling ---

void BasicPlugin::OnManualScaleToggled(Quil::EventArg<XUL::Toggle> e) {
    if (!e.sender) return;
    UIHost& host = uiHost();
    if (e.sender->isChecked()) {
        Quil::State::Transition t;
        t.assign("ManualScaling", "ManualScaling");
        // Switching on also picks the scale type; the branch for switching off does not assign
        // "ScaleType".
        t.assign("ScaleType", "CustomSquare");
        host.ApplyTransition(t, false, true);
        return;
    }
    host.ApplyTransition(Quil::State::Transition("ManualScaling", "None"), false, true);
    // Comes after the transition, so that the recalculation does not start while the host still
    // has to be told that manual scaling is off.
    RecalculateScale();
}

void BasicPlugin::OnManualScaleValueChanged(SmartPtr<XUL::TextChangeEventArg> e) {
    const std::string text = Quil::narrow(e->getText());
    Quil::State::Transition t;
    // The two options have to carry the same text: OnManualScalingChanged fills the box from
    // "ManualScaleValue", while OnTabPanelShown checks "CustomSquareScale".
    t.assign("CustomSquareScale", text);
    t.assign("ManualScaleValue", text);
    uiHost().ApplyTransition(t, false, true);
}

void BasicPlugin::OnManualScalingChanged(ModelSelectionChange& e) {
    if (!manualScale || !manualScalingValue || !printPaperSize) return;
    UIHost& host = uiHost();
    auto model = host.GetModel();
    const std::wstring modelSelection = model->GetOption("ModelSelection").wtext();
    if (e.newOption.text() != "ManualScaling") {
        manualScale->setChecked(false);
        manualScalingValue->disable();
        // Undoes the disabling done below for the "Universal" selection; without it the print size
        // would stay locked after manual scaling ends.
        printPaperSize->enable();
        if (printsDocumentSizeOnePerSheet()) manualScalingValue->setText(L"100");
        return;
    }
    manualScale->setChecked(true);
    manualScalingValue->enable();
    if (modelSelection == L"Universal" && model->GetOption("ModelNumber").text() != "KRV") {
        // This model scales the document onto its own size only.
        printPaperSize->disable();
        host.PostTransition(Quil::State::Transition("PrintPaperSize", model->GetOption("OriginalPaperSize")));
    }
    // The box shows the scale the job prints with; while off it may have
    // shown 100.
    manualScalingValue->setText(model->GetOption("ManualScaleValue").wtext());
    // A scale below 25 is raised in the box and in both options: 10 shows as 25 and 25 is posted,
    // while 25 itself passes unchanged.
    if (ToInt(model->GetOption("ManualScaleValue").text()) < 25) {
        manualScalingValue->setText(L"25");
        Quil::State::Transition t;
        t.assign("ManualScaleValue", 25);
        t.assign("CustomSquareScale", 25);
        host.PostTransition(t);
    }
}

void BasicPlugin::OnCustomPaperSizeChanged(ModelSelectionChange& e) {
    SmartPtr<XUL::ComboBox> combo;
    const wchar_t* prefix = nullptr;
    if (e.feature == "CustomOriginalPaperSize") {
        combo = originalPaperSize;
        prefix = L"OPS_";
    } else if (e.feature == "CustomPrintPaperSize") {
        combo = printPaperSize;
        prefix = L"PPS_";
    }
    auto list = ListOf(combo);
    if (!list) return;
    // List values carry a prefix that the option lacks: the form "Card" is looked for as
    // "OPS_Card" in the original list and "PPS_Card" in the print list.
    const std::wstring value = prefix + e.newOption.wtext();
    for (std::size_t i = 0; i < list->getCount(); ++i) {
        const auto& item = list->getItem(i);
        // The first entry that matches and is not greyed wins; without one, the selection stays
        // and the scale is still recalculated.
        if (item.getValue() == value && !item.isGreyed()) {
            list->select(i);
            break;
        }
    }
    RecalculateScale();
}

// --- The root tab panel ---

void BasicPlugin::OnTabEvent(Quil::EventArg<XUL::TabPanel>) {
    // Leaving a tab keeps the tab paper store on disk, whichever tab it is.
    if (tabPaperDialog) tabPaperDialog->SaveStore();
    RecalculateScale();
}

void BasicPlugin::OnTabSelected(Quil::EventArg<XUL::TabPanel> e) {
    if (!e.sender) return;
    const int index = e.sender->getSelectedIndex();
    // Tested before the cast, since -1 would turn into a huge page number as std::size_t.
    if (index < 0) return;
    SmartPtr<XUL::TabPage> page = e.sender->getPage(static_cast<std::size_t>(index));
    if (page && page->getId() == L"tab_basic") tabSelected();
}
