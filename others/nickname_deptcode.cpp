#include <algorithm>
#include <string>
#include <string_view>

#include "forms/apply_forms.h"
#include "others/others_plugin.h"
#include "quil/services/coders.h"
#include "quil/services/printer.h"
#include "quil/strings.h"
#include "sdk/user_name.h"

namespace {

using Quil::SmartPtr;
using Quil::State::Transition;
namespace XUL = Quil::XUL;

const char* const kNickNameBox = "ePTKWJobAuthentication_NickName";
const char* const kDeptCodeBox = "DepartmentCode";
const char* const kNickNameErrorPage = "chrome://base/content/dlg_nicknameerrorchar.xul";

// What the device cannot take in a nickname.
constexpr std::string_view kForbiddenNickNameChars = "/\\[]\":;|<>+=,?*\t";

bool admittedInDeptCode(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-' ||
           c == L'_' || c == L'.';
}

}  // namespace

std::wstring OthersPlugin::DefaultNickName() const {
    std::wstring name = GetCurrentUserName();
    const Quil::PrinterValue alias(Quil::PrinterKey(configText("quillnest.printer.name")), "ALIAS");
    if (alias.exists()) name = alias.getString();
    return name;
}

void OthersPlugin::OnNickNameChanged(ModelSelectionChange& e) {
    UIHost& host = uiHost();
    auto box = mapped<XUL::TextBox>(textBoxes, kNickNameBox);
    const std::string supportss = configText("quillnest.supportss.enable");
    const bool sso = supportss == "1" || supportss == "2";

    if (e.newOption == "????") {
        const Quil::PrinterKey printer(configText("quillnest.printer.name"));
        if (sso) {
            // The nickname follows the user's id; without one it stays unchosen.
            const Quil::PrinterValue id(printer, "MINTGATE_ID");
            if (!id.exists()) return;
            const std::wstring value = id.getString();
            if (value.empty()) return;
            Transition t("MintGateID", Quil::Property(value));
            t.assign("NickName", Quil::Property(value));
            host.ApplyTransition(t, false, true);
            return;
        }
        const std::wstring name = DefaultNickName();
        if (box) box->setText(name);
        host.ApplyTransition(Transition("NickName", Quil::Property(name)), false, true);
        return;
    }

    if (box) box->setText(e.newOption.wtext());
    if (!sso) return;
    SmartPtr<Model> model = host.GetModel();
    const std::wstring current = model->GetOption("NickName").wtext();
    const std::wstring id = model->GetOption("MintGateID").wtext();
    if (id.empty() || id == current) return;
    if (box) box->setText(id);
    host.ApplyTransition(Transition("NickName", Quil::Property(id)), false, true);
}

void OthersPlugin::OnNickNameTextChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e) {
    SmartPtr<XUL::TextBox> source = e ? e->getSource() : nullptr;
    if (!source) return;
    UIHost& host = uiHost();
    const std::wstring text = source->getValue();
    Transition t("NickName", Quil::Property(text));
    // Where the nickname follows the user's id, the id takes the typed
    // nickname in the same step: applied one after the other, the nickname's
    // handler would first put the old id back and lose what was typed.
    const std::string supportss = configText("quillnest.supportss.enable");
    if ((supportss == "1" || supportss == "2") && !host.GetModel()->GetOption("MintGateID").isEmpty())
        t.assign("MintGateID", Quil::Property(text));
    host.ApplyTransition(t, false, true);
}

void OthersPlugin::OnDepartmentCodeChanged(ModelSelectionChange& e) {
    auto box = mapped<XUL::TextBox>(textBoxes, kDeptCodeBox);
    const Quil::PrinterKey printer(configText("quillnest.printer.name"));
    // Reading as text never fails: bytes that are not UTF-8 widen to U+FFFD.
    std::wstring text = e.newOption.wtext();
    if (text == L"-1") {
        // No code chosen: the printer's stored one is offered; the option
        // keeps saying that none was chosen.
        text.clear();
        const Quil::PrinterValue stored(printer, "DEPTCODE");
        if (stored.exists()) text = stored.getString();
    }
    if (box) box->setText(text);
}

void OthersPlugin::OnDepartmentCodeTextChanged(Quil::SmartPtr<Quil::XUL::TextChangeEventArg>) {
    auto box = mapped<XUL::TextBox>(textBoxes, kDeptCodeBox);
    if (!box) return;
    const std::wstring text = box->getValue();
    Transition t("DepartmentCode", Quil::Property(text));
    t.assign("DepartmentCodeEx", Quil::Property(Quil::EncodePassword(Quil::narrow(text))));
    uiHost().ApplyTransition(t, false, true);
}

void OthersPlugin::FilterDeptCodeText(Quil::SmartPtr<Quil::XUL::TextChangeEventArg> e) {
    if (!e) return;
    // One pass: dropping every character outside the set keeps the others
    // in their order, as dropping them one at a time would.
    std::wstring text = e->getText();
    std::erase_if(text, [](wchar_t c) { return !admittedInDeptCode(c); });
    if (text.size() != e->getText().size()) e->setText(text);
}

void OthersPlugin::OnPreAccept(Quil::SmartPtr<Quil::XUL::PreAcceptEventArg> e) {
    UIHost& host = uiHost();
    SmartPtr<Model> model = host.GetModel();
    const bool encrypted = model->GetOption("EncryptionEnabled") == "True";
    const std::string code = model->GetOption("DepartmentCode").text();
    if (code == "-1") {
        host.ApplyTransition(Transition("DepartmentCodeEx", Quil::Property(std::string())), false, true);
    } else if (encrypted) {
        host.ApplyTransition(Transition("DepartmentCodeEx", Quil::Property(Quil::EncodePassword(code))), false, true);
    }

    if (formsList) ApplyForms(*formsList, Quil::PrinterKey(configText("quillnest.printer.name")));

    auto box = mapped<XUL::TextBox>(textBoxes, kNickNameBox);
    if (!box) return;
    const std::string nickName = Quil::narrow(box->getValue());
    if (nickName.find_first_of(kForbiddenNickNameChars) == std::string::npos) {
        host.ApplyTransition(Transition("NickName", Quil::Property(nickName)), false, true);
        return;
    }
    // The tab stays open until the nickname is one the device takes.
    SmartPtr<XUL::GUI> mainGui = host.getGUI();
    SmartPtr<XUL::GUI> dialog = mainGui ? mainGui->openDialog(kNickNameErrorPage) : nullptr;
    if (dialog && SmartPtr<XUL::SubDialog>(dialog->getRootElement())) dialog->show();
    if (e) e->cancel();
}
