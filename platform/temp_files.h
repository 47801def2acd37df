#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files and folders of the program's temporary area. Paths are UTF-8 byte strings. Every call
// that fails leaves errno telling why, for the user's message.
namespace platform {

class File;

// Makes a new folder inside parent, named prefix plus random characters, that only the user can
// enter (mode 0700). Returns its full path without a trailing separator.
std::optional<std::string> MakePrivateTempFolder(const std::string& parent,
                                                 std::string_view prefix);

// The folder the program keeps its documents' temporary folders in, with a trailing separator:
// "Tornivo" in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), where no cleaner of
// temporary files reaches it however long the program runs, and large attachments go to the
// disk rather than to memory. When that cannot be had, "Tornivo" in the runtime folder
// ($XDG_RUNTIME_DIR, when it is the user's own and private), else "tornivo-<uid>" in the system's
// temporary folder. The folder is made when missing and is the user's alone (mode 0700); empty
// when none of them can be.
std::string ProgramTempParent();

// A temporary folder held by this process for as long as the object lives: a lock on the
// folder (flock) tells every other start of the program that it is in use, and goes with the
// process however it ends, so a folder nobody holds is a leftover. Removing the folder is the
// holder's business; the object only holds it.
class OwnedTempFolder {
public:
    OwnedTempFolder() = default;
    ~OwnedTempFolder();
    OwnedTempFolder(OwnedTempFolder&& other) noexcept;
    OwnedTempFolder& operator=(OwnedTempFolder&& other) noexcept;
    OwnedTempFolder(const OwnedTempFolder&) = delete;
    OwnedTempFolder& operator=(const OwnedTempFolder&) = delete;

    // Full path without a trailing separator; empty when nothing is held.
    const std::string& Path() const { return m_path; }
    // Lets the folder go (after it has been removed, or to leave it to the next start).
    void Release();

private:
    friend std::optional<OwnedTempFolder> MakeOwnedTempFolder(const std::string& parent,
                                                              std::string_view prefix);
    std::string m_path;
    int m_lock = -1;
};

// As MakePrivateTempFolder, and the new folder is held.
std::optional<OwnedTempFolder> MakeOwnedTempFolder(const std::string& parent,
                                                   std::string_view prefix);

// Removes, with everything in them, the folders directly in parent named prefix plus anything
// that no process holds (see OwnedTempFolder): what a program that was killed left behind.
// Only real folders of this user are touched; a folder whose lock cannot be taken, because it
// is held or because the file system cannot tell, stays. Returns how many went.
int RemoveAbandonedTempFolders(const std::string& parent, std::string_view prefix);

// An entry of a folder: its name, and whether it is a folder itself (a link is not).
struct FolderEntry {
    std::string name;
    bool isFolder = false;
};

// The entries directly in the open folder dirFd, without "." and ".."; nothing when it cannot
// be read. The descriptor stays open and where it was.
std::optional<std::vector<FolderEntry>> ListEntriesAt(int dirFd);

// Bytes an unprivileged user can still write on the file system that holds path.
std::optional<std::uint64_t> FreeSpace(const std::string& path);

// Creates a new empty file (mode 0600) in folder, named prefix, hexadecimal digits and
// extension, e.g. "INS1a2b3c.jpg", and returns its full path. The file stays as a placeholder
// until the caller deletes it. extension may be given with or without its dot, and since it
// may come from a name read from a file, only letters, digits, '-' and '_' of it are kept: it
// can never add a folder to the path. With keepOpen, the new file is handed over there open
// for writing, so that whoever fills it need not open it again (and truncate what is known to
// be empty, which makes some file systems write it out at close).
std::optional<std::string> MakeUniqueTempFile(const std::string& folder, std::string_view prefix,
                                              std::string_view extension, File* keepOpen = nullptr);

// Removes a file (or a symbolic link, never what it points to). False when nothing was removed.
bool DeleteFile(const std::string& path);

enum class CopyMode {
    NewOnly,    // the destination must not exist
    Overwrite,  // an existing regular file at the destination is replaced (e.g. a placeholder)
};

// Copies a file's bytes. A symbolic link at the destination is never followed: NewOnly refuses
// anything that exists there, Overwrite refuses a link. The new file has mode 0600. On failure
// a file this call created is removed again and an overwritten one is left empty. A copy on
// another thread stops, failed (ECANCELED), soon after *abandon is set. A source of more than
// mostBytes bytes is not copied (EFBIG), nor is one that grows beyond them while it is copied.
bool CopyFile(const std::string& from, const std::string& to, CopyMode mode = CopyMode::NewOnly,
              const std::atomic<bool>* abandon = nullptr,
              std::uint64_t mostBytes = std::numeric_limits<std::uint64_t>::max());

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

// What the folder itself is, looked at without following a link in its place: nothing when it
// is a link, is missing or is no folder.
std::optional<struct stat> FolderStatus(const std::string& path);
// A real folder (a link in its place is never followed) of this user's, that the user may use
// wholly and nobody else may enter (mode 0700): what a socket or a temporary file is safe in.
bool IsPrivateFolder(const std::string& path);

}  // namespace platform
