#include "platform/atomic_file_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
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

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The path a chain of links ends at, also when that end does not exist yet (the save then
// makes it there, as writing through the link would). A chain that never ends gives back a
// link, which the save refuses.
std::string ResolveLink(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) {
            return current;
        }
        const std::string next(target, static_cast<std::size_t>(n));
        current = next.front() == '/' ? next : FolderOf(current) + "/" + next;
    }
    return current;
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // The rename has happened by now; a folder that cannot be synced does not undo it.
        (void)::fsync(fd);
        ::close(fd);
    }
}

// Blocks the signal a write into a pipe whose reader has gone raises, for as long as it lives:
// the write fails with EPIPE instead, and that failure is reported like any other. A signal
// raised meanwhile is taken here rather than ending the program afterwards.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
        sigset_t pending;
        m_wasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    ~PipeSignalHeld() {
        if (!m_wasPending) {
            const int saved = errno;
            const timespec none{};
            (void)RetryOnInterrupt([&] { return ::sigtimedwait(&m_pipe, nullptr, &none); });
            errno = saved;
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_wasPending = false;
};

constexpr const char* kNoReader = "it is a named pipe that no program is reading from";
constexpr const char* kReaderStopped = "the program reading from it stopped taking the data";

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
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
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

void AtomicFileWriter::Fail(int errorNumber, const char* what) {
    if (m_failed) {
        return;
    }
    m_failed = true;
    m_errno = errorNumber != 0 ? errorNumber : EIO;
    m_error = what != nullptr ? std::string(what) : ErrorText(m_errno);
}

void AtomicFileWriter::Refuse(unsigned mode) {
    Fail(S_ISDIR(mode) ? EISDIR : EINVAL, DescribeNonRegular(mode));
}

bool AtomicFileWriter::Begin(const std::string& targetPath, PipeTargets pipes) {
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
        if ((S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) && pipes == PipeTargets::Stream) {
            switch (BeginStream(info)) {
                case StreamOpen::Opened:
                    return true;
                case StreamOpen::Refused:
                    return false;
                case StreamOpen::IsAFile:
                    break;  // swapped for a file in the meantime: saved as one
            }
        }
        if (!S_ISREG(info.st_mode)) {
            Refuse(info.st_mode);
            return false;
        }
        m_finalMode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        Fail(errno);
        return false;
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
        fd = RetryOnInterrupt([&] { return ::mkostemp(templ.data(), O_CLOEXEC); });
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

AtomicFileWriter::StreamOpen AtomicFileWriter::BeginStream(struct stat& info) {
    // Neither created nor emptied, and opened without waiting: a pipe nobody reads is refused
    // at once instead of holding the window until someone does.
    const int fd = RetryOnInterrupt(
        [&] { return ::open(m_targetPath.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (fd < 0) {
        Fail(errno, errno == ENXIO && S_ISFIFO(info.st_mode) ? kNoReader : nullptr);
        return StreamOpen::Refused;
    }
    File stream(fd);
    if (::fstat(fd, &info) != 0) {
        Fail(errno);
        return StreamOpen::Refused;
    }
    if (S_ISREG(info.st_mode)) {
        return StreamOpen::IsAFile;
    }
    if (!S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode)) {
        Refuse(info.st_mode);
        return StreamOpen::Refused;
    }
    m_file = std::move(stream);
    m_streaming = true;
    m_buffer.reserve(kBufferSize);
    m_open = true;
    return StreamOpen::Opened;
}

bool AtomicFileWriter::WaitUntilWritable() {
    pollfd wanted{m_file.Descriptor(), POLLOUT, 0};
    const int ready = RetryOnInterrupt([&] { return ::poll(&wanted, 1, m_patienceMs); });
    if (ready < 0) {
        Fail(errno);
        return false;
    }
    if (ready == 0) {
        Fail(ETIMEDOUT, kReaderStopped);
        return false;
    }
    // Ready, or the reader has gone: the next write tells which.
    return true;
}

bool AtomicFileWriter::WriteThrough(const std::uint8_t* bytes, std::size_t count) {
    ByteSink& out = m_output != nullptr ? *m_output : m_file;
    std::optional<PipeSignalHeld> held;
    if (m_streaming && count > 0) {
        held.emplace();
    }
    while (count > 0) {
        errno = 0;
        std::ptrdiff_t n = out.Write(bytes, count);
        if (n < 0 && m_streaming && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitUntilWritable()) {
                return false;
            }
            continue;
        }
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
    if (m_streaming) {
        if (!m_failed && FlushBuffer() && !m_file.Close()) {
            Fail(m_file.LastErrorNumber());
        }
        if (m_failed) {
            Abandon();
            return false;
        }
        m_open = false;
        m_streaming = false;
        m_buffer.clear();
        return true;
    }
    if (!m_failed && FlushBuffer()) {
        // Permission bits may not be settable on some file systems; the save matters more.
        (void)::fchmod(m_file.Descriptor(), static_cast<mode_t>(m_finalMode));
        // Renamed while still open, so that its lock holds until it has its name; its bytes
        // are on the disk by then, so closing it afterwards can lose nothing.
        struct stat target {};
        if (!m_file.Sync()) {
            Fail(m_file.LastErrorNumber());
        } else if (::lstat(m_targetPath.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
            // Swapped for something else since Begin: that is never replaced.
            Refuse(target.st_mode);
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
    if (!m_streaming) {
        ::unlink(m_tempPath.c_str());
    }
    errno = saved;
    m_open = false;
    m_streaming = false;
    m_tempPath.clear();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}

}  // namespace platform
