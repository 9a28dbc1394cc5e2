/*
 * Supplies the defaults a plugin can override: empty hooks, a pre-print check that answers false,
 * and plain storage for the name, the dictionary and the attached GUI.
 */
#include "sdk/ui_plugin.h"

#include "quil/xul/gui.h"

UIPlugin::UIPlugin(Quil::Host* host, const std::string& name, const Quil::Properties& dictionary,
                   Quil::SmartPtr<Quil::RefCount> store)
    : Quil::IPlugin(host, std::move(store)), name_(name), nameObject_(name), dictionary_(dictionary) {}

// Leaves name_ and nameObject_ at their default values, whereas the other constructor sets both
// from one name.
UIPlugin::UIPlugin(Quil::Host* host, const Quil::Properties& dictionary, Quil::SmartPtr<Quil::RefCount> store)
    : Quil::IPlugin(host, std::move(store)), dictionary_(dictionary) {}

UIPlugin::~UIPlugin() = default;

void UIPlugin::Hook0() {}
void UIPlugin::Hook1() {}
// Replaces the GUI held before; passing null lets go of it.
void UIPlugin::AttachGUI(Quil::SmartPtr<Quil::XUL::GUI> gui) { attached_ = std::move(gui); }
bool UIPlugin::CheckPrePrintPopups() { return false; }
std::string UIPlugin::GetName() const { return name_; }
Quil::PluginId& UIPlugin::GetPluginNameObject() { return nameObject_; }
const Quil::PluginId& UIPlugin::GetPluginNameObject() const { return nameObject_; }
Quil::SmartPtr<Quil::XUL::GUI> UIPlugin::getAttachedGUI() const { return attached_; }
