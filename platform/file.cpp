/*
 * Wraps one POSIX file descriptor together with the reason its last operation failed.
 * OpenForReading and Create choose flags and go through OpenWith; Read, Write and Sync then work
 * on m_fd, where -1 means nothing is open. A failing system call is followed by Fail, which stores
 * errno, and LastError later turns that number, or the fixed text for a path that is no regular
 * file, into words.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace platform {
const char* DescribeNonRegular(unsigned mode) {
    if (S_ISFIFO(mode)) {
        return "it is a named pipe, not a file";
    }
    if (S_ISDIR(mode)) {
        return "it is a folder, not a file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a file";
    }
    if (S_ISSOCK(mode)) {
        return "it is a socket, not a file";
    }
    return "it is not a regular file";
}

std::string ErrorText(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

File::~File() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

File::File(File&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_errno(std::exchange(other.m_errno, 0)),
      m_pNotAFile(std::exchange(other.m_pNotAFile, nullptr)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_errno = std::exchange(other.m_errno, 0);
        m_pNotAFile = std::exchange(other.m_pNotAFile, nullptr);
    }
    return *this;
}

// Must run straight after the failing call, while errno is still its own. It also drops the
// not-a-file text, which LastError would otherwise prefer.
void File::Fail() {
    m_errno = errno;
    m_pNotAFile = nullptr;
}

bool File::OpenWith(const std::string& path, int flags, unsigned mode) {
    Close();
    // Cleared after Close, so that an error from closing the previous file does not pass for one
    // of this open.
    m_errno = 0;
    m_pNotAFile = nullptr;
    const int fd = RetryOnInterrupt(
        [&] { return ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode)); });
    if (fd < 0) {
        Fail();
        return false;
    }
    m_fd = fd;
    return true;
}

bool File::OpenForReading(const std::string& path) {
    // Opened without waiting: a named pipe would otherwise hold the program in open() until
    // something writes to it. What it turns out to be is looked at on the open descriptor, so
    // nothing can be swapped in between.
    if (!OpenWith(path, O_RDONLY | O_NONBLOCK, 0)) {
        return false;
    }
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        // Recorded before the close below, which could overwrite errno.
        Fail();
        ::close(std::exchange(m_fd, -1));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(std::exchange(m_fd, -1));
        // Set by hand, since no system call failed here; LastError prefers the text stored next.
        m_errno = EINVAL;
        m_pNotAFile = DescribeNonRegular(info.st_mode);
        return false;
    }
    // Reads of the accepted file go back to ordinary blocking mode. If fcntl fails, the file is
    // still handed over as open.
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return true;
}

bool File::Create(const std::string& path) {
    return OpenWith(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
}

int File::Release() {
    return std::exchange(m_fd, -1);
}

bool File::Rewind() {
    if (::lseek(m_fd, 0, SEEK_SET) != 0) {
        Fail();
        return false;
    }
    return true;
}

std::ptrdiff_t File::Read(void* buffer, std::size_t count) {
    if (m_fd < 0) {
        // No system call runs without a descriptor, so errno is supplied here for Fail to pick up.
        errno = EBADF;
        Fail();
        return -1;
    }
    const ssize_t n = RetryOnInterrupt([&] { return ::read(m_fd, buffer, count); });
    if (n < 0) {
        Fail();
    }
    return n;
}

std::ptrdiff_t File::Write(const std::uint8_t* bytes, std::size_t count) {
    if (m_fd < 0) {
        errno = EBADF;
        Fail();
        return -1;
    }
    const ssize_t n = RetryOnInterrupt([&] { return ::write(m_fd, bytes, count); });
    if (n < 0) {
        Fail();
    }
    return n;
}

bool File::Sync() {
    if (m_fd < 0) {
        errno = EBADF;
        Fail();
        return false;
    }
    if (RetryOnInterrupt([&] { return ::fsync(m_fd); }) != 0) {
        Fail();
        return false;
    }
    return true;
}

bool File::Close() {
    if (m_fd < 0) {
        return true;
    }
    // The descriptor is gone even when close reports an error, so it is never retried.
    int fd = std::exchange(m_fd, -1);
    // EINTR counts as closed, since the descriptor is not tried again.
    if (::close(fd) != 0 && errno != EINTR) {
        Fail();
        return false;
    }
    return true;
}

std::string File::LastError() const {
    if (m_pNotAFile != nullptr) {
        return m_pNotAFile;
    }
    return m_errno == 0 ? std::string() : ErrorText(m_errno);
}

}  // namespace platform
