/*
 * Makes, holds, fills and clears the folders and files of the program's temporary area.
 * ProgramTempParent picks a private parent folder, MakeOwnedTempFolder creates a folder in a given
 * parent and locks it, and RemoveAbandonedTempFolders deletes those whose lock it can take itself.
 * The lock lives in an open descriptor, so it ends with the process. Checks and removals mostly
 * work through open descriptors rather than paths, so that a name exchanged in between does not
 * redirect them. Failures are reported through the return value, with errno giving the reason,
 * which is why clean-up steps take care to preserve it.
 */
#include "platform/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/system_info.h"

namespace platform {

namespace {

// Keeps errno across clean-up calls that may overwrite it.
class ErrnoKeeper {
public:
    // Takes the value at construction, so it must be declared after the failing call and before
    // the first clean-up call.
    ErrnoKeeper() : m_errno(errno) {}
    ~ErrnoKeeper() { errno = m_errno; }

private:
    int m_errno;
};

std::string JoinPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

bool IsSafeNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// Dots and slashes are dropped along with everything else outside the set, so the result can be
// empty but can never name another folder: "../a b" becomes "ab".
std::string SafeNamePart(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (IsSafeNameChar(c)) {
            out += c;
        }
    }
    return out;
}

// GRND_NONBLOCK makes the call fail rather than wait when the kernel's random pool is not ready
// yet; the generator seeded on first use then steps in. The numbers only need to make clashes
// rare, since creating the file detects them.
std::uint32_t RandomNumber() {
    std::uint32_t value = 0;
    if (getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value)) {
        return value;
    }
    static std::mt19937 fallback{std::random_device{}()};
    return static_cast<std::uint32_t>(fallback());
}

// A write may take fewer bytes than it was given, so the rest is offered again. A write of 0 bytes
// counts as a failure, as the loop might otherwise never end, and EIO is set because such a write
// need not set errno.
bool WriteAll(File& file, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        std::ptrdiff_t n = file.Write(bytes, count);
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// The folder itself, opened without following a link in its place; -1 when it is a link, is
// missing or is no folder. info tells what it is.
int OpenFolderItself(const std::string& path, struct stat* info) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (::fstat(fd, info) != 0 || !S_ISDIR(info->st_mode)) {
        ErrnoKeeper keep;
        ::close(fd);
        return -1;
    }
    return fd;
}

// A folder of the user's own that nobody else may enter: made when missing (mode 0700), and
// refused when it is a link, another user's, or not a folder. It is looked at and made private
// through one descriptor, so what is checked is what is changed.
bool EnsurePrivateFolder(const std::string& path) {
    // A folder that already exists is no error here; the checks on the descriptor below decide
    // whether it will do.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info {};
    const int fd = OpenFolderItself(path, &info);
    if (fd < 0) {
        return false;
    }
    // Ownership is settled before the mode is touched. The mask 0777 leaves the set-id and sticky
    // bits out of the comparison, so a folder of mode 0755 is changed to 0700.
    bool ok = info.st_uid == ::geteuid();
    if (ok && (info.st_mode & 0777) != 0700) {
        ok = ::fchmod(fd, 0700) == 0;
    }
    ErrnoKeeper keep;
    ::close(fd);
    return ok;
}

// Makes every missing folder of an absolute path, each new one private (as the desktop's base
// folders are made).
bool MakeFolders(const std::string& path) {
    if (path.empty() || path.front() != '/') {
        return false;
    }
    // The search starts at 1 to pass over the root's slash. For "/a/b" the first round makes "/a";
    // the next finds no slash, makes the whole path and leaves the loop.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // EEXIST is also what mkdir says when a plain file has the name, so the last part must still
    // prove to be a folder.
    return IsDirectory(path);
}

std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    // A relative path would depend on where the program was started: ignored, as the desktop
    // does.
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeFolder() {
    if (std::string home = AbsoluteVariable("HOME"); !home.empty()) {
        return home;
    }
    // The password database helps when HOME is unset or relative, as it can be for a program
    // started outside a login session.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return {};
}

// Removes everything inside the open folder, subfolders included, never following a link.
bool RemoveContentsAt(int dirFd, int depth) {
    const std::optional<std::vector<FolderEntry>> entries = ListEntriesAt(dirFd);
    if (!entries) {
        return false;
    }
    bool all = true;
    for (const FolderEntry& entry : *entries) {
        const char* name = entry.name.c_str();
        if (entry.isFolder) {
            // At depth 0 the subfolder is not opened and counts as a failure. This bounds both the
            // recursion and the descriptors held, one for each level.
            const int sub =
                depth > 0 ? ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                          : -1;
            if (sub < 0) {
                all = false;
                continue;
            }
            // The recursive call stands first so that an earlier failure does not short-circuit
            // it; as much as possible is removed even when the result is already false.
            all = RemoveContentsAt(sub, depth - 1) && all;
            ::close(sub);
            // AT_REMOVEDIR works only on an empty folder, so this must follow the removal of the
            // contents. An entry that is already gone counts as removed.
            if (::unlinkat(dirFd, name, AT_REMOVEDIR) != 0 && errno != ENOENT) {
                all = false;
            }
        } else if (::unlinkat(dirFd, name, 0) != 0 && errno != ENOENT) {
            all = false;
        }
    }
    return all;
}

// Nothing a program of ours makes in its temporary folder goes deeper than this.
constexpr int kRemoveDepth = 16;

}  // namespace

std::string ProgramTempParent() {
    std::string cache = AbsoluteVariable("XDG_CACHE_HOME");
    if (cache.empty()) {
        if (const std::string home = HomeFolder(); !home.empty()) {
            cache = JoinPath(home, ".cache");
        }
    }
    // The cache folder may have any mode, as only the program's own folder inside it is required
    // to be private.
    if (!cache.empty() && MakeFolders(cache)) {
        const std::string folder = JoinPath(cache, "Tornivo");
        if (EnsurePrivateFolder(folder)) {
            return folder + '/';
        }
    }
    if (const std::string runtime = AbsoluteVariable("XDG_RUNTIME_DIR"); !runtime.empty()) {
        // The runtime folder is only tested, never created or changed; if it fails the test, the
        // next choice is tried.
        if (IsPrivateFolder(runtime)) {
            const std::string folder = JoinPath(runtime, "Tornivo");
            if (EnsurePrivateFolder(folder)) {
                return folder + '/';
            }
        }
    }
    // The temporary folder is usually shared between users, so the user id keeps their folders
    // apart: user 1000 gets "/tmp/tornivo-1000/" when TMPDIR is not set.
    const std::string folder = TempFolder() + "tornivo-" + std::to_string(::geteuid());
    if (EnsurePrivateFolder(folder)) {
        return folder + '/';
    }
    return {};
}

OwnedTempFolder::~OwnedTempFolder() {
    Release();
}

// The source gets -1 so that its destructor does not close the descriptor, and with it the lock,
// that now belongs here. Its path is cleared because a moved-from string has no guaranteed
// content.
OwnedTempFolder::OwnedTempFolder(OwnedTempFolder&& other) noexcept
    : m_path(std::move(other.m_path)), m_lock(std::exchange(other.m_lock, -1)) {
    other.m_path.clear();
}

OwnedTempFolder& OwnedTempFolder::operator=(OwnedTempFolder&& other) noexcept {
    // Without this test, assigning an object to itself would release its own lock and lose the
    // path.
    if (this != &other) {
        Release();
        m_path = std::move(other.m_path);
        other.m_path.clear();
        m_lock = std::exchange(other.m_lock, -1);
    }
    return *this;
}

// Can be called repeatedly: m_lock goes back to -1, so the destructor cannot close a descriptor
// number that has since been given to something else. The folder stays on the disk.
void OwnedTempFolder::Release() {
    if (m_lock >= 0) {
        ::close(m_lock);  // closing the descriptor drops the lock
        m_lock = -1;
    }
    m_path.clear();
}

std::optional<OwnedTempFolder> MakeOwnedTempFolder(const std::string& parent,
                                                   std::string_view prefix) {
    // The folder exists for a moment before it is locked, and a sweep by another process can take
    // it just then. Both signs of that, a lock already held and a folder already deleted, lead to
    // another attempt with a new name.
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::optional<std::string> path = MakePrivateTempFolder(parent, prefix);
        if (!path) {
            return std::nullopt;
        }
        const int fd = ::open(path->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return std::nullopt;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            // Another start took the new folder for a leftover in the moment before the lock
            // and is removing it: a new one.
            ::close(fd);
            continue;
        }
        // Where the file system cannot lock, no other start can take the lock either, so the
        // folder is safe from them all the same.
        struct stat info {};
        // The lock can also succeed on a folder that a sweep has just removed, because the open
        // descriptor outlives the name. A link count of 0 shows this.
        if (::fstat(fd, &info) != 0 || info.st_nlink == 0) {
            ::close(fd);  // removed in that moment
            continue;
        }
        // From here the object owns the descriptor, and its destructor closes it.
        OwnedTempFolder folder;
        folder.m_path = std::move(*path);
        folder.m_lock = fd;
        return folder;
    }
    errno = EEXIST;
    return std::nullopt;
}

int RemoveAbandonedTempFolders(const std::string& parent, std::string_view prefix) {
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) {
        return 0;
    }
    std::vector<std::string> names;
    for (const FolderEntry& entry : ListEntriesAt(parentFd).value_or(std::vector<FolderEntry>{})) {
        // The name must be longer than the prefix: with "doc-", the folder "doc-a1B2c3" is a
        // candidate while one named just "doc-" stays.
        if (entry.isFolder && entry.name.size() > prefix.size() &&
            entry.name.compare(0, prefix.size(), prefix) == 0) {
            names.push_back(entry.name);
        }
    }

    int removed = 0;
    for (const std::string& name : names) {
        // The type and owner are read by name before the folder is opened. Comparing device and
        // inode afterwards proves that the opened folder is the one examined, not another put in
        // its place.
        struct stat before {};
        if (::fstatat(parentFd, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(before.st_mode) || before.st_uid != ::geteuid()) {
            continue;
        }
        const int fd =
            ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        // Held while it goes: a start that makes a folder of that name in the meantime cannot
        // take its lock, and tries another name.
        if (::fstat(fd, &opened) == 0 && opened.st_dev == before.st_dev &&
            opened.st_ino == before.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The folder's own name goes last. If anything inside could not be removed, it stays,
            // is not counted, and can be tried again by a later call.
            if (RemoveContentsAt(fd, kRemoveDepth) &&
                ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0) {
                ++removed;
            }
        }
        ::close(fd);
    }
    ::close(parentFd);
    return removed;
}

std::optional<std::vector<FolderEntry>> ListEntriesAt(int dirFd) {
    // A descriptor of its own for the listing, which closes it.
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Opening "." gives the listing its own read position, which a duplicated descriptor would
    // share with dirFd. On success fdopendir takes the descriptor over and closedir closes it; on
    // failure it must be closed here.
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
        if (listFd >= 0) {
            ::close(listFd);
        }
        return std::nullopt;
    }
    std::vector<FolderEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        bool folder = entry->d_type == DT_DIR;
        // Some file systems do not report the type with the entry, so it is looked up. Not
        // following links keeps a link to a folder from counting as a folder; an entry that cannot
        // be looked up counts as none.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            folder = ::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                     S_ISDIR(info.st_mode);
        }
        entries.push_back({std::string(name), folder});
    }
    // Read before closedir, which may change errno. A listing that broke off is given up rather
    // than returned in part.
    const bool complete = errno == 0;
    ::closedir(dir);
    if (!complete) {
        return std::nullopt;
    }
    return entries;
}

std::optional<std::uint64_t> FreeSpace(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // f_bavail leaves out blocks reserved for the superuser and counts in units of f_frsize: 1000
    // blocks of 4096 bytes give 4096000. Both are widened first so that the product does not
    // overflow a narrower type.
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

std::optional<std::string> MakePrivateTempFolder(const std::string& parent,
                                                 std::string_view prefix) {
    std::string templ = JoinPath(parent, SafeNamePart(prefix) + "XXXXXX");
    // mkdtemp replaces the six X's in place, which is why it gets the string's own writable
    // buffer, and creates the folder with mode 0700.
    if (mkdtemp(templ.data()) == nullptr) {
        return std::nullopt;
    }
    return templ;
}

std::optional<std::string> MakeUniqueTempFile(const std::string& folder, std::string_view prefix,
                                              std::string_view extension, File* keepOpen) {
    // The leading dot is taken off here and put back after filtering, so "jpg" and ".jpg" both end
    // as ".jpg". Inner dots are lost: ".tar.gz" becomes ".targz".
    if (!extension.empty() && extension.front() == '.') {
        extension.remove_prefix(1);
    }
    std::string suffix = SafeNamePart(extension);
    // Bounds the length of the name. Only ASCII is left by now, so the cut cannot split a
    // character.
    if (suffix.size() > 32) {
        suffix.resize(32);
    }
    if (!suffix.empty()) {
        suffix.insert(suffix.begin(), '.');
    }
    const std::string stem = SafeNamePart(prefix);
    static constexpr char kHex[] = "0123456789abcdef";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint32_t number = RandomNumber();
        std::string name = stem;
        // Takes the low 24 bits as six digits, highest first: 0x9f1a2b3c gives "1a2b3c".
        for (int shift = 20; shift >= 0; shift -= 4) {
            name += kHex[(number >> shift) & 0xF];
        }
        name += suffix;
        std::string path = JoinPath(folder, name);
        const int fd = RetryOnInterrupt([&] {
            // O_EXCL makes the test for an existing file and the creation a single step, so two
            // processes cannot both get the same name.
            return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        });
        if (fd >= 0) {
            if (keepOpen != nullptr) {
                *keepOpen = File(fd);
            } else {
                ::close(fd);
            }
            return path;
        }
        // Only a name already in use is worth another try; a missing folder or a full disk would
        // fail the same way under any name.
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    errno = EEXIST;
    return std::nullopt;
}

bool DeleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to, CopyMode mode,
              const std::atomic<bool>* abandon, std::uint64_t mostBytes) {
    // Non-blocking opens keep a fifo at either end from hanging the program.
    File source(
        RetryOnInterrupt([&] { return ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }));
    if (!source.IsOpen()) {
        return false;
    }
    // Asked of the descriptor rather than the path, so the file checked is the one that is read.
    struct stat sourceInfo {};
    if (::fstat(source.Descriptor(), &sourceInfo) != 0) {
        return false;
    }
    if (!S_ISREG(sourceInfo.st_mode)) {
        errno = EINVAL;
        return false;
    }
    // Refused before the destination is opened, so a source that is too large leaves an existing
    // file untouched.
    if (static_cast<std::uint64_t>(sourceInfo.st_size) > mostBytes) {
        errno = EFBIG;
        return false;
    }

    const bool overwrite = mode == CopyMode::Overwrite;
    // O_TRUNC is left out on purpose: an existing destination must first be shown to be a regular
    // file other than the source, and is emptied only then.
    const int flags =
        O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (overwrite ? 0 : O_EXCL);
    File target(RetryOnInterrupt([&] { return ::open(to.c_str(), flags, 0600); }));
    if (!target.IsOpen()) {
        return false;
    }
    // Used only once the destination is new or already emptied. The earlier checks return plain
    // false instead, so that a refused destination keeps its contents.
    auto fail = [&] {
        ErrnoKeeper keep;
        if (overwrite) {
            (void)::ftruncate(target.Descriptor(), 0);
        } else {
            ::unlink(to.c_str());
        }
        return false;
    };
    if (overwrite) {
        struct stat targetInfo {};
        if (::fstat(target.Descriptor(), &targetInfo) != 0) {
            return false;
        }
        if (!S_ISREG(targetInfo.st_mode)) {
            errno = EINVAL;
            return false;
        }
        // Truncating the source itself would lose it.
        if (targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino) {
            errno = EINVAL;
            return false;
        }
        if (::ftruncate(target.Descriptor(), 0) != 0) {
            return false;
        }
    }

    std::vector<std::uint8_t> buffer(64 * 1024);
    std::uint64_t copied = 0;
    for (;;) {
        // Looked at before each block of up to 64 KiB, so a read or write in progress is finished
        // first. Relaxed order is enough because the flag announces no other data.
        if (abandon != nullptr && abandon->load(std::memory_order_relaxed)) {
            errno = ECANCELED;
            return fail();
        }
        std::ptrdiff_t n = source.Read(buffer.data(), buffer.size());
        if (n < 0) {
            return fail();
        }
        if (n == 0) {
            break;
        }
        // A source that grew since it was looked at is not copied beyond what was allowed.
        copied += static_cast<std::uint64_t>(n);
        // Checked before the block is written. With a limit of 100000 and full blocks of 65536
        // bytes, the second brings the count to 131072 and the copy fails with only the first
        // written.
        if (copied > mostBytes) {
            errno = EFBIG;
            return fail();
        }
        if (!WriteAll(target, buffer.data(), static_cast<std::size_t>(n))) {
            return fail();
        }
    }
    // Some file systems report a failed write only at close, so success is not known before this.
    if (!target.Close()) {
        ErrnoKeeper keep;
        if (!overwrite) {
            ::unlink(to.c_str());
        }
        return false;
    }
    return true;
}

bool RemoveFilesIn(const std::string& folder) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        return errno == ENOENT;
    }
    // Names first, removal after: a folder changed while it is being read may skip entries.
    const std::optional<std::vector<FolderEntry>> entries = ListEntriesAt(dirFd);
    // When the listing fails, the result is false from the start and the loop below runs over
    // nothing.
    bool allRemoved = entries.has_value();
    for (const FolderEntry& entry : entries.value_or(std::vector<FolderEntry>{})) {
        // Without AT_REMOVEDIR unlinkat removes the entry itself and never follows a link.
        if (!entry.isFolder && ::unlinkat(dirFd, entry.name.c_str(), 0) != 0 && errno != ENOENT) {
            allRemoved = false;
        }
    }
    ErrnoKeeper keep;
    ::close(dirFd);
    return allRemoved;
}

bool RemoveEmptyFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0;
}

bool FileExists(const std::string& path) {
    // Any failure of stat gives false, so a file behind a folder that may not be searched also
    // counts as missing.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<struct stat> FolderStatus(const std::string& path) {
    struct stat info {};
    const int fd = OpenFolderItself(path, &info);
    if (fd < 0) {
        return std::nullopt;
    }
    ::close(fd);
    // A snapshot: the descriptor is closed, and the folder may change after this.
    return info;
}

bool IsPrivateFolder(const std::string& path) {
    const std::optional<struct stat> info = FolderStatus(path);
    // The mode must be exactly 0700, so 0755 and 0500 both fail. Unlike EnsurePrivateFolder, this
    // changes nothing.
    return info && info->st_uid == ::geteuid() && (info->st_mode & 0777) == 0700;
}

}  // namespace platform
