#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace testsupport {

// A file under /proc, whole; empty when it cannot be read (its thread or process has gone).
// Plain reads: a stream's underflow throws when a thread ends between its open and its read.
inline std::string ReadProcFile(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return text;
    }
    char buffer[1024];
    ssize_t count = 0;
    while ((count = ::read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return count < 0 ? std::string() : text;
}

}  // namespace testsupport
