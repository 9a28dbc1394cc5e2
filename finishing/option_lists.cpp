#include <exception>
#include <string>
#include <string_view>

#include "finishing/finishing_plugin.h"
#include "quil/strings.h"

namespace Quil::XUL {

namespace {

// Papers a booklet can be made from as they are; any other paper makes the
// booklet on A4.
constexpr std::string_view BookletPaperNames[] = {
    "A4",      "A3",     "B4",        "B5",       "Folio",  "A5",    "Letter",   "Ledger",    "Legal",
    "Statement", "Computer", "Legal13", "Square85", "ROC16K", "ROC8K", "Legal135", "Executive", "Custom",
};

bool isBookletPaper(const std::string& paper) {
    for (std::string_view name : BookletPaperNames)
        if (paper == name) return true;
    return false;
}

// The feature and the option a user chose in a list box. False when the
// event names no list or an index outside it: there is nothing to apply.
bool chosenOption(const ListBoxEventArg& event, std::string& feature, std::wstring& value) {
    SmartPtr<ListBox> list = event.getListBox();
    if (!list) return false;
    SmartPtr<ListData> data = list->getData();
    if (!data) return false;
    const std::int32_t index = event.getIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= data->getCount()) return false;
    feature = narrow(list->getId());
    value = data->getItem(static_cast<std::size_t>(index)).getValue();
    return true;
}

}  // namespace

void FinishingPlugin::OnListOptionChanged(ModelSelectionChange& e) {
    SmartPtr<DefaultListData> data = findListData(e.feature);
    if (!data) return;
    // An option the list does not show leaves the selection as it is.
    try {
        data->select(e.newOption.wtext());
    } catch (const std::exception&) {
    }
}

void FinishingPlugin::OnListOptionEnableChanged(ModelEnableChange& e) {
    SmartPtr<DefaultListData> data = findListData(e.feature);
    if (!data) return;
    const std::wstring value = e.option.wtext();
    const std::size_t count = data->getCount();
    for (std::size_t i = 0; i < count; ++i) {
        auto& item = dynamic_cast<DefaultListItem&>(data->getItem(i));
        if (item.getValue() != value) continue;
        if (item.getState() == ItemHidden) return;
        item.setState(e.enabled ? ItemNormal : ItemUnavailable);
        if (!e.enabled && data->getSelectedIndex() == i) {
            // The list falls back to its first item, and the option follows
            // the list: the job prints what the tab shows.
            data->select(std::size_t{0});
            const Quil::Property first(data->getItem(0).getValue());
            if (first.text() != e.option.text()) uiHost().PostTransition(Quil::State::Transition(e.feature, first));
            return;
        }
        data->setState(i, item.getState());
        return;
    }
}

void FinishingPlugin::OnNin1DirectionEnableChanged(ModelEnableChange& e) {
    if (e.option == "None") return;
    SmartPtr<DefaultListData> data = findListData(e.feature);
    if (!data) return;
    // A direction the list does not offer is a package out of step with the
    // model: the missing key (KeyError) leaves the handler.
    data->getItem(Quil::widen(e.option.text())).setState(e.enabled ? ItemNormal : ItemHidden);
}

void FinishingPlugin::OnListSelectionChanged(ListBoxEventArg event) {
    std::string feature;
    std::wstring value;
    if (!chosenOption(event, feature, value)) return;
    uiHost().ApplyTransition(Quil::State::Transition(feature, Quil::Property(value)), false, true);
}

void FinishingPlugin::On2SidePrintingListChanged(ListBoxEventArg event) {
    std::string feature;
    std::wstring value;
    if (!chosenOption(event, feature, value)) return;
    // The paper is fitted while the two-sided option is still the old one.
    if (value == L"Booklet") CheckBookletPaperSize();
    uiHost().ApplyTransition(Quil::State::Transition(feature, Quil::Property(value)), false, true);
}

void FinishingPlugin::CheckBookletPaperSize() {
    UIHost& host = uiHost();
    SmartPtr<Model> model = host.GetModel();
    if (!model) return;
    const std::string original = model->GetOption("OriginalPaperSize").text();
    const bool printOriginal = model->GetOption("PrintPaperSize") == "Original";
    const std::string paper = model->GetOption("PaperSize").text();
    const std::string selection = model->GetOption("ModelSelection").text();

    std::string target;
    if (isBookletPaper(paper) || selection == "Brammeer" || selection == "Tarvu") {
        // A paper that makes a booklet is kept, unless the output size still
        // follows the original, which a booklet cannot.
        if (!printOriginal) return;
        target = original;
    } else {
        target = "A4";
    }
    Quil::State::Transition t;
    t.assign("PrintPaperSize", Quil::Property(target));
    t.assign("PaperSize", Quil::Property(target));
    host.ApplyTransition(t, false, true);
}

}  // namespace Quil::XUL
