#pragma once
// The nickname file: the nickname recorded per printer in the user's driver
// folder, "nickname.xml", kept in the settings persistence (one entry per
// printer name, its value the nickname).
#include <string>

#include "quil/base.h"
#include "quil/services/file.h"
#include "quil/services/printer.h"

// The file's name in the folder.
inline constexpr const char* kNickNameFile = "nickname.xml";

// The nickname recorded for the printer, or "????" (no nickname chosen)
// when there is no file, no entry for the printer or an empty one. A file
// that is there but damaged raises Quil::Exception naming it.
QUIL_API std::wstring ReadNickName(Quil::PrinterKey printer, Quil::File folder);

// Records the printer's nickname, keeping the other printers' entries; an
// empty nickname removes the printer's entry.
QUIL_API void WriteNickName(Quil::PrinterKey printer, Quil::File folder, const std::wstring& nickname);
