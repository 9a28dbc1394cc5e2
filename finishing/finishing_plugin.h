#pragma once
// The Finishing tab plugin: two-sided printing and booklet, N-up, stapling,
// hole punch, folding, copy handling, poster print and custom margins.
#include <string>

#include "quil/dom/node.h"
#include "quil/host.h"
#include "quil/property.h"
#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/gui.h"
#include "sdk/left_box.h"
#include "sdk/profile_box.h"
#include "sdk/pt_plugin.h"
#include "sdk/ui_plugin.h"

namespace Quil::XUL {

class FinishingPlugin : public UIPlugin, public PTPlugin {
public:
    FinishingPlugin(Quil::Host* host, const std::string& name, const Quil::Properties& dictionary,
                    Quil::SmartPtr<Quil::RefCount> store);
    ~FinishingPlugin() override;

    // UIPlugin
    void Hook0() override;
    void Hook1() override;
    void AttachGUI(Quil::SmartPtr<GUI> attached) override;

    // PTPlugin: the Basic plugin converts every tab's settings, so these
    // contribute nothing.
    Quil::SmartPtr<Quil::Dom::Node> GetPrintCapabilities() override;
    Quil::SmartPtr<Quil::Dom::Node> ConvertToPrintTicket(const Quil::Property& settings, int scope) override;
    void ConvertFromPrintTicket(Quil::SmartPtr<Quil::Dom::Node> ticket, Quil::Property& settings) override;

    Quil::SmartPtr<GUI> gui;
    CommonLeftBox leftBox;
    CommonProfileBox profileBox;
    Quil::SmartPtr<GUI> posterDialog;
    Quil::SmartPtr<RadioButton> posterRadios[4];
    std::string posterSize;
};

}  // namespace Quil::XUL
