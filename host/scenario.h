#pragma once
// The scenario runner of quilhost: one command a line, '#' starts a comment
// line. A command that cannot be carried out stops the run with the file, the
// line and the reason.
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quil/smart_ptr.h"
#include "quil/xul/gui.h"
#include "quil/xul/toolkit.h"
#include "sdk/ui_host.h"
#include "sdk/ui_plugin.h"

class PTPlugin;

namespace quilhost {

// A failure that names where in the scenario it happened (line 0: the file
// itself).
struct ScenarioError {
    std::string file;
    int line = 0;
    std::string reason;
    std::string text() const;
};

// Splits a command line into words. Double quotes group words; inside them a
// backslash makes the next quote or backslash stand for itself.
std::vector<std::string> splitWords(const std::string& line);

class PluginLibrary;

struct Options {
    std::string packageDir;
    std::string libraryPath;
};

class Runner {
public:
    Runner(Options options, std::ostream& out);
    ~Runner();

    // Runs a scenario file; raises ScenarioError.
    void runFile(const std::string& path);
    // Runs one command (for a line of a file).
    void runCommand(const std::vector<std::string>& words);

private:
    void cmdConfig(const std::vector<std::string>& w);
    void cmdRegistry(const std::vector<std::string>& w);
    void cmdForm(const std::vector<std::string>& w);
    void cmdDevice(const std::vector<std::string>& w);
    void cmdRights(const std::vector<std::string>& w);
    void cmdModel(const std::vector<std::string>& w);
    void cmdSet(const std::vector<std::string>& w);
    void cmdAttach(const std::vector<std::string>& w);
    void cmdUserAction(const std::vector<std::string>& w);
    void cmdEnable(const std::vector<std::string>& w);
    void cmdOn(const std::vector<std::string>& w);
    void cmdAnswer(const std::vector<std::string>& w);
    void cmdPreprint(const std::vector<std::string>& w);
    void cmdPrint(const std::vector<std::string>& w);
    void cmdDefaults(const std::vector<std::string>& w);
    void cmdProfile(const std::vector<std::string>& w);
    void cmdMainDocument(const std::vector<std::string>& w);
    void cmdReadTicket(const std::vector<std::string>& w);
    void cmdFile(const std::vector<std::string>& w);
    void cmdArchive(const std::vector<std::string>& w);
    // Every file and folder under a folder, as relative names.
    void printFolder(const std::string& folder);
    // Text for the output: the scratch folder shows as "@tmp", so that runs
    // compare equal.
    std::string shownPath(const std::string& text) const;

    void ensureHost();
    Model& model();
    Quil::XUL::UserAgent user();
    void createPlugins();
    // The PrintTicket side of the "basic" plugin (the plugins made if none are).
    PTPlugin& ticketPlugin();
    // A control of the document, of the GUI given, or of a dialog open now.
    void printControl(const std::wstring& id, const Quil::SmartPtr<Quil::XUL::GUI>& in = nullptr);
    // The ids of a page's controls with their kinds, in page order.
    void printControls(const std::string& page);
    void printSettings(const std::vector<std::string>& features);
    void printShown();
    void printTabSelections();
    std::wstring pageAddress(const std::string& page) const;
    void checkFeatureValue(const std::string& feature, const std::string& value);
    void finishAction();
    // The run's scratch folder, made on first use and removed with the runner;
    // a word beginning with "@tmp" stands for it.
    const std::string& scratchDir();
    void expandWords(std::vector<std::string>& words);

    Options options_;
    std::ostream& out_;
    std::string scenarioDir_;
    std::unique_ptr<PluginLibrary> library_;
    Quil::SmartPtr<Quil::XUL::Toolkit> toolkit_;
    Quil::SmartPtr<UIHost> host_;
    // The printer's device, as the scenario set it up (null: none).
    Quil::SmartPtr<Device> device_;
    Quil::SmartPtr<Quil::XUL::GUI> gui_;
    std::vector<Quil::SmartPtr<UIPlugin>> plugins_;
    std::size_t shownPrinted_ = 0;
    std::size_t tabSelectionsPrinted_ = 0;
    std::string scratch_;
};

}  // namespace quilhost
