/*
 * Supplies what the custom paper dialogs check sizes and names against. A size limit object copies
 * one table row, chosen by the model strings, and FilterFormsByLimits applies its millimetre
 * bounds to a list of forms. CustomPaperPrinterKey chooses the printer key, and
 * EnumSpoolerFormNames reads the form names held under such a key, upper-cased for comparing.
 */
#include "forms/custom_paper_limits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/text.h"
#include "quil/services/spooler.h"
#include "quil/services/system.h"

namespace Quil {

namespace {
// The constructor copies these arrays by position, so each row must keep the order given here.
struct LimitRow {
    double mm[4];    // min width, max width, min height, max height
    double inch[4];  // the same, in inches (not conversions of the mm values)
    const wchar_t* texts[4];  // width mm, height mm, width inch, height inch
};

const LimitRow kRows[4] = {
    {{100, 313.4, 148, 1200},
     {3.94, 12.34, 5.83, 47.24},
     {L"$IDS_STT_HIMM_QD;", L"$IDS_STT_WIMM;", L"$IDS_STT_HIINCH_QD;", L"$IDS_STT_WIINCH;"}},
    {{100, 305, 148, 1200},
     {3.94, 12.0, 5.83, 47.24},
     {L"$IDS_STT_HIMM;", L"$IDS_STT_WIMM;", L"$IDS_STT_HIINCH;", L"$IDS_STT_WIINCH;"}},
    {{64, 215.9, 127, 1320.8},
     {2.52, 8.5, 5.0, 52.0},
     {L"$IDS_STT_HIMM_BRM;", L"$IDS_STT_WIMM_BRM;", L"$IDS_STT_HIINCH_BRM;", L"$IDS_STT_WIINCH_BRM;"}},
    {{100, 297, 148, 431.8},
     {3.94, 11.69, 5.83, 17.0},
     {L"$IDS_STT_HIMM_RV;", L"$IDS_STT_WIMM_RV;", L"$IDS_STT_HIINCH_RV;", L"$IDS_STT_WIINCH_RV;"}},
};

// The tests run in order, so EX-QD wins even if the second string is HIGH, and HIGH wins over
// Brammeer and Tarvu. Unknown or empty strings get the last row.
const LimitRow& rowFor(const std::string& modelSelection, const std::string& kallistorModel) {
    if (modelSelection == "EX-QD") return kRows[0];
    if (modelSelection == "EX-PERO" || kallistorModel == "HIGH") return kRows[1];
    if (modelSelection == "Brammeer" || modelSelection == "Tarvu") return kRows[2];
    return kRows[3];
}
}  // namespace

CustomPaperSizeLimits::CustomPaperSizeLimits(const std::string& modelSelection, const std::string& kallistorModel) {
    const LimitRow& r = rowFor(modelSelection, kallistorModel);
    minWidthMM = r.mm[0];
    maxWidthMM = r.mm[1];
    minHeightMM = r.mm[2];
    maxHeightMM = r.mm[3];
    minWidthInch = r.inch[0];
    maxWidthInch = r.inch[1];
    minHeightInch = r.inch[2];
    maxHeightInch = r.inch[3];
    widthRangeTextMM = r.texts[0];
    heightRangeTextMM = r.texts[1];
    widthRangeTextInch = r.texts[2];
    heightRangeTextInch = r.texts[3];
}

CustomPaperSizeLimits::~CustomPaperSizeLimits() = default;

}  // namespace Quil

void FilterFormsByLimits(const Quil::CustomPaperSizeLimits& limits, std::vector<Form>& forms) {
    // Form sizes are whole micrometres: 305 mm becomes 305000. Both ends of the range are allowed.
    const auto bound = [](double mm) { return static_cast<std::int32_t>(mm * 1000); };
    const std::int32_t minW = bound(limits.GetMinWidthMM()), maxW = bound(limits.GetMaxWidthMM());
    const std::int32_t minH = bound(limits.GetMinHeightMM()), maxH = bound(limits.GetMaxHeightMM());
    for (auto it = forms.begin(); it != forms.end();) {
        std::wstring& name = it->name;
        // The name is changed in place, so a form that is kept also loses these characters.
        name.erase(std::remove_if(name.begin(), name.end(), [](wchar_t c) { return c == 0xFFFF || c == 0xFFFE; }),
                   name.end());
        const bool keep = !name.empty() && it->width >= minW && it->width <= maxW && it->height >= minH &&
                          it->height <= maxH;
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = keep ? it + 1 : forms.erase(it);
    }
}

Quil::PrinterKey CustomPaperPrinterKey(const std::wstring& configuredPrinterName) {
    Quil::PrinterKey key(configuredPrinterName);
    if (key.getPrinterName().empty()) {
        // Without a printer name, Windows 5.x other than 5.0 gets a default key. If the version
        // query fails, the key built from the configured name is returned.
        OsVersionInfo info{};
        info.size = sizeof(OsVersionInfo);
        if (GetVersionExW(&info) && info.majorVersion == 5 && info.minorVersion != 0) return Quil::PrinterKey();
    }
    return key;
}

namespace {
// The spooler's stand-in forms for unnamed custom sizes: "Custom Paper Size
// 01" to "20" (any case of A-Z) at exactly A4 or Letter size.
bool isPlaceholderForm(std::wstring name, std::int32_t width, std::int32_t height) {
    const bool placeholderSize = (width == 210000 && height == 297000) || (width == 215900 && height == 279400);
    if (!placeholderSize) return false;
    static const std::wstring prefix = L"CUSTOM PAPER SIZE ";
    ToUpper(name);
    // The exact length makes the two digit reads below valid. "Custom Paper Size 07" passes and
    // gives 7, while "Custom Paper Size 7" is too short.
    if (name.size() != prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0) return false;
    const wchar_t tens = name[prefix.size()], ones = name[prefix.size() + 1];
    if (tens < L'0' || tens > L'9' || ones < L'0' || ones > L'9') return false;
    const int number = (tens - L'0') * 10 + (ones - L'0');
    // The digits 00 and 21 to 99 are ordinary names and stay in the list.
    return number >= 1 && number <= 20;
}
}  // namespace

std::vector<std::wstring> EnumSpoolerFormNames(Quil::PrinterKey printer) {
    std::vector<std::wstring> names;
    Quil::Spooler* spooler = Quil::Spooler::getInstance();
    std::uint32_t needed = 0, returned = 0;
    // The first call passes no buffer and only asks for the size, so its result is not looked at;
    // the second one fetches the records.
    spooler->EnumForms(printer, 1, nullptr, 0, &needed, &returned);
    if (needed == 0) return names;
    std::vector<unsigned char> buffer(needed);
    returned = 0;
    // A failed fetch gives an empty list, the same as a printer without forms.
    if (!spooler->EnumForms(printer, 1, buffer.data(), needed, &needed, &returned)) return names;
    // The records may not fit what the spooler claims; never read past the buffer.
    const std::size_t fit = buffer.size() / sizeof(Quil::FormInfo1);
    for (std::size_t i = 0; i < returned && i < fit; ++i) {
        Quil::FormInfo1 record;
        // Copied out because a byte buffer need not be aligned for the record type. The buffer
        // must outlive the loop, as the record's name is still a pointer.
        std::memcpy(&record, buffer.data() + i * sizeof record, sizeof record);
        std::wstring name = record.name ? std::wstring(record.name) : std::wstring();
        if (isPlaceholderForm(name, record.size.cx, record.size.cy)) continue;
        names.push_back(ToUpper(name));
    }
    return names;
}
