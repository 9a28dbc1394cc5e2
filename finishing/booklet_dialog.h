#pragma once
// The booklet details dialog: the output paper of a booklet, its page order,
// folding, saddle stitching, the centre margin switch and the centre and
// outer margins in inches or millimetres. It runs inside its constructor:
// every change is applied to the model at once inside an edit scope that OK
// commits and Cancel rolls back; while it runs it follows the model.
#include <string>
#include <vector>

#include "quil/event_arg.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/events.h"
#include "quil/xul/gui.h"
#include "sdk/events.h"
#include "sdk/forms.h"
#include "sdk/model.h"
#include "sdk/ui_host.h"

namespace Quil::XUL {

class BookletDialog : public Quil::SignalTarget {
public:
    // Opens "dlg_bookletdetails.xul" over the host's main GUI, wires it,
    // opens the edit scope and runs the dialog; returns once it is closed,
    // or at once when the page cannot be opened.
    explicit BookletDialog(UIHost* host);
    // Detaches every slot of the dialog, the model's and the host's too.
    ~BookletDialog() override;

    void OnAccept(SubDialogEventArg& e);
    void OnCancel(SubDialogEventArg& e);
    void OnPageOrderToggled(Quil::EventArg<Toggle> e);
    void OnOutputLayoutChanged(Quil::EventArg<ComboBox> e);
    void OnWithoutCenterMarginToggled(Quil::EventArg<Toggle> e);
    void OnFoldingToggled(Quil::EventArg<Toggle> e);
    void OnStapleCenterToggled(Quil::EventArg<Toggle> e);
    void OnDefaultClicked(Quil::EventArg<Button> e);
    void OnModelSelectionChanged(ModelSelectionChange& e);
    void OnStapleEnableChanged(ModelEnableChange& e);
    void OnFoldingEnableChanged(ModelEnableChange& e);
    void OnSetDefaults(SetDefaultsEventArg e);

    // --- Margins and their unit (booklet_margins.cpp) ---
    void OnCenterMarginValueChanged(ModelSelectionChange& e);
    void OnOuterMarginValueChanged(ModelSelectionChange& e);
    void OnMarginUnitChanged(ModelSelectionChange& e);
    void OnCenterMarginEdited(Quil::SmartPtr<TextChangeEventArg> e);
    void OnOuterMarginEdited(Quil::SmartPtr<TextChangeEventArg> e);
    void OnUnitToggled(Quil::EventArg<Toggle> e);

    // The margin limits, in this order.
    struct MarginLimits {
        float outerMinMm = 4.2f;
        float outerMaxMm = 29.6f;
        float outerMinInch = 0.17f;
        float outerMaxInch = 1.17f;
        float centerMinMm = 0.0f;
        float centerMaxMm = 16.9f;
        float centerMinInch = 0.0f;
        float centerMaxInch = 0.67f;
    };
    const MarginLimits& limits() const { return marginLimits; }

private:
    void InitControls();
    void SelectOutputLayout();
    // The built-in limits, or with "quillnest.pdc.modified" those of the
    // margin boxes' "min" and "max" attributes.
    void SetMarginLimits();
    // Writes a margin box's typed value to its feature, in micrometres.
    void WriteTypedMargin(const SmartPtr<FloatTextBox>& box, const char* feature);
    // Shows a stored margin in the box, in the unit of "BookletCenterMarginUnit".
    void ShowStoredMargin(const SmartPtr<FloatTextBox>& box, const char* feature);
    void apply(const Quil::State::Transition& t);

    UIHost* host;
    Quil::SmartPtr<Model> model;
    Quil::SmartPtr<GUI> dialogGui;
    SmartPtr<ComboBox> outputLayout;
    SmartPtr<RadioButton> pageOrderLtR;
    SmartPtr<RadioButton> pageOrderRtL;
    SmartPtr<FloatTextBox> centerMargin;
    SmartPtr<FloatTextBox> outerMargin;
    SmartPtr<RadioButton> inchRadio;
    SmartPtr<RadioButton> mmRadio;
    SmartPtr<CheckBox> withoutCenterMargin;
    SmartPtr<CheckBox> foldingBox;
    SmartPtr<CheckBox> stapleCenterBox;
    SmartPtr<Button> defaultButton;
    // The printer's custom papers: is there one, and which is first.
    std::vector<Form> customPapers;
    MarginLimits marginLimits;
};

// "A4R" -> "A4", "LetterR" -> "Letter", "B5R" -> "B5", "ROC16KR" -> "ROC16K";
// every other name unchanged.
std::wstring UnrotatedPaperName(const std::wstring& name);

}  // namespace Quil::XUL
