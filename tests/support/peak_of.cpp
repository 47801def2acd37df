// Runs a program as its child and tells how it ended and its peak resident size:
//   tornivo_peak_of <fd> <program> [arguments...]
// writes "<exit code> <peak KiB> <processor seconds>\n" to the file descriptor fd (exit code -1 when it did not end by
// itself). Linux carries a process's peak across exec from the process it was forked from, so a
// child forked straight from a large test program would report that program's size as its own;
// forked from this small one, its peak is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    const int report = std::atoi(argv[1]);
    const pid_t pid = fork();
    if (pid == 0) {
        close(report);
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    pid_t ended = -1;
    while (pid > 0 && (ended = wait4(pid, &status, 0, &usage)) < 0 && errno == EINTR) {
    }
    const int code = ended == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const double seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 +
                           usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%d %ld %.6f\n", code, usage.ru_maxrss,
                                     seconds);
    return write(report, line, static_cast<std::size_t>(length)) == length ? 0 : 1;
}
