#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <sstream>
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

// The processor time, in clock ticks, a process's or a thread's stat file tells it has used (user
// and system time); -1 when the text is no such file.
inline long StatTicks(const std::string& stat) {
    // The name, in brackets, may hold spaces: the fields follow its last bracket.
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) {
        return -1;
    }
    std::istringstream fields(stat.substr(end + 1));
    std::string field;
    long used = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) {
            used += std::stol(field);
        }
    }
    return used;
}

}  // namespace testsupport
