#pragma once
// Per-model range of custom paper sizes, the texts that tell the user that
// range, the custom-paper printer key and the spooler's form names.
#include <string>
#include <vector>

#include "quil/base.h"
#include "quil/services/printer.h"
#include "sdk/forms.h"

namespace Quil {

class CustomPaperSizeLimits : public RefCount {
public:
    CustomPaperSizeLimits(const std::string& modelSelection, const std::string& kallistorModel);
    ~CustomPaperSizeLimits() override;

    double GetMinWidthMM() const { return minWidthMM; }
    double GetMaxWidthMM() const { return maxWidthMM; }
    double GetMinHeightMM() const { return minHeightMM; }
    double GetMaxHeightMM() const { return maxHeightMM; }
    double GetMinWidthInch() const { return minWidthInch; }
    double GetMaxWidthInch() const { return maxWidthInch; }
    double GetMinHeightInch() const { return minHeightInch; }
    double GetMaxHeightInch() const { return maxHeightInch; }
    std::wstring GetWidthRangeTextMM() const { return widthRangeTextMM; }
    std::wstring GetHeightRangeTextMM() const { return heightRangeTextMM; }
    std::wstring GetWidthRangeTextInch() const { return widthRangeTextInch; }
    std::wstring GetHeightRangeTextInch() const { return heightRangeTextInch; }

private:
    double minWidthMM, maxWidthMM, minHeightMM, maxHeightMM;
    double minWidthInch, maxWidthInch, minHeightInch, maxHeightInch;
    std::wstring widthRangeTextMM, heightRangeTextMM, widthRangeTextInch, heightRangeTextInch;
};

}  // namespace Quil

// Drops the forms whose size lies outside the millimetre limits, and those
// whose name is empty once the non-characters U+FFFF and U+FFFE are removed.
void FilterFormsByLimits(const Quil::CustomPaperSizeLimits& limits, std::vector<Form>& forms);

// The printer key under which custom papers are listed and handed over.
Quil::PrinterKey CustomPaperPrinterKey(const std::wstring& configuredPrinterName);

// Upper-cased names of the spooler's forms, without its placeholder forms.
std::vector<std::wstring> EnumSpoolerFormNames(Quil::PrinterKey printer);
