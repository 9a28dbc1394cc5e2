// A Basic plugin on the package's default model with no document: what the
// PrintTicket and driver margin readers need, without the test framework.
#pragma once

#include "basic/basic_plugin.h"
#include "quil/services/stand_in.h"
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

    // The plugin's, the host's and the stand-in's records would grow with
    // every input, and libFuzzer looks for leaks after each input that
    // leaves more allocated than it found: what one input recorded goes with
    // it, when this guard of the input ends.
    struct RecordsCleared {
        BasicAlone& s;
        ~RecordsCleared() {
            s.plugin->ClearRecordedCalls();
            s.host->clearTransitionLog();
            Quil::StandIn::clearCalls();
        }
    };
};
