// The in-memory printer and machine services: registry values, printer data
// and forms, the spooler's forms, the OS version, code page, region and user
// name, and the record of the library's calls.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <unordered_map>

#include "quil/record_log.h"
#include "quil/exception.h"
#include "quil/services/printer.h"
#include "quil/services/spooler.h"
#include "quil/services/stand_in.h"
#include "quil/services/system.h"
#include "quil/strings.h"

namespace Quil {

namespace {

wchar_t foldAZ(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// Equal length is checked first, so the loop can index both texts. Only a-z is folded: "DeptCode"
// matches "DEPTCODE", while letters outside that range must match exactly.
bool sameValueName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAZ(a[i]) != foldAZ(b[i])) return false;
    }
    return true;
}

// The printer's stored department code is a secret: the record says that
// one was read or written, never which.
std::wstring recordedValue(std::wstring_view name, std::wstring_view value) {
    // The mask has eight characters whatever the value's length, so the length is not recorded
    // either. An empty value is recorded as empty, which shows that the code was cleared.
    return !value.empty() && sameValueName(name, L"DEPTCODE") ? std::wstring(L"********") : std::wstring(value);
}

struct RegistryEntry {
    std::wstring name;
    std::wstring value;
};

// A printer's forms in order, each found by its name at once: a printer may
// hold thousands, and a form is added, changed or removed by name.
class FormList {
public:
    // The index points into the list: a copy would point into the original.
    FormList() = default;
    FormList(const FormList&) = delete;
    FormList& operator=(const FormList&) = delete;
    FormList(FormList&&) = default;
    FormList& operator=(FormList&&) = default;

    void assign(std::vector<StandIn::PrinterForm> forms) {
        byName_.clear();
        forms_.clear();
        repeats_ = 0;
        for (auto& f : forms) push(std::move(f));
    }
    void push(StandIn::PrinterForm form) {
        const auto at = forms_.insert(forms_.end(), std::move(form));
        // The first of a name is the one found.
        if (!byName_.try_emplace(at->name, at).second) ++repeats_;
    }
    StandIn::PrinterForm* find(std::wstring_view name) {
        const auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : &*it->second;
    }
    bool erase(std::wstring_view name) {
        const auto found = byName_.find(name);
        if (found == byName_.end()) return false;
        const auto at = found->second;
        byName_.erase(found);
        if (repeats_ > 0) {
            // A later form of the same name is found from now on.
            for (auto next = std::next(at); next != forms_.end(); ++next) {
                if (next->name == at->name) {
                    byName_.emplace(next->name, next);
                    --repeats_;
                    break;
                }
            }
        }
        forms_.erase(at);
        return true;
    }
    std::vector<StandIn::PrinterForm> list() const { return {forms_.begin(), forms_.end()}; }

private:
    std::list<StandIn::PrinterForm> forms_;
    std::unordered_map<std::wstring_view, std::list<StandIn::PrinterForm>::iterator> byName_;
    std::size_t repeats_ = 0;  // forms that share the name of an earlier one
};

struct State {
    std::mutex mutex;
    Quil::RecordLog<StandIn::ServiceCall> calls;
    std::wstring defaultPrinter;
    std::map<std::wstring, std::vector<RegistryEntry>, std::less<>> registry;
    std::map<std::wstring, std::vector<unsigned char>, std::less<>> printerData;
    std::map<std::wstring, FormList, std::less<>> printerForms;
    std::map<std::wstring, std::vector<StandIn::SpoolerForm>, std::less<>> spoolerForms;
    // Two counters steer Spooler::EnumForms: the first lets that many calls run normally, then the
    // second makes that many fail.
    unsigned enumSucceedFirst = 0;
    unsigned enumFailCount = 0;
    std::uint32_t osMajor = 10, osMinor = 0, osBuild = 0;
    bool osFails = false;
    unsigned codePage = 1252;
    bool inches = false;
    std::wstring userName = L"User";
    std::wstring applicationName = L"quilhost";
    Quil::RecordLog<std::wstring> opened;

    // Resets member by member because a mutex cannot be assigned, and the caller holds it
    // meanwhile. The values must match the initialisers above, and a new member needs a line here,
    // or it survives a reset.
    void clear() {
        calls.clear();
        defaultPrinter.clear();
        registry.clear();
        printerData.clear();
        printerForms.clear();
        spoolerForms.clear();
        enumSucceedFirst = enumFailCount = 0;
        osMajor = 10;
        osMinor = osBuild = 0;
        osFails = false;
        codePage = 1252;
        inches = false;
        userName = L"User";
        applicationName = L"quilhost";
        opened.clear();
    }
};

// Built on first use, which C++ makes thread-safe, so it is ready even for calls made during
// static initialisation. Callers lock its mutex before they touch anything else in it.
State& state() {
    static State s;
    return s;
}

using Lock = std::lock_guard<std::mutex>;

// Printer addressed by a key; the caller holds the lock.
std::wstring target(const State& s, bool isDefault, const std::wstring& name) {
    return isDefault ? s.defaultPrinter : name;
}

// The caller must hold the mutex, which is not recursive, so locking it again here would hang.
// Machine-wide calls pass printerCall as false, and their line then shows no printer.
void recordLocked(State& s, std::string op, const std::wstring& printer, bool isDefault, std::wstring subject,
                  std::wstring detail, bool printerCall = true) {
    StandIn::ServiceCall c;
    c.operation = std::move(op);
    c.printer = printer;
    c.defaultPrinter = isDefault;
    c.printerCall = printerCall;
    c.subject = std::move(subject);
    c.detail = std::move(detail);
    s.calls.add(std::move(c));
}

// The pointer leads into the printer's vector, so it is good only while the lock is held and until
// an entry is added or removed. An unknown printer gives null and, unlike operator[], leaves no
// empty list behind.
RegistryEntry* findEntry(State& s, const std::wstring& printer, std::wstring_view name) {
    auto it = s.registry.find(printer);
    if (it == s.registry.end()) return nullptr;
    for (auto& e : it->second) {
        if (sameValueName(e.name, name)) return &e;
    }
    return nullptr;
}

// Stopping at the first match is enough, because both writers look a name up before they append it
// and so keep names unique. It is also necessary, as the erase invalidates the loop's iterator.
bool eraseEntry(State& s, const std::wstring& printer, std::wstring_view name) {
    auto it = s.registry.find(printer);
    if (it == s.registry.end()) return false;
    auto& v = it->second;
    for (auto e = v.begin(); e != v.end(); ++e) {
        if (sameValueName(e->name, name)) {
            v.erase(e);
            return true;
        }
    }
    return false;
}

std::string describePrinter(const std::wstring& printer, bool isDefault) {
    return isDefault ? "*" : narrow(printer);
}

}  // namespace

// ---- PrinterKey ----

PrinterKey::PrinterKey() : default_(true) {}
PrinterKey::PrinterKey(std::wstring printerName) : default_(false), name_(std::move(printerName)) {}
PrinterKey::PrinterKey(std::string_view printerName) : default_(false), name_(widen(printerName)) {}

// For the default key this locks the state, so code that already holds the mutex must not call it
// on such a key. The name is looked up at each call and follows later changes of the default
// printer.
std::wstring PrinterKey::getPrinterName() const {
    if (!default_) return name_;
    State& s = state();
    Lock lock(s.mutex);
    return s.defaultPrinter;
}

int PrinterKey::getData(std::vector<unsigned char>& data, int flags) const {
    State& s = state();
    Lock lock(s.mutex);
    const std::wstring printer = target(s, default_, name_);
    data.clear();
    auto it = s.printerData.find(printer);
    // Presence decides, not size: a printer given an empty block returns 0 and is recorded with "0
    // bytes", while one without an entry returns 2.
    const int result = it == s.printerData.end() ? 2 : 0;
    if (result == 0) data = it->second;
    recordLocked(s, "PrinterKey.getData", printer, default_, L"",
                 L"flags " + std::to_wstring(flags) +
                     (result == 0 ? L", " + std::to_wstring(data.size()) + L" bytes" : std::wstring(L", missing")));
    return result;
}

// ---- PrinterValue ----

PrinterValue::PrinterValue(const PrinterKey& key, std::wstring_view name) : key_(key), name_(name) {}
PrinterValue::PrinterValue(const PrinterKey& key, std::string_view name) : key_(key), name_(widen(name)) {}

bool PrinterValue::exists() const {
    State& s = state();
    Lock lock(s.mutex);
    // getPrinterName() locks the mutex for a default key and would deadlock here. It is therefore
    // called only for named keys, where it just returns the name; the default is resolved by
    // target() under the lock already held.
    const std::wstring printer = target(s, key_.isDefault(), key_.isDefault() ? std::wstring() : key_.getPrinterName());
    const bool found = findEntry(s, printer, name_) != nullptr;
    recordLocked(s, "PrinterValue.exists", printer, key_.isDefault(), name_, found ? L"yes" : L"no");
    return found;
}

std::wstring PrinterValue::getString() const {
    State& s = state();
    // Declared outside the locked block because the error message below needs the name after the
    // lock is released.
    std::wstring printer;
    {
        Lock lock(s.mutex);
        printer = target(s, key_.isDefault(), key_.isDefault() ? std::wstring() : key_.getPrinterName());
        if (const RegistryEntry* e = findEntry(s, printer, name_)) {
            // Copied while the lock is held, since another thread may replace or remove the entry
            // as soon as it is released.
            std::wstring value = e->value;
            recordLocked(s, "PrinterValue.read", printer, key_.isDefault(), name_, recordedValue(name_, value));
            return value;
        }
        recordLocked(s, "PrinterValue.read", printer, key_.isDefault(), name_, L"missing");
    }
    throw RegistryError("printer \"" + describePrinter(printer, key_.isDefault()) + "\" has no value \"" +
                        narrow(name_) + "\"");
}

std::string PrinterValue::getNarrowString() const { return narrow(getString()); }

void PrinterValue::setString(std::wstring_view value) const {
    State& s = state();
    Lock lock(s.mutex);
    const std::wstring printer = target(s, key_.isDefault(), key_.isDefault() ? std::wstring() : key_.getPrinterName());
    // Replacing keeps the spelling under which the name was first stored; only the value changes.
    if (RegistryEntry* e = findEntry(s, printer, name_)) {
        e->value.assign(value);
    } else {
        s.registry[printer].push_back(RegistryEntry{name_, std::wstring(value)});
    }
    recordLocked(s, "PrinterValue.write", printer, key_.isDefault(), name_, recordedValue(name_, value));
}

// The view points into the temporary made by widen, which lives until the end of the full
// expression and so outlasts the call.
void PrinterValue::setString(std::string_view value) const { setString(std::wstring_view(widen(value))); }

bool PrinterValue::remove() const {
    State& s = state();
    Lock lock(s.mutex);
    const std::wstring printer = target(s, key_.isDefault(), key_.isDefault() ? std::wstring() : key_.getPrinterName());
    const bool removed = eraseEntry(s, printer, name_);
    recordLocked(s, "PrinterValue.remove", printer, key_.isDefault(), name_, removed ? L"removed" : L"missing");
    return removed;
}

// Goes through the member function, so the removal is recorded just as one made on a PrinterValue.
bool PrinterValue::remove(PrinterKey key, std::wstring_view name) { return PrinterValue(key, name).remove(); }
bool PrinterValue::remove(PrinterKey key, std::string_view name) { return PrinterValue(key, name).remove(); }

// ---- Spooler ----

Spooler* Spooler::getInstance() {
    static Spooler instance;
    return &instance;
}

// Fills the buffer with one FormInfo1 per form, followed by the names they point to. Callers
// usually call twice: a buffer too small returns 0 with the size in *needed, and a second call
// with that much room returns 1. The name pointers lead into the caller's buffer, so they last
// only as long as it does and do not survive copying it elsewhere.
int Spooler::EnumForms(const PrinterKey& printerKey, std::uint32_t level, unsigned char* buffer,
                       std::uint32_t bufferSize, std::uint32_t* needed, std::uint32_t* returned) {
    State& s = state();
    Lock lock(s.mutex);
    const std::wstring printer =
        target(s, printerKey.isDefault(), printerKey.isDefault() ? std::wstring() : printerKey.getPrinterName());
    const std::wstring args = L"level " + std::to_wstring(level) + L", buffer " + std::to_wstring(bufferSize);
    // Sets *needed to 0, which lets a caller tell a real failure from a buffer that is too small,
    // where *needed holds the size.
    auto fail = [&](const wchar_t* why) {
        if (needed) *needed = 0;
        if (returned) *returned = 0;
        recordLocked(s, "Spooler.EnumForms", printer, printerKey.isDefault(), L"", args + L": failed (" + why + L")");
        return 0;
    };

    // Each call uses up one count, size queries included, and before its arguments are checked.
    // After failEnumForms(1, 1), a caller's size query runs normally and the filling call that
    // follows fails.
    if (s.enumSucceedFirst > 0) {
        --s.enumSucceedFirst;
    } else if (s.enumFailCount > 0) {
        --s.enumFailCount;
        return fail(L"arranged");
    }
    if (!needed || !returned) return fail(L"no out-argument");
    if (level != 1) return fail(L"unknown level");

    static const std::vector<StandIn::SpoolerForm> none;
    auto it = s.spoolerForms.find(printer);
    const auto& forms = it == s.spoolerForms.end() ? none : it->second;

    // Each name takes its terminating NUL as well: "A4" adds three wchar_t to the total.
    std::size_t bytes = forms.size() * sizeof(FormInfo1);
    for (const auto& f : forms) bytes += (f.name.size() + 1) * sizeof(wchar_t);
    // Must come before the cast to 32 bits, which would wrap a larger total into a small size that
    // looks valid.
    if (bytes > UINT32_MAX) return fail(L"too many forms");
    *needed = static_cast<std::uint32_t>(bytes);
    *returned = 0;
    // With no forms bytes is 0, so even a null buffer passes and the call succeeds with 0
    // returned.
    if (bufferSize < bytes || (bytes > 0 && !buffer)) {
        recordLocked(s, "Spooler.EnumForms", printer, printerKey.isDefault(), L"",
                     args + L": needs " + std::to_wstring(bytes) + L" bytes");
        return 0;
    }
    // The names start right behind the last record; with two forms, at 2 * sizeof(FormInfo1).
    unsigned char* names = buffer + forms.size() * sizeof(FormInfo1);
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const auto& f = forms[i];
        FormInfo1 rec{};
        rec.flags = f.flags;
        rec.name = reinterpret_cast<const wchar_t*>(names);
        rec.size = FormSize{f.width, f.height};
        // An area of four zeros stands for the whole form: a form 2100 wide and 2970 high gets {0,
        // 0, 2100, 2970}.
        const bool whole = f.left == 0 && f.top == 0 && f.right == 0 && f.bottom == 0;
        rec.imageableArea = whole ? FormArea{0, 0, f.width, f.height} : FormArea{f.left, f.top, f.right, f.bottom};
        // Copied as bytes because the buffer is raw memory that need not be aligned for a
        // FormInfo1.
        std::memcpy(buffer + i * sizeof(FormInfo1), &rec, sizeof rec);
        const std::size_t n = (f.name.size() + 1) * sizeof(wchar_t);
        std::memcpy(names, f.name.c_str(), n);
        names += n;
    }
    *returned = static_cast<std::uint32_t>(forms.size());
    recordLocked(s, "Spooler.EnumForms", printer, printerKey.isDefault(), L"",
                 args + L": " + std::to_wstring(forms.size()) + L" forms");
    return 1;
}

// ---- machine facts ----

bool isInchRegion() {
    State& s = state();
    Lock lock(s.mutex);
    recordLocked(s, "isInchRegion", L"", false, L"", s.inches ? L"inches" : L"metric", false);
    return s.inches;
}

std::wstring getUserNameWide() {
    State& s = state();
    Lock lock(s.mutex);
    recordLocked(s, "getUserName", L"", false, L"", s.userName, false);
    return s.userName;
}

std::string getUserName() { return narrow(getUserNameWide()); }

// ---- host side ----

namespace StandIn {

// Gives, for example, "PrinterValue.exists [*] Name: no", where "*" is the default printer. Empty
// parts are dropped with their punctuation. It must not lock the state, because callLines calls it
// with the mutex held.
std::string ServiceCall::line() const {
    std::string out = operation;
    if (printerCall) out += " [" + describePrinter(printer, defaultPrinter) + "]";
    if (!subject.empty()) out += " " + narrow(subject);
    if (!detail.empty()) out += ": " + narrow(detail);
    return out;
}

void reset() {
    State& s = state();
    Lock lock(s.mutex);
    s.clear();
}

std::vector<ServiceCall> calls() {
    State& s = state();
    Lock lock(s.mutex);
    return s.calls.entries();
}

// Matches the start of the operation name, so "PrinterValue." picks reads, writes, tests and
// removals but not "PrinterKey.getData". An empty prefix matches every call.
std::vector<std::string> callLines(std::string_view prefix) {
    State& s = state();
    Lock lock(s.mutex);
    std::vector<std::string> out;
    for (const auto& c : s.calls.entries()) {
        if (c.operation.compare(0, prefix.size(), prefix) == 0) out.push_back(c.line());
    }
    return out;
}

std::vector<std::wstring> openedAddresses() {
    State& s = state();
    Lock lock(s.mutex);
    return s.opened.entries();
}

// Leaves the opened addresses and all settings alone; reset() clears those too.
void clearCalls() {
    State& s = state();
    Lock lock(s.mutex);
    s.calls.clear();
}

void record(ServiceCall call) {
    State& s = state();
    Lock lock(s.mutex);
    s.calls.add(std::move(call));
}

// Existing default keys address the new printer from now on, because they hold no name. While none
// is set they resolve to the empty name.
void setDefaultPrinter(std::wstring_view name) {
    State& s = state();
    Lock lock(s.mutex);
    s.defaultPrinter.assign(name);
}

std::wstring defaultPrinter() {
    State& s = state();
    Lock lock(s.mutex);
    return s.defaultPrinter;
}

// The host's own access is not recorded, so the record holds no trace of the setup. It follows the
// same replace-or-append rule as PrinterValue::setString, which keeps names unique.
void setRegistryValue(std::wstring_view printer, std::wstring_view name, std::wstring_view value) {
    State& s = state();
    Lock lock(s.mutex);
    const std::wstring p(printer);
    if (RegistryEntry* e = findEntry(s, p, name)) {
        e->value.assign(value);
    } else {
        s.registry[p].push_back(RegistryEntry{std::wstring(name), std::wstring(value)});
    }
}

void setRegistryValue(std::string_view printer, std::string_view name, std::string_view value) {
    setRegistryValue(std::wstring_view(widen(printer)), std::wstring_view(widen(name)),
                     std::wstring_view(widen(value)));
}

bool removeRegistryValue(std::wstring_view printer, std::wstring_view name) {
    State& s = state();
    Lock lock(s.mutex);
    return eraseEntry(s, std::wstring(printer), name);
}

bool removeRegistryValue(std::string_view printer, std::string_view name) {
    return removeRegistryValue(std::wstring_view(widen(printer)), std::wstring_view(widen(name)));
}

// Gives nullopt for a missing value and an empty string for one that is there but empty. Unlike
// PrinterValue::getString it neither raises nor records.
std::optional<std::wstring> registryValue(std::wstring_view printer, std::wstring_view name) {
    State& s = state();
    Lock lock(s.mutex);
    if (const RegistryEntry* e = findEntry(s, std::wstring(printer), name)) return e->value;
    return std::nullopt;
}

std::optional<std::wstring> registryValue(std::string_view printer, std::string_view name) {
    return registryValue(std::wstring_view(widen(printer)), std::wstring_view(widen(name)));
}

// An empty block still counts as data; only clearPrinterData makes getData report "not found"
// again.
void setPrinterData(std::wstring_view printer, std::vector<unsigned char> data) {
    State& s = state();
    Lock lock(s.mutex);
    s.printerData[std::wstring(printer)] = std::move(data);
}

void clearPrinterData(std::wstring_view printer) {
    State& s = state();
    Lock lock(s.mutex);
    s.printerData.erase(std::wstring(printer));
}

void setPrinterForms(std::wstring_view printer, std::vector<PrinterForm> forms) {
    State& s = state();
    Lock lock(s.mutex);
    s.printerForms[std::wstring(printer)].assign(std::move(forms));
}

namespace {
FormList& formsOf(State& s, std::wstring_view printer) {
    auto it = s.printerForms.find(printer);
    if (it == s.printerForms.end()) it = s.printerForms.try_emplace(std::wstring(printer)).first;
    return it->second;
}
}  // namespace

void addPrinterForm(std::wstring_view printer, PrinterForm form) {
    State& s = state();
    Lock lock(s.mutex);
    formsOf(s, printer).push(std::move(form));
}

bool addNewPrinterForm(std::wstring_view printer, PrinterForm form) {
    State& s = state();
    Lock lock(s.mutex);
    FormList& forms = formsOf(s, printer);
    if (forms.find(form.name)) return false;
    forms.push(std::move(form));
    return true;
}

bool updatePrinterForm(std::wstring_view printer, std::wstring_view name, std::int32_t width, std::int32_t height) {
    State& s = state();
    Lock lock(s.mutex);
    auto it = s.printerForms.find(printer);
    PrinterForm* form = it == s.printerForms.end() ? nullptr : it->second.find(name);
    if (!form) return false;
    form->width = width;
    form->height = height;
    return true;
}

bool removePrinterForm(std::wstring_view printer, std::wstring_view name) {
    State& s = state();
    Lock lock(s.mutex);
    auto it = s.printerForms.find(printer);
    return it != s.printerForms.end() && it->second.erase(name);
}

std::vector<PrinterForm> printerForms(std::wstring_view printer) {
    State& s = state();
    Lock lock(s.mutex);
    auto it = s.printerForms.find(printer);
    return it == s.printerForms.end() ? std::vector<PrinterForm>() : it->second.list();
}

// If the list grows between a caller's size query and its filling call, the second call returns 0
// again with the new size.
void setSpoolerForms(std::wstring_view printer, std::vector<SpoolerForm> forms) {
    State& s = state();
    Lock lock(s.mutex);
    s.spoolerForms[std::wstring(printer)] = std::move(forms);
}

std::vector<SpoolerForm> spoolerForms(std::wstring_view printer) {
    State& s = state();
    Lock lock(s.mutex);
    auto it = s.spoolerForms.find(printer);
    return it == s.spoolerForms.end() ? std::vector<SpoolerForm>() : it->second;
}

// Overwrites what is left of an earlier arrangement, so (0, 0) cancels it. With (1, 2) the first
// call runs normally, the next two fail and the fourth runs normally again.
void failEnumForms(unsigned succeedFirst, unsigned count) {
    State& s = state();
    Lock lock(s.mutex);
    s.enumSucceedFirst = succeedFirst;
    s.enumFailCount = count;
}

void setOsVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t build) {
    State& s = state();
    Lock lock(s.mutex);
    s.osMajor = major;
    s.osMinor = minor;
    s.osBuild = build;
}

// Stays in force until it is switched off or reset() is called, unlike the counted failures of
// EnumForms.
void setOsVersionFails(bool fails) {
    State& s = state();
    Lock lock(s.mutex);
    s.osFails = fails;
}

void setCodePage(unsigned codePage) {
    State& s = state();
    Lock lock(s.mutex);
    s.codePage = codePage;
}

void setInchRegion(bool inches) {
    State& s = state();
    Lock lock(s.mutex);
    s.inches = inches;
}

void setUserName(std::wstring_view name) {
    State& s = state();
    Lock lock(s.mutex);
    s.userName.assign(name);
}

void setApplicationName(std::wstring_view name) {
    State& s = state();
    Lock lock(s.mutex);
    s.applicationName.assign(name);
}

std::wstring applicationName() {
    State& s = state();
    Lock lock(s.mutex);
    return s.applicationName;
}

}  // namespace StandIn
}  // namespace Quil

using Quil::Lock;
using Quil::recordLocked;
using Quil::state;

// The caller must set info->size before the call; any other size fails and leaves the record
// untouched.
int GetVersionExW(OsVersionInfo* info) {
    auto& s = state();
    Lock lock(s.mutex);
    if (!info || info->size != sizeof(OsVersionInfo) || s.osFails) {
        // Null is tested first because the last case reads info->size. An arranged failure is
        // named ahead of a wrong size.
        const std::wstring why = !info ? L"no record" : (s.osFails ? L"arranged" : L"record size " + std::to_wstring(info->size));
        recordLocked(s, "GetVersionExW", L"", false, L"", L"failed (" + why + L")", false);
        return 0;
    }
    info->majorVersion = s.osMajor;
    info->minorVersion = s.osMinor;
    info->buildNumber = s.osBuild;
    info->platformId = 2;
    std::fill(std::begin(info->servicePack), std::end(info->servicePack), u'\0');
    recordLocked(s, "GetVersionExW", L"", false, L"",
                 std::to_wstring(s.osMajor) + L"." + std::to_wstring(s.osMinor), false);
    return 1;
}

// Only whether a window was given is recorded. No focus is tracked, so there is no previous window
// to return.
void* SetFocus(void* window) {
    auto& s = state();
    Lock lock(s.mutex);
    recordLocked(s, "SetFocus", L"", false, L"", window ? L"window" : L"none", false);
    return nullptr;
}

unsigned GetACP() {
    auto& s = state();
    Lock lock(s.mutex);
    recordLocked(s, "GetACP", L"", false, L"", std::to_wstring(s.codePage), false);
    return s.codePage;
}

std::intptr_t ShellExecuteW(void*, const wchar_t* verb, const wchar_t* file, const wchar_t*, const wchar_t*,
                            int showCommand) {
    auto& s = state();
    Lock lock(s.mutex);
    const std::wstring address = file ? std::wstring(file) : std::wstring();
    // Recorded before the address is checked, so a refused call shows up too. The window, the
    // parameters and the folder are ignored.
    recordLocked(s, "ShellExecuteW", L"", false, address,
                 std::wstring(verb ? verb : L"") + L" " + std::to_wstring(showCommand), false);
    if (address.empty()) return 2;
    // Nothing is started here: an address is data, never a command line.
    s.opened.add(address);
    // Callers of ShellExecuteW take a result above 32 as success, so 42 reads as opened and the 2
    // above as failed.
    return 42;
}
