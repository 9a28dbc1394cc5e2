#pragma once
// Printer model families: which family a model identifier ("ModelNumber")
// belongs to, from the package's table "chrome://base/content/model_families.xml":
//
//   <modelFamilies>
//     <family code="EX-QD">
//       <model id="QD-01"/>
//       <model id="QD-P01" brand="partner"/>   (sold under the partner brand)
//     </family>
//   </modelFamilies>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quil/xul/toolkit.h"

inline constexpr const wchar_t* kModelFamiliesAddress = L"chrome://base/content/model_families.xml";

class ModelFamilies {
public:
    struct Entry {
        std::string model;
        std::string family;
        bool partner = false;
    };

    // Reads a table; Quil::Exception naming `source` when the text is not
    // such a table or lists an identifier twice.
    static ModelFamilies parse(std::string_view xml, const std::string& source);
    // The table of a package. Raises Quil::Exception (URLException) when
    // the file cannot be read.
    static ModelFamilies read(const Quil::XUL::URLResolver& package);

    // The family of an identifier (compared exactly), or null.
    const std::string* familyOf(const std::string& model) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

// The table of a package, read on first need and kept by its owner (each
// Basic tab its own), read again when the package folder changes.
class ModelFamiliesCache {
public:
    const ModelFamilies& of(const Quil::XUL::URLResolver& package);

private:
    std::string packageRoot_;
    std::optional<ModelFamilies> table_;
};

// "Universal" gives "Universal"; an identifier of the table gives its
// family; any other leaves `family` as it was.
void GetModelFamily(const ModelFamilies& families, const std::string& model, std::string& family);
