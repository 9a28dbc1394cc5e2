#pragma once
// The driver SDK's paper form record and the printer's custom paper forms.
//
// A form's identity is its name, compared exactly (case matters, as the
// custom paper list keys its rows); its size takes no part in the ordering,
// so a form whose size changed stays equivalent to its earlier version.
// Names are ordered by their UTF-16 units, so that the order is the one the
// same names have on a platform with UTF-16 wide strings.
//
// The printer's forms are held by the stand-in (Quil::StandIn::setPrinterForms
// sets them); Add, Update, Delete and GetCustomPapers change and read them
// and each call is recorded ("Form.Add", "Form.Update", "Form.Delete",
// "GetCustomPapers").
#include <cstdint>
#include <string>
#include <vector>

#include "quil/base.h"
#include "quil/services/printer.h"

class QUIL_API Form {
public:
    Form() = default;
    Form(std::wstring name, std::int32_t width, std::int32_t height)
        : name(std::move(name)), width(width), height(height) {}

    // The identity order: by name only.
    bool operator<(const Form& other) const;
    // Same name and same size.
    bool operator==(const Form& other) const {
        return name == other.name && width == other.width && height == other.height;
    }
    bool operator!=(const Form& other) const { return !(*this == other); }

    // Adds the form to the printer; false (nothing changed) when the printer
    // already has a form of that name.
    bool Add(Quil::PrinterKey printer) const;
    // Gives the printer's form of this name this size; false when the
    // printer has no form of that name.
    bool Update(Quil::PrinterKey printer) const;
    // Removes the printer's form of this name; false when there is none.
    bool Delete(Quil::PrinterKey printer) const;

    std::wstring name;
    std::int32_t width = 0;   // micrometres
    std::int32_t height = 0;  // micrometres
};

// Strict weak ordering of names by UTF-16 units.
QUIL_API bool FormNameLess(const std::wstring& a, const std::wstring& b);

// The printer's custom paper forms, in the order the printer keeps them
// (added forms go last).
QUIL_API std::vector<Form> GetCustomPapers(Quil::PrinterKey printer);
