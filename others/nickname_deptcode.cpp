#include "others/others_plugin.h"

void OthersPlugin::OnNickNameChanged(ModelSelectionChange&) {}

void OthersPlugin::OnDepartmentCodeChanged(ModelSelectionChange&) {}

void OthersPlugin::OnNickNameTextChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg>) {}

void OthersPlugin::OnDepartmentCodeTextChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg>) {}

void OthersPlugin::FilterDeptCodeText(Quil::SmartPtr<Quil::XUL::TextChangeEventArg>) {}

void OthersPlugin::OnPreAccept(Quil::SmartPtr<Quil::XUL::PreAcceptEventArg>) {}
