#pragma once

// What a folder holds, for tests that check which files the program left there.

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

// Full paths of the regular files directly in folder (no subfolders, no links), sorted.
// Empty when the folder cannot be read.
inline std::vector<std::string> ListFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code statusError;
        if (it->symlink_status(statusError).type() == std::filesystem::file_type::regular) {
            files.push_back((std::filesystem::path(folder) / it->path().filename()).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace testsupport
