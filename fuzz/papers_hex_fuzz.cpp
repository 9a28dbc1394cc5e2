// papers.hex comes from archives made elsewhere: reading any bytes must give
// rows or a clear error, never read past the bytes or lose the list.
#include <cstddef>
#include <cstdint>

#include "forms/forms_list_data.h"
#include "quil/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;  // the import reads at most this much
    Quil::SmartPtr<FormsListData> list(new FormsListData(nullptr, {Form(L"kept", 100000, 148000)}));
    try {
        list->FromHex(reinterpret_cast<const char*>(data), size);
    } catch (const Quil::Exception&) {
        if (list->getCount() != 1 || list->rows[0].name != L"kept" || list->getSelectedIndex() != 0) __builtin_trap();
        return 0;
    }
    // What was read writes out again, unless it is too large for the format.
    try {
        const std::string text = list->ToHex();
        Quil::SmartPtr<FormsListData> again(new FormsListData(nullptr, {}));
        again->FromHex(text.data(), text.size());
        if (again->getCount() != list->getCount()) __builtin_trap();
        for (std::size_t i = 0; i < list->getCount(); ++i)
            if (again->rows[i].name != list->rows[i].name || again->rows[i].width != list->rows[i].width ||
                again->rows[i].height != list->rows[i].height)
                __builtin_trap();
    } catch (const Quil::Exception&) {
    }
    return 0;
}
