#pragma once
// UIPlugin: the user-interface base of a tab plugin, and what the host holds
// a plugin by. The host makes a plugin through the library's createPlugin,
// calls AttachGUI with the GUI document and asks CheckPrePrintPopups before a
// job prints. Every connection a plugin makes is recorded with its signal
// target and removed when the plugin is destroyed.
#include <string>

#include "quil/base.h"
#include "quil/host.h"
#include "quil/property.h"
#include "quil/signals.h"
#include "quil/smart_ptr.h"

namespace Quil::XUL {
class GUI;
}

class QUIL_API UIPlugin : public Quil::IPlugin, public Quil::NonCopyable, public Quil::SignalTarget {
public:
    // A plugin that hands its name to the base (GetName and the name object
    // answer it) ...
    UIPlugin(Quil::Host* host, const std::string& name, const Quil::Properties& dictionary,
             Quil::SmartPtr<Quil::RefCount> store);
    // ... or one that answers them itself.
    UIPlugin(Quil::Host* host, const Quil::Properties& dictionary, Quil::SmartPtr<Quil::RefCount> store);
    ~UIPlugin() override;

    // Virtual operations, in slot order. The defaults: the hooks do nothing,
    // AttachGUI keeps the GUI, no print-time prompt is needed, the name is the
    // one handed to the base (empty when none was).
    virtual void Hook0();
    virtual void Hook1();
    virtual void AttachGUI(Quil::SmartPtr<Quil::XUL::GUI> gui);
    virtual bool CheckPrePrintPopups();
    virtual std::string GetName() const;
    virtual Quil::PluginId& GetPluginNameObject();
    virtual const Quil::PluginId& GetPluginNameObject() const;

    // The dictionary the host handed over when the plugin was made.
    const Quil::Properties& getDictionary() const { return dictionary_; }
    // The GUI kept by the default AttachGUI.
    Quil::SmartPtr<Quil::XUL::GUI> getAttachedGUI() const;

private:
    std::string name_;
    Quil::PluginId nameObject_;
    Quil::Properties dictionary_;
    Quil::SmartPtr<Quil::XUL::GUI> attached_;
};
