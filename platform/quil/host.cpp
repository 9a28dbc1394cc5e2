/*
 * Keeps the GUI and toolkit that a host offers its plugins, and ties each plugin back to that host
 * by plain pointer.
 */
#include "quil/host.h"

#include "quil/exception.h"
#include "quil/xul/gui.h"
#include "quil/xul/toolkit.h"

namespace Quil {

Host::Host() = default;
Host::~Host() = default;

SmartPtr<XUL::GUI> Host::getGUI() const { return gui_; }
void Host::setGUI(SmartPtr<XUL::GUI> gui) { gui_ = std::move(gui); }
SmartPtr<XUL::Toolkit> Host::getToolkit() const { return toolkit_; }
void Host::setToolkit(SmartPtr<XUL::Toolkit> toolkit) { toolkit_ = std::move(toolkit); }

IPlugin::IPlugin(Host* host, SmartPtr<RefCount> store) : host_(host), store_(std::move(store)) {}

IPlugin::~IPlugin() = default;

Host& IPlugin::getHost() const {
    if (!host_) throw Exception("the plugin was made without a host");
    return *host_;
}

void IPlugin::tabSelected() {
    // The plugin's own count rises with or without a host; the host's record gets an entry just
    // when there is one.
    ++tabSelected_;
    if (host_) host_->noteTabSelected(this);
}

}  // namespace Quil
