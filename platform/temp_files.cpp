#include "platform/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/file.h"

namespace platform {

namespace {

// Keeps errno across clean-up calls that may overwrite it.
class ErrnoKeeper {
public:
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

std::string SafeNamePart(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (IsSafeNameChar(c)) {
            out += c;
        }
    }
    return out;
}

std::uint32_t RandomNumber() {
    std::uint32_t value = 0;
    if (getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value)) {
        return value;
    }
    static std::mt19937 fallback{std::random_device{}()};
    return static_cast<std::uint32_t>(fallback());
}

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

}  // namespace

std::optional<std::string> MakePrivateTempFolder(const std::string& parent,
                                                 std::string_view prefix) {
    std::string templ = JoinPath(parent, SafeNamePart(prefix) + "XXXXXX");
    if (mkdtemp(templ.data()) == nullptr) {
        return std::nullopt;
    }
    return templ;
}

std::optional<std::string> MakeUniqueTempFile(const std::string& folder, std::string_view prefix,
                                              std::string_view extension) {
    if (!extension.empty() && extension.front() == '.') {
        extension.remove_prefix(1);
    }
    std::string suffix = SafeNamePart(extension);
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
        for (int shift = 20; shift >= 0; shift -= 4) {
            name += kHex[(number >> shift) & 0xF];
        }
        name += suffix;
        std::string path = JoinPath(folder, name);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST && errno != EINTR) {
            return std::nullopt;
        }
    }
    errno = EEXIST;
    return std::nullopt;
}

bool DeleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to, CopyMode mode) {
    // Non-blocking opens keep a fifo at either end from hanging the program.
    File source(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!source.IsOpen()) {
        return false;
    }
    struct stat sourceInfo {};
    if (::fstat(source.Descriptor(), &sourceInfo) != 0) {
        return false;
    }
    if (!S_ISREG(sourceInfo.st_mode)) {
        errno = EINVAL;
        return false;
    }

    const bool overwrite = mode == CopyMode::Overwrite;
    const int flags =
        O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (overwrite ? 0 : O_EXCL);
    File target(::open(to.c_str(), flags, 0600));
    if (!target.IsOpen()) {
        return false;
    }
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
    for (;;) {
        std::ptrdiff_t n = source.Read(buffer.data(), buffer.size());
        if (n < 0) {
            return fail();
        }
        if (n == 0) {
            break;
        }
        if (!WriteAll(target, buffer.data(), static_cast<std::size_t>(n))) {
            return fail();
        }
    }
    if (!target.Close()) {
        ErrnoKeeper keep;
        if (!overwrite) {
            ::unlink(to.c_str());
        }
        return false;
    }
    return true;
}

std::vector<std::string> ListFiles(const std::string& folder) {
    std::vector<std::string> files;
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return files;
    }
    DIR* dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ::close(dirFd);
        return files;
    }
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            regular = ::fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISREG(info.st_mode);
        }
        if (regular) {
            files.push_back(JoinPath(folder, name));
        }
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

bool RemoveFilesIn(const std::string& folder) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        return errno == ENOENT;
    }
    DIR* dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ErrnoKeeper keep;
        ::close(dirFd);
        return false;
    }
    // Names first, removal after: a folder changed while it is being read may skip entries.
    std::vector<std::string> names;
    bool listed = true;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            listed = errno == 0;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        bool folderEntry = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            folderEntry = ::fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISDIR(info.st_mode);
        }
        if (!folderEntry) {
            names.emplace_back(name);
        }
    }
    bool allRemoved = listed;
    for (const std::string& name : names) {
        // Without AT_REMOVEDIR unlinkat removes the entry itself and never follows a link.
        if (::unlinkat(dirfd(dir), name.c_str(), 0) != 0 && errno != ENOENT) {
            allRemoved = false;
        }
    }
    ::closedir(dir);
    return allRemoved;
}

bool RemoveEmptyFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace platform
