#include <cstdio>
#include <utility>
#include <string>
#include <string_view>

#include "basic/basic_plugin.h"
#include "quil/services/file.h"
#include "quil/strings.h"
#include "quil/xul/toolkit.h"

namespace {

// The override names a locale; more than this is not read.
constexpr std::size_t kOverrideBytes = 100;

// A locale name is a plain folder name of the package's locale tables.
bool isPlainName(const std::wstring& name) {
    for (wchar_t c : name) {
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                           c == L'-' || c == L'_';
        if (!plain) return false;
    }
    return true;
}

// The locale named by the override file: the bytes up to the first NUL, at
// most 100, without the byte-order mark and the line end an editor leaves
// around the name. False
// when the file is not there, cannot be opened, or names no plain locale
// (a name that could reach another folder is no override).
bool readOverride(const Quil::File& file, std::wstring& locale) {
    if (!file.isFile()) return false;
    std::FILE* in = std::fopen(file.getPath().c_str(), "r");
    if (!in) return false;
    char buffer[kOverrideBytes] = {};
    const std::size_t read = std::fread(buffer, 1, kOverrideBytes, in);
    std::fclose(in);
    std::size_t n = 0;
    while (n < read && buffer[n] != '\0') ++n;
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) --n;
    // Editors may begin the file with a UTF-8 byte-order mark: not part of the name.
    const std::string_view bom = "\xEF\xBB\xBF";
    const std::size_t start = std::string_view(buffer, n).substr(0, bom.size()) == bom ? bom.size() : 0;
    const std::wstring named = Quil::widen(std::string_view(buffer + start, n - start));
    if (!isPlainName(named)) return false;
    locale = named;
    return true;
}

}  // namespace

void BasicPlugin::OnLocalisationChanged(ModelSelectionChange& e) {
    UIHost& host = uiHost();
    std::wstring locale = e.newOption.wtext();
    if (host.GetModel()->GetOption("XMLCustomisation").text() != "true") {
        const Quil::Property* cache = std::as_const(host).getConfig().find("quillnest.user.cache");
        if (cache) readOverride(Quil::File(cache->wtext()) / "locale.txt", locale);
    }
    if (locale.empty() || locale == L"Auto") return;
    host.getConfig()["quillnest.ui.locale"] = Quil::Property(locale);
    Quil::SmartPtr<Quil::XUL::Toolkit> toolkit = host.getToolkit();
    toolkit->setLocale(locale);
    Quil::SmartPtr<Quil::BackingStore> table = toolkit->resolve("chrome://base/locale/strings.dtd");
    Quil::SmartPtr<Quil::XUL::Toolkit> own = gui ? gui->getToolkit() : toolkit;
    own->load(table, L"chrome://base/locale/strings.dtd");
}
