#pragma once
// The spooler's form list, in the record layout of level 1: flags, name,
// size and imageable area, lengths in thousandths of a millimetre.
#include <cstdint>

#include "quil/base.h"
#include "quil/services/printer.h"

namespace Quil {

struct FormSize {
    std::int32_t cx;
    std::int32_t cy;
};

struct FormArea {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// One level-1 form record. `name` points into the buffer that EnumForms
// filled, behind the records.
struct FormInfo1 {
    std::uint32_t flags;
    const wchar_t* name;
    FormSize size;
    FormArea imageableArea;
};

constexpr std::uint32_t kFormUser = 0;
constexpr std::uint32_t kFormBuiltin = 1;
constexpr std::uint32_t kFormPrinter = 2;

class QUIL_API Spooler : public NonCopyable {
public:
    static Spooler* getInstance();

    // Fills `buffer` with the printer's forms: `returned` records followed by
    // their names. Nonzero on success. When the buffer is too small (an empty
    // one included), returns 0 with `needed` set to the byte count required
    // and `returned` 0; with no forms it succeeds with both 0. Only level 1
    // is known; another level, a missing out-argument or a failure the host
    // arranged returns 0 with `needed` and `returned` 0.
    int EnumForms(const PrinterKey& printer, std::uint32_t level, unsigned char* buffer, std::uint32_t bufferSize,
                  std::uint32_t* needed, std::uint32_t* returned);

private:
    Spooler() = default;
};

}  // namespace Quil
