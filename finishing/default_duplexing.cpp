/*
 * Works out a two-sided printing default from the model's customisation options and applies it to
 * "_2SidePrinting". Both reset handlers first put the remembered poster size back to "_2x2" and
 * then run the same routine, which leaves the current setting alone when a host flag or the
 * customisation option rules it out.
 */
#include <utility>

#include "finishing/finishing_plugin.h"
#include "sdk/regions.h"

namespace Quil::XUL {

namespace {

// A host flag that is set and reads as true.
bool flagSet(const Quil::Properties& config, const char* key) {
    const Quil::Property* entry = config.find(key);
    return entry && entry->toBool();
}

}  // namespace

void FinishingPlugin::ApplyDefaultDuplexing() {
    UIHost& host = uiHost();
    SmartPtr<Model> model = host.GetModel();
    const Quil::Properties& config = std::as_const(host).getConfig();
    if (flagSet(config, "quillnest.pdc.modified")) return;
    if (model->GetOption("XMLCustomisation").text() != "true") return;
    // The default profile's own duplex choice, applied by restore all, wins.
    if (flagSet(config, "defprofile.modified.duplex")) return;

    std::wstring value;
    switch (model->GetOption("DefaultDuplexing").toInt()) {
        case 0:
            value = L"None";
            break;
        case 1:
            value = L"LongEdge";
            break;
        case 2: {
            // Any mode but the two named ones, an empty one included, falls back to the region's
            // habit.
            const std::string mode = model->GetOption("DefaultDuplexMode").text();
            if (mode == "Duplex") value = L"LongEdge";
            else if (mode == "Simplex") value = L"None";
            else value = isDuplexOnInRegion(model->GetOption("MFPRegion").text()) ? L"LongEdge" : L"None";
            break;
        }
        default:
            // An unknown number applies nothing, so the current choice stays.
            return;
    }
    host.ApplyTransition(Quil::State::Transition("_2SidePrinting", Quil::Property(value)), false, true);
}

void FinishingPlugin::OnLeftBoxDefaults(Quil::EventArg<Button>) {
    // Only the remembered size is reset here; OnPosterPrintToggled uses it at the next check.
    posterSize = "_2x2";
    ApplyDefaultDuplexing();
}

void FinishingPlugin::OnRestoreAllDefaultsClicked(Quil::EventArg<Button>) {
    posterSize = "_2x2";
    ApplyDefaultDuplexing();
}

}  // namespace Quil::XUL
