// A project opened while the program runs: a second start hands the file to the running program
// over the sibling socket and ends; the running program raises its window, asks to save its
// changes as Open does, and opens the file.
//
// Faults guarded here: opening a project from the file manager, or a second start with a file,
// brought up a second window; the running program began opening a handed-over file before its
// answer had left, so an open longer than the second start's patience brought one up as well.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <utility>

#include "app/sibling/shell_open.h"
#include "app/sibling/sibling_link.h"
#include "app/sibling/sibling_messages.h"
#include "app/sibling/sibling_server.h"
#include "app/startup/second_start.h"
#include "tests/app/app_fixture.h"
#include "tests/app/program_process.h"
#include "tests/support/foreign_listener.h"
#include "tests/support/patience.h"

namespace {

// Runs a blocking sender on its own thread while this thread's event loop serves the program,
// as another process would.
template <typename Function>
auto RunBeside(Function function) {
    auto future = std::async(std::launch::async, std::move(function));
    testsupport::WaitUntil(
        [&future] {
            return future.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
        },
        15000);
    return future.get();
}

// Message boxes as scripted; the first open that puts up the wait cursor is held there by
// whileOpening, as a long read would hold it.
class BusyOpeningUi : public platform::ScriptedUi {
public:
    void BeginWaitCursor() override {
        platform::ScriptedUi::BeginWaitCursor();
        if (std::function<void()> busy = std::exchange(whileOpening, nullptr)) {
            busy();
        }
    }

    std::function<void()> whileOpening;
};

class ShellOpenTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        m_socket = UseOwnSiblingSocket();
        ASSERT_TRUE(Start());
        m_project = TempPath("handed.tvo");
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(TORNIVO_SAMPLE_PROJECT), QString::fromStdString(m_project)));
    }

    // What a second start with these arguments does: true when it handed its file over.
    bool SecondStart(const std::vector<std::string>& arguments) {
        const CCommandLineInfo info = ParseCommandLine(arguments);
        const std::string server = m_socket;
        return RunBeside([info, server] { return HandOffToRunningProgram(info, server, 10000); });
    }

    std::optional<std::int32_t> SendOpenRecord(const std::string& path) {
        const std::string server = m_socket;
        const std::vector<std::uint8_t> block = sibling::JoinStrings({path});
        return RunBeside([server, block] {
            return sibling::SendCopyData(server, sibling::kOpenFileCode, block, 10000);
        });
    }

    std::string m_socket;
    std::string m_project;
};

TEST_F(ShellOpenTest, OnlyAProjectToOpenIsHandedOverAndTheRunningProgramOpensIt) {
    // A print always runs in the process that was asked, and a bare start is a window of its own.
    EXPECT_FALSE(SecondStart({"--print", m_project}));
    EXPECT_FALSE(SecondStart({"/p", m_project}));
    EXPECT_FALSE(SecondStart({}));
    ASSERT_TRUE(testsupport::RunPostedWork());
    EXPECT_TRUE(Doc().GetPathName().empty());

    EXPECT_TRUE(SecondStart({m_project}));
    ASSERT_TRUE(testsupport::WaitUntil([this] { return Doc().GetPathName() == m_project; },
                                       testsupport::kPatienceMs));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(m_app->RecentFiles()[0], m_project);
    EXPECT_TRUE(m_ui.Texts().empty());
}

TEST_F(ShellOpenTest, WithNoProgramRunningTheSecondStartKeepsItsFile) {
    Frame().Siblings()->Server()->Close();
    EXPECT_FALSE(SecondStart({m_project}));
}

TEST_F(ShellOpenTest, TheRunningProgramAsksToSaveItsChangesFirst) {
    Doc().SetModifiedFlag(true);
    // Cancel keeps the open project.
    m_ui.QueueAnswer(platform::IDCANCEL);
    EXPECT_EQ(SendOpenRecord(m_project), 1);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !m_ui.Messages().empty(); },
                                       testsupport::kPatienceMs));
    ASSERT_TRUE(testsupport::RunPostedWork());
    EXPECT_EQ(m_ui.Texts(), (std::vector<std::string>{"Save changes to Untitled?"}));
    EXPECT_TRUE(Doc().GetPathName().empty());
    EXPECT_TRUE(Doc().IsModified());

    // No drops the changes and opens the file.
    m_ui.Clear();
    m_ui.QueueAnswer(platform::IDNO);
    EXPECT_EQ(SendOpenRecord(m_project), 1);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return Doc().GetPathName() == m_project; },
                                       testsupport::kPatienceMs));
    EXPECT_EQ(m_ui.Texts(), (std::vector<std::string>{"Save changes to Untitled?"}));
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(ShellOpenTest, AnOpenDialogIsClosedBeforeTheFileIsOpened) {
    QDialog dialog(&Frame());
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(testsupport::WaitUntil([] { return QApplication::activeModalWidget() != nullptr; },
                                       testsupport::kPatienceMs));
    EXPECT_EQ(SendOpenRecord(m_project), 1);
    ASSERT_TRUE(testsupport::RunPostedWork());
    EXPECT_TRUE(Doc().GetPathName().empty());
    dialog.reject();
    EXPECT_TRUE(testsupport::WaitUntil([this] { return Doc().GetPathName() == m_project; },
                                       testsupport::kPatienceMs));
}

// The real second start against a running program that takes longer to open its file than the
// second start waits for an answer: it is answered before the open begins and ends, and the
// running program opens the file.
TEST_F(ShellOpenTest, ASecondStartIsAnsweredBeforeTheRunningProgramStartsOpening) {
    BusyOpeningUi ui;
    platform::ScopedUi busy(ui);
    testsupport::ProgramSandbox sandbox;
    sandbox.Environment().insert(QStringLiteral("TORNIVO_SIBLING_SOCKET"),
                                 QString::fromStdString(m_socket));
    QProcess& second =
        sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {QString::fromStdString(m_project)});
    bool endedWhileOpening = false;
    ui.whileOpening = [&] {
        endedWhileOpening = second.waitForFinished(kShellOpenTimeoutMs + 20000);
    };
    ASSERT_TRUE(testsupport::WaitUntil([this] { return Doc().GetPathName() == m_project; }, 90000))
        << second.readAllStandardError().toStdString();
    EXPECT_TRUE(endedWhileOpening);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(m_ui.Texts().empty());
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(ShellOpenTest, RecordsThatNameNoAbsolutePathAreRefused) {
    EXPECT_EQ(SendOpenRecord("handed.tvo"), 0);
    EXPECT_EQ(SendOpenRecord(""), 0);
    const std::string server = m_socket;
    const std::vector<std::uint8_t> unterminated{'/', 't', 'm', 'p'};
    EXPECT_EQ(RunBeside([server, unterminated] {
                  return sibling::SendCopyData(server, sibling::kOpenFileCode, unterminated, 10000);
              }),
              0);
    ASSERT_TRUE(testsupport::RunPostedWork());
    EXPECT_TRUE(Doc().GetPathName().empty());
    EXPECT_TRUE(m_ui.Texts().empty());
}

// A named pipe called like a project: open() waited for a writer, the program with it.
TEST_F(ShellOpenTest, AnOpenRequestForANamedPipeIsRefusedWithoutWaiting) {
    const std::string fifo = TempPath("pipe.tvo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(SendOpenRecord(fifo), 1);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !m_ui.Messages().empty(); },
                                       testsupport::kPatienceMs));
    EXPECT_EQ(m_ui.Texts(), (std::vector<std::string>{"Cannot open " + fifo +
                                                      ": it is a named pipe, not a file."}));
    EXPECT_TRUE(Doc().GetPathName().empty());
    ASSERT_NE(Doc().GetFirstPlan(), nullptr);
    // The program still answers.
    EXPECT_EQ(SendOpenRecord(m_project), 1);
    EXPECT_TRUE(testsupport::WaitUntil([this] { return Doc().GetPathName() == m_project; },
                                       testsupport::kPatienceMs));
}

// The real program twice, as the desktop starts it: the first opens its project itself, the
// second hands its own to the first and ends without a window.
TEST(ShellOpenProgramTest, ASecondStartHandsItsFileToTheFirstAndEnds) {
    testsupport::ProgramSandbox sandbox;
    const QString first = sandbox.Path("work/first.tvo");
    const QString second = sandbox.Path("work/second.tvo");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TORNIVO_SAMPLE_PROJECT), first));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TORNIVO_SAMPLE_PROJECT), second));

    QProcess& running = sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {first});
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return sandbox.SettingsText().contains(QStringLiteral("first.tvo")) &&
                   QFileInfo::exists(sandbox.SocketPath());
        },
        60000))
        << running.readAllStandardError().toStdString();

    // A name relative to where the second start was asked.
    QProcess& again = sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {"second.tvo"});
    ASSERT_TRUE(again.waitForFinished(60000));
    EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();

    EXPECT_TRUE(
        testsupport::WaitUntil([&] { return sandbox.SettingsText().contains(second); }, 30000))
        << sandbox.SettingsText().toStdString();
    EXPECT_EQ(running.state(), QProcess::Running);
}

// A named pipe named on the command line: the program hung in open(), without a window and deaf
// to SIGTERM. Now it says what the path is and ends.
TEST(ShellOpenProgramTest, ANamedPipeOnTheCommandLineIsRefusedAndTheProgramEnds) {
    testsupport::ProgramSandbox sandbox;
    const QString fifo = sandbox.Path("work/x.tvo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    sandbox.Environment().insert(QStringLiteral("TORNIVO_UNATTENDED"), QStringLiteral("1"));
    QProcess& program = sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {"x.tvo"});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(program.readAllStandardError())
            .contains(QStringLiteral("Cannot open %1: it is a named pipe, not a file.").arg(fifo)));
}

// Another user's socket where this user's program would listen (a shared temporary folder lets
// anyone make it first): the second start sends it nothing, opens its file itself and listens
// where only it can, saying so.
TEST(ShellOpenProgramTest, ASecondStartSendsNothingToAnotherUsersSocketAndRunsOnItsOwn) {
    testsupport::ForeignListener foreign;
    if (!foreign.Started()) {
        GTEST_SKIP() << foreign.Reason();
    }
    testsupport::ProgramSandbox sandbox;
    sandbox.Environment().insert(QStringLiteral("TORNIVO_SIBLING_SOCKET"),
                                 QString::fromStdString(foreign.Path()));
    const QString mine = sandbox.Path("work/mine.tvo");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TORNIVO_SAMPLE_PROJECT), mine));

    QProcess& program = sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {"mine.tvo"});
    QString errors;
    const QRegularExpression instead(
        QStringLiteral("belongs to another user; listening at (\\S+) instead"));
    QRegularExpressionMatch found;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            errors += QString::fromUtf8(program.readAllStandardError());
            found = instead.match(errors);
            return found.hasMatch() && sandbox.SettingsText().contains(QStringLiteral("mine.tvo"));
        },
        60000))
        << errors.toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);

    // It answers at its own path, as the first program of this user.
    const QString own = found.captured(1);
    EXPECT_NE(own.toStdString(), foreign.Path());
    QProcess sender;
    sender.start(QStringLiteral(TORNIVO_SEND_PATH),
                 {"--socket", own, "profile", sandbox.Path("work/none.vlf")});
    ASSERT_TRUE(sender.waitForFinished(30000));
    EXPECT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().toStdString();

    // The hand-over and the listener's look were both turned away before a byte was written.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return foreign.Connections() >= 2; },
                                       testsupport::kPatienceMs));
    // Once the listener has seen both connections end, it has counted every byte sent on them.
    EXPECT_TRUE(
        testsupport::WaitUntil([&] { return foreign.Closed() >= 2; }, testsupport::kPatienceMs));
    EXPECT_EQ(foreign.BytesReceived(), 0u);
    // Ended as a logout ends it, it takes its folder with it, wherever that was made.
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(60000));
}

// A temporary folder so deep that no socket's path in it fits a socket's address: a program
// whose usual name was someone else's made its own folder there anyway, could not listen in it,
// and listened nowhere. Now it makes that folder where the socket's path fits.
TEST(ShellOpenProgramTest, AProgramListensOnItsOwnEvenWhenTheTemporaryFolderIsDeep) {
    testsupport::ProgramSandbox sandbox;
    // Anyone may replace what is in this folder, so the name counts as another user's.
    const QString open = sandbox.Path("open");
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    QProcessEnvironment& environment = sandbox.Environment();
    environment.insert(QStringLiteral("TORNIVO_SIBLING_SOCKET"), open + "/sibling.sock");
    QString deep = sandbox.Path("tmp");
    while (static_cast<std::size_t>(QFile::encodeName(deep).size()) <
           sizeof(sockaddr_un{}.sun_path)) {
        deep += QStringLiteral("/deeper");
    }
    ASSERT_TRUE(QDir().mkpath(deep));
    environment.insert(QStringLiteral("TMPDIR"), deep);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TORNIVO_SAMPLE_PROJECT), sandbox.Path("work/mine.tvo")));

    QProcess& program = sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {"mine.tvo"});
    QString errors;
    const QRegularExpression instead(QStringLiteral("listening at (\\S+) instead"));
    QRegularExpressionMatch found;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            errors += QString::fromUtf8(program.readAllStandardError());
            found = instead.match(errors);
            return found.hasMatch() || errors.contains(QStringLiteral("not listening"));
        },
        60000))
        << errors.toStdString();
    ASSERT_TRUE(found.hasMatch()) << errors.toStdString();
    const QString own = found.captured(1);

    QProcess sender;
    sender.start(QStringLiteral(TORNIVO_SEND_PATH),
                 {"--socket", own, "profile", sandbox.Path("work/none.vlf")});
    ASSERT_TRUE(sender.waitForFinished(30000));
    EXPECT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().toStdString();

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(60000));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(own).path())) << "its folder stayed";
}

// No runtime folder and a shared temporary folder in which another user has planted a link,
// named as this user's socket folder, to the shared folder itself: the program listened through
// it, where that user could turn it elsewhere. Now neither the program nor a sender goes
// through the link; the program listens in a fresh folder of its own.
TEST(ShellOpenProgramTest, ALinkPlantedInPlaceOfTheSocketFolderIsNeverUsed) {
    char made[] = "/tmp/tornivo-shared.XXXXXX";
    ASSERT_NE(::mkdtemp(made), nullptr);
    const std::string shared = made;
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string uid = std::to_string(::getuid());
    const std::string link = shared + "/tornivo-" + uid;
    ASSERT_EQ(::symlink(shared.c_str(), link.c_str()), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    }
    // Qt's own fallback for a runtime folder is taken too: there is none.
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    std::ofstream(shared + "/runtime-" + user->pw_name) << "taken";
    const std::string throughLink = shared + "/tornivo-" + uid + ".sock";

    testsupport::ProgramSandbox sandbox;
    QProcessEnvironment& environment = sandbox.Environment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("TORNIVO_SIBLING_SOCKET"));
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(shared));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TORNIVO_SAMPLE_PROJECT), sandbox.Path("work/mine.tvo")));

    QProcess& program = sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), {"mine.tvo"});
    QString errors;
    const QRegularExpression instead(QStringLiteral("listening at (\\S+) instead"));
    QRegularExpressionMatch found;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            errors += QString::fromUtf8(program.readAllStandardError());
            found = instead.match(errors);
            return found.hasMatch();
        },
        60000))
        << errors.toStdString();
    const std::string own = found.captured(1).toStdString();
    const std::string ownFolder = QFileInfo(found.captured(1)).path().toStdString();
    EXPECT_EQ(QFileInfo(QString::fromStdString(ownFolder)).path().toStdString(), shared);
    struct stat info {};
    ASSERT_EQ(::lstat(ownFolder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());

    // A sender looking for this user's program does not go through the link either.
    QProcess sender;
    sender.setProcessEnvironment(environment);
    sender.start(QStringLiteral(TORNIVO_SEND_PATH), {"profile", sandbox.Path("work/none.vlf")});
    ASSERT_TRUE(sender.waitForFinished(30000));
    EXPECT_EQ(sender.exitCode(), 2);
    EXPECT_TRUE(sender.readAllStandardError().contains("nothing was sent"));

    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_NE(::lstat(throughLink.c_str(), &info), 0);
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), shared);

    program.kill();
    program.waitForFinished(30000);
    ::unlink(link.c_str());
    QDir(QString::fromStdString(shared)).removeRecursively();
}

}  // namespace
