// The booklet details dialog's margins: their limits, the unit switch and
// the conversions between the model's micrometres and the boxes' values.
#include <ios>
#include <utility>

#include "core/text.h"
#include "finishing/booklet_dialog.h"
#include "finishing/margin_units.h"
#include "quil/services/system.h"
#include "quil/xul/controls.h"

namespace Quil::XUL {

namespace {

// The unit both margins are shown in; "RegionUnit" resolved for display.
bool inInches(const Model& model) {
    // A stored unit other than "MM" and "RegionUnit", even an empty text, counts as inches here.
    const std::string unit = model.GetOption("BookletCenterMarginUnit").text();
    if (unit == "RegionUnit") return Quil::isInchRegion();
    return unit != "MM";
}

// Both units show two decimals, although millimetres step by 0.1 and inches by 0.01.
void setRange(FloatTextBox& box, double step, float minimum, float maximum) {
    box.setIncrement(step);
    box.setDecimals(2);
    box.setMinimum(minimum);
    box.setMaximum(maximum);
}

}  // namespace

// The radio buttons and margin boxes must have been found before this runs, since it reads them
// untested. Starting from a fresh MarginLimits drops whatever an earlier call set, so both early
// returns below leave the built-in limits.
void BookletDialog::SetMarginLimits() {
    marginLimits = MarginLimits{};
    const Quil::Property* modified = std::as_const(*host).getConfig().find("quillnest.pdc.modified");
    if (!modified || !modified->toBool()) return;
    // An attribute that holds no number keeps the built-in limit.
    auto read = [](const SmartPtr<FloatTextBox>& box, const char* attribute, float& limit) {
        try {
            limit = ToFloat(box->getAttribute(std::string(attribute)));
        } catch (const std::ios_base::failure&) {
        }
    };
    // The boxes' attributes are in the unit checked as the page loaded; the
    // other unit's limits are converted from them.
    const bool mm = mmRadio->isChecked();
    // With neither radio button checked the unit of the attributes is unknown, so they are not
    // read at all.
    if (!mm && !inchRadio->isChecked()) return;
    MarginLimits& l = marginLimits;
    // Both arrays list centre minimum, centre maximum, outer minimum and outer maximum, so one
    // index names the same limit in either unit. A new order in one has to be made in the other
    // and in the four reads below.
    float* const loaded[] = {mm ? &l.centerMinMm : &l.centerMinInch, mm ? &l.centerMaxMm : &l.centerMaxInch,
                             mm ? &l.outerMinMm : &l.outerMinInch, mm ? &l.outerMaxMm : &l.outerMaxInch};
    float* const derived[] = {mm ? &l.centerMinInch : &l.centerMinMm, mm ? &l.centerMaxInch : &l.centerMaxMm,
                              mm ? &l.outerMinInch : &l.outerMinMm, mm ? &l.outerMaxInch : &l.outerMaxMm};
    read(centerMargin, "min", *loaded[0]);
    read(centerMargin, "max", *loaded[1]);
    read(outerMargin, "min", *loaded[2]);
    read(outerMargin, "max", *loaded[3]);
    // All four are converted, even where an attribute held no number: with millimetres checked and
    // no readable "max" on the outer box, the inch maximum is computed from the built-in 29.6 mm
    // and replaces the built-in 1.17.
    for (int i = 0; i < 4; ++i) *derived[i] = mm ? MmToInch(*loaded[i]) : InchToMm(*loaded[i]);
}

// Only the display depends on the unit: a stored 25400 stands for 1 inch or 25.4 mm.
void BookletDialog::ShowStoredMargin(const SmartPtr<FloatTextBox>& box, const char* feature) {
    box->setValue(ShownLength(model->GetOption(feature).toDouble(), inInches(*model)));
}

void BookletDialog::OnCenterMarginValueChanged(ModelSelectionChange&) {
    ShowStoredMargin(centerMargin, "BookletCenterMarginValue");
}

void BookletDialog::OnOuterMarginValueChanged(ModelSelectionChange&) {
    ShowStoredMargin(outerMargin, "BookletOuterMarginValue");
}

void BookletDialog::OnMarginUnitChanged(ModelSelectionChange& e) {
    SmartPtr<Label> centerLabel(dialogGui->findControl(L"txt_BookletCMarginUnit"));
    SmartPtr<Label> outerLabel(dialogGui->findControl(L"txt_BookletOMarginUnit"));
    std::string unit = e.newOption.text();
    // WriteTypedMargin takes every unit but "INCH" as millimetres, so the region's unit is posted
    // to the model as a concrete one. The rest of this call already goes by the resolved unit.
    if (unit == "RegionUnit") {
        unit = Quil::isInchRegion() ? "INCH" : "MM";
        host->PostTransition(Quil::State::Transition("BookletCenterMarginUnit", unit));
    }
    const MarginLimits& l = marginLimits;
    // Range, label and radio buttons change together: the built-in outer maximum is 1.17 here and
    // 29.6 in the other branch. A unit that is neither of the two leaves them all as they are.
    if (unit == "INCH") {
        if (centerLabel) centerLabel->setLabel(L"$IDS_ST_BKLTCMARGINRANGEINCH;");
        if (outerLabel) outerLabel->setLabel(L"$IDS_ST_BKLTOMARGINRANGEINCH;");
        setRange(*centerMargin, 0.01, l.centerMinInch, l.centerMaxInch);
        setRange(*outerMargin, 0.01, l.outerMinInch, l.outerMaxInch);
        mmRadio->setChecked(false);
        inchRadio->setChecked(true);
    } else if (unit == "MM") {
        if (centerLabel) centerLabel->setLabel(L"$IDS_ST_BKLTCMARGINRANGE;");
        if (outerLabel) outerLabel->setLabel(L"$IDS_ST_BKLTOMARGINRANGE;");
        setRange(*centerMargin, 0.1, l.centerMinMm, l.centerMaxMm);
        setRange(*outerMargin, 0.1, l.outerMinMm, l.outerMaxMm);
        inchRadio->setChecked(false);
        mmRadio->setChecked(true);
    }
    // Comes last, when the labels already hold their new text.
    if (SmartPtr<Dialog> layout{dialogGui->findControl(L"bookletdetails")}) layout->resize();
}

void BookletDialog::WriteTypedMargin(const SmartPtr<FloatTextBox>& box, const char* feature) {
    // Text that is no number (an emptied box) writes nothing: the stored
    // margin stays as it was rather than becoming 0.
    float typed = 0.0f;
    try {
        typed = ToFloat(box->getValue());
    } catch (const std::ios_base::failure&) {
        return;
    }
    // The same text gives different lengths: 0.5 stands for 12700 micrometres under "INCH" and for
    // 500 otherwise.
    const bool inch = model->GetOption("BookletCenterMarginUnit") == "INCH";
    apply(Quil::State::Transition(feature, TypedMicrometres(static_cast<double>(typed), inch)));
}

void BookletDialog::OnCenterMarginEdited(Quil::SmartPtr<TextChangeEventArg>) {
    WriteTypedMargin(centerMargin, "BookletCenterMarginValue");
}

void BookletDialog::OnOuterMarginEdited(Quil::SmartPtr<TextChangeEventArg>) {
    WriteTypedMargin(outerMargin, "BookletOuterMarginValue");
}

void BookletDialog::OnUnitToggled(Quil::EventArg<Toggle> e) {
    // Both lengths are read before the unit changes, and the boxes are refilled from them
    // afterwards, not from their own rounded text.
    const int center = model->GetOption("BookletCenterMarginValue").toInt();
    const int outer = model->GetOption("BookletOuterMarginValue").toInt();
    const std::wstring id = e.sender ? e.sender->getId() : std::wstring();
    // The sender's id, not its checked state, picks the unit. An event without a sender has an
    // empty id and ends here, before anything is applied.
    if (id != L"mm" && id != L"inch") return;
    const bool inch = id == L"inch";
    apply(Quil::State::Transition("BookletCenterMarginUnit", inch ? "INCH" : "MM"));
    centerMargin->setValue(ShownLength(center, inch));
    outerMargin->setValue(ShownLength(outer, inch));
}

}  // namespace Quil::XUL
