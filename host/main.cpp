// quilhost: loads the tab-plugin library the way the preferences host does
// and drives it from scenario files.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/scenario.h"
#include "quil/exception.h"

// Where the package and the library are, from the folder of the program: an
// installed tree keeps them at these places relative to it, wherever it was
// moved. A build tree says where they are in "quilhost.paths" beside the
// program (not installed).
#ifndef QUILHOST_PACKAGE_FROM_BIN
#define QUILHOST_PACKAGE_FROM_BIN "../share/tabplugins"
#endif
#ifndef QUILHOST_LIBRARY_FROM_BIN
// The path is relative to the program's folder; defaultOptions puts the slash between the two. A
// build with another layout can define the macro itself.
#define QUILHOST_LIBRARY_FROM_BIN "../lib/tabplugins/libtabplugins.so.1"
#endif

namespace {

// Follows the link the kernel keeps to the running program, so neither the working folder nor a
// symbolic link used to start it changes the result. Linux only, as it needs /proc.
std::string programFolder() {
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    // On failure the working folder stands in, and the default paths are then taken relative to
    // it.
    if (n <= 0) return ".";
    // readlink writes no terminator and returns the length, so the buffer is cut to that length;
    // otherwise the search for the last slash would run over a tail of zero bytes.
    path.resize(static_cast<std::size_t>(n));
    const auto slash = path.find_last_of('/');
    // For a program directly in the root folder this gives an empty string, which still works
    // because the caller adds "/" before each relative path.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

quilhost::Options defaultOptions() {
    const std::string folder = programFolder();
    quilhost::Options options{folder + "/" + QUILHOST_PACKAGE_FROM_BIN, folder + "/" + QUILHOST_LIBRARY_FROM_BIN};
    // Without this file, as in an installed tree, the stream fails to open, the loop ends at once
    // and the defaults above remain. Each line found replaces its default, and the last one of a
    // kind wins.
    std::ifstream paths(folder + "/quilhost.paths");
    for (std::string line; std::getline(paths, line);) {
        // rfind with position 0 tests the start of the line only. Both prefixes are 8 characters
        // long, hence substr(8); a new key of another length needs its own number.
        if (line.rfind("package=", 0) == 0) options.packageDir = line.substr(8);
        if (line.rfind("library=", 0) == 0) options.libraryPath = line.substr(8);
    }
    return options;
}

void usage(std::ostream& out) {
    out << "usage: quilhost [--package DIR] [--library PATH] SCENARIO...\n";
}

// One line a command; README.md describes each in full.
constexpr const char* kCommands[][2] = {
    {"config KEY VALUE", "set a host configuration value"},
    {"registry NAME VALUE", "set a registry value of the printer \"quillnest.printer.name\""},
    {"form NAME WIDTH HEIGHT", "add a custom paper form (micrometres) to that printer"},
    {"spoolerform NAME WIDTH HEIGHT", "add a form (thousandths of a millimetre) to that printer's spooler forms"},
    {"device network|local|none", "give the printer a device over the network, on a local port, or none"},
    {"device ANSWER VALUE...", "set what the device answers (deptcode, accept, encryption, auth, model, snmp, "
                               "address, resolve)"},
    {"rights admin|manage yes|no", "grant or refuse the user's rights"},
    {"region inch|metric", "the machine's measurement system"},
    {"osversion MAJOR MINOR", "the machine's OS version"},
    {"username NAME", "the user's name"},
    {"application NAME", "the name the SDK gives the running application"},
    {"model FILE", "load a model description (beside the scenario, else in the package's models)"},
    {"set FEATURE VALUE ...", "the host applies one transition"},
    {"defaults GROUP", "the host restores a group's defaults (\"*\" for all)"},
    {"profile [FEATURE VALUE ...]", "the host loads a profile: one transition, then the plugins are told"},
    {"attach MODE", "attach the three tabs to one document in \"UIMode\" MODE and show it"},
    {"maindocument none|preferences", "the host's own main document"},
    {"click ID", "a person clicks a control"},
    {"toggle ID", "the same, said of a check box"},
    {"choose ID VALUE", "a person chooses the item with that value"},
    {"type ID TEXT", "a person types the text into a box"},
    {"tab ID", "a person selects a tab page"},
    {"accept", "the user confirms the preferences: each tab page's pre-accept in turn"},
    {"on PAGE ACTION... accept|cancel", "script the next showing of a dialog page"},
    {"answer messagebox|save|load VALUE", "answer the next message box or file dialog"},
    {"preprint", "the pre-print handshake; prints \"CancelJob\""},
    {"print settings [FEATURE ...]", "print settings as FEATURE=VALUE lines"},
    {"print control ID", "print a control's kind, state, text and list items"},
    {"print controls PAGE", "print the ids of a page's controls with their kinds"},
    {"print shown", "print the dialogs and boxes shown since the last \"print shown\""},
    {"print tabselected", "print the plugins that reported their tab selected since the last time"},
    {"print forms", "print the printer's custom paper forms"},
    {"print calls [PREFIX]", "print the library's calls into the stand-in's services since the last time"},
    {"print file PATH", "print a file's content"},
    {"print folder PATH", "print every file and folder under a folder"},
    {"print capabilities", "print the PrintCapabilities document"},
    {"print ticket 0|1|2", "print the PrintTicket of the settings for a scope"},
    {"read ticket FILE", "read a PrintTicket file into the settings"},
    {"file PATH TEXT", "write a file (and the folders above it)"},
    {"archive list PATH", "print a settings archive's entries, or why import would refuse it"},
    {"echo TEXT", "print the text"},
};

// Takes the stream from the caller, as usage does: help that was asked for goes to the standard
// output, while usage after a mistake goes to the error output.
void help(std::ostream& out) {
    usage(out);
    out << "\nRuns each scenario: one command a line; '#' starts a comment line, double quotes\n"
           "group words, a word beginning with @tmp stands for a scratch folder of the run.\n"
           "Control ids are the ids of the package's pages, values are the items' values.\n\n"
           "  --package DIR   the driver package (default: the one this quilhost comes with)\n"
           "  --library PATH  the tab-plugin library (default: likewise)\n\ncommands:\n";
    for (const auto& [command, what] : kCommands) {
        std::string padded = std::string("  ") + command;
        // Descriptions start in column 38, or two spaces after a command too long for that. "
        // answer messagebox|save|load VALUE" is 35 characters, so max(37, 38) pads it with three
        // spaces; a command of 40 would be padded to 42.
        padded.resize(std::max<std::size_t>(padded.size() + 2, 38), ' ');
        out << padded << what << "\n";
    }
}
}  // namespace

int main(int argc, char** argv) {
    // The defaults are filled in first, so that the options on the command line override them.
    quilhost::Options options = defaultOptions();
    std::vector<std::string> scenarios;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--package" || a == "--library") {
            if (i + 1 >= argc) {
                std::cerr << "quilhost: " << a << (a == "--package" ? " needs a folder" : " needs a path") << "\n";
                usage(std::cerr);
                return 2;
            }
            (a == "--package" ? options.packageDir : options.libraryPath) = argv[++i];
        } else if (a == "--help" || a == "-h") {
            // Help ends the program where it is met: later arguments are not looked at, and
            // scenarios already collected do not run.
            help(std::cout);
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "quilhost: unknown option " << a << "\n";
            usage(std::cerr);
            return 2;
        } else {
            // Scenarios are only collected here and run after the loop, so an option counts for
            // all of them even when it follows their names. Exit code 2 stands for a wrong command
            // line, 1 for a run that failed.
            scenarios.push_back(a);
        }
    }
    if (scenarios.empty()) {
        usage(std::cerr);
        return 2;
    }
    try {
        // Scenarios run in the order given, each with a Runner of its own that is destroyed before
        // the next is made. The first exception leaves the loop, so the scenarios after it do not
        // run.
        for (const auto& s : scenarios) {
            quilhost::Runner runner(options, std::cout, std::cerr);
            runner.runFile(s);
        }
    } catch (const quilhost::ScenarioError& e) {
        // The standard output is buffered and the error output is not. Without the flush, the
        // message could appear before the lines the scenario printed ahead of it when both go to
        // one place.
        std::cout.flush();
        std::cerr << "quilhost: " << e.text() << "\n";
        return 1;
    } catch (const Quil::Exception& e) {
        // The package itself (its folder, its locale table) is missing or
        // damaged.
        std::cout.flush();
        std::cerr << "quilhost: " << e.message() << "\n";
        return 1;
    }
    // Reached only when no scenario threw.
    return 0;
}
