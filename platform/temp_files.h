#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files and folders of the program's temporary area. Paths are UTF-8 byte strings. Every call
// that fails leaves errno telling why, for the user's message.
namespace platform {

// Makes a new folder inside parent, named prefix plus random characters, that only the user can
// enter (mode 0700). Returns its full path without a trailing separator.
std::optional<std::string> MakePrivateTempFolder(const std::string& parent,
                                                 std::string_view prefix);

// Creates a new empty file (mode 0600) in folder, named prefix, hexadecimal digits and
// extension, e.g. "INS1a2b3c.jpg", and returns its full path. The file stays as a placeholder
// until the caller deletes it. extension may be given with or without its dot, and since it
// may come from a name read from a file, only letters, digits, '-' and '_' of it are kept: it
// can never add a folder to the path.
std::optional<std::string> MakeUniqueTempFile(const std::string& folder, std::string_view prefix,
                                              std::string_view extension);

// Removes a file (or a symbolic link, never what it points to). False when nothing was removed.
bool DeleteFile(const std::string& path);

enum class CopyMode {
    NewOnly,    // the destination must not exist
    Overwrite,  // an existing regular file at the destination is replaced (e.g. a placeholder)
};

// Copies a file's bytes. A symbolic link at the destination is never followed: NewOnly refuses
// anything that exists there, Overwrite refuses a link. The new file has mode 0600. On failure
// a file this call created is removed again and an overwritten one is left empty.
bool CopyFile(const std::string& from, const std::string& to, CopyMode mode = CopyMode::NewOnly);

// Full paths of the regular files directly in folder (no subfolders, no links), sorted.
// Empty when the folder cannot be read.
std::vector<std::string> ListFiles(const std::string& folder);

// Removes every entry directly in folder that is not a folder: files, symbolic links (the link,
// never what it points to), FIFOs, sockets. Subfolders stay. True when each of them went; false
// when one could not be removed or the folder could not be read (a missing folder holds
// nothing, and gives true).
bool RemoveFilesIn(const std::string& folder);

// Removes a folder only when it is empty.
bool RemoveEmptyFolder(const std::string& path);

// True for a regular file (after following links).
bool FileExists(const std::string& path);
// True for a folder (after following links).
bool IsDirectory(const std::string& path);

}  // namespace platform
