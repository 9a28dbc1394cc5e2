#pragma once
// What a folder holds, as a test compares it: every file and folder under
// it, as paths relative to it, sorted.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> folderTree(const std::filesystem::path& root) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        out.push_back(e.path().lexically_relative(root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}
