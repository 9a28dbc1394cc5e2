/*
 * Holds the custom papers as list rows, reports edits to listeners, and turns the rows into
 * papers.hex text and back. Sizes are kept in thousandths of a millimetre whatever unit a row
 * shows, so switching units never alters a stored size. The editing methods change the rows first
 * and announce afterwards, so a listener that reads the list back finds the new state. Loading
 * parses the whole text into separate forms and then goes through the same removal and adding
 * methods as single edits, so listeners see it as a run of ordinary row events.
 */
#include "forms/forms_list_data.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "quil/exception.h"
#include "quil/strings.h"

namespace {

const wchar_t kOverwritePage[] = L"chrome://base/content/dlg_overwrite.xul";

wchar_t upperAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// Divides by 1000 for millimetres and again by 25.4 for inches: a width of 215900 reads "215.9" or
// "8.50".
std::wstring sizeText(const FormData& row) {
    std::wostringstream out;
    // The classic locale keeps the decimal point a point and adds no digit grouping, whatever the
    // global locale is.
    out.imbue(std::locale::classic());
    out << std::fixed;
    if (row.inches) {
        out << std::setprecision(2) << row.width / 1000.0 / 25.4 << L" x " << row.height / 1000.0 / 25.4 << L" inch";
    } else {
        out << std::setprecision(1) << row.width / 1000.0 << L" x " << row.height / 1000.0 << L" mm";
    }
    return out.str();
}

// Hexadecimal reading of papers.hex: "A" to "F" count 10 to 15, any other
// character its code minus 0x30 (so lower-case letters are not digits).
std::uint32_t digitValue(char c) {
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    return static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - 0x30u;
}

// Cursor over text that need not end in a zero byte. Each read checks the remaining length first,
// and a failed read moves nothing and leaves its output unset.
struct HexReader {
    const char* p;
    std::size_t left;

    bool take(std::size_t n, const char*& out) {
        if (left < n) return false;
        out = p;
        p += n;
        left -= n;
        return true;
    }
    // Eight digits, highest first, fill the 32 bits exactly: "000186A0" gives 100000.
    bool word(std::uint32_t& value) {
        const char* s;
        if (!take(8, s)) return false;
        value = 0;
        for (int i = 0; i < 8; ++i) value = value * 16u + digitValue(s[i]);
        return true;
    }
    // One UTF-16 unit as two bytes, low byte first, unlike the order in word(): "4100" gives
    // 0x0041, the letter A. The mask keeps characters that are not digits from spilling into the
    // other byte.
    bool unit(char16_t& value) {
        const char* s;
        if (!take(4, s)) return false;
        const auto byte = [](const char* d) { return (digitValue(d[0]) * 16u + digitValue(d[1])) & 0xFFu; };
        value = static_cast<char16_t>(byte(s) | (byte(s + 2) << 8));
        return true;
    }
};

// Writes exactly the given number of digits, highest first and zero-padded, so the reader can rely
// on fixed widths: 10 in 8 digits becomes "0000000A".
void appendHex(std::string& out, std::uint32_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

// Letters outside a-z must match exactly, so "é" and "É" count as different names. The length test
// also keeps b[i] within range.
bool SameNameIgnoringAsciiCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

FormData::~FormData() = default;
std::wstring FormData::getValue() const { return name; }
Quil::SmartPtr<Quil::XUL::Image> FormData::getImage() const { return nullptr; }
bool FormData::queryFlag() const { return false; }
Quil::Colour FormData::getColour() const { return Quil::Colour(); }
std::wstring FormData::getText() const { return name; }
int FormData::getState() const { return 0; }
std::vector<std::wstring> FormData::getColumnTexts() const { return {name, sizeText(*this)}; }

FormsListData::FormsListData(Quil::SmartPtr<Quil::XUL::Toolkit> toolkit, std::vector<Form> forms)
    : appliedForms(forms), columnHeaders{L"$IDS_STB_LISTNAME;", L"$IDS_STB_LISTSIZE;"} {
    toolkit = nullptr;  // not kept
    rows.reserve(forms.size());
    for (const auto& f : forms) rows.emplace_back(f, false);
}

FormsListData::~FormsListData() = default;

// Selection moves and row changes leave through separate signals, though both carry the same kind
// of argument.
void FormsListData::announce(std::size_t index, int type) {
    Quil::XUL::ListDataEventArg arg(this, index, type);
    if (type == SelectionMoved) {
        selectionChanged.emit(arg);
    } else {
        itemsChanged.emit(arg);
    }
}

// Gives the first row with the name. The reference points into the vector, so adding or removing
// rows can invalidate it.
Quil::XUL::ListItem& FormsListData::getItem(const std::wstring& key) {
    for (auto& r : rows)
        if (r.name == key) return r;
    throw Quil::XUL::KeyError(Quil::narrow(key));
}

Quil::XUL::ListItem& FormsListData::getItem(std::size_t index) {
    if (index >= rows.size()) throw Quil::Exception("custom paper row " + std::to_string(index) + " does not exist");
    return rows[index];
}

std::size_t FormsListData::getCount() const { return rows.size(); }

std::size_t FormsListData::getSelectedIndex() const { return selectedIndex; }

void FormsListData::select(std::size_t index) {
    if (index == selectedIndex) return;
    selectedIndex = index;
    announce(index, SelectionMoved);
}

void FormsListData::select(const std::wstring& key) {
    // The range test comes first because the selected index is 0 even when the list is empty.
    if (selectedIndex < rows.size() && rows[selectedIndex].name == key) return;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].name == key) {
            selectedIndex = i;
            announce(i, SelectionMoved);
            return;
        }
    }
    throw Quil::XUL::KeyError(Quil::narrow(key));
}

// Goes by name, not by position: among rows of equal name the selection stays if it is already on
// one, otherwise it goes to the first.
void FormsListData::select(const Quil::XUL::ListItem& item) { select(item.getValue()); }

std::vector<std::wstring> FormsListData::getColumnHeaders() const { return columnHeaders; }

void FormsListData::AddForm(Form form, Quil::SmartPtr<Quil::XUL::GUI> parent, bool inches, bool ask) {
    if (ask && !rows.empty()) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!SameNameIgnoringAsciiCase(rows[i].name, form.name)) continue;
            Quil::SmartPtr<Quil::XUL::GUI> dialog = parent ? parent->openDialog(kOverwritePage) : nullptr;
            Quil::SmartPtr<Quil::XUL::SubDialog> root = dialog ? Quil::SmartPtr<Quil::XUL::SubDialog>(dialog->getRootElement())
                                                             : nullptr;
            // A question that cannot be shown is not an answer to overwrite:
            // it counts as declined, and the list stays as it is.
            if (!root) return;
            // Cleared for each question, so that an earlier acceptance cannot count for this one.
            // The flag is read as soon as show() returns, so the answer has to arrive during that
            // call.
            overwriteConfirmed = false;
            root->accepted.connect(this, &FormsListData::OnOverwriteConfirmed);
            dialog->show();
            if (overwriteConfirmed) {
                // Assigns the form part of the row only, which also takes over the new spelling of
                // the name; the unit is not part of the form and is set separately.
                static_cast<Form&>(rows[i]) = form;
                rows[i].inches = inches;
                announce(i, RowChanged);
            }
            // Reached after a refusal too, so a declined form is not appended as a second row of
            // that name.
            return;
        }
    }
    rows.emplace_back(form, inches);
    announce(rows.size() - 1, RowInserted);
    announce(rows.size() - 1, SelectionMoved);
}

void FormsListData::RemoveAt(std::size_t index) {
    if (index >= rows.size()) throw Quil::Exception("custom paper row " + std::to_string(index) + " does not exist");
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
    // The index is the position the row had; by now the next row, if there is one, has moved into
    // it.
    announce(index, RowRemoved);
    if (index == selectedIndex) {
        selectedIndex = 0;
        announce(0, SelectionMoved);
    }
}

void FormsListData::SetAllUnitsInch() {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].inches = true;
        announce(i, RowChanged);
    }
}

void FormsListData::SetAllUnitsMm() {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].inches = false;
        announce(i, RowChanged);
    }
}

void FormsListData::OnOverwriteConfirmed(Quil::XUL::SubDialogEventArg&) { overwriteConfirmed = true; }

// Layout: the row count in 8 digits, then for each row the name's units in 4 digits each, "0000"
// as the end of the name, and width and height in 8 digits each. One row "A" of 100000 by 148000
// gives "00000001", "4100", "0000", "000186A0", "00024220", joined without separators.
std::string FormsListData::ToHex() const {
    std::string out;
    out.reserve(64);
    appendHex(out, static_cast<std::uint32_t>(rows.size()), 8);
    for (const auto& r : rows) {
        const std::u16string units = Quil::toUtf16(r.name);
        for (char16_t u : units) {
            // A zero unit would be read back as the end of the name, and the rest of the name as
            // the size.
            if (u == 0) throw Quil::Exception("the custom paper name holds a zero character and cannot be saved");
        }
        // The 20 is the name's end mark and two sizes (4 + 8 + 8). With ten-unit names a row takes
        // 60 characters, so 136 rows fit (8168) and the next one raises.
        if (out.size() + units.size() * 4 + 20 > kMaxHexLength)
            throw Quil::Exception("the custom paper list is too large for papers.hex");
        for (char16_t u : units) {
            appendHex(out, u & 0xFFu, 2);
            appendHex(out, (u >> 8) & 0xFFu, 2);
        }
        out += "0000";
        appendHex(out, static_cast<std::uint32_t>(r.width), 8);
        appendHex(out, static_cast<std::uint32_t>(r.height), 8);
    }
    return out;
}

void FormsListData::FromHex(const char* bytes, std::size_t length) {
    // Null is treated as empty text and so fails at the record count below.
    if (!bytes) length = 0;
    HexReader in{bytes, length};
    std::uint32_t count = 0;
    if (!in.word(count)) throw Quil::Exception("papers.hex is too short for its record count");
    // Read every record before touching the list, so that a damaged text
    // loses nothing.
    // A count with the highest bit set is no list a writer makes: taken as
    // none, it would empty the printer's papers on an import.
    if (count & 0x80000000u) throw Quil::Exception("papers.hex has a damaged record count");
    // Grows record by record instead of reserving by the count, so a huge count in a short text
    // ends in an exception, not a huge allocation.
    std::vector<Form> forms;
    const auto signedCount = static_cast<std::int32_t>(count);
    for (std::int32_t n = 0; n < signedCount; ++n) {
        std::u16string name;
        for (;;) {
            char16_t u = 0;
            if (!in.unit(u)) throw Quil::Exception("papers.hex ends inside record " + std::to_string(n + 1));
            if (u == 0) break;
            // Tested after the end mark and before appending, so a name of exactly 255 units still
            // passes.
            if (name.size() == kMaxNameUnits)
                throw Quil::Exception("papers.hex record " + std::to_string(n + 1) + " has a name longer than " +
                                      std::to_string(kMaxNameUnits) + " characters");
            name += u;
        }
        std::uint32_t width = 0, height = 0;
        if (!in.word(width) || !in.word(height))
            throw Quil::Exception("papers.hex ends inside record " + std::to_string(n + 1));
        forms.emplace_back(Quil::fromUtf16(name), static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    }
    // Removing from the end keeps the indices of the remaining rows valid while each removal is
    // announced.
    for (std::size_t i = rows.size(); i-- > 0;) RemoveAt(i);
    // The text stores no unit, so loaded rows show millimetres. Nothing is asked, so records with
    // equal names all become rows.
    for (auto& f : forms) AddForm(std::move(f), nullptr, false, false);
    select(static_cast<std::size_t>(0));
}
