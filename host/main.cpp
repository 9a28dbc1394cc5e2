// quilhost: loads the tab-plugin library the way the preferences host does
// and drives it from scenario files.
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/scenario.h"

// Where the package and the library are, from the folder of the program: an
// installed tree keeps them at these places relative to it, wherever it was
// moved. A build tree says where they are in "quilhost.paths" beside the
// program (not installed).
#ifndef QUILHOST_PACKAGE_FROM_BIN
#define QUILHOST_PACKAGE_FROM_BIN "../share/tabplugins"
#endif
#ifndef QUILHOST_LIBRARY_FROM_BIN
#define QUILHOST_LIBRARY_FROM_BIN "../lib/libtabplugins.so"
#endif

namespace {

std::string programFolder() {
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return ".";
    path.resize(static_cast<std::size_t>(n));
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

quilhost::Options defaultOptions() {
    const std::string folder = programFolder();
    quilhost::Options options{folder + "/" + QUILHOST_PACKAGE_FROM_BIN, folder + "/" + QUILHOST_LIBRARY_FROM_BIN};
    std::ifstream paths(folder + "/quilhost.paths");
    for (std::string line; std::getline(paths, line);) {
        if (line.rfind("package=", 0) == 0) options.packageDir = line.substr(8);
        if (line.rfind("library=", 0) == 0) options.libraryPath = line.substr(8);
    }
    return options;
}

void usage(std::ostream& out) {
    out << "usage: quilhost [--package DIR] [--library PATH] SCENARIO...\n";
}
}  // namespace

int main(int argc, char** argv) {
    quilhost::Options options = defaultOptions();
    std::vector<std::string> scenarios;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--package" || a == "--library") && i + 1 < argc) {
            (a == "--package" ? options.packageDir : options.libraryPath) = argv[++i];
        } else if (a == "--help" || a == "-h") {
            usage(std::cout);
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "quilhost: unknown option " << a << "\n";
            usage(std::cerr);
            return 2;
        } else {
            scenarios.push_back(a);
        }
    }
    if (scenarios.empty()) {
        usage(std::cerr);
        return 2;
    }
    try {
        for (const auto& s : scenarios) {
            quilhost::Runner runner(options, std::cout);
            runner.runFile(s);
        }
    } catch (const quilhost::ScenarioError& e) {
        std::cout.flush();
        std::cerr << "quilhost: " << e.text() << "\n";
        return 1;
    }
    return 0;
}
