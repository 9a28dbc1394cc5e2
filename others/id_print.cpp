/*
 * Fills the ID print settings dialog from the model when its button is clicked and, when the
 * dialog is accepted, writes the choices back and refreshes the tab's own text boxes. The dialog
 * stays in idPrintDialog between the two handlers, so the accept slot reads the same controls the
 * click filled. Lists and options are linked by position: indexOf turns a stored name into a list
 * index, and nameAt turns the selected index back into a name. Both handlers give up without
 * changing the model when one of the dialog's controls is missing.
 */
#include <array>
#include <string>

#include "core/text.h"
#include "others/others_plugin.h"
#include "quil/strings.h"
#include "quil/xul/list_data.h"

namespace {

using Quil::SmartPtr;
namespace XUL = Quil::XUL;

const char* const kIdPrintPage = "chrome://base/content/dlg_idprintsettings.xul";

// The dialog's lists, by item index; index 0 is each list's default.
constexpr std::array<const char*, 4> kPositions{"BOTTOMLEFT", "TOPLEFT", "BOTTOMRIGHT", "TOPRIGHT"};
// The order has to match the items of the dialog's list, as nothing but the index passes between
// them. A name inserted in one place alone would shift the meaning of the entries after it.
constexpr std::array<const char*, 10> kFonts{"Helvetica",    "AlbertusMT", "Chicago", "Eurostile", "Geneva",
                                             "GillSans",     "LetterGothic", "Monaco", "Taffy",   "TimesNewRomanPSMT"};
constexpr std::array<const char*, 8> kColours{"Black", "Grey",       "Red",        "Green",
                                              "Blue",  "LightRed",   "LightGreen", "LightBlue"};
// No smaller text is printed.
constexpr int kSmallestFontSize = 6;

// An unknown name gives 0, the same as the first entry: in kColours "Grey" gives 1, while an empty
// or unlisted name gives 0 and so stands for "Black".
template <std::size_t N>
std::size_t indexOf(const std::array<const char*, N>& names, const std::string& value) {
    for (std::size_t i = 0; i < N; ++i)
        if (value == names[i]) return i;
    return 0;
}

// An index past the end gives the first name. That covers a negative index too, which becomes a
// huge number once converted to std::size_t.
template <std::size_t N>
const char* nameAt(const std::array<const char*, N>& names, std::size_t index) {
    return index < N ? names[index] : names[0];
}

// The dialog's four controls; all or nothing.
struct IdPrintControls {
    SmartPtr<XUL::DefaultListData> position, font, colour;
    SmartPtr<XUL::TextBox> size;

    // A null dialog leaves the pointers null, so complete() reports false and callers need no
    // separate test.
    explicit IdPrintControls(const SmartPtr<XUL::GUI>& dialog) {
        if (!dialog) return;
        position = listOf(*dialog, L"cmb_IDPrintPosition");
        font = listOf(*dialog, L"cmb_IDPrintFont");
        colour = listOf(*dialog, L"cmb_IDPrintFontColor");
        size = SmartPtr<XUL::TextBox>(dialog->findControl(L"txt_FontSize"));
    }
    bool complete() const { return position && font && colour && size; }

private:
    // Null when the control is missing, is no combo box, or holds list data of another class.
    static SmartPtr<XUL::DefaultListData> listOf(XUL::GUI& dialog, const wchar_t* id) {
        SmartPtr<XUL::ComboBox> box(dialog.findControl(id));
        return box ? SmartPtr<XUL::DefaultListData>(box->getData()) : nullptr;
    }
};

// Items from `from` on cannot be chosen for this job.
void hideFrom(XUL::DefaultListData& list, std::size_t from) {
    // Items are hidden rather than removed, so the remaining ones keep the index that the name
    // arrays rely on.
    for (std::size_t i = from; i < list.getCount(); ++i) list.setState(i, XUL::ItemHidden);
}

// Selects the index when the list has it; a shorter page keeps its own.
void selectIndex(XUL::DefaultListData& list, std::size_t index) {
    if (index < list.getCount()) list.select(index);
}

}  // namespace

void OthersPlugin::OnIdPrintClicked(Quil::EventArg<Quil::XUL::Button>) {
    UIHost& host = uiHost();
    SmartPtr<XUL::GUI> main = host.getGUI();
    idPrintDialog = main ? main->openDialog(kIdPrintPage) : nullptr;
    if (!idPrintDialog) return;
    IdPrintControls c(idPrintDialog);
    if (!c.complete()) return;
    SmartPtr<XUL::SubDialog> root(idPrintDialog->getRootElement());
    if (!root) return;

    const Model& m = *host.GetModel();
    std::size_t position = indexOf(kPositions, m.GetOption("IDPrintPosition").text());
    // PCL XL prints the text on the left only.
    if (m.GetOption("OutputPDL").text() == "PCLXL") {
        // Hides BOTTOMRIGHT (2) and TOPRIGHT (3). A stored TOPRIGHT is then shown as BOTTOMLEFT
        // (0), while TOPLEFT (1) stays; the model keeps its old value until the dialog is
        // accepted.
        hideFrom(*c.position, 2);
        if (position >= 2) position = 0;
    }
    selectIndex(*c.position, position);
    selectIndex(*c.font, indexOf(kFonts, m.GetOption("IDPrintFont").text()));
    std::size_t colour = indexOf(kColours, m.GetOption("IDPrintFontColour").text());
    // A monochrome job has black and grey only.
    if (m.GetOption("Color").text() == "Black-White") {
        // A stored "LightRed" (5) falls back to "Black" (0) here, while "Grey" (1) is kept.
        hideFrom(*c.colour, 2);
        if (colour > 1) colour = 0;
    }
    selectIndex(*c.colour, colour);
    const Quil::Property* size = m.GetSettings().find("IDPrintFontSize");
    c.size->setText(size ? size->wtext() : std::wstring());

    root->accepted.connect(this, &OthersPlugin::OnIdPrintSettingsAccepted);
    idPrintDialog->show();
}

void OthersPlugin::OnIdPrintSettingsAccepted(Quil::XUL::SubDialogEventArg&) {
    IdPrintControls c(idPrintDialog);
    if (!c.complete()) return;
    UIHost& host = uiHost();
    std::string size = Quil::narrow(c.size->getValue());
    // A size of "4" is raised to "6"; "6" and "12" go on as typed.
    if (ToInt(size) < kSmallestFontSize) size = std::to_string(kSmallestFontSize);

    // The four choices travel in one transition, so they are applied together and not as four
    // separate changes.
    Quil::State::Transition t("IDPrintPosition", Quil::Property(nameAt(kPositions, c.position->getSelectedIndex())));
    t.assign("IDPrintFont", Quil::Property(nameAt(kFonts, c.font->getSelectedIndex())));
    t.assign("IDPrintFontColour", Quil::Property(nameAt(kColours, c.colour->getSelectedIndex())));
    t.assign("IDPrintFontSize", Quil::Property(size));
    host.ApplyTransition(t, false, true);
    host.GetModel()->GetSettings().keepChanges();

    const Model& m = *host.GetModel();
    // Pairs a text box of the tab with its option, since the names differ: the box id ends in
    // "Color", the option in "Colour". The texts are read from the model after the transition, so
    // a raised font size is shown as stored.
    const std::pair<const char*, const char*> summaries[] = {{"txt_IDPrintPosition", "IDPrintPosition"},
                                                             {"txt_IDPrintFont", "IDPrintFont"},
                                                             {"txt_IDPrintFontSize", "IDPrintFontSize"},
                                                             {"txt_IDPrintFontColor", "IDPrintFontColour"}};
    for (const auto& [id, option] : summaries) {
        if (SmartPtr<XUL::TextBox> box{gui ? gui->findControl(id) : nullptr}) box->setText(m.GetOption(option).wtext());
    }
}
