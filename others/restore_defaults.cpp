/*
 * Puts the settings back to their defaults after the user agrees, and offers a smaller reset
 * behind a second button. The accepted signal of the confirmation dialog only sets
 * restoreConfirmed; the click handler reads it once show() returns and then runs the reset. The
 * reset restores the whole model and lays further transitions over it, ending with the duplex
 * value of a stored default profile. Later steps override earlier ones, so their order decides the
 * outcome.
 */
#include <string>
#include <vector>

#include "others/others_plugin.h"
#include "quil/exception.h"
#include "quil/services/file.h"
#include "quil/services/printer.h"
#include "sdk/regions.h"

namespace {

using Quil::SmartPtr;
using Quil::State::Transition;

const char* const kConfirmPage = "chrome://base/content/dlg_confirmRestoreAllDefaults.xul";
const char* const kNickNameBox = "ePTKWJobAuthentication_NickName";

}  // namespace

void OthersPlugin::OnRestoreAllDefaultsClicked(Quil::EventArg<Quil::XUL::Button>) {
    SmartPtr<Quil::XUL::GUI> dialog = gui ? gui->openDialog(kConfirmPage) : nullptr;
    SmartPtr<Quil::XUL::SubDialog> root = dialog ? SmartPtr<Quil::XUL::SubDialog>(dialog->getRootElement()) : nullptr;
    // Without its question nothing is reset here; the other tabs still run.
    if (!root) return;
    // Connected before show(), because the flag is read as soon as show() returns.
    root->accepted.connect(this, &OthersPlugin::OnRestoreDefaultsConfirmed);
    dialog->show();
    if (restoreConfirmed) {
        RestoreAllDefaults();
        // Cleared so that a later click the user declines does not find the old answer.
        restoreConfirmed = false;
        return;
    }
    // After a refusal a plain return would let the other tabs go on with their own reset; the
    // exception stops the signal here.
    throw Quil::SuppressSignal();
}

void OthersPlugin::OnRestoreDefaultsConfirmed(Quil::XUL::SubDialogEventArg&) { restoreConfirmed = true; }

void OthersPlugin::RestoreAllDefaults() {
    UIHost& host = uiHost();
    SmartPtr<Model> model = host.GetModel();

    host.RestoreGroupDefaults(Model::kAllGroup, true);
    if (SmartPtr<Quil::XUL::Visible> area = host.GetMessageArea()) area->setVisible(false);

    // Every step applies on its own, after the reset: each tab's model
    // handlers see each change.
    Transition display("DisplayingDriverUI", Quil::Property("True"));
    // Private wins when both restrictions are set. With neither, PrintJob keeps the value the
    // group reset gave it.
    if (model->GetOption("PrivatePrintRestriction").toBool()) display.assign("PrintJob", Quil::Property("Private"));
    else if (model->GetOption("HoldPrintRestriction").toBool()) display.assign("PrintJob", Quil::Property("Hold"));
    host.ApplyTransition(display, false, true);

    // With this flag set, paper and duplex stay as the group reset left them.
    if (!configFlag("quillnest.pdc.modified")) {
        if (model->GetOption("ShipmentCulture").text() == "USA") {
            Transition papers("OriginalPaperSize", Quil::Property("Letter"));
            papers.assign("PaperType", Quil::Property("Plain"));
            papers.assign("InserterUnitPaperSize", Quil::Property("Letter"));
            host.ApplyTransition(papers, false, true);
        }
        const std::string mode = model->GetOption("DefaultDuplexMode").text();
        const std::string region = model->GetOption("MFPRegion").text();
        // "Duplex" or "Simplex" settles the matter alone. With any other mode, a region that is
        // not duplex by default gives "None" while a device is present, but "LongEdge" without
        // one.
        std::string sides = "None";
        if (mode == "Duplex") sides = "LongEdge";
        else if (mode == "Simplex") sides = "None";
        else if (isDuplexOnInRegion(region) || !host.GetDevice()) sides = "LongEdge";
        // Another region with a device present: one-sided, as the Finishing
        // tab's own default duplexing decides its like case.
        host.ApplyTransition(Transition("_2SidePrinting", Quil::Property(sides)), false, true);
    }

    if (model->GetOption("XMLCustomisation").text() == "true") {
        Quil::Properties customisation;
        host.LoadCustomisation(customisation);
        if (const Quil::Property* community = customisation.find("SNMPCommunityName")) {
            host.ApplyTransition(Transition("SNMPCommunityName", Quil::Property(community->wtext())), false, true);
        }
        ApplySnmpCustomisationDefault(customisation);
        ApplyDefaultNickName();
    } else {
        host.RestoreOptionDefaults(std::vector<std::string>{"SNMPCommunityName"}, true);
    }

    ApplyDefaultProfileDuplex();
}

void OthersPlugin::ApplySnmpCustomisationDefault(const Quil::Properties& customisation) {
    const Quil::Property* supported = customisation.find("SNMPSupported");
    if (!supported) return;
    Transition snmp("JobSNMPCommunication",
                    Quil::Property(supported->text() == "True" ? "SNMPCommunication" : "None"));
    // CheckPrePrintPopups prefers a non-empty explicit mode to JobSNMPCommunication, so an old one
    // left here would override the default just set.
    snmp.assign("ExplicitXMLJobSNMPCommunication", Quil::Property(""));
    uiHost().ApplyTransition(snmp, false, true);
}

void OthersPlugin::ApplyDefaultNickName() {
    UIHost& host = uiHost();
    // Only the four question marks are replaced; any other nickname, even an empty one, is kept.
    if (host.GetModel()->GetOption("NickName").text() != "????") return;
    const std::wstring name = DefaultNickName();
    if (auto box = mapped<Quil::XUL::TextBox>(textBoxes, kNickNameBox)) box->setText(name);
    host.ApplyTransition(Transition("NickName", Quil::Property(name)), false, true);
}

// Tries the file named by the printer's Profile_Path first, then the driver folder's own profile
// if that value is missing, empty or names no file. If the region gave "LongEdge" and the profile
// holds "None", the result is "None". A registry or URL error ends this step alone.
void OthersPlugin::ApplyDefaultProfileDuplex() {
    UIHost& host = uiHost();
    try {
        Quil::File profile;
        const Quil::PrinterValue path(Quil::PrinterKey(configText("quillnest.printer.name")), "Profile_Path");
        if (path.exists()) {
            const std::wstring named = path.getString();
            if (!named.empty() && Quil::File(named).isFile()) profile = Quil::File(named);
        }
        if (profile.isEmpty()) {
            profile = Quil::File(configText("quillnest.driver.path")).join(configText("quillnest.driver.prefix") + "defpr.xml");
        }
        if (!profile.isFile()) return;
        Quil::Properties stored;
        try {
            stored.load(profile);
        } catch (const Quil::Exception&) {
            // A damaged profile is as good as none: the defaults stand.
            return;
        }
        const Quil::Property* sides = stored.find("_2SidePrinting");
        if (!sides) return;
        host.ApplyTransition(Transition("_2SidePrinting", *sides), false, true);
        // Set only once a stored value has been applied; the early returns leave the flag
        // untouched.
        host.getConfig()["defprofile.modified.duplex"] = Quil::Property(true);
    } catch (const Quil::RegistryError&) {
    } catch (const Quil::Services::URLException&) {
    }
}

// Resets only the SNMP mode and the nickname, without asking, and does nothing unless the XML
// customisation is on.
void OthersPlugin::OnLeftBoxDefaults(Quil::EventArg<Quil::XUL::Button>) {
    UIHost& host = uiHost();
    if (host.GetModel()->GetOption("XMLCustomisation").text() != "true") return;
    Quil::Properties customisation;
    host.LoadCustomisation(customisation);
    ApplySnmpCustomisationDefault(customisation);
    ApplyDefaultNickName();
}
