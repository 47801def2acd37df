/*
 * Small helpers that let file tests write, read and inspect real files by path, reporting trouble
 * through their results or exceptions rather than test assertions.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/scratch_folder.h"

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the bytes exact, and truncation drops longer old contents.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadWholeFile(const std::string& path) {
    // A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline unsigned PermissionBits(const std::string& path) {
    struct stat info {};
    // lstat looks at a link itself, not its target. The failure value 0xFFFF exceeds the 07777
    // mask, so it cannot equal real bits.
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0xFFFFu;
}

// Names in a folder, whatever their kind, sorted.
inline std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting makes comparisons stable.
    std::sort(names.begin(), names.end());
    return names;
}
