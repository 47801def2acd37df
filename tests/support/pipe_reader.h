#pragma once

// The reading end of a named pipe, as a program reading from it holds it: opened before the
// writer comes (without waiting, so a test never hangs in open), and read on a thread of its own
// until the writer has been and closed it.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

namespace testsupport {

class PipeReader {
public:
    enum class Reading { Reads, Stalls };

    explicit PipeReader(const std::string& path, Reading reading = Reading::Reads)
        : m_fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        if (m_fd >= 0 && reading == Reading::Reads) {
            m_thread = std::thread([this] { ReadUntilTheWriterCloses(); });
        }
    }
    ~PipeReader() {
        Finish();
        Close();
    }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    bool IsOpen() const { return m_fd >= 0; }

    // The reader goes away; a writer's next write finds the pipe broken.
    void Close() {
        Finish();
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    // Everything a writer sent, once it has closed the pipe; empty when no writer ever came.
    std::string Read() {
        Finish();
        return m_read;
    }

private:
    void Finish() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    // Until a writer has opened the pipe the system reports neither data nor its end, so the
    // poll waits for the writer; after it, a read of nothing is the writer's close. A reader
    // told to stop leaves only while nothing is coming.
    void ReadUntilTheWriterCloses() {
        char buffer[16384];
        for (;;) {
            pollfd wanted{m_fd, POLLIN, 0};
            const int ready = ::poll(&wanted, 1, 50);
            if (ready < 0 && errno != EINTR) {
                return;
            }
            if (ready <= 0) {
                if (m_stop) {
                    return;
                }
                continue;
            }
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n == 0) {
                return;
            }
            if (n > 0) {
                m_read.append(buffer, static_cast<std::size_t>(n));
            } else if (errno != EAGAIN && errno != EINTR) {
                return;
            }
        }
    }

    int m_fd;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::string m_read;
};

}  // namespace testsupport
