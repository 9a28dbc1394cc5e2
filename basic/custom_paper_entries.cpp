/*
 * Keeps the printer's custom papers in customPapers and mirrors them in the two size lists. The
 * papers are loaded and filtered first, then appended under prefixed values, and later relabelled
 * in the unit in force by matching those values back to form names. An import reloads them and
 * rebuilds the entries.
 */
#include "forms/custom_paper_entries.h"

#include <unordered_map>

#include "basic/basic_plugin.h"
#include "core/list_choice.h"
#include "forms/custom_paper_limits.h"
#include "quil/services/system.h"
#include "quil/strings.h"

void BasicPlugin::ReloadCustomPapers() {
    auto model = uiHost().GetModel();
    // Read without creating the entry: the host's configuration is not ours to grow.
    const Quil::Property* printerName = uiHost().getConfig().find("quillnest.printer.name");
    // Without a configured printer name the key is built from an empty name.
    printerKey = Quil::PrinterKey(printerName ? printerName->wtext() : std::wstring());
    const std::string modelSelection = model->GetOption("ModelSelection").text();
    const std::string kallistor = model->GetOption("KallistorModel").text();
    customPapers = GetCustomPapers(printerKey);
    Quil::SmartPtr<Quil::CustomPaperSizeLimits> limits(new Quil::CustomPaperSizeLimits(modelSelection, kallistor));
    if (limits) FilterFormsByLimits(*limits, customPapers);
}

// Adds without looking for entries already there, so a second call on the same lists would double
// them.
void BasicPlugin::AppendCustomPaperEntries() {
    auto original = ListOf(originalPaperSize), print = ListOf(printPaperSize);
    for (const Form& f : customPapers) {
        if (original) original->pushBack(f.name, kOriginalPrefix + f.name);
        if (print) print->pushBack(f.name, kPrintPrefix + f.name);
    }
}

void BasicPlugin::RelabelCustomPaperEntries() {
    auto original = ListOf(originalPaperSize), print = ListOf(printPaperSize);
    std::wstring unit = uiHost().GetModel()->GetOption("CusPapSizUnit").wtext();
    if (unit == L"RegionUnit") unit = Quil::isInchRegion() ? L"INCH" : L"MM";
    // After the region is resolved, a unit other than "MM" gives labels in inches.
    const CustomPaperLabel kind = unit == L"MM" ? CustomPaperLabel::Millimetres : CustomPaperLabel::Inches;
    // One label per form name, a later form of the same name winning, then
    // one walk over each list: a printer may have thousands of forms.
    std::unordered_map<std::wstring, std::wstring> labels;
    for (const Form& f : customPapers) labels[f.name] = CustomPaperEntryLabel(f, kind);
    for (auto [list, prefix] : {std::pair{original, kOriginalPrefix}, std::pair{print, kPrintPrefix}}) {
        if (!list) continue;
        for (std::size_t i = 0; i < list->getCount(); ++i) {
            const std::wstring& value = list->getItem(i).getValue();
            if (!HasCustomPaperPrefix(value, prefix)) continue;
            // Cuts the prefix off to get the form name: "PPS_Card" looks up "Card". An entry whose
            // form is not in customPapers keeps its label.
            auto found = labels.find(value.substr(std::char_traits<wchar_t>::length(prefix)));
            if (found != labels.end()) list->setLabel(i, found->second);
        }
    }
}

void BasicPlugin::OnSettingsImported(ImportExportEventArg) {
    ForgetTabPaperStore();
    // Comes before the rebuild, which is handed the reloaded customPapers.
    ReloadCustomPapers();
    RebuildCustomPaperEntriesOnImport(uiHost(), originalPaperSize, printPaperSize, customPapers);
}
