// The booklet details dialog's margins.
#include "finishing/booklet_dialog.h"

namespace Quil::XUL {

void BookletDialog::SetMarginLimits() { marginLimits = MarginLimits{}; }
void BookletDialog::ShowStoredMargin(const SmartPtr<FloatTextBox>&, const char*) {}
void BookletDialog::WriteTypedMargin(const SmartPtr<FloatTextBox>&, const char*) {}
void BookletDialog::OnCenterMarginValueChanged(ModelSelectionChange&) {}
void BookletDialog::OnOuterMarginValueChanged(ModelSelectionChange&) {}
void BookletDialog::OnMarginUnitChanged(ModelSelectionChange&) {}
void BookletDialog::OnCenterMarginEdited(Quil::SmartPtr<TextChangeEventArg>) {}
void BookletDialog::OnOuterMarginEdited(Quil::SmartPtr<TextChangeEventArg>) {}
void BookletDialog::OnUnitToggled(Quil::EventArg<Toggle>) {}

}  // namespace Quil::XUL
