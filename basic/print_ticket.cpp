// The PrintTicket side of the driver for all three tabs: the settings tree is
// rewritten into the form the SDK and the device expect, the SDK builds the
// ticket, the plugin adds its own features and puts a few values back; a
// ticket read back undoes that form.
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "basic/basic_plugin.h"
#include "basic/job_fields.h"
#include "basic/model_family.h"
#include "basic/print_ticket_fragments.h"
#include "quil/exception.h"
#include "quil/number_text.h"
#include "quil/services/file.h"
#include "quil/services/nickname_file.h"
#include "quil/services/printer.h"
#include "quil/services/system.h"
#include "quil/strings.h"
#include "quil/xul/toolkit.h"

namespace {

using Quil::Property;

// A host configuration value, read without adding the key.
std::string config(const Quil::Host& host, const char* key) {
    const Property* p = host.getConfig().find(key);
    return p ? p->text() : std::string();
}

// The first `limit` characters, counted in UTF-16 units as the device counts
// them; a character that would be cut in half is left out.
std::wstring firstUnits(const std::wstring& text, std::size_t limit) {
    // With a limit of 3, "ab" followed by a character above 0xFFFF gives "ab": two units are used
    // and the next character needs two more. i counts elements of the string and units counts what
    // the device counts, so the cut is made at i.
    std::size_t units = 0, i = 0;
    for (; i < text.size(); ++i) {
        const std::size_t n = static_cast<unsigned long>(text[i]) > 0xFFFF ? 2 : 1;
        if (units + n > limit) break;
        units += n;
    }
    return text.substr(0, i);
}

// The job name limit of a model, read as an int is read; a number too large
// for one is no limit (-1), so that the name is kept whole rather than cut to
// nothing.
int JobNameLimit(const std::string& text) {
    // Text without a number gives 0, which empties the job name. A negative number that fits an
    // int is returned as it is, and the caller treats it like -1: no cut.
    long long limit = 0;
    const Quil::NumberRead read = Quil::ReadInteger(text, limit);
    if (read == Quil::NumberRead::None) return 0;
    if (read == Quil::NumberRead::OutOfRange || limit < std::numeric_limits<int>::min() ||
        limit > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(limit);
}

// Gives the last letter of the ticket's "TwinColor_2K" mode. "TwinColorRed" has no line of its
// own: it and unknown modes fall through to 'R'. twinColourMode is the reverse table, so a new
// colour needs a line in both.
char twinColourLetter(const std::string& renderMode) {
    if (renderMode == "TwinColorGreen") return 'G';
    if (renderMode == "TwinColorBlue") return 'B';
    if (renderMode == "TwinColorCyan") return 'C';
    if (renderMode == "TwinColorMagenta") return 'M';
    if (renderMode == "TwinColorYellow") return 'Y';
    if (renderMode == "TwinColorWhite") return 'W';
    return 'R';
}

// Compares the whole mode name. "TwinColor_2KR" and unlisted modes become "TwinColorRed", and the
// caller passes in whatever mode contains "Twin".
std::string twinColourMode(const std::string& ticketMode) {
    if (ticketMode == "TwinColor_2KG") return "TwinColorGreen";
    if (ticketMode == "TwinColor_2KB") return "TwinColorBlue";
    if (ticketMode == "TwinColor_2KC") return "TwinColorCyan";
    if (ticketMode == "TwinColor_2KM") return "TwinColorMagenta";
    if (ticketMode == "TwinColor_2KY") return "TwinColorYellow";
    if (ticketMode == "TwinColor_2KW") return "TwinColorWhite";
    return "TwinColorRed";
}

bool isTabSize(const Property& size) { return size == "A4Tab" || size == "LetterTab"; }

// Tab paper: "PaperType" "Tab", or a tab size (both read as the rules read them).
bool tabPaper(Property& settings) {
    return settings["PaperType"] == "Tab" || settings["PaperSize"] == "A4Tab" || settings["PaperSize"] == "LetterTab";
}

// The form name an option name carries: the option's local name, decoded.
// (The name's prefix, whatever its length, is not part of the form's name.)
std::string formNameOf(const std::string& optionName) {
    // Cuts at the first colon: "ns:Form" decodes "Form", and a name without a colon is decoded
    // whole.
    const std::size_t colon = optionName.find(':');
    return DecodeFormName(colon == std::string::npos ? std::string_view(optionName)
                                                     : std::string_view(optionName).substr(colon + 1));
}

// The value a size property holds: its first child's "value"; empty when it
// has none.
bool sizeValue(const Quil::SmartPtr<Quil::Dom::INode>& property, bool onlyAValue, std::string& out) {
    // With onlyAValue the property must have exactly one child and it must be named "Value";
    // otherwise the first child is taken whatever its name. On false, out is left untouched, so
    // callers must test the result before using it: they share one string between width and
    // height.
    if (!property) return false;
    if (onlyAValue && property->getNumChildren() != 1) return false;
    Quil::SmartPtr<Quil::Dom::INode> value = property->getFirstChild();
    if (!value || (onlyAValue && value->getName() != "Value")) return false;
    if (!value->containsAttribute("value")) return false;
    out = value->getAttribute("value")->toString();
    return true;
}

// The read-back steps take these out of the tree; nothing else leaves it.
constexpr std::string_view kReadBackRemovals[] = {"DuplexMode", "BasicTabPaper", "Multiple", "Hold", "Proof", "Private",
                                                  "Scheduled", "SchedulePrintDateTime", "PrivatePrintPswd",
                                                  "PrivatePrintPswdEx", "dKeeperBoxPasswordEx"};

bool removable(std::string_view key) {
    // Most keys differ in their first letter from all of these.
    if (key.empty()) return false;
    // These letters must cover the first letter of each key in kReadBackRemovals. A key added
    // there with a new first letter and no case here would be taken for one that stays, and its
    // name would be viewed in place although the entry can go.
    switch (key[0]) {
        case 'B': case 'D': case 'H': case 'M': case 'P': case 'S': case 'd': break;
        default: return false;
    }
    for (const std::string_view k : kReadBackRemovals)
        if (key == k) return true;
    return false;
}

// The tree as it was before a read-back, kept so that a failure part-way
// puts it back: a ticket is taken whole or not at all. Keys of entries that
// stay are viewed in place; those the read-back may remove are copied.
class SettingsJournal {
public:
    // Must run before the read-back changes anything. The settings must outlive the journal,
    // because the saved keys are views into their entries.
    explicit SettingsJournal(const Property& settings) {
        // The values go into one text, each taken by its place in it.
        saved_.reserve(settings.size());
        // An estimate that saves reallocations; the text still grows when the values need more.
        blob_.reserve(settings.size() * 12);
        for (const auto& e : settings) {
            if (removable(e.key)) continue;
            // The offset is the length of the text before this value is appended. Values "A4" and
            // "Plain" are saved as (0, 2) and (2, 5), and an empty value as a length of 0.
            saved_.push_back({e.key, blob_.size(), e.value.text().size()});
            blob_ += e.value.text();
        }
        for (const std::string_view key : kReadBackRemovals) {
            // The flag tells an entry that was absent from one with empty text, so that restore
            // does not create an entry that was not there. The key views the constant list, not
            // the tree, and so survives the entry's removal.
            const Property* p = settings.find(key);
            removals_.push_back({key, p != nullptr, p ? p->text() : std::string()});
        }
    }
    // Works in two passes: first the saved texts are written back, creating again the entries that
    // were removed, then entries unknown to the journal are taken out. It can run once, as the
    // removal texts are moved out.
    void restore(Property& settings) {
        std::unordered_set<std::string_view> before;
        for (const Saved& v : saved_) {
            settings[v.key].setText(blob_.substr(v.offset, v.length));
            before.insert(v.key);
        }
        for (auto& r : removals_) {
            if (r.existed) {
                settings[r.key].setText(std::move(r.text));
                before.insert(r.key);
            }
        }
        // The names are collected as copies first, because removing entries inside the loop would
        // change the container being walked, and a view of a removed entry's key would dangle.
        std::vector<std::string> added;
        for (const auto& e : settings)
            if (!before.count(e.key)) added.push_back(e.key);
        for (const auto& key : added) settings.remove(key);
    }

private:
    struct Removal {
        std::string_view key;
        bool existed;
        std::string text;
    };
    struct Saved {
        std::string_view key;
        std::size_t offset, length;
    };
    // Each element names a slice of blob_, so the two are filled together and blob_ must not be
    // edited afterwards.
    std::vector<Saved> saved_;
    std::string blob_;
    std::vector<Removal> removals_;
};

}  // namespace

Quil::SmartPtr<Quil::Dom::Node> BasicPlugin::GetPrintCapabilities() {
    return LoadCapabilities(L"chrome://base/content/schema.xml");
}

// Works on the caller's tree in place, and the order of the steps matters because later ones read
// what earlier ones wrote. Step 24 puts back the output bin, the paper source and the job fields
// and drops two helper entries. Other rewrites, such as those of colour, page order and media
// type, stay in the settings after the call.
Quil::SmartPtr<Quil::Dom::Node> BasicPlugin::ConvertToPrintTicket(Property& settings, int scope) {
    const Quil::Host& host = getHost();

    // 1. Orientation.
    if (scope != 0 && settings.exists("SheetOrientation")) {
        // The reverse forms are written as their plain ones: "ReversePortrait" gives "Portrait".
        // Reading back rebuilds the reverse name from the "Rotate180" entry.
        std::string o = settings["SheetOrientation"].text();
        if (o == "ReverseLandscape") o = "Landscape";
        else if (o == "ReversePortrait") o = "Portrait";
        settings["Orientation"] = Property(o);
    }
    // 2. Job type, document box and department code.
    const JobFieldsMemo memo = PrepareJobFields(settings);
    // 3. Output bin.
    std::string destination;
    if (scope != 0 && settings.exists("Destination")) {
        // Keeps the bin as chosen, since the next lines may replace it with "Inner". An empty text
        // later means there is nothing to put back.
        destination = settings["Destination"].text();
        const Property& model = settings["ModelSelection"];
        if (destination == "UpperExit" && (model == "Universal" || model == "EX-QD")) settings["Destination"] = "Inner";
    }
    // 4. User name.
    if (const Property* user = settings.find("UserName"); user && user->isEmpty()) {
        // Fills in an entry that is present but empty; a tree without "UserName" does not gain one
        // here.
        settings["UserName"] = Property(Quil::getUserName());
    }
    // 5. Nickname.
    if (const Property* nick = settings.find("NickName"); nick && *nick == "????") {
        if (settings["NickNameInFile"] == "True" || !settings["XMLCustomisation"].toBool()) {
            settings["NickName"] = Property(ReadNickName(Quil::PrinterKey(Quil::widen(config(host, "quillnest.printer.name"))),
                                                         Quil::File(Quil::widen(config(host, "quillnest.user.path")))));
        }
        if (settings["NickName"] == "????") settings["NickName"] = Property(Quil::getUserName());
    }
    // 6. Login name from nickname.
    const Property* auth = settings.find("UseUserAuthentication");
    // A missing entry counts as off. The result is kept because step 8 needs it again.
    const bool userAuthentication = auth && auth->toBool();
    if (!userAuthentication) {
        const Property* overwrite = settings.find("OverwriteUserLoginWithNickname");
        if (overwrite && overwrite->toBool()) settings["UserName"] = Property(settings["NickName"].text());
    }
    // 7. Submission location.
    if (const Property* location = settings.find("SubmissionLocation"); location && *location == "0.0.0.0") {
        // An all-zero address says nothing about where the job comes from, so it is left out of
        // the ticket. Step 8 may still turn the certification on again when a domain name is set.
        settings.remove("SubmissionLocation");
        settings["AuthenticationCertification"] = Property(false);
    }
    if (const Property* id = settings.find("SubmissionLocationID"); id && id->isEmpty() && scope == 0) {
        settings.remove("SubmissionLocationID");
    }
    // 8. Authentication certification.
    if (userAuthentication) {
        // User authentication takes precedence over a domain name. With neither, the value from
        // the earlier steps stands.
        settings["AuthenticationCertification"] = Property(false);
    } else if (const Property* domain = settings.find("AuthenticationDomainName"); domain && !domain->isEmpty()) {
        settings["AuthenticationCertification"] = Property(true);
    }
    // 9. LDAP.
    if (const Property* type = settings.find("UserAuthenticationType");
        type && *type != "LDAP" && settings.exists("LDAP")) {
        if (scope == 1) {
            settings.remove("LDAP");
        } else {
            settings["LDAP"] = "";
        }
    }
    // Catches both the entry blanked just above and one that arrived empty, so no empty LDAP value
    // goes into the ticket.
    if (const Property* ldap = settings.find("LDAP"); ldap && ldap->isEmpty()) settings.remove("LDAP");
    // Comes after the LDAP test, which needs the type.
    if (scope != 0) settings.remove("UserAuthenticationType");
    // 10. Colour.
    if (const Property* colour = settings.find("Color")) {
        // The tab's single choice becomes a pair for the ticket. "Auto" gives "Color" with
        // "Automatic"; "TwinColor" with "TwinColorGreen" gives "Color" with "TwinColor_2KG". Other
        // colours pass unchanged.
        if (*colour == "Auto") {
            settings["Color"] = "Color";
            settings["ColorRenderMode"] = "Automatic";
        } else if (*colour == "TwinColor") {
            // The letter must be read before the render mode is overwritten two lines below.
            const char letter = twinColourLetter(settings["ColorRenderMode"].text());
            settings["Color"] = "Color";
            settings["ColorRenderMode"] = Property(std::string("TwinColor_2K") + letter);
        }
    }
    // 11. Job identification.
    const char* version = host.getConfig().exists("quillnest.pdc.version") ? "quillnest.pdc.version"
                                                                            : "quillnest.driver.version";
    settings["JobGUIVersion"] = Property(config(host, "quillnest.driver.name") + " " + config(host, version));
    // The system's ANSI code page number.
    settings["JobCharcode"] = Property(GetACP());
    settings["JobSC"] = "5";
    // 12. Page order.
    if (const Property* order = settings.find("PageOrder")) {
        // Step 8 of the read-back turns these two names round again; other orders pass both ways
        // unchanged.
        if (*order == "L2R") settings["PageOrder"] = "LeftToRight";
        else if (*order == "R2L") settings["PageOrder"] = "RightToLeft";
    }
    // 13. Duplex.
    if (settings["AutoDuplexingUnit"] == "False") settings["_2SidePrinting"] = "None";
    // A helper entry for the ticket, copied after the line above has forced "None" for a device
    // without a duplex unit. Step 24 removes it.
    settings["DuplexMode"] = Property(settings["_2SidePrinting"].text());
    // A booklet is sent as short-edge duplex, while "_2SidePrinting" keeps "Booklet", which step
    // 18 tests.
    if (settings["DuplexMode"] == "Booklet") settings["DuplexMode"] = "ShortEdge";
    // 14. Media type.
    if (scope != 0) {
        if (settings["PaperType"] == "PlainThin") settings["PaperType"] = "Thin";
        else if (settings["PaperType"] == "Plain_Auto") settings["PaperType"] = "Plain";
    }
    // 15. Tab paper.
    if (tabPaper(settings) && settings.exists("TabPaperManufacturer")) {
        // A reference into the tree, so the assignments below change the setting itself. The "Tab"
        // ending they add is taken off again by step 11 of the read-back.
        Property& maker = settings["TabPaperManufacturer"];
        if (maker == "Blanks-USA-Copy-5") maker = "Blanks-USA-Copy-5Tab";
        else if (maker == "Blanks-USA-Copy-8") maker = "Blanks-USA-Copy-8Tab";
        else if (maker == "Custom") maker = "CustomTab";
        // Marks the job as tab paper while the ticket is built; step 24 takes the mark out.
        settings["BasicTabPaper"] = "BasicTabPaper";
    }
    // 16. Custom size values.
    if (settings["PaperSize"] != "Custom") {
        // Width and height belong to the size "Custom". Left over from an earlier choice, they
        // would go along with a standard size.
        settings.remove("CustomPaperSizeWidth");
        settings.remove("CustomPaperSizeHeight");
    }
    // 17. Paper source.
    const std::string paperSource = settings["PaperSource"].text();
    // Sent as the bypass tray; the copy taken above lets step 24 give the tab its "Manual" back.
    if (paperSource == "Manual") settings["PaperSource"] = "Bypass";
    // 18. Booklet scaling.
    if (settings["_2SidePrinting"] == "Booklet" && settings["ManualScaling"] == "None") {
        // A booklet without manual scaling has its content fitted to the imageable area of the
        // page.
        settings["ScaleType"] = "ContentSizeToPageImageableSize";
    }
    // 19. Stapling.
    {
        const Property& finisher = settings["FinisherModel"];
        // With one of these three finisher values a staple choice left in the settings is
        // overridden before the ticket is built.
        if (finisher == "None" || finisher == "OffSetStacker" || finisher == "JobSeparator") settings["Staple"] = "None";
    }
    // 20. Job name.
    if (settings.exists("JobName")) {
        const std::wstring name = settings["JobName"].wtext();
        const Property* max = settings.find("MaxJobNameLength");
        // Without a stated maximum the limit is 256 units. With "5" the name "Report" becomes
        // "Repor"; with a negative or too large number it stays whole.
        const int limit = max ? JobNameLimit(max->text()) : 256;
        if (limit >= 0) settings["JobName"] = Property(firstUnits(name, static_cast<std::size_t>(limit)));
    }
    // 21. Tab sizes.
    if (scope == 0) {
        // Must come after step 15, which recognises tab paper by these very sizes. Reading back
        // makes "A4" into "A4Tab" again when the paper type is "Tab".
        if (settings["PaperSize"] == "A4Tab") settings["PaperSize"] = "A4";
        else if (settings["PaperSize"] == "LetterTab") settings["PaperSize"] = "Letter";
    }
    // 22. Copy handling.
    const std::string copyHandling = settings["CopyHandling"].text();
    // The text was copied on the line above because step 26 still needs it once the entry is gone.
    if (scope != 0) settings.remove("CopyHandling");

    // 23. The ticket.
    Quil::SmartPtr<Quil::Dom::Node> ticket(new Quil::Dom::Node("PrintTicket", "psk", "psk"));
    if (!ticket) throw Quil::Exception("out of memory while making a PrintTicket");
    // The SDK reads the rewritten tree, so the rewrites above have to be finished here, and the
    // put-back must wait until the ticket is built.
    SettingsToPrintTicket(ticket, settings, scope);
    if (scope == 1) MergeFeatureXml(ticket, JobFilterInfoFragment());
    // Also sees the rewritten settings, as the put-back follows.
    profileBox.ConvertToPrintTicket(ticket, settings);

    // 24. Put back.
    if (!destination.empty()) settings["Destination"] = Property(destination);
    // This entry and the next existed for the ticket alone; left behind, they would show up as
    // settings of their own.
    settings.remove("DuplexMode");
    settings.remove("BasicTabPaper");
    settings["PaperSource"] = Property(paperSource);
    RestoreJobFields(settings, memo);

    // 25. Custom size.
    if (settings["PaperSize"] == "Custom") {
        // A form known by name is written with its own name and measures, and only for scope 0. In
        // the other cases a custom paper gets the general custom size fragment.
        if (scope == 0 && settings.exists("UserFormName")) {
            MergeFeatureXml(ticket, NamedFormFragment(settings["UserFormName"].text(), settings["UserFormWidth"].text(),
                                                      settings["UserFormHeight"].text()));
        } else {
            MergeFeatureXml(ticket, CustomMediaSizeFragment());
        }
    }
    // 26. Collation.
    if (scope == 1) {
        // The option is chosen from the text saved in step 22. "Group" gives uncollated copies,
        // "RotatedSort" its own option, and everything else, an empty text included, collated
        // ones.
        const char* option = copyHandling == "Group"         ? "psk:Uncollated"
                             : copyHandling == "RotatedSort" ? "vlum:RotatedSort"
                                                             : "psk:Collated";
        MergeFeatureXml(ticket, CollationFragment(option));
    }
    return ticket;
}

void BasicPlugin::ConvertFromPrintTicket(Quil::SmartPtr<Quil::Dom::Node> ticket, Property& settings) {
    // A ticket refused leaves the settings as they were; so does a value
    // that cannot be converted part-way (a schedule that names no moment).
    if (!ticket) throw Quil::Exception("no PrintTicket to read");
    // The steps from here to the journal can fail without an undo, since none of them is handed
    // the settings.
    Quil::SmartPtr<PrintSchema::Capabilities> caps = GetCapabilities();
    caps->ticketRoot(*ticket);
    Quil::SmartPtr<Quil::XUL::Toolkit> package = getHost().getToolkit();
    if (!package) throw Quil::Exception("no package to read the model families from");
    // A reference into the cache this tab owns, so the table is not copied; it must not be
    // refreshed while the read-back uses it.
    const ModelFamilies& families = modelFamilies.of(*package);
    SettingsJournal journal(settings);
    try {
        readBack(ticket, settings, families);
    } catch (...) {
        // Whatever was thrown, the tree is put back first and the same exception then goes on to
        // the caller.
        journal.restore(settings);
        throw;
    }
}

// Changes the settings directly and leaves the undo to its caller. An entry removed here, or by a
// method called from here, must be listed in kReadBackRemovals: the journal views the keys of all
// others in place, and such a view would dangle.
void BasicPlugin::readBack(const Quil::SmartPtr<Quil::Dom::Node>& ticket, Property& settings,
                           const ModelFamilies& families) {
    // 1. The SDK and the left pane.
    PrintTicketToSettings(ticket, settings);
    profileBox.ConvertFromPrintTicket(ticket, settings);
    // 2. Root.
    Quil::SmartPtr<Quil::Dom::INode> root(ticket.get());
    // The ticket may come wrapped in a "ROOT" node; its first child is then the element that holds
    // the features step 5 searches.
    if (ticket->getName() == "ROOT") root = ticket->getChild(0);
    // 3. Orientation.
    if (const Property* turned = settings.find("Rotate180"); turned && *turned == "Rotate180" && settings.exists("Orientation")) {
        // The counterpart of step 1 of the writing side: "Portrait" with "Rotate180" becomes
        // "ReversePortrait". Names other than the two plain ones stay.
        Property& o = settings["Orientation"];
        if (o == "Portrait") o = "ReversePortrait";
        else if (o == "Landscape") o = "ReverseLandscape";
    }
    // 4. N-up.
    if (const Property* pages = settings.find("Nin1PagesPerSheet")) {
        // The answer for page counts the list lacks: 4 gives "_4in1", while 1 or 3 gives "None".
        // An "Nin1" from before is overwritten either way.
        const char* nup = "None";
        switch (pages->toInt()) {
            case 2: nup = "_2in1"; break;
            case 4: nup = "_4in1"; break;
            case 6: nup = "_6in1"; break;
            case 8: nup = "_8in1"; break;
            case 9: nup = "_9in1"; break;
            case 16: nup = "_16in1"; break;
            default: break;
        }
        settings["Nin1"] = nup;
    }
    // 5. Media size.
    if (Quil::SmartPtr<Quil::Dom::INode> feature = FindChildByName(root, "psk:PageMediaSize")) {
        Quil::SmartPtr<Quil::Dom::INode> option = feature->getFirstChild();
        std::string name;
        // Without an option or a name the text stays empty and matches neither custom form below,
        // so just the defaults and the tab rule apply.
        if (option && option->containsAttribute("name")) name = option->getAttribute("name")->toString();
        std::string value;
        if (name.find("UserForm") != std::string::npos) {
            settings["PaperSize"] = "Custom";
            settings["PrintPaperSize"] = "Custom";
            // The decoded name goes to the list choice, and further down to "UserFormName", by
            // which step 25 of the writing side can write the named form again.
            settings["CustomPrintPaperSize"] = Property(formNameOf(name));
            // A named form takes the first child whatever its name, whereas the general custom
            // size below insists on a single "Value". A measure that cannot be read leaves the
            // entries as they were.
            if (sizeValue(FindChildByName(option, "psk:MediaSizeWidth"), false, value)) {
                settings["CustomPrintPaperSizeWidth"] = Property(value);
                settings["CustomPaperSizeWidth"] = Property(value);
            }
            if (sizeValue(FindChildByName(option, "psk:MediaSizeHeight"), false, value)) {
                settings["CustomPrintPaperSizeHeight"] = Property(value);
                settings["CustomPaperSizeHeight"] = Property(value);
            }
            // Copied after the measures above are stored, so that the form's entries match the
            // print size, including a measure kept from before.
            settings["UserFormName"] = Property(settings["CustomPrintPaperSize"].text());
            settings["UserFormWidth"] = Property(settings["CustomPrintPaperSizeWidth"].text());
            settings["UserFormHeight"] = Property(settings["CustomPrintPaperSizeHeight"].text());
        } else if (name.find("CustomMediaSize") != std::string::npos) {
            settings["PaperSize"] = "Custom";
            settings["PrintPaperSize"] = "Custom";
            settings["CustomPrintPaperSize"] = "CustomMediaSize";
            if (sizeValue(FindChildByName(option, "psk:MediaSizeWidth"), true, value)) {
                settings["CustomPrintPaperSizeWidth"] = Property(value);
                settings["CustomPaperSizeWidth"] = Property(value);
            }
            if (sizeValue(FindChildByName(option, "psk:MediaSizeHeight"), true, value)) {
                settings["CustomPrintPaperSizeHeight"] = Property(value);
                settings["CustomPaperSizeHeight"] = Property(value);
            }
        }
        // Defaults for a tree that has no document size yet; a size already chosen is kept.
        if (!settings.exists("OriginalPaperSize")) {
            settings["OriginalPaperSize"] = Quil::isInchRegion() ? "Letter" : "A4";
            settings["CustomOriginalPaperSize"] = "";
            settings["CustomOriginalPaperSizeWidth"] = Property(1);
            settings["CustomOriginalPaperSizeHeight"] = Property(1);
        }
        // Both custom branches above have set this entry, so this default applies when the ticket
        // named neither form and the tree held no print size.
        if (!settings.exists("PrintPaperSize")) {
            settings["PrintPaperSize"] = "Original";
            settings["CustomPrintPaperSize"] = "";
            settings["CustomPrintPaperSizeWidth"] = Property(1);
            settings["CustomPrintPaperSizeHeight"] = Property(1);
        }
        if (settings["PaperType"] == "Tab") {
            // Restores the tab size that step 21 of the writing side may have replaced: "A4"
            // becomes "A4Tab". A size without a tab form, such as "Custom", keeps its name and the
            // type becomes "Plain".
            Property& size = settings["PaperSize"];
            if (size == "A4") size = "A4Tab";
            else if (size == "Letter") size = "LetterTab";
            // A tab size already is tab paper; only other sizes lose the type.
            else if (!isTabSize(size)) settings["PaperType"] = "Plain";
        }
    }
    // 6. Job type, document box password and schedule.
    ReadBackJobFields(settings);
    // 7. Colour.
    if (const Property* colour = settings.find("Color")) {
        if (*colour == "Color") {
            if (const Property* mode = settings.find("ColorRenderMode")) {
                // A copy of the text, since the entry it came from may be rewritten below.
                const std::string m = mode->text();
                if (m == "Automatic" || m == "Auto") {
                    settings["Color"] = "Auto";
                } else if (m.find("Twin") != std::string::npos) {
                    settings["Color"] = "TwinColor";
                    // "TwinColor_2KG" comes back as "TwinColor" with "TwinColorGreen", the pair
                    // step 10 of the writing side started from.
                    settings["ColorRenderMode"] = Property(twinColourMode(m));
                } else if (m == "Black-White") {
                    // Colour output with a black-and-white render mode is shown as "Auto"; the
                    // render mode itself stays.
                    settings["Color"] = "Auto";
                }
            }
        } else if (*colour == "Black-White") {
            settings["ColorRenderMode"] = "Black-White";
        }
    }
    // 8. Page order.
    if (const Property* order = settings.find("PageOrder")) {
        if (*order == "LeftToRight") settings["PageOrder"] = "L2R";
        else if (*order == "RightToLeft") settings["PageOrder"] = "R2L";
    }
    // 9. Output bin.
    if (settings["Destination"] == "Inner") {
        // Starts empty and stays so for a model the table does not list, because GetModelFamily
        // leaves it alone. The bin then remains "Inner".
        std::string family;
        GetModelFamily(families, settings["ModelNumber"].text(), family);
        if (family == "EX-QD") settings["Destination"] = "UpperExit";
    }
    // 10. Duplex.
    if (const Property* duplex = settings.find("DuplexMode")) {
        // The ticket carries a booklet as "ShortEdge", so copying the mode over "Booklet" would
        // turn it into ordinary short-edge duplex.
        if (settings["_2SidePrinting"] != "Booklet") settings["_2SidePrinting"] = Property(duplex->text());
        // Removed after the copy, since duplex points at this very entry.
        settings.remove("DuplexMode");
    }
    // 11. Tab manufacturer.
    if (tabPaper(settings) && settings.exists("TabPaperManufacturer")) {
        // Runs after step 5, so the test above sees the paper type and size as settled there. The
        // "Tab" ending added for the ticket is taken off, and names without it stay.
        Property& maker = settings["TabPaperManufacturer"];
        if (maker == "Blanks-USA-Copy-5Tab") maker = "Blanks-USA-Copy-5";
        else if (maker == "Blanks-USA-Copy-8Tab") maker = "Blanks-USA-Copy-8";
        else if (maker == "CustomTab") maker = "Custom";
        settings.remove("BasicTabPaper");
    }
}
