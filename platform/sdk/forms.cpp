#include "sdk/forms.h"

#include <algorithm>

#include "quil/services/stand_in.h"

namespace {

// Rank of a code point in UTF-16 unit order: the units E000-FFFF sort after
// the surrogates that start the code points above FFFF.
std::uint32_t utf16Rank(wchar_t c) {
    const auto u = static_cast<std::uint32_t>(c);
    // Adding 0x200000 lifts these units above the highest code point, 0x10FFFF: 0xFF21 becomes
    // 0x20FF21 and sorts after 0x1F600, whose UTF-16 form starts with the lower unit 0xD83D.
    return (u >= 0xE000 && u <= 0xFFFF) ? u + 0x200000 : u;
}

std::wstring sizeText(const Form& f) { return std::to_wstring(f.width) + L" x " + std::to_wstring(f.height); }

Quil::StandIn::ServiceCall call(const char* op, const Quil::PrinterKey& key, const std::wstring& subject,
                                std::wstring detail) {
    Quil::StandIn::ServiceCall c;
    c.operation = op;
    c.printer = key.getPrinterName();
    c.defaultPrinter = key.isDefault();
    c.printerCall = true;
    c.subject = subject;
    c.detail = std::move(detail);
    return c;
}

}  // namespace

bool FormNameLess(const std::wstring& a, const std::wstring& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return utf16Rank(a[i]) < utf16Rank(b[i]);
    }
    // With the shared part equal, the shorter name comes first; equal names give false both ways,
    // as a strict ordering needs.
    return a.size() < b.size();
}

bool Form::operator<(const Form& other) const { return FormNameLess(name, other.name); }

bool Form::Add(Quil::PrinterKey printer) const {
    const bool added = Quil::StandIn::addNewPrinterForm(printer.getPrinterName(), {name, width, height});
    // A form 210000 by 297000 is recorded as "210000 x 297000", with ", exists" appended when the
    // printer refused it.
    Quil::StandIn::record(call("Form.Add", printer, name, sizeText(*this) + (added ? L"" : L", exists")));
    return added;
}

bool Form::Update(Quil::PrinterKey printer) const {
    const bool updated = Quil::StandIn::updatePrinterForm(printer.getPrinterName(), name, width, height);
    Quil::StandIn::record(call("Form.Update", printer, name, sizeText(*this) + (updated ? L"" : L", missing")));
    return updated;
}

bool Form::Delete(Quil::PrinterKey printer) const {
    const bool deleted = Quil::StandIn::removePrinterForm(printer.getPrinterName(), name);
    Quil::StandIn::record(call("Form.Delete", printer, name, deleted ? L"" : L"missing"));
    return deleted;
}

std::vector<Form> GetCustomPapers(Quil::PrinterKey printer) {
    std::vector<Form> out;
    for (const auto& f : Quil::StandIn::printerForms(printer.getPrinterName())) out.emplace_back(f.name, f.width, f.height);
    Quil::StandIn::record(call("GetCustomPapers", printer, L"", std::to_wstring(out.size()) + L" forms"));
    return out;
}
