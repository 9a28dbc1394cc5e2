/*
 * Both overloads run one template that scans left to right and copies out each non-empty run
 * between separators.
 */
#include "quil/services/tokenize.h"

namespace Quil {

namespace {
template <class S>
std::vector<S> split(const S& text, const S& separators) {
    std::vector<S> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = separators.empty() ? S::npos : text.find_first_of(separators, start);
        const std::size_t stop = end == S::npos ? text.size() : end;
        if (stop > start) out.push_back(text.substr(start, stop - start));
        // Without a further separator, stop is the text's size, so this step ends the loop: "a##b"
        // takes start through 0, 2, 3, 5.
        start = stop + 1;
    }
    return out;
}
}  // namespace

std::vector<std::string> tokenize(const std::string& text, const std::string& separators) {
    return split(text, separators);
}

std::vector<std::wstring> tokenize(const std::wstring& text, const std::wstring& separators) {
    return split(text, separators);
}

}  // namespace Quil
