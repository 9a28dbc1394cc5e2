// The driver margin table ("margin.xml") comes with the driver package:
// reading any bytes must load the entries or raise a Quil::Exception that
// loads nothing, and the lookups never give a margin no sheet can have.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "basic/basic_plugin.h"
#include "basic/driver_margins.h"
#include "quil/exception.h"
#include "quil/services/backing_store.h"
#include "quil/xul/toolkit.h"
#include "sdk/model.h"
#include "sdk/ui_host.h"
#include "support/basic_alone.h"
#include "support/same_settings.h"

namespace {

bool sheetMargin(float mm) { return mm >= 0 && mm <= 1189; }

// The same keys, texts and children all the way down.
bool SameTree(const Quil::Property& a, const Quil::Property& b) {
    if (a != b || a.size() != b.size()) return false;
    for (const auto& e : a) {
        const Quil::Property* p = b.find(e.key);
        if (!p || !SameTree(e.value, *p)) return false;
    }
    return true;
}

// Puts the configuration back as it was before the inputs: a table may name
// any section (its entries' element names), and sections left from earlier
// inputs would make every later copy and comparison dearer. Only what
// differs is rewritten.
void Restore(Quil::Properties& config, const Quil::Properties& clean) {
    std::vector<std::string> added;
    for (const auto& e : config)
        if (!clean.find(e.key)) added.push_back(e.key);
    for (const auto& key : added) config.remove(key);
    for (const auto& e : clean) {
        const Quil::Property* now = std::as_const(config).find(e.key);
        if (!now || !SameTree(*now, e.value)) config[e.key] = e.value;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    static BasicAlone setup;
    Quil::Properties& config = setup.host->getConfig();
    // The configuration without the package's table, taken once; every input
    // starts from it.
    static const Quil::Properties before = [&] {
        config.remove("DriverMargin");
        return config;
    }();
    const BasicAlone::RecordsCleared cleared{setup};
    struct Restored {
        Quil::Properties& config;
        ~Restored() { Restore(config, before); }
    } restored{config};
    Quil::SmartPtr<Quil::BackingStore> store(
        new Quil::BackingStore(std::string(reinterpret_cast<const char*>(data), size)));
    try {
        ParseDriverMarginDocument(*setup.host, config, store);
    } catch (const Quil::Exception&) {
        if (!SameSettings(config, before)) __builtin_trap();
        return 0;
    }
    // The table's sizes are whatever it names; the model's size is looked up.
    float left = 4.2f, right = 4.2f, top = 4.2f, bottom = 4.2f;
    setup.plugin->GetPaperSizeDriverMargins(left, right, top, bottom);
    for (float m : {left, right, top, bottom})
        if (!sheetMargin(m)) __builtin_trap();
    return 0;
}
