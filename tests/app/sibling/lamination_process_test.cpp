// A lamination as a sibling program sends it to the real program, naming a file of the sender's
// choice.
//
// Faults guarded here: a lamination naming a 2 GB file held the window 15.8 s and copied all
// 2.1 GB into the program's cache before anything looked at whether it was a picture; a
// 9000 x 9000 picture passed the header check, was copied and offered as a species, and was
// refused only at its decode; a valid 64 x 64 PNG with a 2 GB tail was copied whole. The file
// is judged by its first bytes, its picture and its size together, refused with the texture's
// usual message, and never copied; the window answers throughout. What the program read and
// wrote tells, not the clock.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <fstream>
#include <map>
#include <string>

#include "tests/app/program_process.h"
#include "tests/support/patience.h"
#include "tests/support/tiny_pictures.h"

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

// The apparent size of every file below folder: a copy of a sparse file counts whole.
long long BytesBelow(const QString& folder) {
    long long total = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        total += QFileInfo(files.next()).size();
    }
    return total;
}

// The program running in its sandbox, answering siblings; ended with SIGTERM by End().
class LaminationProgram {
public:
    explicit LaminationProgram(testsupport::ProgramSandbox& sandbox) : m_sandbox(sandbox) {
        sandbox.Environment().insert(QStringLiteral("TORNIVO_UNATTENDED"), QStringLiteral("1"));
        sandbox.Environment().insert(QStringLiteral("XDG_CACHE_HOME"), sandbox.Path("home/.cache"));
        for (const QString& path : {Steps(), sandbox.Path("block")}) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write("Glue A to B.");
            }
        }
        m_program = &sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {});
    }

    QString Steps() const { return m_sandbox.Path("work/steps.txt"); }
    QProcess& Program() { return *m_program; }

    bool Started() {
        return testsupport::WaitUntil(
                   [&] {
                       return QFileInfo::exists(m_sandbox.SocketPath()) || !m_program->isOpen();
                   },
                   kStartMs) &&
               Answers(m_sandbox);
    }

    // Sends a lamination of picture and waits until the program says refusal; what it told.
    QString Refused(const QString& picture, const QString& refusal) {
        EXPECT_EQ(Send(m_sandbox, {QStringLiteral("lamination"), QStringLiteral("2.5"),
                                   QStringLiteral("1.25"), picture, Steps()}),
                  0);
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] {
                m_told += QString::fromUtf8(m_program->readAllStandardError());
                return m_told.contains(refusal);
            },
            kStartMs))
            << m_told.toStdString();
        EXPECT_TRUE(Answers(m_sandbox));
        return m_told;
    }

    // Ends it as the desktop does; all it told.
    QString End() {
        EXPECT_EQ(::kill(static_cast<pid_t>(m_program->processId()), SIGTERM), 0);
        EXPECT_TRUE(m_program->waitForFinished(kStartMs));
        EXPECT_EQ(m_program->exitStatus(), QProcess::NormalExit);
        m_told += QString::fromUtf8(m_program->readAllStandardError());
        return m_told;
    }

private:
    testsupport::ProgramSandbox& m_sandbox;
    QProcess* m_program = nullptr;
    QString m_told;
};

// A picture the program would never draw, or whose file is far larger than its picture can
// need, costs the program a look at its first bytes: nothing of it reaches the program's
// folders, and the message names the picture's size.
TEST(LaminationProcess, APictureTooLargeOrInAFileFarLargerThanItIsRefusedBeforeItIsCopied) {
    testsupport::ProgramSandbox sandbox;
    const QString large = sandbox.Path("work/large.png");
    const QString tailed = sandbox.Path("work/tailed.png");
    {
        const std::string header = testsupport::PngHeader(9000, 9000);
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(header.data(), static_cast<qint64>(header.size()));
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(qRgb(120, 80, 40));
        ASSERT_TRUE(picture.save(tailed, "PNG"));
        QFile grown(tailed);
        ASSERT_TRUE(grown.resize(kHugeFileBytes));  // sparse: it takes no room on the disk
    }
    LaminationProgram program(sandbox);
    ASSERT_TRUE(program.Started()) << program.Program().readAllStandardError().toStdString();
    const QStringList folders = {sandbox.Path("home"), sandbox.Path("tmp"), sandbox.Path("config")};
    const auto written = [&folders] {
        long long total = 0;
        for (const QString& folder : folders) {
            total += BytesBelow(folder);
        }
        return total;
    };
    const long long writtenBefore = written();
    const auto before = Io(program.Program());
    ASSERT_TRUE(before.count("rchar") && before.count("wchar"));

    const struct {
        QString picture;
        QString why;
    } cases[] = {
        {large, QStringLiteral("its picture of 9000 x 9000 pixels is too large.")},
        {tailed, QStringLiteral("its file is far larger than its picture of 64 x 64 pixels "
                                "needs.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture.toStdString());
        program.Refused(c.picture,
                        c.picture + QStringLiteral(" cannot be used as a wood texture: ") + c.why);
    }

    const auto after = Io(program.Program());
    EXPECT_LT(after.at("rchar") - before.at("rchar"), kMostBytesMoved);
    EXPECT_LT(after.at("wchar") - before.at("wchar"), kMostBytesMoved);
    EXPECT_LT(written() - writtenBefore, kMostBytesMoved);
    QDirIterator files(sandbox.Path("home/.cache/Tornivo"), QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        EXPECT_FALSE(QFileInfo(file).fileName().startsWith(QStringLiteral("DET")))
            << file.toStdString();
    }
    const QString told = program.End();
    for (const auto& c : cases) {
        EXPECT_EQ(told.count(c.why), 1) << told.toStdString();
    }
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
