// A lamination as a sibling program sends it to the real program, naming a file of the sender's
// choice.
//
// Fault guarded here: a lamination naming a 2 GB file held the window 15.8 s and copied all
// 2.1 GB into the program's cache before anything looked at whether it was a picture. The file
// is judged by its first bytes, refused with the texture's usual message, and never copied; the
// window answers throughout. What the program read and wrote tells, not the clock.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <fstream>
#include <map>
#include <string>

#include "tests/app/program_process.h"
#include "tests/support/patience.h"

namespace {

constexpr int kStartMs = 120000;  // sanitizer builds start slowly on a busy machine
constexpr long long kHugeFileBytes = 2LL << 30;
constexpr long long kMostBytesMoved = 100LL << 20;

// The bytes the process has read and written so far, by any means but a mapping.
std::map<std::string, long long> Io(const QProcess& program) {
    std::map<std::string, long long> io;
    std::ifstream in("/proc/" + std::to_string(program.processId()) + "/io");
    std::string name;
    long long value = 0;
    while (in >> name >> value) {
        io[name.substr(0, name.find(':'))] = value;
    }
    return io;
}

int Send(testsupport::ProgramSandbox& sandbox, const QStringList& arguments) {
    QProcess sender;
    sender.start(QStringLiteral(TORNIVO_SEND_PATH),
                 QStringList{QStringLiteral("--socket"), sandbox.SocketPath()} + arguments);
    if (!sender.waitForFinished(kStartMs) || sender.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return sender.exitCode();
}

// A record the program does not know: answered with 0, which tornivo_send reports as 1.
bool Answers(testsupport::ProgramSandbox& sandbox) {
    return Send(sandbox, {QStringLiteral("raw"), QStringLiteral("9"), sandbox.Path("block")}) == 1;
}

TEST(LaminationProcess, AHugeFileThatIsNoPictureIsRefusedBeforeItIsCopied) {
    testsupport::ProgramSandbox sandbox;
    sandbox.Environment().insert(QStringLiteral("TORNIVO_UNATTENDED"), QStringLiteral("1"));
    sandbox.Environment().insert(QStringLiteral("XDG_CACHE_HOME"), sandbox.Path("home/.cache"));
    const QString huge = sandbox.Path("work/lamination.bmp");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kHugeFileBytes));  // sparse: it takes no room on the disk
    }
    const QString steps = sandbox.Path("work/steps.txt");
    for (const QString& path : {steps, sandbox.Path("block")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Glue A to B.");
    }

    QProcess& program = sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {});
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return QFileInfo::exists(sandbox.SocketPath()) || !program.isOpen(); }, kStartMs));
    ASSERT_TRUE(Answers(sandbox)) << program.readAllStandardError().toStdString();
    const auto before = Io(program);
    ASSERT_TRUE(before.count("rchar") && before.count("wchar"));

    EXPECT_EQ(Send(sandbox, {QStringLiteral("lamination"), QStringLiteral("2.5"),
                             QStringLiteral("1.25"), huge, steps}),
              0);
    const QString refusal =
        huge + QStringLiteral(
                   " cannot be used as a wood texture: it is not a picture that can be "
                   "read.");
    QString told;
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            told += QString::fromUtf8(program.readAllStandardError());
            return told.contains(refusal);
        },
        kStartMs))
        << told.toStdString();
    EXPECT_TRUE(Answers(sandbox));

    const auto after = Io(program);
    EXPECT_LT(after.at("rchar") - before.at("rchar"), kMostBytesMoved);
    EXPECT_LT(after.at("wchar") - before.at("wchar"), kMostBytesMoved);
    // Nothing of it reached the project's folder.
    QDirIterator files(sandbox.Path("home/.cache/Tornivo"), QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        EXPECT_LT(QFileInfo(file).size(), kMostBytesMoved) << file.toStdString();
        EXPECT_FALSE(QFileInfo(file).fileName().startsWith(QStringLiteral("DET")))
            << file.toStdString();
    }

    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(kStartMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    told += QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(told.count(refusal), 1) << told.toStdString();
}

}  // namespace
