/*
 * Moves margin edits between the dialog's controls and the host's model, in both directions.
 * Handlers on the controls turn an edit into a transition and pass it to apply. Slots on the
 * model's signals go the other way: they redraw the controls through UpdateUnitDisplay, which has
 * configureBox set up each margin box from its stored value. The model holds micrometres
 * throughout, so a change of unit alters only how a margin is shown, apart from margins raised to
 * the minimum. The flags typed and rollingBack keep the two directions from feeding each other.
 */
#include "finishing/margins_dialog.h"

#include <ios>
#include <utility>

#include "core/controls.h"
#include "core/text.h"
#include "finishing/margin_units.h"
#include "quil/exception.h"
#include "quil/services/system.h"
#include "quil/strings.h"

namespace XUL = Quil::XUL;
using Quil::SmartPtr;

namespace {

const wchar_t kPage[] = L"chrome://base/content/dlg_margin.xul";

// The smallest margin without the extended print area, in micrometres.
constexpr float kSmallestMargin = 4200.0f;

}  // namespace

// The host is used unchecked, so it must not be null. If it has no GUI or the page does not open,
// dialogGui stays empty and the constructor returns before touching the model.
MarginsDialog::MarginsDialog(UIHost* uiHost) : host(uiHost) {
    if (SmartPtr<XUL::GUI> main = host->getGUI()) dialogGui = main->openDialog(kPage);
    if (!dialogGui) return;
    SmartPtr<Model> model = host->GetModel();

    // Every control the dialog uses is looked for before anything is wired:
    // a page without one (a damaged package) is refused, naming it, and
    // nothing is connected, opened or shown.
    const std::string page = Quil::narrow(kPage);
    SmartPtr<XUL::SubDialog> root(dialogGui->getRootElement());
    if (!root) throw Quil::Exception(page + " is not a dialog page");
    marginLeft = RequireControl<XUL::FloatTextBox>(dialogGui, L"CustomMarginLeft", page);
    marginRight = RequireControl<XUL::FloatTextBox>(dialogGui, L"CustomMarginRight", page);
    marginTop = RequireControl<XUL::FloatTextBox>(dialogGui, L"CustomMarginTop", page);
    marginBottom = RequireControl<XUL::FloatTextBox>(dialogGui, L"CustomMarginBottom", page);
    inchRadio = RequireControl<XUL::RadioButton>(dialogGui, L"inch", page);
    mmRadio = RequireControl<XUL::RadioButton>(dialogGui, L"mm", page);
    labelLeft = RequireControl<XUL::Label>(dialogGui, L"txt_MarginLeft", page);
    labelRight = RequireControl<XUL::Label>(dialogGui, L"txt_MarginRight", page);
    labelTop = RequireControl<XUL::Label>(dialogGui, L"txt_MarginTop", page);
    labelBottom = RequireControl<XUL::Label>(dialogGui, L"txt_MarginBottom", page);
    const SmartPtr<XUL::Button> defaultButton = RequireControl<XUL::Button>(dialogGui, L"btn_MarginDetailDefault", page);
    // An absent setting counts as off, since the null check comes before toBool.
    const Quil::Property* extend = std::as_const(*host).getConfig().find("quillnest.enhance.minimumvoid");
    const bool extendable = extend && extend->toBool();
    if (extendable) extendPrintArea = RequireControl<XUL::CheckBox>(dialogGui, L"ExtendPrintArea", page);

    // The wiring, in connection order.
    model->SelectionChanged("CustomMarginUnit").connect(this, &MarginsDialog::OnCustomMarginUnitChanged);
    model->SelectionChanged("ExtendPrintArea").connect(this, &MarginsDialog::OnExtendPrintAreaChanged);

    marginLeft->textChanged.connect(this, &MarginsDialog::OnMarginChanged);
    marginLeft->textEdited.connect(this, &MarginsDialog::OnMarginTextInput);
    marginRight->textChanged.connect(this, &MarginsDialog::OnMarginChanged);
    marginTop->textChanged.connect(this, &MarginsDialog::OnMarginChanged);
    marginBottom->textChanged.connect(this, &MarginsDialog::OnMarginChanged);
    inchRadio->toggled.connect(this, &MarginsDialog::OnUnitToggled);
    mmRadio->toggled.connect(this, &MarginsDialog::OnUnitToggled);

    // With the setting off the check box is optional: it is hidden if the page has one, and its
    // absence is no error.
    if (extendable) {
        extendPrintArea->toggled.connect(this, &MarginsDialog::OnExtendPrintAreaToggled);
    } else if (SmartPtr<XUL::Visible> box = dialogGui->findControl(L"ExtendPrintArea")) {
        box->hide();
    }

    defaultButton->clicked.connect(this, &MarginsDialog::OnDefaultClicked);

    root->accepted.connect(this, &MarginsDialog::OnAccept);
    root->cancelled.connect(this, &MarginsDialog::OnCancel);

    // The model slots must be connected before this call, because the reports made as the scope
    // opens are what first fill the boxes, labels and radios.
    host->BeginTransaction();
    host->SetDependencyContext("dependency", "dlg_margins");
    dialogGui->show();
}

MarginsDialog::~MarginsDialog() = default;

// Transitions that take effect at once go through here; OnCustomMarginUnitChanged posts its own
// instead.
void MarginsDialog::apply(const Quil::State::Transition& t) { host->ApplyTransition(t, false, true); }

// Serves all four boxes: the id of the box that changed is also the name of the model option
// written.
void MarginsDialog::OnMarginChanged(SmartPtr<XUL::TextChangeEventArg> e) {
    const std::string id = Quil::narrow(e->getSource()->getId());
    // Text that is no number (an emptied box) writes nothing; the stored
    // margin stays.
    double value = 0;
    try {
        value = ToDouble(e->getText());
    } catch (const std::ios_base::failure&) {
        // Leaving here keeps typed set, so the edit still counts when the left box next holds a
        // number.
        return;
    }
    // A change of the left box with no user edit before it is not written. The other three boxes
    // have no such filter.
    if (!typed && id == "CustomMarginLeft") return;
    // Any unit but INCH is read as millimetres: 0.17 inch is written as 4318, 4.2 mm as 4200.
    const bool inch = host->GetModel()->GetOption("CustomMarginUnit") == "INCH";
    apply(Quil::State::Transition(id, TypedMicrometres(value, inch)));
    typed = false;
}

void MarginsDialog::OnMarginTextInput(SmartPtr<XUL::TextChangeEventArg>) { typed = true; }

// Both radios share this handler and the sender's id alone decides: "mm" gives MM, anything else,
// an empty sender included, gives INCH.
void MarginsDialog::OnUnitToggled(Quil::EventArg<XUL::Toggle> e) {
    const bool mm = e.sender && e.sender->getId() == L"mm";
    apply(Quil::State::Transition("CustomMarginUnit", mm ? "MM" : "INCH"));
}

void MarginsDialog::OnExtendPrintAreaToggled(Quil::EventArg<XUL::Toggle> e) {
    apply(Quil::State::Transition(Quil::narrow(e.sender->getId()), e.sender->isChecked() ? "True" : "False"));
}

void MarginsDialog::OnDefaultClicked(Quil::EventArg<XUL::Button>) {
    host->RestoreGroupDefaults("custom_margins", true);
}

void MarginsDialog::OnCustomMarginUnitChanged(ModelSelectionChange& e) {
    if (rollingBack) return;
    const std::string unit = e.newOption.text();
    // Nothing is drawn for this value, as UpdateUnitDisplay can only lay out INCH and MM; the
    // boxes keep their state until the resolved unit arrives.
    if (unit == "RegionUnit") {
        // The resolved unit comes back through this slot.
        host->PostTransition(Quil::State::Transition("CustomMarginUnit", Quil::isInchRegion() ? "INCH" : "MM"));
        return;
    }
    UpdateUnitDisplay(unit);
}

void MarginsDialog::OnExtendPrintAreaChanged(ModelSelectionChange& e) {
    if (rollingBack) return;
    SmartPtr<XUL::Toggle> box(dialogGui->findControl(Quil::widen(e.feature)));
    if (!box) return;
    box->setChecked(e.newOption == "True");
    // The extended area changes the boxes' minimum and the label texts, so the display is redone.
    // An unresolved unit is skipped here, since its own slot redraws once it is resolved.
    const std::string unit = host->GetModel()->GetOption("CustomMarginUnit").text();
    if (unit == "INCH" || unit == "MM") UpdateUnitDisplay(unit);
}

// For a unit other than INCH or MM the controls stay as they are and only the resize runs.
void MarginsDialog::UpdateUnitDisplay(const std::string& unit) {
    const bool extended = host->GetModel()->GetOption("ExtendPrintArea") == "True";
    const bool inch = unit == "INCH";
    if (inch || unit == "MM") {
        (inch ? inchRadio : mmRadio)->setChecked(true);
        for (const auto& box : {marginLeft, marginRight, marginTop, marginBottom}) {
            if (inch) ConfigureInchBox(box);
            else ConfigureMillimeterBox(box);
        }
        const wchar_t* text = inch ? (extended ? L"$IDS_STT_EXTEND_INCH;" : L"$IDS_STT_INCH;")
                                   : (extended ? L"$IDS_STT_EXTEND_MM;" : L"$IDS_STT_MM;");
        for (const auto& label : {labelLeft, labelRight, labelTop, labelBottom}) label->setLabel(text);
    }
    if (SmartPtr<XUL::Dialog> root{dialogGui->getRootElement()}) root->resize();
}

void MarginsDialog::ConfigureInchBox(SmartPtr<XUL::FloatTextBox> box) { configureBox(box, true); }

void MarginsDialog::ConfigureMillimeterBox(SmartPtr<XUL::FloatTextBox> box) { configureBox(box, false); }

// Decimals and range are switched to the new unit before the value is set, so the value is not set
// under the old unit's limits.
void MarginsDialog::configureBox(const SmartPtr<XUL::FloatTextBox>& box, bool inch) {
    const std::string id = Quil::narrow(box->getId());
    float stored = host->GetModel()->GetOption(id).toFloat();
    box->setDecimals(inch ? 2 : 1);
    if (host->GetModel()->GetOption("ExtendPrintArea") == "True") {
        // The inch limits are the millimetre ones rounded to two decimals: 2 mm is 0.079 inch, so
        // 0.08; 4.2 mm is 0.165, so 0.17; 100 mm is 3.937, so 3.94.
        box->setMinimum(inch ? 0.08f : 2.0f);
    } else {
        // Turning the extended area off can leave a margin too small. A stored 2000 is written
        // back as 4200, and the local copy is raised too, so the box shows 4.2 without a second
        // read.
        if (stored < kSmallestMargin) {
            stored = kSmallestMargin;
            apply(Quil::State::Transition(id, kSmallestMargin));
        }
        box->setMinimum(inch ? 0.17f : 4.2f);
    }
    box->setMaximum(inch ? 3.94f : 100.0f);
    box->setIncrement(inch ? 0.01 : 0.1);
    box->setValue(ShownLength(stored, inch));
}

// The margins are already in the model by now, so accepting only has to close the scope.
void MarginsDialog::OnAccept(XUL::SubDialogEventArg&) { host->CommitTransaction(); }

void MarginsDialog::OnCancel(XUL::SubDialogEventArg&) {
    // Must be set before the roll-back, whose announcements reach the model slots. It is never
    // cleared, so those slots stay inactive for the rest of this object's life.
    rollingBack = true;
    host->RollbackTransaction();
}
