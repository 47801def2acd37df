// The settings file as the user's config folder may really hold it, read by the real program:
// something that is no file, and a file grown without bound.
//
// Faults guarded here: a named pipe in place of the settings file held the start in open() for
// ever, before main(), with no window and deaf to SIGTERM; a file carrying a million recent-file
// entries (31 MB) was parsed whole at every start (712 MB) and written back whole for ever.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/app/program_process.h"
#include "tests/support/patience.h"

namespace {

constexpr int kStartMs = 120000;  // sanitizer builds start slowly on a busy machine

// A record the program does not know: it answers 0, which tornivo_send reports as 1. Served by
// the window's event loop, so an answer says the window is up and free.
bool Answers(testsupport::ProgramSandbox& sandbox) {
    QFile block(sandbox.Path("block"));
    if (!block.open(QIODevice::WriteOnly) || block.write("x", 1) != 1) {
        return false;
    }
    block.close();
    QProcess sender;
    sender.start(QStringLiteral(TORNIVO_SEND_PATH),
                 {QStringLiteral("--socket"), sandbox.SocketPath(), QStringLiteral("raw"),
                  QStringLiteral("9"), block.fileName()});
    return sender.waitForFinished(kStartMs) && sender.exitStatus() == QProcess::NormalExit &&
           sender.exitCode() == 1;
}

// The peak of the running program's resident memory, in kB.
long PeakKb(const QProcess& program) {
    std::ifstream status("/proc/" + std::to_string(program.processId()) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Bytes the running program has read through the system so far, of any file.
long long ReadBytes(const QProcess& program) {
    std::ifstream io("/proc/" + std::to_string(program.processId()) + "/io");
    std::string line;
    while (std::getline(io, line)) {
        if (line.rfind("rchar:", 0) == 0) {
            return std::stoll(line.substr(6));
        }
    }
    return -1;
}

class SettingsFileProcess : public ::testing::Test {
protected:
    void SetUp() override {
        m_sandbox.Environment().insert(QStringLiteral("TORNIVO_UNATTENDED"), QStringLiteral("1"));
        // The file is read before main(): in a sanitizer build, any global read there before it
        // is made stops the program. Freed memory held back to catch late uses would count as
        // memory in use, and a leak report at exit would change the exit code.
        m_sandbox.Environment().insert(
            QStringLiteral("ASAN_OPTIONS"),
            QStringLiteral("check_initialization_order=1:strict_init_order=1:detect_leaks=0:"
                           "quarantine_size_mb=1"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_sandbox.SettingsFile()).path()));
    }

    // Starts the program and waits until it answers a sibling.
    QProcess& StartAndAnswer() {
        QProcess& program = m_sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {});
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] { return QFileInfo::exists(m_sandbox.SocketPath()) || !program.isOpen(); },
            kStartMs));
        EXPECT_TRUE(Answers(m_sandbox)) << program.readAllStandardError().toStdString();
        return program;
    }

    void EndWithSigterm(QProcess& program) {
        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
        ASSERT_TRUE(program.waitForFinished(kStartMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    testsupport::ProgramSandbox m_sandbox;
};

TEST_F(SettingsFileProcess, ANamedPipeInPlaceOfTheSettingsIsSetAsideAndTheWindowShows) {
    const QString file = m_sandbox.SettingsFile();
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);

    QProcess& program = StartAndAnswer();
    const QString notice =
        QStringLiteral(
            "Cannot read the settings in %1: it is a named pipe, not a file. It is "
            "kept as %1.damaged, and the program starts with its default settings.")
            .arg(file);
    QString told;
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            told += QString::fromUtf8(program.readAllStandardError());
            return told.contains(notice);
        },
        testsupport::kPatienceMs))
        << told.toStdString();
    EndWithSigterm(program);
    told += QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(told.count(notice), 1) << told.toStdString();

    struct stat aside {};
    ASSERT_EQ(::lstat(QFile::encodeName(file + QStringLiteral(".damaged")).constData(), &aside), 0);
    EXPECT_TRUE(S_ISFIFO(aside.st_mode));

    // The next start finds settings of its own and says nothing.
    QProcess& again = StartAndAnswer();
    EndWithSigterm(again);
    EXPECT_FALSE(QString::fromUtf8(again.readAllStandardError())
                     .contains(QStringLiteral("Cannot read the settings")));
}

TEST_F(SettingsFileProcess, AMillionRecentEntriesCostTheStartNothingAndAreNotKept) {
    const std::string file = QFile::encodeName(m_sandbox.SettingsFile()).toStdString();
    const std::string species =
        "CustomSpecies=multi_sz, \"Gone\\tD255\\t/no/such/drive/burl.png\\t2\\t1.5\", "
        "\"Mine\\t16711680\"\n";
    std::ofstream(file) << "[General]\nDisplay=dword, 0\n" << species;

    // The program as it starts with a file of its usual size.
    QProcess& plain = StartAndAnswer();
    const long plainPeakKb = PeakKb(plain);
    EndWithSigterm(plain);

    {
        std::ofstream out(file, std::ios::app);
        out << "[Recent%20File%20List]\n";
        for (int i = 1; i <= 1000000; ++i) {
            out << "File" << i << "=sz, /home/turner/projects/bowl" << i << ".tvo\n";
        }
    }
    ASSERT_GT(QFileInfo(m_sandbox.SettingsFile()).size(), 30 * 1000 * 1000);

    QProcess& program = StartAndAnswer();
    // The list was cut to what the program uses before it was read, so the start cost what a
    // start with a small file costs.
    EXPECT_LT(QFileInfo(m_sandbox.SettingsFile()).size(), 64 * 1024);
    const long peakKb = PeakKb(program);
    EXPECT_LT(peakKb, plainPeakKb + 64 * 1024)
        << "plain start " << plainPeakKb / 1024 << " MB, with the entries " << peakKb / 1024
        << " MB";
    EndWithSigterm(program);

    EXPECT_LT(QFileInfo(m_sandbox.SettingsFile()).size(), 64 * 1024);
    QSettings settings(m_sandbox.SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("Display")).toStringList(),
              (QStringList{QStringLiteral("dword"), QStringLiteral("0")}));
    EXPECT_EQ(settings.value(QStringLiteral("CustomSpecies")).toStringList(),
              (QStringList{QStringLiteral("multi_sz"),
                           QStringLiteral("Gone\tD255\t/no/such/drive/burl.png\t2\t1.5"),
                           QStringLiteral("Mine\t16711680")}));
    settings.beginGroup(QStringLiteral("Recent File List"));
    EXPECT_EQ(settings.childKeys().size(), 6);
    EXPECT_EQ(
        settings.value(QStringLiteral("File6")).toStringList(),
        (QStringList{QStringLiteral("sz"), QStringLiteral("/home/turner/projects/bowl6.tvo")}));
}

// Fault guarded here: a 200 MB settings file of keys the program does not know held the start
// 19 s and was written back whole at exit. Such a file is set aside after reading no more than
// what a settings file may hold, and the user is told once.
TEST_F(SettingsFileProcess, AFileFarBeyondWhatTheProgramWritesIsSetAsideUnreadAndToldOnce) {
    const QString file = m_sandbox.SettingsFile();
    const std::string path = QFile::encodeName(file).toStdString();
    std::ofstream(path) << "[General]\nDisplay=dword, 0\n";

    // What a start with a file of the usual size reads and holds.
    QElapsedTimer clock;
    clock.start();
    QProcess& plain = StartAndAnswer();
    const qint64 plainMs = clock.elapsed();
    const long plainPeakKb = PeakKb(plain);
    const long long plainRead = ReadBytes(plain);
    EndWithSigterm(plain);

    // Keys the program never wrote, then a hole up to 200 MB: all of it there to be read,
    // without the disk use.
    {
        std::ofstream out(path, std::ios::app);
        for (int i = 0; out.tellp() < 3 * 1024 * 1024; ++i) {
            out << "Unknown" << i << "=sz, a value the program never wrote\n";
        }
    }
    constexpr qint64 kSize = qint64{200} * 1024 * 1024;
    ASSERT_EQ(::truncate(path.c_str(), kSize), 0);

    clock.restart();
    QProcess& program = StartAndAnswer();
    const qint64 answeredMs = clock.elapsed();
    const long long read = ReadBytes(program);
    const long peakKb = PeakKb(program);
    EXPECT_LT(read, plainRead + 16 * 1024 * 1024)
        << "a plain start read " << plainRead << " bytes, this one " << read;
    EXPECT_LT(peakKb, plainPeakKb + 64 * 1024)
        << "plain start " << plainPeakKb / 1024 << " MB, with the file " << peakKb / 1024 << " MB";
    std::cout << "[ measured ] the window answered " << answeredMs << " ms after the start, "
              << plainMs << " ms with a file of the usual size\n";

    const QString notice =
        QStringLiteral(
            "Cannot read the settings in %1: it holds over 2 MB, far more than the program's "
            "settings. It is kept as %1.damaged, and the program starts with its default "
            "settings.")
            .arg(file);
    QString told;
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            told += QString::fromUtf8(program.readAllStandardError());
            return told.contains(notice);
        },
        testsupport::kPatienceMs))
        << told.toStdString();
    EndWithSigterm(program);
    told += QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(told.count(notice), 1) << told.toStdString();

    EXPECT_EQ(QFileInfo(file + QStringLiteral(".damaged")).size(), kSize);
    EXPECT_LT(QFileInfo(file).size(), 64 * 1024);

    // The next start finds settings of its own and says nothing.
    QProcess& again = StartAndAnswer();
    EndWithSigterm(again);
    EXPECT_FALSE(QString::fromUtf8(again.readAllStandardError())
                     .contains(QStringLiteral("Cannot read the settings")));
}

}  // namespace
