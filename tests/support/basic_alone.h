// A Basic plugin on the package's default model with no document: what the
// PrintTicket and driver margin readers need, without the test framework.
#pragma once

#include "basic/basic_plugin.h"
#include "quil/xul/toolkit.h"
#include "sdk/model.h"
#include "sdk/ui_host.h"

struct BasicAlone {
    Quil::SmartPtr<Quil::XUL::Toolkit> toolkit = Quil::XUL::Toolkit::create(QUIL_PACKAGE_DIR);
    Quil::SmartPtr<UIHost> host = Quil::makeObject<UIHost>(Model::load(QUIL_PACKAGE_DIR "/models/default.xml"));
    Quil::SmartPtr<BasicPlugin> plugin;
    BasicAlone() {
        host->setToolkit(toolkit);
        plugin = Quil::SmartPtr<BasicPlugin>(new BasicPlugin(host.get(), "basic", Quil::Properties(), nullptr));
    }
};
