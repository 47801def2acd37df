// A project opened while the program runs: a second start hands the file to the running program
// over the sibling socket and ends; the running program raises its window, asks to save its
// changes as Open does, and opens the file.
//
// Fault guarded here: opening a project from the file manager, or a second start with a file,
// brought up a second window.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <future>
#include <thread>

#include "app/sibling/shell_open.h"
#include "app/sibling/sibling_link.h"
#include "app/sibling/sibling_messages.h"
#include "app/sibling/sibling_server.h"
#include "app/startup/second_start.h"
#include "tests/app/app_fixture.h"
#include "tests/app/program_process.h"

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

void Settle(int milliseconds = 300) {
    testsupport::WaitUntil([] { return false; }, milliseconds);
}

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
    Settle();
    EXPECT_TRUE(Doc().GetPathName().empty());

    EXPECT_TRUE(SecondStart({m_project}));
    ASSERT_TRUE(testsupport::WaitUntil([this] { return Doc().GetPathName() == m_project; }, 5000));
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
    ASSERT_TRUE(testsupport::WaitUntil([this] { return !m_ui.Messages().empty(); }, 5000));
    Settle();
    EXPECT_EQ(m_ui.Texts(), (std::vector<std::string>{"Save changes to Untitled?"}));
    EXPECT_TRUE(Doc().GetPathName().empty());
    EXPECT_TRUE(Doc().IsModified());

    // No drops the changes and opens the file.
    m_ui.Clear();
    m_ui.QueueAnswer(platform::IDNO);
    EXPECT_EQ(SendOpenRecord(m_project), 1);
    ASSERT_TRUE(testsupport::WaitUntil([this] { return Doc().GetPathName() == m_project; }, 5000));
    EXPECT_EQ(m_ui.Texts(), (std::vector<std::string>{"Save changes to Untitled?"}));
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(ShellOpenTest, AnOpenDialogIsClosedBeforeTheFileIsOpened) {
    QDialog dialog(&Frame());
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(
        testsupport::WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 2000));
    EXPECT_EQ(SendOpenRecord(m_project), 1);
    Settle(500);
    EXPECT_TRUE(Doc().GetPathName().empty());
    dialog.reject();
    EXPECT_TRUE(testsupport::WaitUntil([this] { return Doc().GetPathName() == m_project; }, 5000));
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
    Settle();
    EXPECT_TRUE(Doc().GetPathName().empty());
    EXPECT_TRUE(m_ui.Texts().empty());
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

}  // namespace
