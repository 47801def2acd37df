#include "platform/atomic_file_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/temp_files.h"

namespace platform {

namespace {

// Read without changing it: setting the umask to read it back would race other threads.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
        }
    }
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

std::string ResolveLink(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        return path;
    }
    return resolved;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // The rename has happened by now; a folder that cannot be synced does not undo it.
        (void)::fsync(fd);
        ::close(fd);
    }
}

// The new file of a save of target is named this plus six characters.
std::string SavingPrefix(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.size() > 200) {
        name.resize(200);
    }
    return "." + name + ".saving-";
}

// The new files of earlier saves of the same target that a killed program left behind. A save
// under way holds a lock on its new file, so one whose lock can be taken is a leftover; one of
// another user, or whose lock cannot be taken at all, stays.
void RemoveStaleSaves(const std::string& folder, const std::string& prefix) {
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        return;
    }
    std::vector<std::string> names;
    for (const FolderEntry& entry : ListEntriesAt(folderFd).value_or(std::vector<FolderEntry>{})) {
        if (!entry.isFolder && entry.name.size() == prefix.size() + 6 &&
            entry.name.compare(0, prefix.size(), prefix) == 0) {
            names.push_back(entry.name);
        }
    }
    for (const std::string& name : names) {
        const int fd = ::openat(folderFd, name.c_str(),
                                O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            opened.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            ::unlinkat(folderFd, name.c_str(), 0);
        }
        ::close(fd);
    }
    ::close(folderFd);
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() {
    if (m_open) {
        Abandon();
    }
}

void AtomicFileWriter::Fail(int errorNumber) {
    if (m_failed) {
        return;
    }
    m_failed = true;
    m_errno = errorNumber != 0 ? errorNumber : EIO;
    m_error = ErrorText(m_errno);
}

bool AtomicFileWriter::Begin(const std::string& targetPath) {
    if (m_open) {
        Abandon();
    }
    m_failed = false;
    m_errno = 0;
    m_error.clear();
    m_buffer.clear();
    m_targetPath = ResolveLink(targetPath);

    struct stat info {};
    if (::stat(m_targetPath.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            Fail(EISDIR);
            return false;
        }
        m_finalMode = info.st_mode & 07777;
    } else {
        m_finalMode = 0644 & ~CurrentUmask();
    }

    const std::string folder = FolderOf(m_targetPath);
    const std::string prefix = SavingPrefix(m_targetPath);
    RemoveStaleSaves(folder, prefix);
    // Hidden, and marked as ours, in case a crash leaves it behind; locked while it is written,
    // so that another save's clean-up can tell it from a leftover.
    std::string templ;
    int fd = -1;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        templ = folder + (folder.back() == '/' ? "" : "/") + prefix + "XXXXXX";
        fd = ::mkostemp(templ.data(), O_CLOEXEC);
        if (fd < 0) {
            Fail(errno);
            return false;
        }
        struct stat info {};
        const bool takenForLeftover =
            (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) ||
            (::fstat(fd, &info) == 0 && info.st_nlink == 0);
        if (takenForLeftover) {
            // Another save's clean-up got to it in the moment before the lock.
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        Fail(EEXIST);
        return false;
    }
    m_file = File(fd);
    m_tempPath = templ;
    m_buffer.reserve(kBufferSize);
    m_open = true;
    return true;
}

bool AtomicFileWriter::WriteThrough(const std::uint8_t* bytes, std::size_t count) {
    ByteSink& out = m_output != nullptr ? *m_output : m_file;
    while (count > 0) {
        errno = 0;
        std::ptrdiff_t n = out.Write(bytes, count);
        if (n <= 0) {
            Fail(n == 0 ? EIO : errno);
            return false;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::FlushBuffer() {
    bool ok = WriteThrough(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return ok;
}

std::ptrdiff_t AtomicFileWriter::Write(const std::uint8_t* bytes, std::size_t count) {
    if (!m_open || m_failed) {
        errno = m_failed ? m_errno : EBADF;
        return -1;
    }
    if (count > kBufferSize - m_buffer.size()) {
        if (!FlushBuffer()) {
            return -1;
        }
        if (count >= kBufferSize) {
            return WriteThrough(bytes, count) ? static_cast<std::ptrdiff_t>(count) : -1;
        }
    }
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
    return static_cast<std::ptrdiff_t>(count);
}

bool AtomicFileWriter::Write(std::string_view text) {
    return Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) >= 0;
}

bool AtomicFileWriter::Commit() {
    if (!m_open) {
        Fail(EBADF);
        return false;
    }
    if (!m_failed && FlushBuffer()) {
        // Permission bits may not be settable on some file systems; the save matters more.
        (void)::fchmod(m_file.Descriptor(), static_cast<mode_t>(m_finalMode));
        // Renamed while still open, so that its lock holds until it has its name; its bytes
        // are on the disk by then, so closing it afterwards can lose nothing.
        if (!m_file.Sync()) {
            Fail(m_file.LastErrorNumber());
        } else if (::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0) {
            Fail(errno);
        } else {
            m_file.Close();
        }
    }
    if (m_failed) {
        Abandon();
        return false;
    }
    SyncFolder(FolderOf(m_targetPath));
    m_open = false;
    m_tempPath.clear();
    m_buffer.clear();
    return true;
}

void AtomicFileWriter::Abandon() {
    if (!m_open) {
        return;
    }
    int saved = errno;
    m_file.Close();
    ::unlink(m_tempPath.c_str());
    errno = saved;
    m_open = false;
    m_tempPath.clear();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}

}  // namespace platform
