#pragma once
// The custom margins dialog: the four page margins (micrometres, shown in
// inches or millimetres), their unit and, where the host allows it, the
// extended print area. It runs inside its constructor: each typed value is
// applied to the model at once inside an edit scope that OK commits and
// Cancel rolls back. Its controls follow the model's reports of the unit and
// the extended print area; the host reports both when the scope opens.
#include <string>

#include "quil/event_arg.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/events.h"
#include "quil/xul/gui.h"
#include "sdk/events.h"
#include "sdk/ui_host.h"

class MarginsDialog : public Quil::SignalTarget {
public:
    // Opens "dlg_margin.xul" over the host's main GUI, wires it, opens the
    // edit scope and runs the dialog; returns once it is closed, or at once
    // when the page cannot be opened.
    explicit MarginsDialog(UIHost* host);
    ~MarginsDialog() override;

    void OnAccept(Quil::XUL::SubDialogEventArg& e);
    void OnCancel(Quil::XUL::SubDialogEventArg& e);
    void OnMarginChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e);
    void OnMarginTextInput(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e);
    void OnUnitToggled(Quil::EventArg<Quil::XUL::Toggle> e);
    void OnExtendPrintAreaToggled(Quil::EventArg<Quil::XUL::Toggle> e);
    void OnDefaultClicked(Quil::EventArg<Quil::XUL::Button> e);
    void OnCustomMarginUnitChanged(ModelSelectionChange& e);
    void OnExtendPrintAreaChanged(ModelSelectionChange& e);

private:
    void UpdateUnitDisplay(const std::string& unit);
    void ConfigureInchBox(Quil::SmartPtr<Quil::XUL::FloatTextBox> box);
    void ConfigureMillimeterBox(Quil::SmartPtr<Quil::XUL::FloatTextBox> box);
    // Both: the unit's decimals, range and step, a stored margin below the
    // smallest one raised, and the box's value.
    void configureBox(const Quil::SmartPtr<Quil::XUL::FloatTextBox>& box, bool inch);
    void apply(const Quil::State::Transition& t);

    UIHost* host;
    Quil::SmartPtr<Quil::XUL::GUI> dialogGui;
    Quil::SmartPtr<Quil::XUL::FloatTextBox> marginLeft;
    Quil::SmartPtr<Quil::XUL::FloatTextBox> marginRight;
    Quil::SmartPtr<Quil::XUL::FloatTextBox> marginTop;
    Quil::SmartPtr<Quil::XUL::FloatTextBox> marginBottom;
    Quil::SmartPtr<Quil::XUL::RadioButton> inchRadio;
    Quil::SmartPtr<Quil::XUL::RadioButton> mmRadio;
    Quil::SmartPtr<Quil::XUL::Label> labelLeft;
    Quil::SmartPtr<Quil::XUL::Label> labelRight;
    Quil::SmartPtr<Quil::XUL::Label> labelTop;
    Quil::SmartPtr<Quil::XUL::Label> labelBottom;
    // Empty unless the host enables the extended print area.
    Quil::SmartPtr<Quil::XUL::Toggle> extendPrintArea;
    // Set by an edit of the left box, used up by every margin write.
    bool typed = false;
    // Set as Cancel rolls the scope back: the roll-back announces the unit
    // and the extended print area as they were, and a display redone then
    // would write again (a resolved unit, raised margins) outside the scope.
    bool rollingBack = false;
};
