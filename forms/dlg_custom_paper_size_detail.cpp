/*
 * Lets the user enter the name and size of one custom paper. The size is held in form in
 * micrometres, while the boxes show it in the unit given by inchMode, so each conversion depends
 * on that flag being set first. OnInit settles the unit, loads the limits, fills the boxes,
 * collects the names already taken and only then connects the slots. Typing updates form, and a
 * change of unit fills the boxes from it again. OnAccept reads the boxes once more, brings the
 * size into range with the shorter side as width, and stores it in form.
 */
#include "forms/dlg_custom_paper_size_detail.h"

#include <cmath>
#include <cstdint>
#include <ios>
#include <utility>

#include "core/controls.h"
#include "core/text.h"
#include "core/units.h"
#include "quil/services/system.h"
#include "quil/xul/toolkit.h"

namespace {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;

const wchar_t kNoticePage[] = L"chrome://base/content/dlg_confirmcustom.xul";
const char kUnitOption[] = "CusPapSizUnit";
// Papers beyond these (A3 width, Ledger height) get the large-size notice.
const std::int32_t kNoticeWidth = 297000;
// Micrometres, like the form's sizes: 17 inches x 25400 = 431800. The test in OnAccept is a strict
// one, so a paper of exactly 297000 x 431800 gets no notice.
const std::int32_t kNoticeHeight = 431800;

void applyOption(UIHost* host, const char* feature, const char* value) {
    host->ApplyTransition(Quil::State::Transition(feature, Quil::Property(value)), false, true);
}

// The upper-cased labels of a Basic tab size list, last item first, without
// the custom paper entries.
void collectLabels(const SmartPtr<XUL::ComboBox>& combo, const SmartPtr<XUL::Toolkit>& toolkit,
                   const std::wstring& skippedPrefix, std::vector<std::wstring>& into) {
    if (!combo || !combo->getData()) return;
    XUL::ListData& list = *combo->getData();
    for (std::size_t i = list.getCount(); i-- > 0;) {
        std::wstring label = list.getItem(i).getText();
        // Localized before it is stored, so that a typed name is compared with the text the list
        // shows and not with the page's raw label.
        if (toolkit) label = toolkit->localize(label);
        if (label.rfind(skippedPrefix, 0) == 0) continue;
        into.push_back(ToUpper(label));
    }
}

}  // namespace

DlgCustomPaperSizeDetail::DlgCustomPaperSizeDetail(UIHost* host, SmartPtr<XUL::GUI> parent)
    : SubDialogHelper(kDialogId, host, std::move(parent), "base") {}

DlgCustomPaperSizeDetail::~DlgCustomPaperSizeDetail() = default;

void DlgCustomPaperSizeDetail::OnInit() {
    // Starts at 100 x 148 mm. The name stays empty until OnAccept fills it, and the list dialog
    // takes an empty name as a cancelled entry.
    form = Form(std::wstring(), 100000, 148000);
    const std::string modelSelection = GetOption("ModelSelection", Quil::Property("")).text();
    const std::string kallistorModel = GetOption("KallistorModel", Quil::Property("")).text();
    if (GetOption(kUnitOption, Quil::Property("")).wtext() == L"RegionUnit")
        applyOption(GetHost(), kUnitOption, Quil::isInchRegion() ? "INCH" : "MM");
    // Created before the boxes are filled: without limits, fillBoxes and ClampToLimits return at
    // once and the boxes would get no range.
    limits = SmartPtr<Quil::CustomPaperSizeLimits>(new Quil::CustomPaperSizeLimits(modelSelection, kallistorModel));

    const SmartPtr<XUL::GUI> page = GetDialogGUI();
    nameBox = FindControl<XUL::TextBox>(page, L"name");
    widthBox = FindControl<XUL::FloatTextBox>(page, L"width");
    heightBox = FindControl<XUL::FloatTextBox>(page, L"height");
    widthLabel = FindControl<XUL::Label>(page, L"widthLbl");
    heightLabel = FindControl<XUL::Label>(page, L"heightLbl");
    inchButton = FindControl<XUL::Toggle>(page, L"inch");
    mmButton = FindControl<XUL::Toggle>(page, L"mm");

    if (GetOption(kUnitOption, Quil::Property("")).wtext() == L"MM") {
        // The page's own step and starting values stay.
        if (mmButton) mmButton->setChecked(true);
        inchMode = false;
        // The two zeros are not used, because with stepAndValue false only the labels, decimals
        // and range are set.
        fillBoxes(false, false, 0, 0);
    } else {
        double width = 100000 / 25400.0, height = 148000 / 25400.0;
        // Set ahead of ClampToLimits, which picks inch or millimetre limits by this flag. In the
        // wrong mode 3.94 inches would be measured against millimetre limits.
        inchMode = true;
        ClampToLimits(width, height);
        if (inchButton) inchButton->setChecked(true);
        fillBoxes(true, true, width, height);
    }

    // Has to be done before the name slot is connected, since that slot checks typed text against
    // these lists.
    CollectUsedPaperNames();

    if (nameBox) {
        nameBox->setMaxLength(kMaxNameLength);
        nameBox->textEdited.connect(this, &DlgCustomPaperSizeDetail::OnNameChanged);
        // The name starts out empty, so accepting stays off until OnNameChanged has seen a name
        // that is allowed.
        EnableAccept(false);
    }
    // Connected after the boxes were filled, so the starting values reach no slot and form keeps
    // its exact 100000 x 148000 until the user edits something.
    if (widthBox) widthBox->textChanged.connect(this, &DlgCustomPaperSizeDetail::OnSizeTextChanged);
    if (heightBox) heightBox->textChanged.connect(this, &DlgCustomPaperSizeDetail::OnSizeTextChanged);
    if (inchButton) inchButton->toggled.connect(this, &DlgCustomPaperSizeDetail::OnInchToggled);
    if (mmButton) mmButton->toggled.connect(this, &DlgCustomPaperSizeDetail::OnMmToggled);
    GetHost()->GetModel()->SelectionChanged(kUnitOption).connect(this, &DlgCustomPaperSizeDetail::OnUnitOptionChanged);
}

void DlgCustomPaperSizeDetail::ShowInInches() { showIn(true); }

void DlgCustomPaperSizeDetail::ShowInMillimetres() { showIn(false); }

// Converts from the micrometres in form, not from the text in the boxes: a width of 100000 becomes
// 100.0 mm or about 3.94 inches. Clamping touches only the local copies. inchMode changes before
// the boxes are filled, because OnSizeTextChanged uses it to interpret any text change that
// follows from setting a value.
void DlgCustomPaperSizeDetail::showIn(bool inches) {
    const double perUnit = inches ? 25400.0 : 1000.0;
    double width = form.width / perUnit, height = form.height / perUnit;
    inchMode = inches;
    ClampToLimits(width, height);
    fillBoxes(inches, true, width, height);
    const SmartPtr<XUL::GUI> page = GetDialogGUI();
    if (SmartPtr<XUL::Dialog> root{page ? page->getRootElement() : nullptr}) root->resize();
}

void DlgCustomPaperSizeDetail::fillBoxes(bool inches, bool stepAndValue, double width, double height) {
    if (!limits) return;
    if (widthLabel) widthLabel->setLabel(inches ? limits->GetWidthRangeTextInch() : limits->GetWidthRangeTextMM());
    if (heightLabel) heightLabel->setLabel(inches ? limits->GetHeightRangeTextInch() : limits->GetHeightRangeTextMM());
    struct Dimension {
        const SmartPtr<XUL::FloatTextBox>& box;
        double minimum, maximum, value;
    };
    const Dimension dimensions[] = {
        {widthBox, inches ? limits->GetMinWidthInch() : limits->GetMinWidthMM(),
         inches ? limits->GetMaxWidthInch() : limits->GetMaxWidthMM(), width},
        {heightBox, inches ? limits->GetMinHeightInch() : limits->GetMinHeightMM(),
         inches ? limits->GetMaxHeightInch() : limits->GetMaxHeightMM(), height},
    };
    for (const Dimension& d : dimensions) {
        if (!d.box) continue;
        d.box->setDecimals(inches ? 2 : 1);
        // The range goes in before the value, so that after a switch to inches a value such as
        // 3.94 is not set while the box still has its millimetre range.
        d.box->setMinimum(static_cast<float>(d.minimum));
        d.box->setMaximum(static_cast<float>(d.maximum));
        if (!stepAndValue) continue;
        d.box->setIncrement(inches ? 0.01 : 0.1);
        d.box->setValue(static_cast<float>(d.value));
    }
}

// Both values must already be in the unit of inchMode. Width and height are limited separately and
// a value on a limit is kept; nothing is swapped here.
void DlgCustomPaperSizeDetail::ClampToLimits(double& width, double& height) const {
    if (!limits) return;
    const double minWidth = inchMode ? limits->GetMinWidthInch() : limits->GetMinWidthMM();
    const double maxWidth = inchMode ? limits->GetMaxWidthInch() : limits->GetMaxWidthMM();
    const double minHeight = inchMode ? limits->GetMinHeightInch() : limits->GetMinHeightMM();
    const double maxHeight = inchMode ? limits->GetMaxHeightInch() : limits->GetMaxHeightMM();
    if (width > maxWidth) {
        width = maxWidth;
    } else if (width < minWidth) {
        width = minWidth;
    }
    if (height > maxHeight) {
        height = maxHeight;
    } else if (height < minHeight) {
        height = minHeight;
    }
}

void DlgCustomPaperSizeDetail::CollectUsedPaperNames() {
    originalSizeNames.clear();
    printSizeNames.clear();
    spoolerFormNames.clear();
    // The Basic tab lives in the document that opened the list dialog.
    const SmartPtr<XUL::GUI> page = GetDialogGUI();
    const SmartPtr<XUL::GUI> listDialog = page ? page->getParent() : nullptr;
    // Two steps up: this dialog's parent is the list dialog, and the parent of that holds the size
    // lists. If a step is missing, preferences is null.
    const SmartPtr<XUL::GUI> preferences = listDialog ? listDialog->getParent() : nullptr;
    const SmartPtr<XUL::Toolkit> toolkit = GetHost()->getToolkit();
    collectLabels(FindControl<XUL::ComboBox>(preferences, L"OriginalPaperSize"), toolkit, L"OPS_", originalSizeNames);
    collectLabels(FindControl<XUL::ComboBox>(preferences, L"PrintPaperSize"), toolkit, L"PPS_", printSizeNames);
    const Quil::Property* printer = std::as_const(*GetHost()).getConfig().find("quillnest.printer.name");
    spoolerFormNames = EnumSpoolerFormNames(CustomPaperPrinterKey(printer ? printer->wtext() : std::wstring()));
}

bool DlgCustomPaperSizeDetail::IsNameAllowed(std::wstring name) const {
    ToUpper(name);
    for (const auto* names : {&originalSizeNames, &printSizeNames, &spoolerFormNames})
        for (const auto& used : *names)
            if (used == name) return false;
    return true;
}

void DlgCustomPaperSizeDetail::OnNameChanged(SmartPtr<XUL::TextChangeEventArg> e) {
    // A missing event counts as empty text and so turns accepting off.
    const std::wstring text = e ? e->getText() : std::wstring();
    EnableAccept(!text.empty() && IsNameAllowed(text));
}

// Gives the box's number, or lastValid when there is no box, the text does not convert, or the
// result is infinite or NaN. lastValid must be in the box's current unit, as the caller cannot
// tell which of the two it got.
double DlgCustomPaperSizeDetail::valueOf(const SmartPtr<XUL::FloatTextBox>& box, double lastValid) {
    if (!box) return lastValid;
    try {
        const double value = ToDouble(box->getValue());
        return std::isfinite(value) ? value : lastValid;
    } catch (const std::ios_base::failure&) {
        return lastValid;
    }
}

void DlgCustomPaperSizeDetail::OnSizeTextChanged(SmartPtr<XUL::TextChangeEventArg> e) {
    if (!e) return;
    // Not a number: the form keeps its last valid size.
    double value = 0;
    try {
        value = ToDouble(e->getText());
    } catch (const std::ios_base::failure&) {
        return;
    }
    if (!std::isfinite(value)) return;
    // With inchMode set, 3.94 becomes 3.94 x 25400 = 100076. The value is not clamped here,
    // because text is often incomplete while being typed: "1" on the way to "150" briefly makes
    // the size 1000. showIn and OnAccept apply the limits.
    const std::int32_t micrometres = ToMicrometres(value, inchMode ? 25400.0 : 1000.0);
    const SmartPtr<XUL::TextBox> source = e->getSource();
    // The slot is connected to two boxes only, so a source other than "width" is taken as the
    // height.
    if (source && source->getId() == L"width") {
        form.width = micrometres;
    } else {
        form.height = micrometres;
    }
}

void DlgCustomPaperSizeDetail::OnUnitOptionChanged(ModelSelectionChange& e) {
    const bool inches = e.newOption.wtext() == L"INCH";
    if (inchButton) inchButton->setChecked(inches);
    if (mmButton) mmButton->setChecked(!inches);
    // Runs last, so the option's unit is the one in effect at the end, whatever the toggles' own
    // slots did while they were being set.
    showIn(inches);
}

// The toggle slots change inchMode and the boxes but do not write the unit option; OnAccept does
// that.
void DlgCustomPaperSizeDetail::OnInchToggled(Quil::EventArg<XUL::Toggle>) { ShowInInches(); }

void DlgCustomPaperSizeDetail::OnMmToggled(Quil::EventArg<XUL::Toggle>) { ShowInMillimetres(); }

bool DlgCustomPaperSizeDetail::OnAccept() {
    if (nameBox) form.name = nameBox->getValue();
    // A box without a number keeps the size the form had.
    const double perUnit = inchMode ? 25400.0 : 1000.0;
    double width = valueOf(widthBox, form.width / perUnit);
    double height = valueOf(heightBox, form.height / perUnit);
    // Limits are applied to width and height as entered, before the sides are swapped. From the
    // next step on both values are in millimetres: 5.83 x 3.94 inches become 148.082 x 100.076,
    // are swapped, and end up in form as 100076 x 148082.
    ClampToLimits(width, height);
    if (inchMode) {
        width *= 25.4;
        height *= 25.4;
    }
    if (width > height) std::swap(width, height);
    if (limits) {
        // Checked again in millimetres, because converting from inches can land slightly above a
        // limit and the swap moves each value to the other side's limit. The negated comparison
        // also catches NaN.
        if (!(width < limits->GetMaxWidthMM())) width = limits->GetMaxWidthMM();
        if (!(height < limits->GetMaxHeightMM())) height = limits->GetMaxHeightMM();
    }
    form.width = ToMicrometres(width, 1000.0);
    form.height = ToMicrometres(height, 1000.0);
    // form is complete before the option is applied, because OnUnitOptionChanged refills the boxes
    // from it. The list dialog reads this option after closing to decide the unit of the new row.
    applyOption(GetHost(), kUnitOption, inchMode ? "INCH" : "MM");

    // One side over its threshold is enough, and the sides are already ordered here, so the
    // shorter one is compared with the A3 width.
    if (form.width > kNoticeWidth || form.height > kNoticeHeight) {
        if (GetHost()->GetModel()->GetOption("CusDoNotShowDialog").text() != "True") {
            const SmartPtr<XUL::GUI> page = GetDialogGUI();
            const SmartPtr<XUL::GUI> notice = page ? page->openDialog(kNoticePage) : nullptr;
            if (notice) {
                if (SmartPtr<XUL::Toggle> doNotShow{notice->findControl(L"DoNotShowAgain")})
                    doNotShow->toggled.connect(this, &DlgCustomPaperSizeDetail::OnDoNotShowAgainToggled);
                // Informs only: the dialog accepts whatever the user does there.
                notice->show();
            }
        }
    }
    return true;
}

void DlgCustomPaperSizeDetail::OnDoNotShowAgainToggled(Quil::EventArg<XUL::Toggle> e) {
    // Stored as soon as the box is toggled, so clearing it again writes "False". A missing sender
    // counts as unchecked.
    const bool checked = e.sender && e.sender->isChecked();
    applyOption(GetHost(), "CusDoNotShowDialog", checked ? "True" : "False");
}
