// Any bytes read as XML: the DOM's parser must read them as pugixml does
// under the same rules, or refuse them where it is stricter on purpose; in
// neither case may it fail in any other way. Namespaces on, a text read
// without them reads with them, each name in the namespace its declarations
// bind, or is refused for a name that is no prefixed name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "quil/exception.h"
#include "support/xml_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const XmlReading dom = ReadWithDom(text);
    const XmlReading reference = ReadWithPugixml(text);
    const bool agree = dom.read == reference.read && dom.events == reference.events;
    if (!agree && !(reference.read && StricterOnPurpose(dom))) {
        std::fprintf(stderr, "DOM: %s\n%s\npugixml: %s\n%s\n", dom.read ? "read" : "refused",
                     dom.read ? dom.events.c_str() : dom.error.c_str(), reference.read ? "read" : "refused",
                     reference.read ? reference.events.c_str() : reference.error.c_str());
        __builtin_trap();
    }
    try {
        Quil::SmartPtr<Quil::Dom::Node> root = Quil::Dom::parseDocument(text);
        NamespaceCheck check;
        root->replay(check);
        if (!check.faults.empty()) {
            std::fprintf(stderr, "namespaces: %s\n", check.faults.c_str());
            __builtin_trap();
        }
    } catch (const Quil::Dom::ParseError& e) {
        if (dom.read && e.message().find("is not a prefixed name") == std::string::npos) __builtin_trap();
    }
    return 0;
}
