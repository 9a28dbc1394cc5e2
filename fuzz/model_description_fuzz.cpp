// Model descriptions come with driver packages: reading any bytes must give
// a model or a Quil::Exception naming the description, never a crash or a
// stall.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quil/exception.h"
#include "sdk/model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    Quil::SmartPtr<Model> model;
    try {
        model = Model::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml");
    } catch (const Quil::Exception& e) {
        if (e.message().rfind("fuzz.xml", 0) != 0) __builtin_trap();
        return 0;
    }
    // A model read answers for every feature and option it declares, each
    // at its default but the sheet, which follows its sources' defaults.
    for (const auto& f : model->features()) {
        const bool derived =
            f.name == "PaperSize" || f.name == "CustomPaperSizeWidth" || f.name == "CustomPaperSizeHeight";
        if (!derived && model->GetOption(f.name).text() != f.defaultOption) __builtin_trap();
        for (const auto& o : f.options) (void)model->IsOptionEnabled(f.name, Quil::Property(o));
    }
    return 0;
}
