// What a scenario prints: settings, controls, what was shown, the printer's
// forms, the stand-in's calls, the Print Schema documents, files and folders.
#include <algorithm>
#include <filesystem>
#include <locale>
#include <ostream>
#include <sstream>

#include "host/commands.h"
#include "quil/dom/parser.h"
#include "quil/services/file.h"
#include "quil/services/file_backing_store_io.h"
#include "quil/services/stand_in.h"
#include "quil/xul/controls.h"
#include "quil/xul/list_data.h"
#include "sdk/pt_plugin.h"

namespace quilhost {

namespace {

std::string boolText(bool b) { return b ? "true" : "false"; }

// A state other than 0, 1 or 2 prints as "state?", so an unexpected value shows up in the listing
// and does not stop the run.
const char* stateName(int state) {
    switch (state) {
        case 0: return "normal";
        case 1: return "unavailable";
        case 2: return "hidden";
        default: return "state?";
    }
}

// Passwords and department codes, clear or coded (the coding is no
// encryption), are the settings the stand-in keeps secret; a value that is
// set prints as stars, so that a run's output can be kept and passed on. A
// department code of "-1" means that none is chosen and shows as it is.
constexpr const char* kMasked = "********";
constexpr std::string_view kNoDepartmentCode = "-1";

// Drops all up to the first colon, so "ns:Name" is looked up as "Name"; a name with no colon is
// looked up whole. The view is a copy, so trimming it leaves the caller's string alone.
bool isCredential(std::string_view name) {
    // A ticket's names carry a prefix.
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    return Quil::Services::isSecretSetting(name);
}

// An empty value stays empty, so the output still tells an unset credential from one that is set.
// The stars have a fixed length and say nothing of the value's own.
std::string shownValue(std::string_view name, std::string value) {
    return value.empty() || value == kNoDepartmentCode || !isCredential(name) ? value : std::string(kMasked);
}

// Changes the tree in place, so it has to run before the tree is serialized. It looks at the
// root's own ParameterInit children and at the Value elements directly under them; shownValue()
// decides for each text whether it is replaced.
void maskCredentials(Quil::Dom::Node& ticket) {
    Quil::Dom::Node* root = &ticket;
    // The tree may come wrapped in a node named "ROOT"; the entries are then the children of its
    // first child. A "ROOT" with no child is kept as it is and the loop finds nothing.
    if (root->localName() == "ROOT" && root->child(0)) root = root->child(0);
    for (const auto& entry : root->children()) {
        if (!entry->isElement() || entry->localName() != "ParameterInit" || !isCredential(entry->attributeText("name")))
            continue;
        for (const auto& value : entry->children())
            if (value->isElement() && value->localName() == "Value")
                value->setText(shownValue(entry->attributeText("name"), value->getText()));
    }
}

// A picture as its file name within the package's folder.
std::string pictureName(const SmartPtr<XUL::Image>& image) {
    const std::wstring& address = image->getAddress();
    return narrow(address.substr(address.find_last_of(L'/') + 1));
}

void printControls(Session& s, const std::string& page) {
    // An unknown page fails here, before anything is parsed or loaded.
    const std::wstring address = s.pageAddress(page);
    // A page of a tab is an overlay of the preferences' document; a dialog's
    // page is a document of its own. Either is loaded apart from the run's
    // document, so listing it changes nothing.
    const SmartPtr<Quil::Dom::Node> root =
        Quil::Dom::parseDocument(std::string_view(s.toolkit->resolveBytes(address)), 0);
    // The page is parsed only to learn the name of its root element. For an overlay main.xul has
    // to be added first, since an overlay merges into elements that are already there.
    const bool overlay = root->localName() == "overlay";
    SmartPtr<XUL::GUI> document = XUL::GUI::create(s.toolkit);
    if (overlay) document->addOverlay(std::wstring(L"chrome://base/content/main.xul"));
    document->addOverlay(address);
    // The document also holds the controls that main.xul brought in, so the source address picks
    // out the page's own. A control without an id is left out, as no command could name it.
    for (const auto& c : document->getControls())
        if (!c->getId().empty() && c->getSourceAddress() == address)
            s.out << narrow(c->getId()) << ": " << narrow(c->getTag()) << "\n";
}

// The session keeps the count of selections already printed, so each call goes on where the last
// one stopped: with a count of 1 and 3 records, records 1 and 2 are printed and the count becomes
// 3.
void printTabSelections(Session& s) {
    s.ensureHost();
    const auto& selections = s.host->tabSelections();
    for (; s.tabSelectionsPrinted < selections.size(); ++s.tabSelectionsPrinted) {
        const Quil::IPlugin* selected = selections[s.tabSelectionsPrinted];
        // A selection that matches none of the session's present plugins keeps the "?". The
        // recorded pointer is only compared and not followed, since createPlugins() may have
        // replaced the plugins since. The cast brings both sides to the same base type before
        // their addresses are compared.
        std::string name = "?";
        for (const auto& p : s.plugins)
            if (static_cast<const Quil::IPlugin*>(p.get()) == selected) name = p->GetName();
        s.out << "tabSelected " << name << "\n";
    }
}

// Prints the records added since the last call, counted in shownPrinted. The session's check for
// unscripted dialogs has a counter of its own, so printing neither hides nor repeats its messages.
void printShown(Session& s) {
    const auto& shown = s.toolkit->getShown();
    for (; s.shownPrinted < shown.size(); ++s.shownPrinted) {
        const auto& r = shown[s.shownPrinted];
        switch (r.kind) {
            case XUL::ShownRecord::Dialog:
                s.out << "dialog " << narrow(r.address) << " " << (r.accepted ? "accepted" : "cancelled") << "\n";
                break;
            case XUL::ShownRecord::MessageBox:
                s.out << "message " << quote(s.toolkit->localize(r.text)) << " caption "
                      << quote(s.toolkit->localize(r.caption)) << " styles " << r.style << " " << r.flags
                      << " answer " << r.answer << "\n";
                break;
            case XUL::ShownRecord::SaveDialog:
            case XUL::ShownRecord::LoadDialog:
                // The location passes through shownPath(), so a path in the scratch folder reads
                // "@tmp" and does not differ from run to run. That function takes narrow text and
                // quote() takes wide text, hence the conversions.
                s.out << (r.kind == XUL::ShownRecord::SaveDialog ? "save " : "load ")
                      << quote(s.toolkit->localize(r.title)) << " filter " << quote(r.filter) << " -> "
                      << quote(widen(s.shownPath(narrow(r.location)))) << "\n";
                break;
        }
    }
}

void printForms(Session& s) {
    for (const auto& f : Quil::StandIn::printerForms(widen(s.printerName())))
        s.out << "form " << quote(f.name) << " " << f.width << " " << f.height << "\n";
}

void printTicket(Session& s, const std::string& scope) {
    // Once this check has passed, the scope is exactly one digit, which the subtraction below
    // relies on: "2" becomes 2.
    if (scope != "0" && scope != "1" && scope != "2") fail("a ticket's scope is 0, 1 or 2, not " + excerpt(scope));
    // The host hands over a copy: the conversion rewrites the tree it gets.
    Quil::Properties settings = s.model().GetSettings();
    SmartPtr<Quil::Dom::Node> ticket = s.ticketPlugin().ConvertToPrintTicket(settings, scope[0] - '0');
    // Has to come before the serialization, or the credentials would be written out.
    maskCredentials(*ticket);
    s.out << Quil::Dom::serialize(*ticket) << "\n";
}

// A missing file is a printed result and not a failure, so the scenario goes on. The file is
// looked up beside the scenario, while the message shows the path as the command gave it, with the
// scratch folder as "@tmp".
void printFile(Session& s, const std::string& path) {
    const Quil::File file(s.scenarioPath(path));
    if (!file.exists()) {
        s.out << "no file " << s.shownPath(path) << "\n";
        return;
    }
    const std::string text = file.read();
    s.out << text;
    // Keeps the next command's output on a line of its own. An empty file prints nothing at all.
    if (!text.empty() && text.back() != '\n') s.out << "\n";
}

// Every file and folder under a folder, as relative names.
void printFolder(Session& s, const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path root(folder);
    std::error_code ec;
    // With an error code given, a folder that is missing or cannot be examined counts as no folder
    // and does not raise an exception.
    if (!fs::is_directory(root, ec)) {
        s.out << "no folder " << s.shownPath(folder) << "\n";
        return;
    }
    std::vector<std::string> names;
    // The walk moves by increment(ec) because ++ would throw. An error ends the loop, and the
    // names gathered up to then are printed. The type is taken from the link itself, so a link to
    // a folder gets no "/", and the iterator does not go into it.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        names.push_back(it->path().lexically_relative(root).generic_string() +
                        (it->symlink_status().type() == fs::file_type::directory ? "/" : ""));
    // The order in which a folder is walked is unspecified; sorting makes the output comparable
    // between runs.
    std::sort(names.begin(), names.end());
    for (const auto& n : names) s.out << "file " << n << "\n";
}

// Each branch that takes a fixed form checks the word count with need() before it reads w[2];
// "settings" takes any number of names and hands them on.
void print(Session& s, const Words& w) {
    if (w.size() < 2)
        fail("usage: print settings [FEATURE ...] | print control ID | print controls PAGE | print shown | print "
             "tabselected | print calls [PREFIX] | print file PATH | print capabilities | print ticket SCOPE");
    const std::string& what = w[1];
    if (what == "settings") {
        printSettings(s, Words(w.begin() + 2, w.end()));
    } else if (what == "control") {
        need(w, 3, 3, "print control ID");
        printControl(s, widen(w[2]));
    } else if (what == "controls") {
        need(w, 3, 3, "print controls PAGE");
        printControls(s, w[2]);
    } else if (what == "shown") {
        need(w, 2, 2, "print shown");
        printShown(s);
    } else if (what == "tabselected") {
        need(w, 2, 2, "print tabselected");
        printTabSelections(s);
    } else if (what == "forms") {
        need(w, 2, 2, "print forms");
        printForms(s);
    } else if (what == "capabilities") {
        need(w, 2, 2, "print capabilities");
        s.out << Quil::Dom::serialize(*s.ticketPlugin().GetPrintCapabilities()) << "\n";
    } else if (what == "ticket") {
        need(w, 3, 3, "print ticket 0|1|2");
        printTicket(s, w[2]);
    } else if (what == "file") {
        need(w, 3, 3, "print file PATH");
        printFile(s, w[2]);
    } else if (what == "folder") {
        need(w, 3, 3, "print folder PATH");
        printFolder(s, w[2]);
    } else if (what == "calls") {
        need(w, 2, 3, "print calls [PREFIX]");
        for (const auto& line : Quil::StandIn::callLines(w.size() > 2 ? w[2] : std::string())) s.out << line << "\n";
        // The record is emptied after printing, so the next "print calls" shows only what was
        // called in between.
        Quil::StandIn::clearCalls();
    } else {
        fail("unknown output " + excerpt(what));
    }
}

// Joins the words with single spaces, so unquoted a   b prints as "a b"; spaces inside quotes are
// kept because they are part of one word.
void echo(Session& s, const Words& w) {
    std::string text;
    for (std::size_t i = 1; i < w.size(); ++i) text += (i > 1 ? " " : "") + w[i];
    s.out << text << "\n";
}

constexpr Command kCommands[] = {
    {"print", print},
    {"echo", echo},
};

}  // namespace

// The span points into a table with static storage, so the runner may keep it for as long as the
// process lives.
std::span<const Command> printCommands() { return kCommands; }

void printSettings(Session& s, const std::vector<std::string>& features) {
    Model& m = s.model();
    if (features.empty()) {
        for (const auto& f : m.features())
            s.out << f.name << "=" << shownValue(f.name, m.GetOption(f.name).text()) << "\n";
        return;
    }
    // Names are checked one at a time: an unknown one stops the run after the lines before it have
    // been written. A name may be a feature, a model-description option or any setting that
    // exists.
    for (const auto& name : features) {
        if (!m.findFeature(name) && !m.isDescriptionOption(name) && !m.GetSettings().exists(name))
            fail("unknown option " + excerpt(name));
        s.out << name << "=" << shownValue(name, m.GetOption(name).text()) << "\n";
    }
}

// Looks in the document given, or in the session's when none is given, and then in the open
// dialogs. The session must have a document even when another is passed in. An id found nowhere
// stops the run before anything is printed.
void printControl(Session& s, const std::wstring& id, const SmartPtr<XUL::GUI>& in) {
    if (!s.gui) fail("no document: attach first");
    SmartPtr<XUL::Visible> c = in ? in->findControl(id) : s.gui->findControl(id);
    if (!c) {
        // A control of a dialog still open, the innermost first.
        const auto& stack = s.toolkit->getModalStack();
        for (auto it = stack.rbegin(); it != stack.rend() && !c; ++it) c = (*it)->findControl(id);
    }
    if (!c) fail("unknown control " + excerpt(narrow(id)));
    std::ostream& out = s.out;
    const XUL::Toolkit& toolkit = *s.toolkit;
    out << narrow(id) << ": " << narrow(c->getTag()) << " visible=" << boolText(c->isVisible())
        << " enabled=" << boolText(c->isEnabled());
    // From here each conversion yields null when the control is not of that type, so every part is
    // added only where it applies, and a control that fits several types gets several parts.
    if (SmartPtr<XUL::Toggle> t{c}) out << " checked=" << boolText(t->isChecked());
    if (SmartPtr<XUL::TextBox> t{c}) out << " text=" << quote(t->getDisplayText());
    if (SmartPtr<XUL::IntegerTextBox> n{SmartPtr<XUL::TextBox>(c)})
        out << " range=" << n->getMinimum() << ".." << n->getMaximum() << " maxlength=" << n->getMaxLength();
    if (SmartPtr<XUL::FloatTextBox> f{SmartPtr<XUL::TextBox>(c)}) {
        // A stream of its own with the classic locale keeps the decimal point a "." whatever
        // locale the output has, and leaves the output stream's settings untouched.
        std::ostringstream range;
        range.imbue(std::locale::classic());
        range << " range=" << f->getMinimum() << ".." << f->getMaximum() << " decimals=" << f->getDecimals()
              << " step=" << f->getIncrement();
        out << range.str();
    }
    if (SmartPtr<XUL::Label> l{c}) out << " label=" << quote(toolkit.localize(l->getLabel()));
    if (SmartPtr<XUL::Button> b{c}) out << " label=" << quote(toolkit.localize(b->getLabel()));
    if (SmartPtr<XUL::StaticImage> img{c})
        if (SmartPtr<XUL::Image> picture = img->getImage()) out << " picture=" << pictureName(picture);
    if (SmartPtr<XUL::TabPanel> p{c}) {
        auto page = p->getSelectedPage();
        out << " selected=" << (page ? narrow(page->getId()) : std::string("none"));
    }
    out << "\n";
    // Combo boxes and list boxes share one kind of data, so a single loop below prints the items
    // of either. With no data the control has only its first line.
    SmartPtr<XUL::ListData> data;
    if (SmartPtr<XUL::ComboBox> cb{c}) data = cb->getData();
    if (SmartPtr<XUL::ListBox> lb{c}) data = lb->getData();
    if (data) {
        const std::size_t selected = data->getSelectedIndex();
        for (std::size_t i = 0; i < data->getCount(); ++i) {
            XUL::ListItem& item = data->getItem(i);
            // The star marks the selected item; when the selected index matches no item, none is
            // marked.
            out << (i == selected ? "  * " : "    ") << narrow(item.getValue()) << " "
                << quote(toolkit.localize(item.getText())) << " " << stateName(item.getState());
            if (SmartPtr<XUL::Image> picture = item.getImage()) out << " picture=" << pictureName(picture);
            out << "\n";
        }
    }
    if (SmartPtr<XUL::ListView> view{c}) {
        // As a person reads it: the headers, then each row's columns.
        SmartPtr<XUL::ListViewData> rows = view->getData();
        // A list view without data still shows the headers its page declares, and the function
        // returns after them. Anything added below the rows would be skipped for such a view.
        const auto headers = rows ? rows->getColumnHeaders() : view->getPageColumns();
        out << "   ";
        for (const auto& h : headers) out << " " << quote(toolkit.localize(h));
        out << "\n";
        if (!rows) return;
        const std::size_t selected = rows->getSelectedIndex();
        for (std::size_t i = 0; i < rows->getCount(); ++i) {
            // The cast gives null for an item that is not a ListViewItem; such a row prints its
            // single text in place of columns.
            auto* row = dynamic_cast<XUL::ListViewItem*>(&rows->getItem(i));
            out << (i == selected ? "  *" : "   ");
            if (row) {
                for (const auto& text : row->getColumnTexts()) out << " " << quote(toolkit.localize(text));
            } else {
                out << " " << quote(toolkit.localize(rows->getItem(i).getText()));
            }
            out << "\n";
        }
    }
}

}  // namespace quilhost
