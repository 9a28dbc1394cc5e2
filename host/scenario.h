#pragma once
// The scenario runner of quilhost: one command a line, '#' starts a comment
// line. A command that cannot be carried out stops the run with the file, the
// line and the reason.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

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

struct Options {
    std::string packageDir;
    std::string libraryPath;
};

class Session;

class Runner {
public:
    // Output goes to out; messages that do not stop the run to err.
    Runner(Options options, std::ostream& out, std::ostream& err);
    ~Runner();

    // Runs a scenario file; raises ScenarioError, also for a dialog script
    // left unused at its end.
    void runFile(const std::string& path);
    // Runs one command (for a line of a file).
    void runCommand(const std::vector<std::string>& words);

private:
    std::unique_ptr<Session> session_;
};

}  // namespace quilhost
