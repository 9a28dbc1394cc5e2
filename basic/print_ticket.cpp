#include "basic/basic_plugin.h"

Quil::SmartPtr<Quil::Dom::Node> BasicPlugin::GetPrintCapabilities() { return nullptr; }

Quil::SmartPtr<Quil::Dom::Node> BasicPlugin::ConvertToPrintTicket(const Quil::Property&, int) { return nullptr; }

void BasicPlugin::ConvertFromPrintTicket(Quil::SmartPtr<Quil::Dom::Node>, Quil::Property&) {}
