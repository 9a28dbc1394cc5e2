#pragma once
// A host over the package as the preferences host sets it up for the
// benchmarks: the default model and a toolkit over the package.
#include "quil/services/stand_in.h"
#include "quil/xul/toolkit.h"
#include "sdk/model.h"
#include "sdk/ui_host.h"

struct PackageHost {
    Quil::SmartPtr<Quil::XUL::Toolkit> toolkit;
    Quil::SmartPtr<UIHost> host;
    PackageHost() {
        Quil::StandIn::reset();
        toolkit = Quil::XUL::Toolkit::create(QUIL_PACKAGE_DIR);
        host = Quil::makeObject<UIHost>(Model::load(QUIL_PACKAGE_DIR "/models/default.xml"));
        host->setToolkit(toolkit);
    }
};
