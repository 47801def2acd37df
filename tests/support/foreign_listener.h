#pragma once

// A local socket held by another user, as one planted in a shared folder would be: a child
// process that becomes `nobody` before it listens, and counts the connections it accepts and
// every byte it is sent. Becoming another user takes root; without it the listener does not
// start and Reason() says why.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace testsupport {

class ForeignListener {
public:
    static constexpr uid_t kNobody = 65534;

    // Listens at socketName inside a new folder of /tmp that everybody may write to, sticky as
    // /tmp itself, so that the other user can make the socket there.
    explicit ForeignListener(const char* socketName = "sibling.sock") {
        if (::geteuid() != 0) {
            m_reason = "becoming another user to listen takes root";
            return;
        }
        char folder[] = "/tmp/tornivo-foreign.XXXXXX";
        if (::mkdtemp(folder) == nullptr || ::chmod(folder, 01777) != 0) {
            m_reason = "no folder for the other user's socket";
            return;
        }
        m_folder = folder;
        m_path = m_folder + "/" + socketName;
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_events) != 0) {
            m_reason = "no pipe";
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only system calls from here on: the parent has threads.
            ::close(ready[0]);
            ::close(m_events[0]);
            char status = RunChild(m_path.c_str(), m_events[1], ready[1]);
            (void)::write(ready[1], &status, 1);
            ::_exit(1);
        }
        ::close(ready[1]);
        ::close(m_events[1]);
        m_events[1] = -1;
        char status = 0;
        if (m_pid < 0 || ::read(ready[0], &status, 1) != 1 || status != 'L') {
            m_reason = "the other user's listener did not start";
        }
        ::close(ready[0]);
        ::fcntl(m_events[0], F_SETFL, O_NONBLOCK);
    }

    ~ForeignListener() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_events[0] >= 0) {
            ::close(m_events[0]);
        }
        if (!m_path.empty()) {
            ::unlink(m_path.c_str());
        }
        if (!m_folder.empty()) {
            ::rmdir(m_folder.c_str());
        }
    }

    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;

    bool Started() const { return m_reason.empty(); }
    const std::string& Reason() const { return m_reason; }
    const std::string& Path() const { return m_path; }

    // What the listener has seen so far.
    int Connections() {
        Collect();
        return m_nConnections;
    }
    // Connections the listener has seen end: every byte sent on them is counted by then.
    int Closed() {
        Collect();
        return m_nClosed;
    }

    std::uint64_t BytesReceived() {
        Collect();
        return m_nBytes;
    }

private:
    static constexpr std::uint32_t kConnected = 0xFFFFFFFFu;
    static constexpr std::uint32_t kClosed = 0xFFFFFFFEu;

    static char RunChild(const char* path, int events, int ready) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            return 'U';
        }
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
        if (server < 0 || ::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(server, 8) != 0) {
            return 'B';
        }
        // Anyone may connect, as to a socket set out as a trap.
        ::chmod(path, 0777);
        const char listening = 'L';
        (void)::write(ready, &listening, 1);
        for (;;) {
            const int connection = ::accept(server, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            std::uint32_t event = kConnected;
            (void)::write(events, &event, sizeof event);
            char buffer[4096];
            for (;;) {
                pollfd wait{connection, POLLIN, 0};
                if (::poll(&wait, 1, 3000) <= 0) {
                    break;
                }
                const ssize_t n = ::read(connection, buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                event = static_cast<std::uint32_t>(n);
                (void)::write(events, &event, sizeof event);
            }
            ::close(connection);
            event = kClosed;
            (void)::write(events, &event, sizeof event);
        }
    }

    void Collect() {
        std::uint32_t event = 0;
        while (m_events[0] >= 0 && ::read(m_events[0], &event, sizeof event) == sizeof event) {
            if (event == kConnected) {
                ++m_nConnections;
            } else if (event == kClosed) {
                ++m_nClosed;
            } else {
                m_nBytes += event;
            }
        }
    }

    std::string m_reason;
    std::string m_folder;
    std::string m_path;
    pid_t m_pid = -1;
    int m_events[2] = {-1, -1};
    int m_nConnections = 0;
    int m_nClosed = 0;
    std::uint64_t m_nBytes = 0;
};

}  // namespace testsupport
