#pragma once
// DlgCustomPaperSizeDetail: the dialog in which the user enters one new custom
// paper (name, width, height) in millimetres or inches. It keeps the sizes
// within the model's limits, refuses names the printer or the Basic tab
// already uses, stores the shorter side as the width, records the unit in
// "CusPapSizUnit" and tells the user once about papers larger than the
// largest standard sizes. A cancelled dialog leaves the form's name empty.
#include <string>
#include <vector>

#include "forms/custom_paper_limits.h"
#include "quil/event_arg.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/events.h"
#include "quil/xul/gui.h"
#include "sdk/events.h"
#include "sdk/forms.h"
#include "sdk/sub_dialog_helper.h"
#include "sdk/ui_host.h"

class DlgCustomPaperSizeDetail : public SubDialogHelper {
public:
    static constexpr const char* kDialogId = "dlg_custompapersizedetail";
    // The longest name the printer's forms take.
    static constexpr int kMaxNameLength = 31;

    DlgCustomPaperSizeDetail(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> parent);
    ~DlgCustomPaperSizeDetail() override;

    void OnInit() override;
    bool OnAccept() override;

    // The form entered; an empty name means that nothing is to be added.
    Form GetForm() const { return form; }

    void ShowInInches();
    void ShowInMillimetres();
    // Pulls both values (in the current unit) to the nearest limit.
    void ClampToLimits(double& width, double& height) const;
    bool IsNameAllowed(std::wstring name) const;
    void CollectUsedPaperNames();

    void OnNameChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e);
    void OnSizeTextChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e);
    void OnInchToggled(Quil::EventArg<Quil::XUL::Toggle> e);
    void OnMmToggled(Quil::EventArg<Quil::XUL::Toggle> e);
    void OnDoNotShowAgainToggled(Quil::EventArg<Quil::XUL::Toggle> e);
    void OnUnitOptionChanged(ModelSelectionChange& e);

    // Fields, in this order.
    Form form;
    Quil::SmartPtr<Quil::XUL::TextBox> nameBox;
    Quil::SmartPtr<Quil::XUL::FloatTextBox> widthBox;
    Quil::SmartPtr<Quil::XUL::FloatTextBox> heightBox;
    Quil::SmartPtr<Quil::XUL::Label> widthLabel;
    Quil::SmartPtr<Quil::XUL::Label> heightLabel;
    Quil::SmartPtr<Quil::XUL::Toggle> inchButton;
    Quil::SmartPtr<Quil::XUL::Toggle> mmButton;
    std::vector<std::wstring> originalSizeNames;
    std::vector<std::wstring> printSizeNames;
    std::vector<std::wstring> spoolerFormNames;
    Quil::SmartPtr<Quil::CustomPaperSizeLimits> limits;
    bool inchMode = false;

private:
    void showIn(bool inches);
    // Range labels, decimals and range of both boxes for the unit; with
    // stepAndValue also the unit's step and the values given.
    void fillBoxes(bool inches, bool stepAndValue, double width, double height);
    // The box's text as a number, or `lastValid` when it holds none.
    static double valueOf(const Quil::SmartPtr<Quil::XUL::FloatTextBox>& box, double lastValid);
};
