// quilhost: loads the tab-plugin library the way the preferences host does
// and drives it from scenario files.
#include <iostream>
#include <string>
#include <vector>

#include "host/scenario.h"
#include "quil/exception.h"

#ifndef QUILHOST_DEFAULT_PACKAGE
#define QUILHOST_DEFAULT_PACKAGE "package"
#endif
#ifndef QUILHOST_DEFAULT_LIBRARY
#define QUILHOST_DEFAULT_LIBRARY "libtabplugins.so"
#endif

namespace {
void usage(std::ostream& out) {
    out << "usage: quilhost [--package DIR] [--library PATH] SCENARIO...\n";
}
}  // namespace

int main(int argc, char** argv) {
    quilhost::Options options{QUILHOST_DEFAULT_PACKAGE, QUILHOST_DEFAULT_LIBRARY};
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
    } catch (const Quil::Exception& e) {
        // The package itself (its locale table) is damaged.
        std::cout.flush();
        std::cerr << "quilhost: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
