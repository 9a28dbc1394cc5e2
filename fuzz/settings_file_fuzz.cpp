// Stored settings files come from the user's folder and from archives made
// elsewhere, in any declared encoding: reading any bytes must give a tree or
// a Quil::Exception that leaves the tree as it was; a tree read must write
// out and read back the same, its secrets coded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quil/exception.h"
#include "quil/property.h"
#include "quil/services/backing_store.h"
#include "quil/services/file_backing_store_io.h"

namespace {

// The same keys, values, order and nesting.
bool same(const Quil::Properties& a, const Quil::Properties& b) {
    if (a.text() != b.text()) return false;
    auto i = a.begin();
    auto j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j)
        if (i->key != j->key || !same(i->value, j->value)) return false;
    return i == a.end() && j == b.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    Quil::BackingStore store{std::string(reinterpret_cast<const char*>(data), size)};
    Quil::Properties tree;
    tree["kept"] = "as it was";
    const Quil::Properties before = tree;
    try {
        Quil::Services::MemoryBackingStoreIO(store).load(tree);
    } catch (const Quil::Exception&) {
        if (!same(tree, before)) __builtin_trap();
        return 0;
    }
    for (auto secrets : {Quil::Services::Secrets::Coded, Quil::Services::Secrets::LeftOut}) {
        const std::string text = Quil::Services::writePropertiesXml(tree, secrets);
        Quil::Properties back;
        try {
            back = Quil::Services::readPropertiesXml(text, "written");
        } catch (const Quil::Exception&) {
            __builtin_trap();
        }
        if (secrets == Quil::Services::Secrets::Coded && !same(back, tree)) __builtin_trap();
    }
    return 0;
}
