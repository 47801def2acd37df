// A file that holds no project, opened with File > Open in the shown window or handed to the
// running program: refused with the file named, and the open project stays in the window.
//
// Fault guarded here: a CSV opened by mistake showed the parser's "not well-formed (invalid
// token)" and left an empty "Untitled" where the open project had been.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "app/sibling/sibling_link.h"
#include "document/project_file.h"
#include "tests/app/app_fixture.h"
#include "tests/app/program_process.h"
#include "tests/support/blanks_bomb.h"

namespace {

// Each test starts with a copy of the sample project open in the shown window. SetUp() notes its
// path, first plan and row count, and ExpectTheProjectStays() compares the document with them
// after a refusal.
class NotAProject : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Taken before Start(), and kept because the hand-over test sends to this socket.
        m_socket = UseOwnSiblingSocket();
        ASSERT_TRUE(Start());
        ASSERT_TRUE(ShowFrame());
        m_project = TempPath("bowl.tvo");
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(TORNIVO_SAMPLE_PROJECT), QString::fromStdString(m_project)));
        ASSERT_TRUE(m_app->OpenDocumentFile(m_project));
        m_firstPlan = Doc().GetFirstPlan()->m_strName;
        m_rows = Doc().GetFirstPlan()->GetRowCount();
        // Messages from the start and the good open must not count, since the tests wait for a
        // first message and compare the whole list.
        m_ui.Clear();
    }

    void TearDown() override {
        HideFrameQuietly();
        AppFixture::TearDown();
    }

    // The caller gives why without its full stop, which is added here. Comparing the whole list
    // makes a second message fail as well as a wrong one.
    void ExpectTheProjectStays(const std::string& refused,
                               const std::string& why = "it is not a Tornivo project") {
        EXPECT_EQ(m_ui.Texts(),
                  (std::vector<std::string>{"Cannot open " + refused + ": " + why + "."}));
        EXPECT_EQ(Doc().GetPathName(), m_project);
        EXPECT_FALSE(Doc().IsModified());
        // Guards the dereferences below; a failure leaves only this helper, not the calling test.
        ASSERT_NE(Doc().GetFirstPlan(), nullptr);
        EXPECT_EQ(Doc().GetFirstPlan()->m_strName, m_firstPlan);
        EXPECT_EQ(Doc().GetFirstPlan()->GetRowCount(), m_rows);
        EXPECT_NE(Frame().windowTitle().indexOf(QStringLiteral("bowl.tvo")), -1)
            << Frame().windowTitle().toStdString();
    }

    std::string m_socket;
    std::string m_project;
    std::string m_firstPlan;
    int m_rows = 0;
};

TEST_F(NotAProject, FileOpenOfACsvOrAnotherProgramsXmlKeepsTheOpenProject) {
    // The second file is well-formed XML under the project extension, so neither its name nor an
    // XML syntax check is enough to refuse it.
    const std::vector<std::string> refused = {
        WriteFile("rings.csv", "Row,Ring,Segments,Outside Diameter\n1,Disk,1,4\n"),
        WriteFile("drawing.tvo", "<?xml version=\"1.0\"?>\n<svg><g/></svg>\n"),
    };
    for (const std::string& path : refused) {
        // Without this the second pass would find the first file's message and stop waiting at
        // once.
        m_ui.Clear();
        m_nextFileName = path;
        QTest::keyClick(&Frame(), Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_ui.Messages().empty(); }, 10000)) << path;
        ExpectTheProjectStays(path);
    }
}

// 4 MB that unpack to 4 GB of blanks: the look before the open stops inflating at the limit.
TEST_F(NotAProject, FileOpenOfACompressedBombKeepsTheOpenProject) {
    const std::string bomb = TempPath("blanks.tvo");
    {
        QFile file(QString::fromStdString(bomb));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(testsupport::BlanksBomb(4096)));
    }
    m_nextFileName = bomb;
    QTest::keyClick(&Frame(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_ui.Messages().empty(); }, 30000));
    // The limit depends on the size of the packed file, so the expected text is worked out from
    // it: a limit of 1572864 bytes would read "1.5 MB".
    const std::uint64_t size = QFileInfo(QString::fromStdString(bomb)).size();
    const double megabytes =
        static_cast<double>(project_file::UnpackLimit(size)) / (1024.0 * 1024.0);
    ExpectTheProjectStays(bomb, "it unpacks to more than " +
                                    QString::number(megabytes, 'f', 1).toStdString() +
                                    " MB, more than any project holds");
}

TEST_F(NotAProject, ACsvHandedToTheRunningProgramKeepsTheOpenProject) {
    const std::string csv = WriteFile("rings.csv", "Row,Ring\n1,Disk\n");
    const std::string server = m_socket;
    const std::vector<std::uint8_t> block = sibling::JoinStrings({csv});
    // Sent from a second thread, because the program under test runs in this one and has to stay
    // free to answer. The lambda holds copies, so it touches no fixture member.
    auto answer = std::async(std::launch::async, [server, block] {
        return sibling::SendCopyData(server, sibling::kOpenFileCode, block, 10000);
    });
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            // A wait of zero only polls. Both conditions are needed, as the answer and the message
            // may come in either order.
            return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready &&
                   !m_ui.Messages().empty();
        },
        15000));
    // The answer is 1 although the file is refused; the refusal shows only in the message.
    EXPECT_EQ(answer.get(), 1);
    ExpectTheProjectStays(csv);
}

}  // namespace
