#pragma once
// What the scenario commands share: the state of one run (the host, its
// document, the plugins, the scratch folder) and the checks of a command's
// words. Each group of commands lives in a file of its own and lists its
// commands in a table (commands.h); the runner dispatches over the tables.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "host/scenario.h"
#include "quil/smart_ptr.h"
#include "quil/strings.h"
#include "quil/xul/gui.h"
#include "quil/xul/toolkit.h"
#include "quil/xul/user_agent.h"
#include "sdk/device.h"
#include "sdk/ui_host.h"
#include "sdk/ui_plugin.h"

class PTPlugin;

namespace quilhost {

// Every command file uses these.
using Quil::excerpt;
using Quil::narrow;
using Quil::SmartPtr;
using Quil::widen;
namespace XUL = Quil::XUL;

using Words = std::vector<std::string>;

// A command that cannot be carried out; the runner adds file and line.
struct Failure {
    std::string reason;
};

[[noreturn]] void fail(std::string reason);
// Between min and max words, the command's own included.
void need(const Words& w, std::size_t min, std::size_t max, const char* usage);
// A number of a command, checked where it enters: whole, in range, nothing
// after it.
long long numberIn(const std::string& word, long long least, long long most, const std::string& what);
int wholeNumber(const std::string& word, const char* what);
// The word is yes (true) or no (false).
bool choice(const std::string& word, const char* yes, const char* no);
// A text for the output, in double quotes; quotes, backslashes and line
// breaks escaped.
std::string quote(const std::wstring& text);

// The plugin library, loaded once by its path.
class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& path);
    Quil::SmartPtr<UIPlugin> create(Quil::Host* host, const std::string& name) const;

private:
    using Factory = UIPlugin* (*)(Quil::Host*, Quil::Properties, const std::string&, void*, Quil::SmartPtr<Quil::RefCount>);
    void* handle_ = nullptr;
    Factory factory_ = nullptr;
};

// One run of one scenario file.
class Session {
public:
    // Messages that do not stop the run go to err.
    Session(Options options, std::ostream& out, std::ostream& err);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void ensureHost();
    Model& model();
    Quil::XUL::UserAgent user();
    // "basic", "finishing" and "others", made anew.
    void createPlugins();
    // The PrintTicket side of the "basic" plugin (the plugins made if none are).
    PTPlugin& ticketPlugin();
    // A page as `on` and `print controls` name it: "dlg_x", "dlg_x.xul" or a
    // chrome address.
    std::wstring pageAddress(const std::string& page) const;
    // A path of a command: beside the scenario unless it is absolute.
    std::string scenarioPath(const std::string& path) const;
    // The printer named by "quillnest.printer.name".
    std::string printerName();
    // A feature and a value the host may apply, checked against the model.
    void checkFeatureValue(const std::string& feature, const std::string& value);
    // The pairs FEATURE VALUE of the words from `first` on, checked, as one
    // transition.
    Quil::State::Transition transitionOf(const Words& w, std::size_t first);

    // The run's scratch folder, made on first use and removed with the
    // session; a word beginning with "@tmp" stands for it.
    const std::string& scratchDir();
    void expandWords(Words& words);
    // Text for the output: the scratch folder shows as "@tmp", so that runs
    // compare equal.
    std::string shownPath(const std::string& text) const;

    // A dialog script queued by the `on` of the line being run.
    void queueScript(const std::wstring& address, Quil::XUL::DialogScript script);
    // After a command: a dialog that showed with no script is said on err,
    // at the command's line.
    void reportUnscriptedDialogs();
    // At the end of the run: a queued script whose dialog never showed is an
    // error at its `on` line.
    void checkScriptsUsed();
    // "FILE:LINE: " of a line of the scenario.
    std::string where(int atLine) const;

    Options options;
    std::ostream& out;
    std::ostream& err;
    std::string scenarioDir = ".";
    // The scenario file and the line being run.
    std::string file;
    int line = 0;
    std::unique_ptr<PluginLibrary> library;
    Quil::SmartPtr<Quil::XUL::Toolkit> toolkit;
    Quil::SmartPtr<UIHost> host;
    // The printer's device, as the scenario set it up (null: none).
    Quil::SmartPtr<Device> device;
    Quil::SmartPtr<Quil::XUL::GUI> gui;
    std::vector<Quil::SmartPtr<UIPlugin>> plugins;
    std::size_t shownPrinted = 0;
    std::size_t tabSelectionsPrinted = 0;

private:
    // Each queued dialog script's page and `on` line, in queuing order.
    struct QueuedScript {
        std::wstring address;
        int line = 0;
    };
    std::vector<QueuedScript> queued_;
    std::size_t shownChecked_ = 0;
    std::string scratch_;
};

}  // namespace quilhost
