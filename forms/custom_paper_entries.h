#pragma once
// The custom paper entries of the Basic tab's two paper size lists: "OPS_" +
// name in "OriginalPaperSize", "PPS_" + name in "PrintPaperSize", after the
// sizes the page lists.
#include <string>
#include <vector>

#include "quil/smart_ptr.h"
#include "quil/xul/controls.h"
#include "quil/xul/gui.h"
#include "quil/xul/list_data.h"
#include "sdk/forms.h"
#include "sdk/ui_host.h"

enum class CustomPaperLabel {
    Plain,           // the name alone
    Millimetres,     // name (100.0 x 148.0mm)
    Inches,          // name (3.94 x 5.83inch), micrometres / 25400
    InchesFromList,  // the same, as micrometres / 1000 / 25.4
};

std::wstring CustomPaperEntryLabel(const Form& form, CustomPaperLabel kind);

// The prefixes of the entries' values in the two lists.
inline constexpr wchar_t kOriginalPrefix[] = L"OPS_";
inline constexpr wchar_t kPrintPrefix[] = L"PPS_";
bool HasCustomPaperPrefix(const std::wstring& value, const wchar_t* prefix);

// After settings were imported: rebuilds both lists' entries from the forms
// (labelled in millimetres) and selects again, announcing it, a custom entry
// that was selected; a tab not yet loaded has no lists and nothing happens.
void RebuildCustomPaperEntriesOnImport(UIHost& host, const Quil::SmartPtr<Quil::XUL::ComboBox>& originalPaperSize,
                                       const Quil::SmartPtr<Quil::XUL::ComboBox>& printPaperSize,
                                       const std::vector<Form>& customPapers);

// The list dialog's accept: rebuilds the entries of both lists in the
// document that opened the list dialog from the forms just handed to the
// printer, labelled in the dialog's unit ("MM" or not), and re-applies a
// chosen custom size so that every rule sees the new form.
void RebuildCustomPaperEntriesOnListAccept(UIHost& host, Quil::SmartPtr<Quil::XUL::GUI> listDialogDocument,
                                           const std::vector<Form>& appliedForms, const std::wstring& unit);
