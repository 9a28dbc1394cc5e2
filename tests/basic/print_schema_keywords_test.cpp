// The public Print Schema keywords of the package's PrintCapabilities
// document and of the tickets the plugin writes: every name in the keyword
// namespace must be a keyword known with the kind it is used as (feature,
// option or scored property of its feature, parameter, property, value of a
// framework property), and a public media size must carry the dimensions the
// keyword stands for. The known keywords are the public reference lists
// beside this test (print_schema_keywords.tsv, print_schema_media_sizes.tsv)
// plus the ones checked by hand in print_schema_keywords_checked.tsv; a name
// used later that is in none fails here until it is checked and added.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "basic/basic_plugin.h"
#include "quil/dom/parser.h"
#include "support/plugin_fixture.h"
#include "support/test_cases.h"

namespace {

namespace fs = std::filesystem;

// These addresses are compared as exact strings in canonical() and also spliced into kDecls, so
// the checker and its hand-written tickets agree on them. Prefixes carry no meaning of their own.
constexpr const char* kFramework = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
constexpr const char* kKeywords = "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kSchema = "http://www.w3.org/2001/XMLSchema";

// kCheckedFile is built from this path. Both are set up at program start in the order they stand
// here, so this one has to stay first.
const fs::path kReferenceDir = fs::path(QUIL_SOURCE_DIR) / "tests" / "basic";
const fs::path kCheckedFile = kReferenceDir / "print_schema_keywords_checked.tsv";

// Returns the data rows without the column names. A file that cannot be opened gives a test
// failure and then an empty table, as the loop reads nothing.
std::vector<std::vector<std::string>> readTable(const fs::path& path) {
    std::ifstream in(path);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // Blank lines and # lines are dropped before the header test, so notes may stand above the
        // column names without being taken for them.
        if (line.empty() || line[0] == '#') continue;
        if (header) {  // the column names
            header = false;
            continue;
        }
        std::vector<std::string> cells;
        std::stringstream s(line);
        // An empty cell between two tabs is kept, but one after the last tab is not: "a\tb\t"
        // gives two cells. The callers therefore test row.size() before they index.
        std::string cell;
        while (std::getline(s, cell, '\t')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// What is known of the public keywords.
struct Reference {
    // One name may have several uses, and a row present in two tables merges in the set. A feature
    // allowed at the root needs the parent "-", the value Context::feature starts with.
    std::map<std::string, std::set<std::pair<std::string, std::string>>> uses;  // name -> (kind, parent)
    // Both numbers are in microns, the Print Schema's unit: 7.25 x 10.5 inches is 184150 x 266700.
    std::map<std::string, std::pair<long, long>> sizes;                         // media size -> width, height

    // The tables are read once, on the first call. Failures raised in load() are therefore
    // reported by whichever test gets here first, and later tests use the same result.
    static const Reference& get() {
        static const Reference r = load();
        return r;
    }

private:
    // Merges three tables. Uses add up, while a size in the checked file replaces one from the
    // public list because it is assigned later.
    static Reference load() {
        Reference r;
        for (const auto& row : readTable(kReferenceDir / "print_schema_keywords.tsv"))
            if (row.size() >= 3) r.uses[row[0]].insert({row[1], row[2]});
        // std::stol throws on a cell that does not begin with a number, so a damaged size row
        // stops the test instead of loading as zero.
        for (const auto& row : readTable(kReferenceDir / "print_schema_media_sizes.tsv"))
            if (row.size() >= 3) r.sizes[row[0]] = {std::stol(row[1]), std::stol(row[2])};
        for (const auto& row : readTable(kCheckedFile)) {
            // The cells are name, kind, parent or dimensions, and source. readTable drops an empty
            // last cell, so a row with the source left blank has three cells, fails here and is
            // not loaded.
            EXPECT_EQ(row.size(), 4u) << "a checked keyword without its source: " << (row.empty() ? "" : row[0]);
            if (row.size() < 4) continue;
            // A size row holds both numbers in its third cell, separated by a space: "98425
            // 190500" gives w = 98425 and h = 190500.
            if (row[1] == "size") {
                std::stringstream s(row[2]);
                long w = 0, h = 0;
                s >> w >> h;
                r.sizes[row[0]] = {w, h};
            } else {
                r.uses[row[0]].insert({row[1], row[2]});
                // The dimensions are looked up at once, so in the checked file a size row has to
                // stand above the option row of the same name, unless the public size list already
                // has it.
                if (row[1] == "option" && row[2] == "psk:PageMediaSize") {
                    EXPECT_TRUE(r.sizes.count(row[0])) << "a media size without its dimensions: " << row[0];
                }
            }
        }
        return r;
    }
};

// Walks one document and lists what does not agree with the reference.
class KeywordCheck {
public:
    // Read by the tests after run(). Neither this list nor seen_ is cleared between runs, so each
    // document gets its own object.
    std::vector<std::string> faults;

    explicit KeywordCheck(std::string where) : where_(std::move(where)) {}

    // Text that does not parse gives a single fault and no walk. Empty text counts as not
    // well-formed too, so a file that could not be read is reported and does not pass as a
    // document without faults.
    void run(const std::string& text) {
        pugi::xml_document doc;
        const auto parsed = doc.load_string(text.c_str());
        if (!parsed) {
            fault("not well-formed: " + std::string(parsed.description()));
            return;
        }
        walk(doc.document_element(), Scope{}, Context{});
    }

private:
    using Scope = std::map<std::string, std::string>;
    // Passed down by value: what an element sets here is seen by its descendants but not by its
    // siblings or its parent.
    struct Context {
        std::string feature = "-";     // the enclosing feature's name, "-" at the root
        std::string option;            // the enclosing option's name
        std::string property;          // the enclosing property's name
        std::string scored;            // the enclosing scored property's name
    };
    std::string where_;
    // Per public media size option: the width and height it was seen with.
    std::map<std::string, long> seen_;

    void fault(const std::string& what) { faults.push_back(where_ + ": " + what); }

    // "psk:Name" for a name in the keyword namespace, "psf:Name" in the
    // framework's, whatever prefix the document binds; else the name as given.
    static std::string canonical(const std::string& qname, const Scope& scope, bool* keyword = nullptr) {
        // With k bound to the keyword namespace, "k:Duplex" splits into "k" and "Duplex" and comes
        // back as "psk:Duplex". A name without a colon looks up the empty prefix, which is where
        // walk() stores the default namespace.
        const auto colon = qname.find(':');
        const std::string prefix = colon == std::string::npos ? "" : qname.substr(0, colon);
        const std::string local = colon == std::string::npos ? qname : qname.substr(colon + 1);
        auto it = scope.find(prefix);
        const std::string ns = it == scope.end() ? "" : it->second;
        // Written to false as well as true, so a caller can reuse one flag for several names.
        if (keyword) *keyword = ns == kKeywords;
        if (ns == kKeywords) return "psk:" + local;
        if (ns == kFramework) return "psf:" + local;
        if (ns == kSchema) return "xsd:" + local;
        // Private names such as "vlum:Staple" and names with an unbound prefix end here. Their
        // keyword flag is false, so use() is not called for them.
        return qname;
    }

    // Tells two faults apart: a name that no table has, and a known name in a role it does not
    // have. An empty parent means the place is not checked, only the kind.
    void use(const std::string& name, const std::string& kind, const std::string& parent) {
        const auto& ref = Reference::get().uses;
        auto it = ref.find(name);
        if (it == ref.end()) {
            fault(name + " is used as a " + kind + " but is not a checked public keyword");
            return;
        }
        // One fitting pair is enough. psk:Landscape as an option of psk:PageOutputColor matches
        // the kind but not the parent, so the loop runs out and the fault below names both.
        for (const auto& [k, p] : it->second)
            if (k == kind && (parent.empty() || p == parent)) return;
        fault(name + " is used as a " + kind + (parent.empty() ? "" : " of " + parent) +
              ", which the keyword is not");
    }

    // Visits the element, then its children. scope and ctx are copies, so a prefix bound inside
    // one branch ends with that branch.
    void walk(const pugi::xml_node& node, Scope scope, Context ctx) {
        // The declarations are taken in before any name is resolved, because an element may bind
        // the prefix that its own name attribute uses.
        for (const auto& a : node.attributes()) {
            const std::string n = a.name();
            // The default namespace is kept under the empty key. For the others the six characters
            // of "xmlns:" are cut off, so "xmlns:k" is stored as "k".
            if (n == "xmlns") scope[""] = a.value();
            else if (n.rfind("xmlns:", 0) == 0) scope[n.substr(6)] = a.value();
        }
        bool keyword = false;
        const std::string element = canonical(node.name(), scope, &keyword);
        // The keyword namespace supplies values for name attributes and qualified values; the
        // elements themselves belong to the framework's namespace.
        if (keyword) fault("an element in the keyword namespace: " + element);
        const std::string name = node.attribute("name") ? canonical(node.attribute("name").value(), scope, &keyword) : "";
        // Without a name attribute, canonical() is not called a second time and keyword still
        // speaks of the element, hence the repeated test for the attribute.
        const bool publicName = node.attribute("name") && keyword;

        // The use is checked before ctx.feature changes, so a nested feature is checked against
        // the one around it and a root feature against "-".
        if (element == "psf:Feature") {
            if (publicName) use(name, "feature", ctx.feature);
            ctx.feature = name;
        } else if (element == "psf:Option") {
            if (publicName) use(name, "option", ctx.feature);
            ctx.option = name;
        } else if (element == "psf:ScoredProperty") {
            if (publicName) use(name, "scoredproperty", ctx.feature);
            ctx.scored = name;
        } else if (element == "psf:Property") {
            // Any parent is accepted for a property, so a public property may stand in a private
            // feature.
            if (publicName) use(name, "property", "");
            ctx.property = name;
        } else if (element == "psf:ParameterDef" || element == "psf:ParameterInit") {
            // Definitions and initial values are checked by kind alone. A reference, below, must
            // also belong to the feature it stands in.
            if (publicName) use(name, "parameter", "");
        } else if (element == "psf:ParameterRef") {
            if (publicName) use(name, "parameter", ctx.feature);
        } else if (element == "psf:Value") {
            value(node, scope, ctx);
        }
        for (const auto& c : node.children())
            if (c.type() == pugi::node_element) walk(c, scope, ctx);
        // Has to follow the loop over the children, which is what fills seen_ for this option.
        // ctx.feature is still the enclosing feature here, since an option does not change it.
        if (element == "psf:Option" && ctx.feature == "psk:PageMediaSize" && publicName) mediaSize(name);
    }

    // Checks a qualified value against the property around it and notes the dimensions of a media
    // size. Values of other types are ignored, and so are documents that bind the schema instance
    // namespace to a prefix other than xsi.
    void value(const pugi::xml_node& node, const Scope& scope, const Context& ctx) {
        const std::string type = canonical(node.attribute("xsi:type").value(), scope);
        auto xsi = scope.find("xsi");
        if (xsi == scope.end() || xsi->second != kSchemaInstance) return;
        const std::string text = node.text().get();
        if (type == "xsd:QName") {
            bool keyword = false;
            const std::string v = canonical(text, scope, &keyword);
            if (keyword) use(v, "value", ctx.property);
        } else if (ctx.feature == "psk:PageMediaSize" && (ctx.scored == "psk:MediaSizeWidth" || ctx.scored == "psk:MediaSizeHeight")) {
            // The key joins option and property, for example "psk:NorthAmericaExecutive
            // psk:MediaSizeWidth", because a capabilities document lists many sizes in one
            // feature.
            seen_[ctx.option + " " + ctx.scored] = std::stol(text);
        }
    }

    // Runs once an option's values have been collected. A custom size has no dimensions to
    // compare, so it is let through first.
    void mediaSize(const std::string& option) {
        if (option == "psk:CustomMediaSize") return;
        const auto& sizes = Reference::get().sizes;
        auto it = sizes.find(option);
        if (it == sizes.end()) {
            fault(option + " is a media size without known dimensions");
            return;
        }
        const auto w = seen_.find(option + " psk:MediaSizeWidth");
        const auto h = seen_.find(option + " psk:MediaSizeHeight");
        if (w == seen_.end() || h == seen_.end()) return;  // a ticket may leave the scored properties out
        // The comparison has no tolerance: a width of 184100 against 184150 is a fault although it
        // is off by 50 microns.
        if (w->second != it->second.first || h->second != it->second.second) {
            fault(option + " is " + std::to_string(w->second) + " x " + std::to_string(h->second) + ", the keyword " +
                  std::to_string(it->second.first) + " x " + std::to_string(it->second.second));
        }
    }
};

std::string joined(const std::vector<std::string>& faults) {
    std::string s;
    for (const auto& f : faults) s += f + "\n";
    return s;
}

// A file that cannot be opened gives an empty string and no error here; KeywordCheck::run then
// reports it as not well-formed.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The prefixes the case bodies below rely on. They sit on the root element, so the bodies need no
// declarations of their own.
const std::string kDecls = std::string("xmlns:psf=\"") + kFramework + "\" xmlns:psk=\"" + kKeywords + "\" xmlns:xsi=\"" +
                           kSchemaInstance + "\" xmlns:xsd=\"" + kSchema + "\" xmlns:vlum=\"urn:quillnest:printschema:private\"";

// --- The check itself: what it must catch and what it must let pass ---

struct CheckCase {
    // Serves as the label in the faults and as the generated test name, so it may hold letters,
    // digits and underscores only.
    const char* name;
    const char* body;
    const char* fault;  // a piece of the expected fault, or "" for none
};
CASE_PRINTS_ITS_NAME(CheckCase)

class KeywordCheckCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(KeywordCheckCases, FindsWhatDisagreesWithTheReference) {
    const CheckCase& c = GetParam();
    KeywordCheck check(c.name);
    check.run("<psf:PrintTicket " + kDecls + " version=\"1\">" + c.body + "</psf:PrintTicket>");
    if (std::string(c.fault).empty()) {
        EXPECT_TRUE(check.faults.empty()) << joined(check.faults);
    } else {
        // Exactly one fault is required, so the rest of a case's body must agree with the
        // reference. The assertion stops the test before faults[0] is read from an empty list.
        ASSERT_EQ(check.faults.size(), 1u) << joined(check.faults);
        EXPECT_NE(check.faults[0].find(c.fault), std::string::npos) << check.faults[0];
    }
}

// The two size cases show both outcomes: 184100 is refused for a 184150 keyword, while 98425 x
// 190500, which is 3.875 x 7.5 inches, passes for the Monarch envelope.
INSTANTIATE_TEST_SUITE_P(
    Ticket, KeywordCheckCases,
    ::testing::Values(
        CheckCase{"public_option_of_its_feature",
                  "<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Landscape\"/></psf:Feature>", ""},
        CheckCase{"private_names_pass", "<psf:Feature name=\"vlum:Staple\"><psf:Option name=\"vlum:Saddle\"/></psf:Feature>",
                  ""},
        CheckCase{"unknown_keyword",
                  "<psf:Feature name=\"psk:JobInputBin\"><psf:Option name=\"psk:NorthAmericaIndex3x5\"/></psf:Feature>",
                  "psk:NorthAmericaIndex3x5 is used as a option but is not a checked public keyword"},
        CheckCase{"option_of_another_feature",
                  "<psf:Feature name=\"psk:PageOutputColor\"><psf:Option name=\"psk:Landscape\"/></psf:Feature>",
                  "psk:Landscape is used as a option of psk:PageOutputColor"},
        CheckCase{"scored_property_used_as_property",
                  "<psf:Feature name=\"vlum:Nin1\"><psf:Property name=\"psk:PagesPerSheet\"><psf:Value "
                  "xsi:type=\"xsd:string\">x</psf:Value></psf:Property></psf:Feature>",
                  "psk:PagesPerSheet is used as a property"},
        CheckCase{"qualified_value_of_another_property",
                  "<psf:Feature name=\"vlum:X\"><psf:Property name=\"psf:SelectionType\"><psf:Value "
                  "xsi:type=\"xsd:QName\">psk:Optional</psf:Value></psf:Property></psf:Feature>",
                  "psk:Optional is used as a value of psf:SelectionType"},
        CheckCase{"media_size_with_other_dimensions",
                  "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:NorthAmericaExecutive\">"
                  "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">184100</psf:Value>"
                  "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value "
                  "xsi:type=\"xsd:integer\">266700</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>",
                  "psk:NorthAmericaExecutive is 184100 x 266700, the keyword 184150 x 266700"},
        CheckCase{"media_size_kept_at_its_physical_size",
                  "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:NorthAmericaMonarchEnvelope\">"
                  "<psf:ScoredProperty name=\"psk:MediaSizeWidth\"><psf:Value xsi:type=\"xsd:integer\">98425</psf:Value>"
                  "</psf:ScoredProperty><psf:ScoredProperty name=\"psk:MediaSizeHeight\"><psf:Value "
                  "xsi:type=\"xsd:integer\">190500</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>",
                  ""},
        CheckCase{"another_prefix_for_the_keywords",
                  "<psf:Feature xmlns:k=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
                  "name=\"k:PageOrientation\"><psf:Option name=\"k:Duplex\"/></psf:Feature>",
                  "psk:Duplex is used as a option"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The package's document ---

TEST(PrintSchemaKeywords, CapabilitiesDocumentUsesCheckedKeywords) {
    KeywordCheck check("schema.xml");
    check.run(readFile(fs::path(QUIL_PACKAGE_DIR) / "base" / "content" / "schema.xml"));
    EXPECT_TRUE(check.faults.empty()) << joined(check.faults);
}

// --- The tickets: every option of every list feature, for each scope ---

struct TicketKeywords : PluginFixture, ::testing::WithParamInterface<int> {
    Quil::SmartPtr<BasicPlugin> plugin;
    // The base class goes first because the plugin is built on its host.
    void SetUp() override {
        PluginFixture::SetUp();
        plugin = Quil::SmartPtr<BasicPlugin>(new BasicPlugin(host.get(), "basic", Quil::Properties(), nullptr));
    }
    void TearDown() override {
        // The plugin was given a raw pointer to the host, so it is let go before the base class
        // takes the fixture down.
        plugin = nullptr;
        PluginFixture::TearDown();
    }
    // Takes the settings by value because the conversion rewrites the tree it is given. A null
    // ticket becomes a fault, so the caller's list still names the setting that caused it.
    std::vector<std::string> faultsOf(Quil::Properties settings, const std::string& where) {
        Quil::SmartPtr<Quil::Dom::Node> ticket = plugin->ConvertToPrintTicket(settings, GetParam());
        if (!ticket) return {where + ": no ticket"};
        KeywordCheck check(where);
        check.run(Quil::Dom::serialize(*ticket));
        return check.faults;
    }
};

TEST_P(TicketKeywords, EveryOptionWrittenUsesCheckedKeywords) {
    std::vector<std::string> faults = faultsOf(model().GetSettings(), "defaults");
    // One list feature is changed at a time, starting from fresh settings, so a fault labelled
    // "feature=option" points at that single change. Combinations of changes are not tried.
    for (const auto& f : model().features()) {
        if (!f.isList) continue;
        for (const auto& o : f.options) {
            Quil::Properties s = model().GetSettings();
            s[f.name] = Quil::Property(o);
            for (auto& x : faultsOf(s, f.name + "=" + o)) faults.push_back(std::move(x));
        }
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(Scopes, TicketKeywords, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "scope_" + std::to_string(info.param); });

// --- What the scenarios print: the documents in their expected outputs ---

TEST(PrintSchemaKeywords, ScenarioDocumentsUseCheckedKeywords) {
    std::vector<std::string> faults;
    int documents = 0;
    // Looks at this directory alone, without its subdirectories, and at the .out files in it.
    for (const auto& entry : fs::directory_iterator(fs::path(QUIL_SOURCE_DIR) / "tests" / "scenarios")) {
        if (entry.path().extension() != ".out") continue;
        const std::string text = readFile(entry.path());
        for (const std::string root : {"psf:PrintTicket", "psf:PrintCapabilities"}) {
            std::size_t at = 0;
            // The space after the root's name makes the search match a start tag with attributes.
            // Continuing from the closing tag is enough, since "</" cannot match "<psf:".
            while ((at = text.find("<" + root + " ", at)) != std::string::npos) {
                const std::string close = "</" + root + ">";
                const std::size_t end = text.find(close, at);
                if (end == std::string::npos) break;
                // A new checker per document keeps the sizes seen in one from being compared in
                // the next. The cut-out text starts at the root, so the namespace declarations
                // have to be there.
                KeywordCheck check(entry.path().filename().string());
                check.run(text.substr(at, end + close.size() - at));
                for (auto& f : check.faults) faults.push_back(std::move(f));
                ++documents;
                at = end;
            }
        }
    }
    // Without this, a directory that holds no documents would pass with an empty list of faults.
    EXPECT_GT(documents, 0) << "no scenario prints a ticket or the PrintCapabilities document";
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

}  // namespace
