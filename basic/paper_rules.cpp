#include "basic/paper_rules.h"

#include "basic/basic_plugin.h"
#include "core/controls.h"
#include "core/list_choice.h"
#include "quil/exception.h"
#include "quil/services/system.h"
#include "quil/strings.h"
#include "quil/xul/dialogs.h"
#include "quil/xul/list_data.h"
#include "sdk/bypass_settings.h"

namespace {

using Quil::SmartPtr;
using Quil::XUL::ComboBox;
using Quil::XUL::DefaultListData;

const char kBookletDetailsPage[] = "chrome://base/content/dlg_bookletdetails.xul";

bool hasPrefix(const std::wstring& value, const wchar_t* prefix) { return value.rfind(prefix, 0) == 0; }

std::string defaultPaper() { return Quil::isInchRegion() ? "Letter" : "A4"; }

// A source that stands for a drawer with its facts in the model. "Auto" and
// "Bypass" have none; neither has a source whose paper the model does not
// record (a manual feed read from a ticket), so nothing empty is copied from
// it, and a size that comes with it from a ticket is not compared with it.
bool isDrawerWithFacts(const Model& model, const std::string& source) {
    if (source == "Auto" || source == "Bypass") return false;
    return !model.GetOption(source + "_PaperSize").text().empty();
}

// A paper chosen that the chosen drawer does not hold, as the model stores
// the drawer's `fact` ("_PaperSize", "_PaperType"), moves the source to
// "Auto". A source whose paper the model does not record holds nothing the
// person could pick, so it goes too: the source list cannot show it, and the
// job must not keep a feed the tab no longer shows.
void leaveDrawerUnlessItHolds(const Model& model, const char* fact, const std::string& value,
                              Quil::State::Transition& t) {
    const std::string source = model.GetOption("PaperSource").text();
    if (source != "Auto" && source != "Bypass" && value != model.GetOption(source + fact).text())
        t.assign("PaperSource", "Auto");
}

}  // namespace

std::string NormalizeRotatedPaperName(std::string name) {
    if (name == "A4R") return "A4";
    if (name == "LetterR") return "Letter";
    if (name == "B5R") return "B5";
    if (name == "ROC16KR") return "ROC16K";
    return name;
}

// --- Choices in the lists ---

void BasicPlugin::OnOriginalPaperSizeSelected(Quil::EventArg<ComboBox> e) {
    const std::wstring value = ChosenValue(e);
    Quil::State::Transition t;
    if (value.find(L"OPS_") != std::wstring::npos || value.find(L"PPS_") != std::wstring::npos) {
        auto list = ListOf(e.sender);
        auto selected = list ? list->selectedItem() : nullptr;
        const std::wstring entry = selected ? selected->getValue() : value;
        t.assign("OriginalPaperSize", "Custom");
        t.assign("CustomOriginalPaperSize", Quil::narrow(entry.size() > 4 ? entry.substr(4) : std::wstring()));
    } else {
        t.assign("OriginalPaperSize", Quil::narrow(value));
        t.assign("CustomOriginalPaperSize", "");
    }
    uiHost().ApplyTransition(t, false, true);
}

void BasicPlugin::OnPrintPaperSizeSelected(Quil::EventArg<ComboBox> e) {
    UIHost& host = uiHost();
    auto model = host.GetModel();
    std::string value = Quil::narrow(ChosenValue(e));
    Quil::State::Transition t;
    if (value.find("PPS_") != std::string::npos) {
        t.assign("CustomPrintPaperSize", value.substr(4));
        value = "Custom";
    } else {
        t.assign("CustomPrintPaperSize", "");
    }
    t.assign("PrintPaperSize", value);
    // The drawer's paper as stored: a rotated name differs from its list item.
    leaveDrawerUnlessItHolds(*model, "_PaperSize", value, t);
    host.ApplyTransition(t, false, true);
}

void BasicPlugin::OnPaperSourceSelected(Quil::EventArg<ComboBox> e) {
    UIHost& host = uiHost();
    auto model = host.GetModel();
    const std::string source = Quil::narrow(ChosenValue(e));
    Quil::State::Transition t;
    t.assign("PaperSource", source);
    if (isDrawerWithFacts(*model, source)) {
        const std::string type = model->GetOption(source + "_PaperType").text();
        const std::string size = NormalizeRotatedPaperName(model->GetOption(source + "_PaperSize").text());
        if (!type.empty()) t.assign("PaperType", type);
        t.assign("PrintPaperSize", size);
        if (size == "Custom") t.assign("CustomPrintPaperSize", model->GetOption("Custom" + source + "_PaperSize"));
    }
    host.ApplyTransition(t, false, true);
}

void BasicPlugin::OnPaperTypeSelected(Quil::EventArg<ComboBox> e) {
    UIHost& host = uiHost();
    auto model = host.GetModel();
    const std::string type = Quil::narrow(ChosenValue(e));
    Quil::State::Transition t;
    t.assign("PaperType", type);
    leaveDrawerUnlessItHolds(*model, "_PaperType", type, t);
    host.ApplyTransition(t, false, true);
}

void BasicPlugin::OnComboBoxChanged(Quil::EventArg<ComboBox> e) {
    if (!e.sender) return;
    Quil::State::Transition t;
    t.assign(Quil::narrow(e.sender->getId()), Quil::narrow(ChosenValue(e)));
    uiHost().ApplyTransition(t, false, true);
}

// --- The model's changes shown in the lists ---

void BasicPlugin::OnOriginalPaperSizeChanged(ModelSelectionChange& e) {
    SmartPtr<ComboBox> combo = FindControl<ComboBox>(gui, e.feature);
    auto list = ListOf(combo);
    if (!list) return;
    UIHost& host = uiHost();
    auto model = host.GetModel();
    const std::string option = e.newOption.text();
    std::wstring value = Quil::widen(option);
    if (option == "Custom") value = L"OPS_" + model->GetOption("CustomOriginalPaperSize").wtext();
    for (std::size_t i = 0; i < list->getCount(); ++i) {
        const auto& item = list->getItem(i);
        if (item.getValue() == value && !item.isGreyed()) {
            list->select(i);
            return;
        }
    }
    // A fall-back that finds no usable item either comes back here once; the
    // model announces only what changed, so the chain ends there.
    Quil::State::Transition t;
    t.assign("CustomOriginalPaperSize", "");
    t.assign("OriginalPaperSize", defaultPaper());
    host.PostTransition(t);
}

void BasicPlugin::OnPrintPaperSizeChanged(ModelSelectionChange& e) {
    SmartPtr<ComboBox> combo = FindControl<ComboBox>(gui, e.feature);
    auto list = ListOf(combo);
    if (!list) return;
    UIHost& host = uiHost();
    auto model = host.GetModel();
    const std::string option = e.newOption.text();
    const std::string normalised = NormalizeRotatedPaperName(option);
    if (normalised != option) {
        // The unrotated name comes back through this handler.
        host.PostTransition(Quil::State::Transition("PrintPaperSize", normalised));
        return;
    }
    std::wstring value = Quil::widen(option);
    if (option == "Custom") value = L"PPS_" + model->GetOption("CustomPrintPaperSize").wtext();
    bool selected = false;
    try {
        auto& item = list->getItem(value);
        if (!item.isGreyed()) {
            list->select(value);
            selected = true;
        }
    } catch (const Quil::XUL::KeyError&) {
    }
    Quil::State::Transition t;
    const std::string source = model->GetOption("PaperSource").text();
    if (isDrawerWithFacts(*model, source) && value != L"Original" &&
        option != NormalizeRotatedPaperName(model->GetOption(source + "_PaperSize").text()))
        t.assign("PaperSource", "Auto");
    if (!selected) {
        // As for the document size, the fall-back is posted even when it is
        // the option that found no item: it still forgets a custom form name.
        t.assign("CustomPrintPaperSize", "");
        t.assign("PrintPaperSize", model->GetOption("_2SidePrinting").text() == "Booklet" ? defaultPaper() : "Original");
    }
    if (!t.isEmpty()) host.PostTransition(t);
}

void BasicPlugin::OnListOptionChanged(ModelSelectionChange& e) {
    SmartPtr<ComboBox> combo = FindControl<ComboBox>(gui, e.feature);
    auto list = ListOf(combo);
    if (!list) return;
    // A forbidden option stays selected in the model, so the list shows it
    // as it is, greyed: the job prints what the tab shows.
    const std::size_t index = list->indexOf(e.newOption.wtext());
    if (index != DefaultListData::npos) list->select(index);
}

void BasicPlugin::OnPaperSourceChanged(ModelSelectionChange& e) {
    UIHost& host = uiHost();
    auto model = host.GetModel();
    const std::string source = e.newOption.text();
    if (!isDrawerWithFacts(*model, source)) return;
    std::string size = model->GetOption(source + "_PaperSize").text();
    const std::string type = model->GetOption(source + "_PaperType").text();
    Quil::State::Transition t;
    if (size == "Custom") t.assign("CustomPrintPaperSize", model->GetOption("Custom" + source + "_PaperSize"));
    size = NormalizeRotatedPaperName(size);
    // An output size the user chose does not follow the drawer.
    const std::string print = model->GetOption("PrintPaperSize").text();
    if (print == "Original" && print != size) t.assign("PrintPaperSize", size);
    if (!type.empty() && model->GetOption("PaperType").text() != type) t.assign("PaperType", type);
    if (!t.isEmpty()) host.PostTransition(t);
}

void BasicPlugin::OnListOptionEnableChanged(ModelEnableChange& e) {
    SmartPtr<ComboBox> combo = FindControl<ComboBox>(gui, e.feature);
    auto list = ListOf(combo);
    if (!list) return;
    const std::size_t index = list->indexOf(e.option.wtext());
    if (index != DefaultListData::npos) list->setGreyed(index, !e.enabled);
}

void BasicPlugin::OnPaperSizeEnableChanged(ModelEnableChange& e) {
    SmartPtr<ComboBox> combo = FindControl<ComboBox>(gui, e.feature);
    auto list = ListOf(combo);
    if (!list) return;
    const std::size_t index = list->indexOf(e.option.wtext());
    if (index != DefaultListData::npos) list->setGreyed(index, !e.enabled);
    // A size is announced before the permissions that the same change
    // brings: one that was greyed when it came is shown once it is allowed.
    if (index != DefaultListData::npos && e.enabled && e.option.text() != "Custom" &&
        uiHost().GetModel()->GetOption(e.feature).text() == e.option.text())
        list->select(index);
    // The custom paper entries stand for the option "Custom".
    if (e.option.text() != "Custom") return;
    for (std::size_t i = 0; i < list->getCount(); ++i) {
        const std::wstring value = list->getItem(i).getValue();
        if (hasPrefix(value, L"PPS_") || hasPrefix(value, L"OPS_")) list->setGreyed(i, !e.enabled);
    }
}

// --- The bypass tray and the drawers' restrictions ---

void BasicPlugin::OnPaperSourceBypassSelected(ModelSelectionChange& e) {
    if (e.feature != "PaperSource" || e.newOption.text() != "Bypass" || e.oldOption.text() == "Bypass") return;
    // The booklet details dialog shows these settings itself while it is open.
    if (gui && gui->findDialog(kBookletDetailsPage)) return;
    ShowBypassSettings(gui, &uiHost());
}

void BasicPlugin::OnPaperSourceDrawerCheck(ModelSelectionChange& e) {
    const std::wstring source = e.newOption.wtext();
    if (source == L"Auto" || source == L"Bypass") return;
    UIHost& host = uiHost();
    const std::wstring attribute = host.GetModel()->GetOption(e.newOption.text() + "_Attribute").wtext();
    if (attribute != L"OneSide" && attribute != L"Black" && attribute != L"OneSide_Black") return;
    auto toolkit = host.getToolkit();
    if (!toolkit) return;
    const auto localize = [&](const wchar_t* key) { return toolkit->localize(key); };
    std::wstring text = localize(L"$IDS_DRAWER_POPUP_ERRORMES_SETTING_NOT_ALLOWED;") + L"\n";
    const std::wstring caption = localize(L"$IDS_DRAWER_POPUP_CONFIRM;");
    const std::wstring colourLine = L"-  " + localize(L"$IDS_DRAWER_POPUP_COLOR;") + L"\n";
    const std::wstring twoSidedLine = L"-  " + localize(L"$IDS_DRAWER_POPUP_2_SIDED_PRINTING;") + L"\n";
    if (attribute == L"OneSide") {
        text += twoSidedLine;
    } else if (attribute == L"Black") {
        text += colourLine;
    } else {
        text += colourLine + twoSidedLine;
    }
    text += localize(L"$IDS_DRAWER_POPUP_CONFIRM_PRINT_SETTING;");
    // A notice only: whatever the answer, the drawer stays chosen.
    SmartPtr<Quil::XUL::MessageBox> box(
        new Quil::XUL::MessageBox(toolkit, gui ? gui->getRootElement() : nullptr, text, caption, 2, 0));
    if (box) box->realize();
}
