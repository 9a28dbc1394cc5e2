#include "sdk/profile_box.h"

#include "quil/dom/parser.h"
#include "quil/exception.h"
#include "quil/services/file.h"
#include "quil/services/file_backing_store_io.h"
#include "quil/strings.h"
#include "quil/xul/gui.h"
#include "sdk/print_schema.h"
#include "sdk/ui_host.h"

namespace {

const char* kUserFolder = "quillnest.user.path";

}  // namespace

UIHost& ProfileIO::host() const {
    if (!host_) throw Quil::Exception("the profile box is not attached to a host");
    return *host_;
}

// The prefix and the name are joined with nothing between them: prefix "q_" and name "draft" give
// the file "q_draft" in the user folder. A missing prefix counts as empty, while a missing or
// empty folder raises an exception. Save and Load both resolve names here, so the same name
// reaches the same file.
std::string ProfileIO::PathOf(const std::wstring& name) const {
    const Quil::Properties& config = host().getConfig();
    const Quil::Property* folder = config.find(kUserFolder);
    if (!folder || folder->isEmpty())
        throw Quil::Exception(std::string("the host configuration has no \"") + kUserFolder + "\" for the profile");
    const Quil::Property* prefix = config.find("quillnest.prefix");
    const std::string fileName = (prefix ? prefix->text() : std::string()) + Quil::narrow(name);
    if (fileName.empty()) throw Quil::Exception("a profile needs a file name");
    return (Quil::File(folder->text()) / fileName).getPath();
}

void ProfileIO::Save(const std::wstring& name) const {
    UIHost& h = host();
    if (!h.GetModel()) throw Quil::Exception("the host has no settings model");
    Quil::Services::FileBackingStoreIO(Quil::File(PathOf(name)), Quil::Services::FileBackingStoreIO::kCreateFolder)
        .save(h.GetModel()->GetSettings());
}

void ProfileIO::Save(const std::string& name) const { Save(Quil::widen(name)); }

void ProfileIO::Load(const std::wstring& name) const {
    UIHost& h = host();
    Quil::SmartPtr<Model> model = h.GetModel();
    if (!model) throw Quil::Exception("the host has no settings model");
    // The file is read into a local store first, so an exception from reading leaves the model and
    // the current name untouched.
    Quil::Properties profile;
    Quil::Services::FileBackingStoreIO(Quil::File(PathOf(name))).load(profile);

    // Entries are gathered into one transition and applied together. Each value is rebuilt from
    // its text, and keys for which the model has no feature are dropped.
    Quil::State::Transition t;
    for (const auto& e : profile)
        if (model->findFeature(e.key)) t.assign(e.key, Quil::Property(e.value.text()));
    h.ApplyTransition(t, false, true);
    // The name changes only after the transition has been applied, and before the signal, so a
    // profileLoaded handler already sees the new one. The member is mutable because Load is const.
    current_ = name;
    h.profileLoaded.emit(LoadProfileEventArg(true));
}

void ProfileIO::Load(const std::string& name) const { Load(Quil::widen(name)); }

CommonProfileBox::CommonProfileBox() = default;
CommonProfileBox::~CommonProfileBox() = default;

void CommonProfileBox::Attach(UIHost& host, Quil::SmartPtr<Quil::XUL::GUI> gui, const std::wstring& paneId) {
    host_ = &host;
    profile_.setHost(&host);
    gui_ = std::move(gui);
    pane_ = gui_ && !paneId.empty() ? gui_->findControl(paneId) : nullptr;
    if (!pane_) return;

    const std::wstring buttonId = paneId + L"_defaults";
    Quil::SmartPtr<Quil::XUL::Button> button(gui_->findControl(buttonId));
    if (!button) {
        const std::string tag = Quil::narrow(pane_->getTag());
        std::string xml = "<overlay><" + tag + " id=\"";
        Quil::Dom::appendEscapedAttribute(xml, Quil::narrow(paneId));
        xml += "\"><button id=\"";
        Quil::Dom::appendEscapedAttribute(xml, Quil::narrow(buttonId));
        xml += "\" label=\"$IDS_DEFAULTS;\"/></" + tag + "></overlay>";
        gui_->addOverlayText(xml, L"profile box of " + paneId);
        button = Quil::SmartPtr<Quil::XUL::Button>(gui_->findControl(buttonId));
    }
    // One relay per button, however often the box is attached.
    if (button && button != button_) {
        button->clicked.connect(this, &CommonProfileBox::onDefaultsButton);
        button_ = button;
    }
}

void CommonProfileBox::Attach(UIHost* host, Quil::SmartPtr<Quil::XUL::GUI> gui, const std::wstring& paneId) {
    if (!host) throw Quil::Exception("the profile box is attached without a host");
    Attach(*host, std::move(gui), paneId);
}

void CommonProfileBox::onDefaultsButton(Quil::EventArg<Quil::XUL::Button> e) {
    if (host_) host_->RestoreGroupDefaults(Model::kAllGroup, true);
    defaultsClicked_.emit(e);
}

// The flag is looked up on each call, so a later change in the configuration is seen. No host or
// no entry means not cancelled.
bool CommonProfileBox::IsJobCancelled() const {
    if (!host_) return false;
    const Quil::Property* flag = host_->getConfig().find("quillnest.profile.jobcancelled");
    return flag && flag->toBool();
}

namespace {

// The prefix a ticket's root binds to a namespace; empty when none.
std::string prefixFor(const Quil::Dom::Node& root, const char* ns) {
    // The search goes by namespace and not by a fixed prefix: xmlns:p="..." with the wanted
    // namespace as its value returns "p". Only declarations on the root itself count.
    for (const auto& a : root.attributes())
        if (a->getPrefix() == "xmlns" && a->toString() == ns) return a->getName();
    return std::string();
}

// The name attribute alone doesn't identify the entry; it must also be a Property element in the
// root's namespace.
bool isProfileName(const Quil::Dom::Node& n, const Quil::Dom::Node& root, const std::string& own) {
    return n.isElement() && n.localName() == "Property" && n.namespaceName() == root.namespaceName() &&
           n.attributeText("name") == own + ":ProfileName";
}

}  // namespace

void CommonProfileBox::ConvertToPrintTicket(Quil::SmartPtr<Quil::Dom::Node> ticket, Quil::Property&) {
    const std::wstring& name = profile_.CurrentName();
    // Without a current profile the ticket stays as it is, including a profile name it already
    // carries.
    if (!ticket || name.empty()) return;
    Quil::Dom::Node& root = *ticket;
    const std::string own = prefixFor(root, PrintSchema::kPrivateNamespace);
    const std::string xsi = prefixFor(root, PrintSchema::kInstanceNamespace);
    const std::string xsd = prefixFor(root, PrintSchema::kSchemaNamespace);
    // This check comes before the ticket is touched, so a failure leaves it unchanged.
    if (own.empty() || xsi.empty() || xsd.empty()) {
        throw Quil::Exception("the PrintTicket does not declare the namespaces of the profile's name");
    }
    Quil::SmartPtr<Quil::Dom::Node> property(new Quil::Dom::Node("Property", root.prefix(), root.namespaceName()));
    Quil::SmartPtr<Quil::Dom::Node> value(new Quil::Dom::Node("Value", root.prefix(), root.namespaceName()));
    if (!property || !value) throw Quil::Exception("out of memory while writing a PrintTicket");
    // Prefixes inside attribute values must be the ones this ticket declares. If the private
    // namespace is bound to "p", the name is "p:ProfileName".
    property->setAttribute("name", own + ":ProfileName");
    value->setAttribute(xsi + ":type", xsd + ":string", PrintSchema::kInstanceNamespace);
    value->setText(Quil::narrow(name));
    property->appendChild(value);
    // An earlier entry is removed before the new one is appended, so writing the same ticket twice
    // doesn't add a second name.
    if (Quil::SmartPtr<Quil::Dom::Node> old = root.findChildByAttribute("name", own + ":ProfileName");
        old && isProfileName(*old, root, own)) {
        root.removeChild(old.get());
    }
    root.appendChild(property);
}

void CommonProfileBox::ConvertFromPrintTicket(Quil::SmartPtr<Quil::Dom::Node> ticket, Quil::Property&) {
    if (!ticket) return;
    const Quil::Dom::Node* root = ticket.get();
    // The ticket may come wrapped in a ROOT element; its first child is then taken as the ticket's
    // root, and an empty wrapper ends the read.
    if (root->isElement() && root->localName() == "ROOT") root = root->child(0);
    if (!root) return;
    const std::string own = prefixFor(*root, PrintSchema::kPrivateNamespace);
    if (own.empty()) return;
    Quil::SmartPtr<Quil::Dom::Node> c = root->findChildByAttribute("name", own + ":ProfileName");
    if (!c || !isProfileName(*c, *root, own)) return;
    const Quil::Dom::Node* value = c->child(0);
    // Only the name is taken over; the profile file isn't loaded. The value has to be the
    // property's first child, otherwise the current name stays.
    if (value && value->isElement() && value->localName() == "Value") profile_.SetCurrentName(Quil::widen(value->getText()));
}

Quil::SmartPtr<Quil::XUL::GUI> CommonProfileBox::getGUI() const { return gui_; }
Quil::SmartPtr<Quil::XUL::Visible> CommonProfileBox::getPane() const { return pane_; }
Quil::SmartPtr<Quil::XUL::Button> CommonProfileBox::getDefaultsButton() const { return button_; }
