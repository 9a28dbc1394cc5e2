#include "entry/plugin_factory.h"

#include "basic/basic_plugin.h"
#include "finishing/finishing_plugin.h"
#include "others/others_plugin.h"

extern "C" UIPlugin* createPlugin(Quil::Host* host, Quil::Properties dictionary, const std::string& name,
                                  void* /*unused*/, Quil::SmartPtr<Quil::RefCount> store) {
    // A failed class allocation yields null and runs no constructor. An
    // exception from a constructor reaches the host.
    if (name == "basic") {
        BasicPlugin* plugin = new BasicPlugin(host, name, dictionary, store);
        return plugin;  // its UIPlugin part, which lies inside the object
    }
    if (name == "finishing") return new Quil::XUL::FinishingPlugin(host, name, dictionary, store);
    if (name == "others") return new OthersPlugin(host, name, dictionary, store);
    return nullptr;
}
