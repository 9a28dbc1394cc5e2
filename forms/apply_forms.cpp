#include "forms/apply_forms.h"

#include <algorithm>
#include <iterator>

namespace {
// The printer's cached paper lists, rebuilt by the driver after a change.
const char* const kCachedPaperValues[] = {"VarnDeviceCapPapers", "VarnDeviceCapPaperNames", "VarnDeviceCapPaperSizes",
                                          "VarnNupPapers"};

std::vector<Form> difference(const std::vector<Form>& a, const std::vector<Form>& b) {
    std::vector<Form> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}
}  // namespace

void ApplyForms(FormsListData& list, Quil::PrinterKey printer) {
    std::stable_sort(list.appliedForms.begin(), list.appliedForms.end());
    std::stable_sort(list.rows.begin(), list.rows.end(),
                     [](const FormData& a, const FormData& b) { return static_cast<const Form&>(a) < b; });
    // A form is known by its name: rows of one name (papers.hex may hold
    // them) stand for one printer form, the last of them giving its size.
    // The sort is stable, so that row is the last of its run.
    std::vector<Form> rowForms;
    rowForms.reserve(list.rows.size());
    for (const FormData& row : list.rows) {
        if (!rowForms.empty() && !(rowForms.back() < row) && !(static_cast<const Form&>(row) < rowForms.back())) {
            rowForms.back() = row;
        } else {
            rowForms.push_back(row);
        }
    }

    const std::vector<Form> deleted = difference(list.appliedForms, rowForms);
    const std::vector<Form> added = difference(rowForms, list.appliedForms);
    const std::vector<Form> keptApplied = difference(difference(list.appliedForms, deleted), added);
    const std::vector<Form> keptRows = difference(difference(rowForms, deleted), added);

    // The printer's forms can differ from the applied state (changed by
    // another program, another user). A call that fails for that reason is
    // answered by the call that fits what the printer holds, and the applied
    // state records only what the printer is known to hold, so that nothing
    // is believed handed over that was not.
    std::vector<Form> applied;
    for (const Form& f : deleted) f.Delete(printer);  // gone either way
    for (const Form& f : added)
        if (f.Add(printer) || f.Update(printer)) applied.push_back(f);
    for (std::size_t i = 0; i < keptRows.size() && i < keptApplied.size(); ++i) {
        const Form& now = keptRows[i];
        const Form& before = keptApplied[i];
        if (now.width != before.width || now.height != before.height) {
            if (now.Update(printer) || now.Add(printer)) applied.push_back(now);
        } else {
            applied.push_back(now);
        }
    }
    std::stable_sort(applied.begin(), applied.end());
    list.appliedForms = std::move(applied);

    if (list.selectedIndex >= list.rows.size()) list.select(list.rows.size() - 1);

    for (const char* value : kCachedPaperValues) Quil::PrinterValue::remove(printer, value);
}
