/*
 * Reads a scenario file line by line and carries out each line as a command on one Session. A line
 * goes through splitWords(), the session's expandWords() and then runCommand(), which looks up the
 * first word in the command tables. After each command the session reports dialogs that showed
 * without a script, and after the last line it checks that the queued scripts were used. Errors
 * raised by a command become a ScenarioError with the file and line, which ends the run.
 */
#include "host/scenario.h"

#include <array>
#include <sstream>

#include "host/commands.h"
#include "host/session.h"
#include "quil/exception.h"
#include "quil/peer.h"
#include "quil/services/file.h"
#include "quil/strings.h"

namespace quilhost {

std::string ScenarioError::text() const {
    return file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + reason;
}

// Quotes may open and close within a word: a"b c"d is the one word "ab cd", and "" is an empty
// word that is kept. Outside quotes a backslash is an ordinary character.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        std::string word;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
            const char c = line[i];
            if (c == '"') {
                quoted = !quoted;
                ++i;
            } else if (quoted && c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word += line[i + 1];
                i += 2;
            } else {
                word += c;
                ++i;
            }
        }
        if (quoted) fail("unterminated quote");
        words.push_back(word);
    }
    return words;
}

Runner::Runner(Options options, std::ostream& out, std::ostream& err)
    : session_(std::make_unique<Session>(std::move(options), out, err)) {}

// Defined here because unique_ptr needs the complete Session to delete it, and the header only
// declares that class.
Runner::~Runner() = default;

void Runner::runFile(const std::string& path) {
    const Quil::File file(path);
    if (file.isDirectory()) throw ScenarioError{path, 0, "a folder, not a scenario file"};
    std::string text;
    try {
        text = file.read();
    } catch (const Quil::Exception& e) {
        throw ScenarioError{path, 0, e.message()};
    }
    // A byte-order mark, as some editors write, is no part of the first command.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    const auto slash = path.find_last_of('/');
    // For "/a.txt" the folder becomes empty, and scenarioPath() then still builds "/name".
    session_->scenarioDir = slash == std::string::npos ? "." : path.substr(0, slash);
    session_->file = path;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Set before the command runs, since messages and queued scripts take their line from it.
        // Blank and comment lines are counted too.
        session_->line = number;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        try {
            auto words = splitWords(line);
            session_->expandWords(words);
            runCommand(words);
            session_->reportUnscriptedDialogs();
        } catch (const Failure& f) {
            throw ScenarioError{path, number, f.reason};
        } catch (const Quil::Exception& e) {
            throw ScenarioError{path, number, e.message()};
        } catch (const std::bad_alloc&) {
            // Has to stand before the std::exception handler, which would otherwise catch it as
            // its base class.
            throw ScenarioError{path, number, "not enough memory to carry out the command"};
        } catch (const std::exception& e) {
            throw ScenarioError{path, number, e.what()};
        }
    }
    // Reached only when every line succeeded; it raises its own ScenarioError, at the line of the
    // unused script.
    session_->checkScriptsUsed();
}

void Runner::runCommand(const std::vector<std::string>& words) {
    if (words.empty()) return;
    static const std::array groups = {setupCommands(), userCommands(), dialogCommands(), printCommands(),
                                      fileCommands()};
    for (const auto& group : groups) {
        for (const Command& command : group) {
            if (command.name != words[0]) continue;
            command.run(*session_, words);
            // Control returns to the event loop: deferred events are delivered.
            Quil::XUL::Peer::processEvents();
            return;
        }
    }
    fail("unknown command " + Quil::excerpt(words[0]));
}

}  // namespace quilhost
