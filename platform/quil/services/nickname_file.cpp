/*
 * Looks up and records printer nicknames in a settings file keyed by printer name, going through
 * FileBackingStoreIO for each call and caching nothing.
 */
#include "quil/services/nickname_file.h"

#include "quil/property.h"
#include "quil/services/file_backing_store_io.h"
#include "quil/strings.h"

namespace {
const std::wstring kUnset = L"????";
}

std::wstring ReadNickName(Quil::PrinterKey printer, Quil::File folder) {
    const Quil::File file = folder / kNickNameFile;
    if (!file.isFile()) return kUnset;
    Quil::Properties tree;
    Quil::Services::FileBackingStoreIO(file).load(tree);
    const Quil::Property* entry = tree.find(Quil::narrow(printer.getPrinterName()));
    if (!entry || entry->isEmpty()) return kUnset;
    return entry->wtext();
}

void WriteNickName(Quil::PrinterKey printer, Quil::File folder, const std::wstring& nickname) {
    const Quil::File file = folder / kNickNameFile;
    Quil::Properties tree;
    // The existing entries must be loaded first because save replaces the whole file. A damaged
    // file raises here, before anything is written, so its content stays in place.
    if (file.exists()) Quil::Services::FileBackingStoreIO(file).load(tree);
    const std::string key = Quil::narrow(printer.getPrinterName());
    if (nickname.empty()) {
        tree.remove(key);
    } else {
        tree[key] = nickname;
    }
    Quil::Services::FileBackingStoreIO(file).save(tree);
}
