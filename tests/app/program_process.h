#pragma once

// The program itself, started as a child process the way a user starts it: a home, a config
// folder (where it keeps its real settings file), a temporary folder and a sibling socket of its
// own, drawn offscreen.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Serves this process's events until condition holds or milliseconds have passed.
template <typename Condition>
bool WaitUntil(Condition condition, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

// Runs what this thread's event loop already has queued. A call posted behind it runs only once
// everything posted before it has, so a check that something did not happen, made after this,
// waits on that event rather than on the clock.
inline bool RunPostedWork(int milliseconds = 60000) {
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return WaitUntil([reached] { return *reached; }, milliseconds);
}

// Makes the folders a program of the sandbox keeps its things in below root (home, config,
// tmp and a private runtime folder) and returns the environment that points it at them and at
// root/sibling.sock, drawn offscreen.
inline QProcessEnvironment SandboxEnvironment(const QString& root) {
    const QDir dir(root);
    for (const char* folder : {"home", "config", "tmp", "runtime"}) {
        dir.mkpath(QString::fromLatin1(folder));
    }
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TORNIVO_SIBLING_SOCKET"),
                       dir.filePath(QStringLiteral("sibling.sock")));
    return environment;
}

struct MeasuredRun {
    int exitCode = -1;  // -1: it did not end by itself in time, or did not start
    long peakKb = 0;    // the child's own peak resident size
    double cpuSeconds = 0;  // its own processor time, user and system
};

// Runs program to its end as a child and reads that child's own peak memory. It is started by a
// small go-between (tornivo_peak_of): Linux carries the peak of the process a child was forked
// from across its exec, so a child forked from this test program would count the test's own size,
// and the peak of every child ever waited for (RUSAGE_CHILDREN) an earlier test's child. In a
// sanitizer build the leak report at exit would change the exit code, and freed memory held back
// to catch late uses would count as memory in use, so both are turned off for the child.
inline MeasuredRun RunMeasured(const std::string& program, const std::vector<std::string>& arguments,
                               const QProcessEnvironment& environment, int timeoutMs = 120000) {
    int report[2];
    if (pipe(report) != 0) {
        return {};
    }
    std::vector<std::string> args{TORNIVO_PEAK_OF_PATH, std::to_string(report[1]), program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> vars;
    for (const QString& var : environment.toStringList()) {
        if (!var.startsWith(QStringLiteral("ASAN_OPTIONS="))) {
            vars.push_back(var.toStdString());
        }
    }
    vars.push_back("ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=1");
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& v : vars) {
        envp.push_back(v.data());
    }
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own, so that a run that overstays is ended whole.
        setpgid(0, 0);
        close(report[0]);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(report[1]);
    MeasuredRun run;
    if (pid < 0) {
        close(report[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR)) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            close(report[0]);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    char said[64] = {};
    const ssize_t n = read(report[0], said, sizeof said - 1);
    close(report[0]);
    if (n > 0 &&
        std::sscanf(said, "%d %ld %lf", &run.exitCode, &run.peakKb, &run.cpuSeconds) != 3) {
        run = {};
    }
    return run;
}

class ProgramSandbox {
public:
    ProgramSandbox() : m_environment(SandboxEnvironment(m_dir.path())) {
        QDir(m_dir.path()).mkpath(QStringLiteral("work"));
    }

    ~ProgramSandbox() {
        for (const auto& process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
    }

    ProgramSandbox(const ProgramSandbox&) = delete;
    ProgramSandbox& operator=(const ProgramSandbox&) = delete;

    QString Path(const char* name) const {
        return QDir(m_dir.path()).filePath(QString::fromUtf8(name));
    }
    QString SocketPath() const { return Path("sibling.sock"); }
    // The settings file the program reads and writes.
    QString SettingsFile() const { return Path("config/Tornivo, LLC/Tornivo.conf"); }
    QString SettingsText() const {
        QFile file(SettingsFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QProcessEnvironment& Environment() { return m_environment; }

    // Starts program with arguments in the sandbox's work folder; the sandbox ends it if the test
    // does not.
    QProcess& Start(const QString& program, const QStringList& arguments) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_environment);
        process->setWorkingDirectory(Path("work"));
        process->start(program, arguments);
        m_processes.push_back(std::move(process));
        return *m_processes.back();
    }

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

}  // namespace testsupport
