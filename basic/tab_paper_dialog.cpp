// The tab paper dialog: the stock list with its presets, the two number boxes
// in millimetres or inches, accept and cancel.
#include "basic/tab_paper_dialog.h"

#include <ios>
#include <optional>
#include <sstream>
#include <string>

#include "core/list_choice.h"
#include "core/controls.h"
#include "core/text.h"
#include "quil/services/system.h"
#include "quil/strings.h"
#include "quil/xul/list_data.h"

namespace XUL = Quil::XUL;

namespace {

// The store holds lengths in micrometres and the boxes show millimetres or inches. A stored 12700
// is therefore 12700 / 25400 = 0.5 inch or 12700 / 1000 = 12.7 mm.
constexpr double kMicrometresPerMillimetre = 1000;
constexpr double kMicrometresPerInch = 25400;
// Used only when the user switches units, to convert box values directly without going through the
// store.
constexpr double kMillimetresPerInch = 25.4;

// Extension and shift, in micrometres, that a stock sets in a section.
std::optional<const char*> presetOf(const std::wstring& stock, const std::string& section) {
    // The text found serves as both extension and shift. It is in store form, so it can be written
    // to an entry as it stands.
    if (section == "A4Tab") {
        if (stock == L"KOKUYO-A4-S" || stock == L"KING-JIM-A4-S") return "12000";
        if (stock == L"Custom") return "13000";
    } else if (section == "LetterTab") {
        if (stock == L"Blanks-USA-Copy-5" || stock == L"Blanks-USA-Copy-8") return "12700";
        if (stock == L"Custom") return "13000";
    }
    // A stock that belongs to the other section, such as KING-JIM-A4-S under LetterTab, ends here
    // like an unknown one.
    return std::nullopt;
}

// One row of the range table: the label text and the box's settings.
struct Range {
    const wchar_t* label;
    int decimals;
    // The limits and the step are in the unit the box shows, not in micrometres.
    float minimum;
    float maximum;
    double step;
};

constexpr Range kMillimetreExtension{L"$IDS_STINSP_MM1;", 1, 10.0f, 20.0f, 0.1};
constexpr Range kMillimetreShift{L"$IDS_STINSP_MM3;", 1, 0.0f, 30.0f, 0.1};
// The inch limits are the millimetre limits divided by 25.4 and cut to three decimals: 10 mm gives
// 0.393, 20 mm gives 0.787 and the shift's 30 mm gives 1.181. Change both tables together.
constexpr Range kInchExtension{L"$IDS_STINSP_INCH1;", 3, 0.393f, 0.787f, 0.001};
constexpr Range kInchShift{L"$IDS_STINSP_INCH3;", 3, 0.0f, 1.181f, 0.001};

void applyRange(XUL::Label& label, XUL::FloatTextBox& box, const Range& r) {
    label.setLabel(r.label);
    box.setDecimals(r.decimals);
    box.setMinimum(r.minimum);
    box.setMaximum(r.maximum);
    box.setIncrement(r.step);
}

// The number at the start of the text, or none (no number, or one beyond a
// double).
std::optional<double> readNumber(const std::wstring& text) {
    try {
        return ToDouble(text);
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

}  // namespace

// Text without a number and a real zero look the same here. Code that must tell them apart calls
// readNumber, as storedNumber does.
double WideStringToDouble(const std::wstring& text) { return readNumber(text).value_or(0.0); }

std::wstring DoubleToWideString(double value) {
    std::wostringstream out;
    // A new stream takes the global locale, which could write 12.5 with a comma or group the
    // digits of 12700. The classic locale keeps the text the same on every machine.
    out.imbue(std::locale::classic());
    out << value;
    if (out.fail()) return std::wstring();
    return out.str();
}

TabPaperDialog::TabPaperDialog(UIHost* uiHost, Quil::SmartPtr<XUL::GUI> parentGui, bool reset,
                               int /*buildVirtualBases*/)
    : host(uiHost), parent(std::move(parentGui)) {
    // LoadStore reads the host's configuration, so the host must already be set. The control
    // pointers stay null until Show fills them.
    LoadStore(reset);
}

TabPaperDialog::~TabPaperDialog() = default;

void TabPaperDialog::Show(const std::string& name) {
    // The slots and helpers find their entries through this field, so it must be set before any of
    // them runs.
    section = name;
    dialog = parent->openDialog(kPage);
    if (!dialog) return;

    const std::string page = kPage;
    manufacturer = RequireControl<XUL::ComboBox>(dialog, L"TabPaperManufacturer", page);
    extension = RequireControl<XUL::FloatTextBox>(dialog, L"TabPaperExtension", page);
    shift = RequireControl<XUL::FloatTextBox>(dialog, L"TabPaperShift", page);
    inch = RequireControl<XUL::RadioButton>(dialog, L"Inch", page);
    millimeter = RequireControl<XUL::RadioButton>(dialog, L"MilliMeter", page);
    extensionRange = RequireControl<XUL::Label>(dialog, L"TabExtensionLabel2", page);
    shiftRange = RequireControl<XUL::Label>(dialog, L"TabShiftLabel", page);
    Quil::SmartPtr<XUL::SubDialog> root(dialog->getRootElement());
    if (!root) throw Quil::Exception(page + " is not a dialog page");

    // The stocks of the other size are shown but cannot be chosen.
    if (auto list = ListOf(manufacturer)) {
        // The rows are greyed by position: 0 and 1 for A4Tab, 2 and 3 for any other section. This
        // ties the code to the order of the list in the page, and a shorter list just ends the
        // loop early.
        const std::size_t first = section == "A4Tab" ? 0 : 2;
        for (std::size_t i = first; i < first + 2 && i < list->getCount(); ++i) list->setGreyed(i, true);
    }

    Quil::Property& s = store[section];
    // These copies are taken before any slot can write to the store, because picking a stock or a
    // unit changes it at once. RestoreStore puts them back on cancel.
    savedManufacturer = s["TabPaperManufacturer"].wtext();
    savedShift = s["TabPaperShift"].wtext();
    savedExtension = s["TabPaperExtension"].wtext();
    savedUnits = s["Units"].wtext();

    manufacturer->selectionChanged.connect(this, &TabPaperDialog::OnManufacturerChanged);
    UpdateManufacturerControls();
    RefreshValues();
    // The unit radios are connected only now, so that setting them up above
    // converts nothing.
    inch->toggled.connect(this, &TabPaperDialog::OnInchSelected);
    millimeter->toggled.connect(this, &TabPaperDialog::OnMillimeterSelected);
    root->accepted.connect(this, &TabPaperDialog::OnAccept);
    root->cancelled.connect(this, &TabPaperDialog::RestoreStore);

    dialog->show();
}

void TabPaperDialog::OnManufacturerChanged(Quil::EventArg<XUL::ComboBox> e) {
    const std::wstring stock = ChosenValue(e);
    // The stock goes into the store first because UpdateManufacturerControls and RefreshValues
    // both read it from there, not from the list.
    store[section]["TabPaperManufacturer"] = Quil::narrow(stock);
    // Choosing Custom writes 13000 to both entries, and RefreshValues then shows 13 in millimetres
    // or 0.511811 in inches.
    ApplyManufacturerPreset(stock, section);
    UpdateManufacturerControls();
    RefreshValues();
}

void TabPaperDialog::ApplyManufacturerPreset(std::wstring stock, const std::string& name) {
    const std::optional<const char*> preset = presetOf(stock, name);
    if (!preset) return;
    Quil::Property& s = store[name];
    s["TabPaperExtension"] = *preset;
    s["TabPaperShift"] = *preset;
}

void TabPaperDialog::UpdateManufacturerControls() {
    // A stored stock that matches no row leaves the list's selection alone, but the extension is
    // still enabled or disabled by the stored name.
    const std::wstring stock = store[section]["TabPaperManufacturer"].wtext();
    if (auto list = ListOf(manufacturer)) {
        for (std::size_t i = 0; i < list->getCount(); ++i) {
            if (list->getItem(i).getValue() == stock) {
                list->select(i);
                break;
            }
        }
    }
    // Only the custom stock has a tab extension of the user's choosing.
    const bool custom = stock == L"Custom";
    extension->setEnabled(custom);
    // This caption may be absent from the page, unlike the controls that Show requires.
    if (Quil::SmartPtr<XUL::Visible> label = dialog->findControl(L"TabExtensionLabel1")) label->setEnabled(custom);
    extensionRange->setEnabled(custom);
}

double TabPaperDialog::storedNumber(const char* entry) {
    Quil::Property& s = store[section];
    // Unreadable text falls through to the preset: with KING-JIM-A4-S under A4Tab it yields 12000.
    // Without a preset the result is 0.
    if (const std::optional<double> value = readNumber(s[entry].wtext())) return *value;
    // A damaged entry shows what the stock stands for rather than a length no
    // tab has, which a disabled box would not even let the user correct.
    const std::optional<const char*> preset = presetOf(s["TabPaperManufacturer"].wtext(), section);
    return preset ? WideStringToDouble(Quil::widen(*preset)) : 0.0;
}

void TabPaperDialog::RefreshValues() {
    double e = storedNumber("TabPaperExtension");
    double h = storedNumber("TabPaperShift");
    // Any other unit text, even an empty one, counts as inches.
    if (store[section]["Units"] == "MilliMeter") {
        millimeter->setChecked(true);
        // Limits and decimals change before the texts are set below, so the boxes already have the
        // settings of the unit the new numbers are in.
        ApplyMillimeterRanges();
        e /= kMicrometresPerMillimetre;
        h /= kMicrometresPerMillimetre;
    } else {
        inch->setChecked(true);
        ApplyInchRanges();
        e /= kMicrometresPerInch;
        h /= kMicrometresPerInch;
    }
    extension->setText(DoubleToWideString(e));
    shift->setText(DoubleToWideString(h));
}

void TabPaperDialog::ApplyInchRanges() {
    applyRange(*extensionRange, *extension, kInchExtension);
    applyRange(*shiftRange, *shift, kInchShift);
}

void TabPaperDialog::ApplyMillimeterRanges() {
    applyRange(*extensionRange, *extension, kMillimetreExtension);
    applyRange(*shiftRange, *shift, kMillimetreShift);
}

void TabPaperDialog::OnInchSelected(Quil::EventArg<XUL::Toggle>) {
    // Both values are read while the boxes still have their millimetre settings, since the inch
    // limits would not fit them: 12 mm is far above 0.787 but becomes 0.472441 inch.
    const float h = static_cast<float>(shift->getFloatValue() / kMillimetresPerInch);
    const float e = static_cast<float>(extension->getFloatValue() / kMillimetresPerInch);
    ApplyInchRanges();
    extension->setDecimals(3);
    extension->setValue(e);
    shift->setDecimals(3);
    shift->setValue(h);
    // Only the unit is recorded. The stored lengths are in micrometres whatever the unit, and wait
    // for OnAccept.
    store[section]["Units"] = "Inch";
}

void TabPaperDialog::OnMillimeterSelected(Quil::EventArg<XUL::Toggle>) {
    // As in OnInchSelected, the values are read before the ranges change: 0.5 inch becomes 12.7
    // mm.
    const float h = static_cast<float>(shift->getFloatValue() * kMillimetresPerInch);
    const float e = static_cast<float>(extension->getFloatValue() * kMillimetresPerInch);
    ApplyMillimeterRanges();
    extension->setDecimals(1);
    extension->setValue(e);
    shift->setDecimals(1);
    shift->setValue(h);
    store[section]["Units"] = "MilliMeter";
}

void TabPaperDialog::OnAccept(XUL::SubDialogEventArg&) {
    // A box still being edited commits its text once it loses the focus.
    SetFocus(nullptr);
    // The boxes are read after the focus has gone, so a number just typed is included. A text
    // without a number counts as 0.
    double h = WideStringToDouble(shift->getValue());
    double e = WideStringToDouble(extension->getValue());
    const bool inches = inch->isChecked();
    const double factor = inches ? kMicrometresPerInch : kMicrometresPerMillimetre;
    // Back to micrometres: 0.5 inch is stored as 12700, and 0.472 inch as 11988.8, so an entry
    // need not be a whole number.
    h *= factor;
    e *= factor;
    Quil::Property& s = store[section];
    s["TabPaperShift"] = Quil::narrow(DoubleToWideString(h));
    s["TabPaperExtension"] = Quil::narrow(DoubleToWideString(e));
    s["Units"] = inches ? "Inch" : "MilliMeter";

    // All four settings travel in one transition. The store's "Units" is called "TabPaperUnits" in
    // the model.
    Quil::State::Transition t;
    t.assign("TabPaperManufacturer", s["TabPaperManufacturer"].text());
    t.assign("TabPaperExtension", s["TabPaperExtension"].text());
    t.assign("TabPaperShift", s["TabPaperShift"].text());
    t.assign("TabPaperUnits", s["Units"].text());
    host->ApplyTransition(t, true, true);
}

// The model needs no undoing, because only OnAccept passes values to it.
void TabPaperDialog::RestoreStore(XUL::SubDialogEventArg&) {
    Quil::Property& s = store[section];
    s["TabPaperManufacturer"] = savedManufacturer;
    s["TabPaperShift"] = savedShift;
    s["TabPaperExtension"] = savedExtension;
    s["Units"] = savedUnits;
}
