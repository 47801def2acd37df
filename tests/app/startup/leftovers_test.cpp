// What a killed program leaves behind: its document's temporary folder, with a copy of every
// attached file, and the half-written new file of a save beside the project. The next start
// removes the folders no running program holds, and the next save of the project its own
// leftovers; what a running program or a save under way uses stays.
#include <signal.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "platform/atomic_file_writer.h"
#include "tests/app/app_fixture.h"
#include "tests/app/program_process.h"
#include "tests/support/patience.h"

namespace {

QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// The program as the user runs it, several times in one sandbox, each instance on a socket of
// its own so that none hands its start to another.
class Leftovers : public ::testing::Test {
protected:
    void SetUp() override {
        m_sandbox.Environment().insert(QStringLiteral("XDG_CACHE_HOME"),
                                       m_sandbox.Path("home/.cache"));
        m_sandbox.Environment().insert(QStringLiteral("TORNIVO_UNATTENDED"), QStringLiteral("1"));
    }

    // The documents' temporary folders in the program's own folder of the user's cache.
    QStringList Folders() const {
        return QDir(m_sandbox.Path("home/.cache/Tornivo"))
            .entryList({QStringLiteral("TVO*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Starts an instance and waits until its document's folder exists; its name.
    QString StartInstance(const char* socket, QProcess** process,
                          const QStringList& arguments = {}) {
        const QStringList before = Folders();
        m_sandbox.Environment().insert(QStringLiteral("TORNIVO_SIBLING_SOCKET"),
                                       m_sandbox.Path(socket));
        *process = &m_sandbox.Start(QStringLiteral(TORNIVO_PROGRAM_PATH), arguments);
        QString added;
        testsupport::WaitUntil(
            [&] {
                for (const QString& folder : Folders()) {
                    if (!before.contains(folder)) {
                        added = folder;
                    }
                }
                return !added.isEmpty();
            },
            120000);
        return added;
    }

    testsupport::ProgramSandbox m_sandbox;
};

// Fault guarded here: after a kill the document's temporary folder stayed for ever, and every
// kill added another copy of the project's attached files.
TEST_F(Leftovers, ANewStartRemovesTheFolderOfAKilledProgramAndKeepsThatOfARunningOne) {
    QProcess* running = nullptr;
    const QString runningFolder = StartInstance("running.sock", &running);
    ASSERT_FALSE(runningFolder.isEmpty());

    QProcess* killed = nullptr;
    const QString killedFolder =
        StartInstance("killed.sock", &killed, {QStringLiteral(TORNIVO_SAMPLE_PROJECT)});
    ASSERT_FALSE(killedFolder.isEmpty());
    killed->kill();  // SIGKILL: nothing of the program runs any more
    ASSERT_TRUE(killed->waitForFinished(20000));
    ASSERT_TRUE(Folders().contains(killedFolder));

    QProcess* next = nullptr;
    const QString nextFolder = StartInstance("next.sock", &next);
    ASSERT_FALSE(nextFolder.isEmpty());
    EXPECT_FALSE(Folders().contains(killedFolder));
    EXPECT_EQ(Folders(), Sorted({runningFolder, nextFolder})) << Folders().join(' ').toStdString();
    EXPECT_EQ(running->state(), QProcess::Running);
    EXPECT_EQ(next->state(), QProcess::Running);
}

class LeftoverSaves : public AppFixture {};

// Fault guarded here: the hidden new file of a save that was killed stayed beside the project
// for ever. Ctrl+S removes those of its own project, and leaves the one of a save still being
// written (locked by its writer) and those of other files.
TEST_F(LeftoverSaves, SavingTheProjectRemovesWhatAKilledSaveOfItLeft) {
    ASSERT_TRUE(Start());
    Frame().show();
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame(), testsupport::kPatienceMs));
    m_nextFileName = TempPath("bowl.tvo");
    ASSERT_TRUE(m_app->DoSave());

    const QDir folder(m_folder.path());
    for (const char* name : {".bowl.tvo.saving-k1LLed", ".other.tvo.saving-k1LLed"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<TornivoProject>\n<Plan name=\"half");
    }
    platform::AtomicFileWriter underWay;
    ASSERT_TRUE(underWay.Begin(TempPath("bowl.tvo")));
    const QString underWayName = QFileInfo(QString::fromStdString(underWay.TempPath())).fileName();

    Doc().SetComment("Second coat", true);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : static_cast<QWidget*>(&Frame()), Qt::Key_S,
                    Qt::ControlModifier);
    QCoreApplication::processEvents();

    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(
        folder.entryList({QStringLiteral(".*.saving-*")}, QDir::Files | QDir::Hidden, QDir::Name),
        Sorted({underWayName, QStringLiteral(".other.tvo.saving-k1LLed")}));
    underWay.Abandon();
}

}  // namespace
