/*
 * Runs the booklet details dialog as a two-way link between its controls and the host's model. The
 * constructor opens the page, finds the controls, wires the signals, fills in the current settings
 * and then begins a transaction before showing the dialog. From there a control's handler turns
 * the person's action into a transition for the host, and the model's change signals bring the
 * resulting settings back to the controls. Accepting commits the transaction and cancelling rolls
 * it back.
 */
#include "finishing/booklet_dialog.h"

#include <utility>

#include "basic/paper_rules.h"
#include "core/controls.h"
#include "quil/exception.h"
#include "quil/services/printer.h"
#include "quil/services/system.h"
#include "quil/strings.h"
#include "quil/xul/list_data.h"
#include "sdk/bypass_settings.h"

namespace Quil::XUL {

namespace {

const wchar_t kPage[] = L"chrome://base/content/dlg_bookletdetails.xul";

// An event without a sender counts as unchecked, so the handlers using this take their "off"
// branch for it.
bool isChecked(const Quil::EventArg<Toggle>& e) { return e.sender && e.sender->isChecked(); }

}  // namespace

// The normalising helper works on narrow text while the model's and the list's names are used here
// as wide text, hence the conversion both ways.
std::wstring UnrotatedPaperName(const std::wstring& name) {
    return Quil::widen(NormalizeRotatedPaperName(Quil::narrow(name)));
}

// The order of the steps matters: controls are found before they are wired, and the custom papers
// are read before InitControls uses them. Without a main window or a dialog page the constructor
// returns early, with nothing connected and no transaction begun.
BookletDialog::BookletDialog(UIHost* uiHost) : host(uiHost) {
    model = host->GetModel();
    if (SmartPtr<GUI> main = host->getGUI()) dialogGui = main->openDialog(kPage);
    if (!dialogGui) return;

    // Every control the dialog uses is looked for before anything is wired:
    // a page without one (a damaged package) is refused, naming it, and
    // nothing is connected, opened or shown.
    const std::string page = Quil::narrow(kPage);
    // The conversion gives null when the root is of another class, which the next line turns into
    // an error naming the page.
    SmartPtr<SubDialog> root(dialogGui->getRootElement());
    if (!root) throw Quil::Exception(page + " is not a dialog page");
    outputLayout = RequireControl<ComboBox>(dialogGui, L"cmb_BookletOutputLayout", page);
    pageOrderLtR = RequireControl<RadioButton>(dialogGui, L"PageOrder_LtR", page);
    pageOrderRtL = RequireControl<RadioButton>(dialogGui, L"PageOrder_RtL", page);
    centerMargin = RequireControl<FloatTextBox>(dialogGui, L"edt_BookletCMargin", page);
    outerMargin = RequireControl<FloatTextBox>(dialogGui, L"edt_BookletOMargin", page);
    inchRadio = RequireControl<RadioButton>(dialogGui, L"inch", page);
    mmRadio = RequireControl<RadioButton>(dialogGui, L"mm", page);
    withoutCenterMargin = RequireControl<CheckBox>(dialogGui, L"chk_BookletWithoutCMargin", page);
    foldingBox = RequireControl<CheckBox>(dialogGui, L"chk_BookletFolding", page);
    stapleCenterBox = RequireControl<CheckBox>(dialogGui, L"chk_BookletStapleCenter", page);
    defaultButton = RequireControl<Button>(dialogGui, L"btnBookletDetailDefault", page);

    root->accepted.connect(this, &BookletDialog::OnAccept);
    root->cancelled.connect(this, &BookletDialog::OnCancel);

    // The wiring, in connection order.
    pageOrderLtR->toggled.connect(this, &BookletDialog::OnPageOrderToggled);
    // Both radio buttons share one handler, which tells them apart by the sender's id.
    pageOrderRtL->toggled.connect(this, &BookletDialog::OnPageOrderToggled);
    outputLayout->selectionChanged.connect(this, &BookletDialog::OnOutputLayoutChanged);
    withoutCenterMargin->toggled.connect(this, &BookletDialog::OnWithoutCenterMarginToggled);
    foldingBox->toggled.connect(this, &BookletDialog::OnFoldingToggled);
    defaultButton->clicked.connect(this, &BookletDialog::OnDefaultClicked);
    inchRadio->toggled.connect(this, &BookletDialog::OnUnitToggled);
    mmRadio->toggled.connect(this, &BookletDialog::OnUnitToggled);
    centerMargin->textChanged.connect(this, &BookletDialog::OnCenterMarginEdited);
    outerMargin->textChanged.connect(this, &BookletDialog::OnOuterMarginEdited);
    stapleCenterBox->toggled.connect(this, &BookletDialog::OnStapleCenterToggled);
    // The model is listened to as well as the controls, so a setting changed by something other
    // than this dialog's controls still shows here. Several features share
    // OnModelSelectionChanged, which branches on the feature's name.
    model->SelectionChanged("Folding").connect(this, &BookletDialog::OnModelSelectionChanged);
    model->SelectionChanged("Staple").connect(this, &BookletDialog::OnModelSelectionChanged);
    model->SelectionChanged("PageOrder").connect(this, &BookletDialog::OnModelSelectionChanged);
    model->SelectionChanged("PrintPaperSize").connect(this, &BookletDialog::OnModelSelectionChanged);
    model->SelectionChanged("PaperSource").connect(this, &BookletDialog::OnModelSelectionChanged);
    model->SelectionChanged("BookletCenterMarginValue").connect(this, &BookletDialog::OnCenterMarginValueChanged);
    model->SelectionChanged("BookletOuterMarginValue").connect(this, &BookletDialog::OnOuterMarginValueChanged);
    model->SelectionChanged("BookletCenterMarginUnit").connect(this, &BookletDialog::OnMarginUnitChanged);
    model->SelectionChanged("BookletCenterMargin").connect(this, &BookletDialog::OnModelSelectionChanged);
    model->EnableChanged("Staple").connect(this, &BookletDialog::OnStapleEnableChanged);
    model->EnableChanged("Folding").connect(this, &BookletDialog::OnFoldingEnableChanged);

    SetMarginLimits();

    host->settingDefaults.connect(this, &BookletDialog::OnSetDefaults);

    // The printer name may be absent from the configuration; find then gives null and the key is
    // made from empty text.
    const Quil::Property* printer = std::as_const(*host).getConfig().find("quillnest.printer.name");
    Quil::PrinterKey key(printer ? printer->wtext() : std::wstring());
    // This must come before InitControls, which greys the Custom layout when the list is empty.
    customPapers = GetCustomPapers(key);

    InitControls();

    host->SetDependencyContext("dependency", "dlg_bookletdetails");
    // Transitions applied from here on belong to this transaction until OnAccept or OnCancel ends
    // it. InitControls has already run, so the margin unit it may set is applied before the
    // transaction begins.
    host->BeginTransaction();
    dialogGui->show();
}

BookletDialog::~BookletDialog() = default;

// The handlers that build a transition pass it through here, so all of them reach the host with
// the same two flags.
void BookletDialog::apply(const Quil::State::Transition& t) { host->ApplyTransition(t, false, true); }

// Selects the item for the model's PaperSize, with a rotated name normalised first, since the list
// is searched by the unrotated one. If that item is greyed or missing, the first normal item is
// taken: with items 0 and 1 greyed and 2 normal, index 2 is selected. If no item is normal, the
// selection is left alone.
void BookletDialog::SelectOutputLayout() {
    const std::wstring name = UnrotatedPaperName(model->GetOption("PaperSize").wtext());
    ListData& list = *outputLayout->getData();
    // A paper the list does not offer is treated like one it greys: the
    // first available item stands in for it.
    int state = ItemUnavailable;
    try {
        state = list.getItem(name).getState();
    } catch (const KeyError&) {
    }
    if (state == ItemNormal) {
        list.select(name);
        return;
    }
    for (std::size_t i = 0; i < list.getCount(); ++i) {
        if (list.getItem(i).getState() == ItemNormal) {
            list.select(i);
            return;
        }
    }
}

// Brings the controls in line with the model when the dialog opens. Later changes arrive one
// feature at a time through the model's signals.
void BookletDialog::InitControls() {
    SelectOutputLayout();

    SmartPtr<DefaultListData> layout(outputLayout->getData());
    for (std::size_t i = 0; i < layout->getCount(); ++i) {
        const std::string value = Quil::narrow(layout->getItem(i).getValue());
        // Items are only ever greyed here, never released, so the Custom rule below can add a
        // restriction but cannot lift one set by the model.
        if (!model->IsOptionEnabled("PrintPaperSize", value)) layout->setGreyed(i, true);
    }
    const std::string modelSelection = model->GetOption("ModelSelection").text();
    // Custom needs both a stored custom paper and one of these two ModelSelection values; failing
    // either greys it.
    if (customPapers.empty() || (modelSelection != "Brammeer" && modelSelection != "Tarvu"))
        layout->setGreyed(L"Custom", true);

    SmartPtr<GUI> main = host->getGUI();
    SmartPtr<Visible> tabFolding = main ? main->findControl(L"Folding") : SmartPtr<Visible>();
    // The box follows the main window's Folding control: if that control is hidden or absent, or
    // there is no main window, the box is hidden too.
    foldingBox->setVisible(tabFolding && tabFolding->isVisible());
    foldingBox->setEnabled(model->IsOptionEnabled("Folding", "Folding"));
    foldingBox->setChecked(model->GetOption("Folding") == "Folding");

    const bool saddle = model->GetOption("Staple") == "Saddle";
    stapleCenterBox->setEnabled(model->IsOptionEnabled("Staple", "Saddle"));
    stapleCenterBox->setChecked(saddle);
    // This has to follow the setEnabled call above, which would otherwise make the box available
    // again while saddle stapling is on.
    if (saddle) foldingBox->disable();

    // Any value other than R2L shows as left to right, so exactly one of the two buttons ends up
    // checked.
    if (model->GetOption("PageOrder") == "R2L") {
        pageOrderRtL->setChecked(true);
        pageOrderLtR->setChecked(false);
    } else {
        pageOrderLtR->setChecked(true);
        pageOrderRtL->setChecked(false);
    }

    // RegionUnit stands for "whatever the region uses" and is replaced by a definite unit: INCH in
    // an inch region, MM elsewhere. A unit already chosen is kept.
    if (model->GetOption("BookletCenterMarginUnit") == "RegionUnit")
        apply(Quil::State::Transition("BookletCenterMarginUnit", Quil::isInchRegion() ? "INCH" : "MM"));
}

// Carries a model change to the controls, the opposite direction to the toggle and click handlers.
// A feature without a branch here is ignored.
void BookletDialog::OnModelSelectionChanged(ModelSelectionChange& e) {
    if (!centerMargin || !outerMargin || !mmRadio || !inchRadio) return;
    const std::string& feature = e.feature;
    if (feature == "PageOrder") {
        if (e.newOption == "L2R") {
            pageOrderLtR->setChecked(true);
            pageOrderRtL->setChecked(false);
        } else if (e.newOption == "R2L") {
            pageOrderRtL->setChecked(true);
            pageOrderLtR->setChecked(false);
        }
    } else if (feature == "Folding") {
        foldingBox->setChecked(e.newOption != "None");
    } else if (feature == "Staple") {
        stapleCenterBox->setChecked(e.newOption != "None");
    } else if (feature == "BookletCenterMargin") {
        // The option's sense is the reverse of what its name suggests: "None" means that no
        // suppression is in force, so the margin is used. For "None" the box is cleared and the
        // margin field and its labels are enabled; for "BookletCenterMargin" the box is ticked and
        // they are greyed.
        const bool withMargin = e.newOption == "None";
        withoutCenterMargin->setChecked(!withMargin);
        centerMargin->setEnabled(withMargin);
        // These labels are not among the required controls, so a page may lack them and each is
        // tested before use.
        for (const wchar_t* id : {L"lbl_BookletCMargin", L"txt_BookletCMarginUnit"})
            if (SmartPtr<Visible> label = dialogGui->findControl(std::wstring(id))) label->setEnabled(withMargin);
    } else if (feature == "PrintPaperSize") {
        SelectOutputLayout();
    } else if (feature == "PaperSource") {
        // Only a move into Bypass opens the bypass settings; a change reported from Bypass to
        // Bypass does not open them again.
        if (e.newOption == "Bypass" && e.oldOption != "Bypass") ShowBypassSettings(dialogGui, host);
    }
}

// The check box stands for saddle stapling alone, so changes to other Staple options leave it
// untouched.
void BookletDialog::OnStapleEnableChanged(ModelEnableChange& e) {
    if (e.option == "Saddle") stapleCenterBox->setEnabled(e.enabled);
}

void BookletDialog::OnFoldingEnableChanged(ModelEnableChange& e) {
    if (e.option == "Folding") foldingBox->setEnabled(e.enabled);
}

// The sender's id decides the order and its checked state is not read: a signal from PageOrder_RtL
// checks that button, clears the other and applies R2L.
void BookletDialog::OnPageOrderToggled(Quil::EventArg<Toggle> e) {
    const std::wstring id = e.sender ? e.sender->getId() : std::wstring();
    pageOrderLtR->setChecked(id == L"PageOrder_LtR");
    pageOrderRtL->setChecked(id == L"PageOrder_RtL");
    if (id == L"PageOrder_LtR") apply(Quil::State::Transition("PageOrder", "L2R"));
    else if (id == L"PageOrder_RtL") apply(Quil::State::Transition("PageOrder", "R2L"));
}

void BookletDialog::OnOutputLayoutChanged(Quil::EventArg<ComboBox> e) {
    const std::wstring value = outputLayout->getData()->getItem(static_cast<std::size_t>(e.index)).getValue();
    Quil::State::Transition t("PrintPaperSize", Quil::Property(value));
    // Custom needs to name a paper. When the model has none yet, the first custom paper joins the
    // same transition, so both settings change together; a name already set is kept.
    if (value == L"Custom" && model->GetOption("CustomPrintPaperSize") == "" && !customPapers.empty())
        t.assign("CustomPrintPaperSize", Quil::Property(customPapers.front().name));
    apply(t);
}

void BookletDialog::OnWithoutCenterMarginToggled(Quil::EventArg<Toggle> e) {
    if (isChecked(e)) {
        Quil::State::Transition t("BookletCenterMargin", "BookletCenterMargin");
        // The value is zeroed in the same transition that suppresses the margin. Unticking only
        // sets the option back to "None" and does not bring the earlier value back.
        t.assign("BookletCenterMarginValue", Quil::Property(0));
        apply(t);
    } else {
        apply(Quil::State::Transition("BookletCenterMargin", "None"));
    }
}

void BookletDialog::OnFoldingToggled(Quil::EventArg<Toggle> e) {
    apply(Quil::State::Transition("Folding", isChecked(e) ? "Folding" : "None"));
}

// Links centre stapling with folding. Ticking locks the folding box and turns folding on if the
// main window shows it and the model allows it. Stapling is tested separately, so it can still be
// applied where folding is not available.
void BookletDialog::OnStapleCenterToggled(Quil::EventArg<Toggle> e) {
    SmartPtr<GUI> main = host->getGUI();
    SmartPtr<ListBox> tabFolding(main ? main->findControl(L"Folding") : SmartPtr<Visible>());
    if (isChecked(e)) {
        foldingBox->disable();
        if (tabFolding && tabFolding->isVisible() && model->IsOptionEnabled("Folding", "Folding")) {
            foldingBox->setChecked(true);
            apply(Quil::State::Transition("Folding", "Folding"));
        }
        // This test comes after the folding transition, so it sees the model as folding has left
        // it.
        if (model->IsOptionEnabled("Staple", "Saddle")) apply(Quil::State::Transition("Staple", "Saddle"));
    } else {
        foldingBox->setEnabled(foldingBox->isChecked());
        if (model->IsOptionEnabled("Staple", "Saddle")) apply(Quil::State::Transition("Staple", "None"));
    }
}

void BookletDialog::OnDefaultClicked(Quil::EventArg<Button>) { host->RestoreGroupDefaults("booklet", true); }

// Adjusts the paper while the host is setting defaults. A default the layout list offers as normal
// is kept; otherwise the region's standard size takes its place, so a greyed A3 becomes Letter in
// an inch region and A4 elsewhere. The argument is a copy, but its transition is a pointer, so the
// assignment reaches the sender's transition.
void BookletDialog::OnSetDefaults(SetDefaultsEventArg e) {
    const std::wstring paper = e.defaults["PrintPaperSize"].wtext();
    bool available = false;
    try {
        available = outputLayout->getData()->getItem(paper).getState() == ItemNormal;
    } catch (...) {
        available = false;
    }
    const std::wstring chosen = available ? paper : (Quil::isInchRegion() ? L"Letter" : L"A4");
    if (e.transition) e.transition->assign("PrintPaperSize", Quil::Property(chosen));
}

// The scaling choice is read before the commit, but the fit-to-page transition is applied after it
// and so is not part of the dialog's transaction. With any ManualScaling value other than "None",
// ScaleType is left as it is.
void BookletDialog::OnAccept(SubDialogEventArg&) {
    const bool fitToPage = model->GetOption("ManualScaling") == "None";
    host->CommitTransaction();
    if (fitToPage) apply(Quil::State::Transition("ScaleType", "ContentSizeToPageImageableSize"));
}

// Ends the transaction the constructor began, without the fit-to-page step that accepting may add.
void BookletDialog::OnCancel(SubDialogEventArg&) { host->RollbackTransaction(); }

}  // namespace Quil::XUL
