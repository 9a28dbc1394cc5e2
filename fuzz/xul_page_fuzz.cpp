// XUL pages come with driver packages: building any bytes as a page must
// give the page whole or a Quil::Exception that adds nothing, never a crash
// or a stack run out by deep nesting.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quil/exception.h"
#include "quil/xul/gui.h"
#include "quil/xul/toolkit.h"

namespace {

Quil::SmartPtr<Quil::XUL::Toolkit> toolkit() {
    static const Quil::SmartPtr<Quil::XUL::Toolkit> t = Quil::XUL::Toolkit::create(QUIL_PACKAGE_DIR);
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    // As the first page of a document.
    {
        Quil::SmartPtr<Quil::XUL::GUI> gui = Quil::XUL::GUI::create(toolkit());
        try {
            gui->addOverlayText(page, L"fuzz.xul");
        } catch (const Quil::Exception&) {
            if (gui->getRootElement() || !gui->getControls().empty()) __builtin_trap();
        }
    }
    // As an overlay onto a document: all of it or nothing.
    Quil::SmartPtr<Quil::XUL::GUI> gui = Quil::XUL::GUI::create(toolkit());
    gui->addOverlayText(R"(<dialog id="root"><vbox id="pane"/><tabpanel id="tabs"/></dialog>)", L"base.xul");
    const std::size_t before = gui->getControls().size();
    try {
        gui->addOverlayText(page, L"fuzz.xul");
    } catch (const Quil::Exception&) {
        if (gui->getControls().size() != before || gui->getPages().size() != 1) __builtin_trap();
    }
    return 0;
}
