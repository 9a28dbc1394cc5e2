/*
 * Keeps the custom paper entries of two paper size lists in step with a set of forms. Both entry
 * points run the same rebuild, which drops the prefixed entries from each list and appends one
 * entry per form to both, while a bracket marks the host as updating. On import the old selection
 * is recorded before the rebuild and announced again after it. On the list dialog's accept no
 * selection is recorded; a chosen custom size goes back through model transitions instead.
 */
#include "forms/custom_paper_entries.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "core/controls.h"
#include "core/list_choice.h"
#include "quil/services/system.h"
#include "quil/strings.h"

namespace {

using Quil::SmartPtr;
using Quil::XUL::DefaultListData;

void removeEntries(DefaultListData& list, const wchar_t* prefix) {
    // Walks from the end, since a removal shifts only the entries behind it: with custom entries
    // at 10 and 11, 11 goes first and 10 is still in place.
    for (std::size_t i = list.getCount(); i-- > 0;)
        if (HasCustomPaperPrefix(list.getItem(i).getValue(), prefix)) list.remove(i);
}

// What a list had selected before a rebuild, and where that entry is now.
struct Remembered {
    std::size_t index = 0;
    std::wstring value;
    bool customSelected = false;
    std::size_t restore = 0;
};

// Must run before the rebuild, while the index still points at the old entry. An index past the
// end leaves value empty, which later matches no prefixed value.
Remembered remember(DefaultListData& list) {
    Remembered r;
    r.index = list.getSelectedIndex();
    if (r.index < list.getCount()) r.value = list.getItem(r.index).getValue();
    return r;
}

void emitSelection(const SmartPtr<Quil::XUL::ComboBox>& combo, DefaultListData& list, std::size_t index) {
    list.select(index);
    combo->selectionChanged.emit(Quil::EventArg<Quil::XUL::ComboBox>(combo, static_cast<std::int32_t>(index)));
}

// Removes both lists' entries and appends one pair per form; fills in where
// the remembered entries went (when given).
void rebuild(DefaultListData& original, DefaultListData& print, const std::vector<Form>& forms, CustomPaperLabel kind,
             Remembered* rememberedOriginal, Remembered* rememberedPrint) {
    removeEntries(original, kOriginalPrefix);
    removeEntries(print, kPrintPrefix);
    for (Remembered* r : {rememberedOriginal, rememberedPrint}) {
        if (!r) continue;
        DefaultListData& list = r == rememberedOriginal ? original : print;
        // Only the page's own sizes are left here and custom entries stood after them, so an old
        // index past the end counts as custom: with 10 sizes left, index 11 was custom and index 3
        // was not.
        r->customSelected = r->index >= list.getCount();
        r->restore = 0;
    }
    for (const Form& f : forms) {
        const std::wstring label = CustomPaperEntryLabel(f, kind);
        const std::wstring ops = kOriginalPrefix + f.name, pps = kPrintPrefix + f.name;
        original.pushBack(label, ops);
        print.pushBack(label, pps);
        // Compares values, not labels, so a form whose size or label unit changed is still found
        // by its name. Without a match restore stays 0, the first entry.
        if (rememberedOriginal && rememberedOriginal->customSelected && ops == rememberedOriginal->value)
            rememberedOriginal->restore = original.getCount() - 1;
        if (rememberedPrint && rememberedPrint->customSelected && pps == rememberedPrint->value)
            rememberedPrint->restore = print.getCount() - 1;
    }
}

// Brackets a rebuild as a bulk update; the bracket closes on every way out,
// so a failing selection slot does not leave the host updating.
class UpdatingBracket {
public:
    explicit UpdatingBracket(UIHost& host) : host_(host) { host_.SetUpdating(true); }
    ~UpdatingBracket() { host_.SetUpdating(false); }
    UpdatingBracket(const UpdatingBracket&) = delete;
    UpdatingBracket& operator=(const UpdatingBracket&) = delete;

private:
    UIHost& host_;
};

void applyPair(UIHost& host, const std::string& feature, const Quil::Property& value) {
    Quil::State::Transition t;
    t.assign(feature, value);
    host.ApplyTransition(t, true, true);
}

}  // namespace

// A backward search from position 0 can match only at the start: "OPS_Card" has the prefix "OPS_",
// "My OPS_" does not.
bool HasCustomPaperPrefix(const std::wstring& value, const wchar_t* prefix) { return value.rfind(prefix, 0) == 0; }

std::wstring CustomPaperEntryLabel(const Form& form, CustomPaperLabel kind) {
    if (kind == CustomPaperLabel::Plain) return form.name;
    std::wostringstream out;
    // The classic locale writes a point as the decimal separator whatever the regional settings
    // are, and fixed keeps trailing zeros: 100000 x 148000 reads 100.0 x 148.0mm.
    out.imbue(std::locale::classic());
    out << form.name << L" (" << std::fixed;
    switch (kind) {
        case CustomPaperLabel::Millimetres:
            out << std::setprecision(1) << form.width / 1000.0 << L" x " << form.height / 1000.0 << L"mm)";
            break;
        case CustomPaperLabel::Inches:
            out << std::setprecision(2) << form.width / 25400.0 << L" x " << form.height / 25400.0 << L"inch)";
            break;
        default:
            // Two divisions round twice in floating point, so a value close to a tie at the second
            // decimal can print differently from the single division above.
            out << std::setprecision(2) << form.width / 1000.0 / 25.4 << L" x " << form.height / 1000.0 / 25.4
                << L"inch)";
            break;
    }
    return out.str();
}

void RebuildCustomPaperEntriesOnImport(UIHost& host, const SmartPtr<Quil::XUL::ComboBox>& originalPaperSize,
                                       const SmartPtr<Quil::XUL::ComboBox>& printPaperSize,
                                       const std::vector<Form>& customPapers) {
    auto original = ListOf(originalPaperSize), print = ListOf(printPaperSize);
    // Before the tab was loaded there are no lists to rebuild.
    if (!original || !print) return;
    Remembered ro = remember(*original), rp = remember(*print);
    UpdatingBracket updating(host);
    rebuild(*original, *print, customPapers, CustomPaperLabel::Millimetres, &ro, &rp);
    if (ro.customSelected) emitSelection(originalPaperSize, *original, ro.restore);
    if (rp.customSelected) {
        std::size_t index = rp.restore;
        // Index 0 stands for a remembered form that is gone. For a booklet the region's paper then
        // takes its place if the list has it; otherwise the first entry is selected.
        if (index == 0 && host.GetModel()->GetOption("_2SidePrinting").text() == "Booklet") {
            const std::wstring regionPaper = Quil::isInchRegion() ? L"Letter" : L"A4";
            for (std::size_t i = 0; i < print->getCount(); ++i)
                if (print->getItem(i).getValue() == regionPaper) index = i;
        }
        emitSelection(printPaperSize, *print, index);
    }
}

void RebuildCustomPaperEntriesOnListAccept(UIHost& host, SmartPtr<Quil::XUL::GUI> listDialogDocument,
                                           const std::vector<Form>& appliedForms, const std::wstring& unit) {
    SmartPtr<Quil::XUL::GUI> document = listDialogDocument ? listDialogDocument->getParent() : nullptr;
    SmartPtr<Quil::XUL::ComboBox> originalBox = FindControl<Quil::XUL::ComboBox>(document, L"OriginalPaperSize");
    SmartPtr<Quil::XUL::ComboBox> printBox = FindControl<Quil::XUL::ComboBox>(document, L"PrintPaperSize");
    auto original = ListOf(originalBox), print = ListOf(printBox);
    // Any text other than "MM", an empty one included, gives inch labels.
    const CustomPaperLabel kind = unit == L"MM" ? CustomPaperLabel::Millimetres : CustomPaperLabel::InchesFromList;
    UpdatingBracket updating(host);
    // The lists live on the Basic tab; a document without it has none.
    if (original && print) rebuild(*original, *print, appliedForms, kind, nullptr, nullptr);
    auto model = host.GetModel();
    // The model's current size is applied again ahead of "Custom", so that rules run by the paper
    // size change come after the custom size has been applied.
    if (model->GetOption("OriginalPaperSize").text() == "Custom") {
        applyPair(host, "CustomOriginalPaperSize", model->GetOption("CustomOriginalPaperSize"));
        applyPair(host, "OriginalPaperSize", "Custom");
    }
    if (model->GetOption("PrintPaperSize").text() == "Custom") {
        applyPair(host, "CustomPrintPaperSize", model->GetOption("CustomPrintPaperSize"));
        applyPair(host, "PrintPaperSize", "Custom");
    }
}
