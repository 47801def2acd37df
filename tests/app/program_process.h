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
#include <memory>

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
