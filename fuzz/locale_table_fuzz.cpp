// The locale table comes with the driver package: reading any bytes must give
// a table or a Quil::Exception naming the table and a line, and leave the
// table before it in place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quil/exception.h"
#include "quil/xul/toolkit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    Quil::XUL::Locale table;
    table.load("<!ENTITY IDS_KEEP \"kept\">");
    try {
        table.load(std::string_view(reinterpret_cast<const char*>(data), size), L"strings.dtd");
    } catch (const Quil::Exception& e) {
        if (e.message().rfind("strings.dtd:", 0) != 0 || table.localize(L"$IDS_KEEP;") != L"kept") __builtin_trap();
        return 0;
    }
    (void)table.localize(L"$IDS_KEEP; $IDS_BTN_OK; $;");
    return 0;
}
