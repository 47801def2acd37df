// Start-up from the command line, the recent-file list and opening projects.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QUrl>

#include "app/frame/recent_file_list.h"
#include "app/panels/dimensions_panel.h"
#include "app/panels/project_panel.h"
#include "app/startup/command_line.h"
#include "app/startup/ostrand_app.h"
#include "model/dimension.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/app/app_fixture.h"

// Checks the command-line parser and the recent-file list on their own, then the whole application
// from start to window. The application tests go through the fixture's Start and read the outcome
// from the document, the frame, the messages gathered in m_ui and the store behind the recent
// files. A save takes its path from m_nextFileName, so that is set before DoSave. A test that
// starts twice resets m_app in between; the temporary folder and m_store keep what the first run
// left. Messages pile up in m_ui, so a test clears them where it counts those of a later step
// alone.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    CCommandLineInfo::Shell shell;
    std::string file;
    // Cases that leave this out expect no printer name, as the comparison is then with an empty
    // string.
    std::string printer = {};

    // The test list shows the case's name, not its bytes.
    friend void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }
};

// Typed numbers follow the decimal of the user's locale; one that is neither point nor comma
// leaves the point.
TEST(TypedNumbers, TakeTheLocalesDecimalSeparator) {
    // German stands here with both separators, the comma for de_DE and de_AT and the point for
    // de_CH, so a choice made by language alone would fail.
    const struct {
        const char* locale;
        char separator;
    } cases[] = {{"en_US", '.'}, {"en_GB", '.'}, {"de_DE", ','}, {"de_AT", ','}, {"fr_FR", ','},
                 {"pt_BR", ','}, {"de_CH", '.'}, {"ar_EG", '.'}, {"C", '.'}};
    for (const auto& c : cases) {
        EXPECT_EQ(TypedDecimalSeparatorOf(QLocale(QString::fromLatin1(c.locale))), c.separator)
            << c.locale;
    }
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

// All three fields are compared in every case, the empty ones too, so an argument taken for the
// wrong thing shows up even when the command itself is right.
TEST_P(CommandLine, ReadsTheFileAndThePrintSwitch) {
    const CommandLineCase& c = GetParam();
    const CCommandLineInfo info = ParseCommandLine(c.args);
    EXPECT_EQ(info.m_nShellCommand, c.shell);
    EXPECT_EQ(info.m_strFileName, c.file);
    EXPECT_EQ(info.m_strPrinterName, c.printer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        CommandLineCase{"NoArgument", {}, CCommandLineInfo::FileNew, ""},
        CommandLineCase{
            "OneFile", {"/home/a/bowl.tvo"}, CCommandLineInfo::FileOpen, "/home/a/bowl.tvo"},
        CommandLineCase{
            "OnlyTheFirstFile", {"bowl.tvo", "other.tvo"}, CCommandLineInfo::FileOpen, "bowl.tvo"},
        CommandLineCase{
            "SlashPBeforeTheFile", {"/p", "bowl.tvo"}, CCommandLineInfo::FilePrint, "bowl.tvo"},
        CommandLineCase{
            "PrintAfterTheFile", {"bowl.tvo", "--print"}, CCommandLineInfo::FilePrint, "bowl.tvo"},
        CommandLineCase{"PrintToWithPrinter",
                        {"/pt", "bowl.tvo", "printer", "driver", "port"},
                        CCommandLineInfo::FilePrint,
                        "bowl.tvo",
                        "printer"},
        CommandLineCase{"PrintToAfterTheFile",
                        {"bowl.tvo", "/pt", "Office Laser", "driver", "port", "other.tvo"},
                        CCommandLineInfo::FilePrint,
                        "bowl.tvo",
                        "Office Laser"},
        CommandLineCase{
            "PrintToWithoutPrinter", {"/pt", "bowl.tvo"}, CCommandLineInfo::FilePrint, "bowl.tvo"},
        CommandLineCase{"UnknownOption", {"--verbose"}, CCommandLineInfo::FileNew, ""}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) {
        // GoogleTest makes this part of the test's full name, so the case names must be unique and
        // hold nothing but letters and digits.
        return std::string(info.param.name);
    });

class Application : public AppFixture {};

TEST_F(Application, AProjectThatCannotBeOpenedEndsTheProgramWithAMessage) {
    const std::string missing = TempPath("nowhere.tvo");
    // Start reports failure, yet m_app is still there afterwards, which is what lets the exit code
    // be read.
    EXPECT_FALSE(Start({QString::fromStdString(missing)}));
    EXPECT_NE(m_app->ExitCode(), 0);
    // An ASSERT, because the lines below index the first message.
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_NE(m_ui.Messages()[0].text.find(missing), std::string::npos);
    EXPECT_NE(m_ui.Messages()[0].text.find("Cannot open"), std::string::npos);
}

TEST_F(Application, PrintingFromTheCommandLineWithoutAPrinterSaysSoAndFails) {
    // A project to print, made by the program itself.
    ASSERT_TRUE(Start());
    m_nextFileName = TempPath("print.tvo");
    ASSERT_TRUE(m_app->DoSave());
    // The first application must be gone before another starts; the saved project stays in the
    // temporary folder for it.
    m_app.reset();

    EXPECT_FALSE(Start({QStringLiteral("--print"), QString::fromStdString(TempPath("print.tvo"))}));
    EXPECT_NE(m_app->ExitCode(), 0);
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_NE(m_ui.Messages()[0].text.find("no printer is set up"), std::string::npos);

    // Without this the message of the failed start would be counted again below.
    m_ui.Clear();
    // The same command without a file name, handed over directly and not through the parser, also
    // fails with exactly one message.
    EXPECT_FALSE(m_app->ProcessShellCommand({CCommandLineInfo::FilePrint, "", ""}));
    EXPECT_EQ(m_ui.Messages().size(), 1u);
}

TEST_F(Application, OpensTheProjectNamedOnTheCommandLine) {
    ASSERT_TRUE(Start());
    // A name that a new project would not have, so that finding it after the second start proves
    // the plan came from the file.
    Doc().GetCurrentPlan()->m_strName = "Walnut bowl";
    m_nextFileName = TempPath("walnut.tvo");
    ASSERT_TRUE(m_app->DoSave());
    m_app.reset();

    ASSERT_TRUE(Start({QString::fromStdString(TempPath("walnut.tvo"))}));
    EXPECT_EQ(Doc().GetPathName(), TempPath("walnut.tvo"));
    EXPECT_EQ(Doc().GetFirstPlan()->m_strName, "Walnut bowl");
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("walnut.tvo - Tornivo"));
    EXPECT_TRUE(m_ui.Messages().empty());
}

// A start with a project filled the window for a new project first, which the project
// replaced before the window showed, and a start without one made the new project twice.
// Counted by the edits of the panel's notes, which every fill writes once.
TEST_F(Application, AStartFillsTheWindowOnceForTheProjectItShows) {
    // Counts fills from the notes' revision number: a panel never filled gives the starting value,
    // and one more fill made here gives the step per fill. With a start at 1, a present value of 3
    // and a step of 2, the result is (3 - 1) / 2 = 1; a second fill would have left 5 and given 2.
    // Each call fills the panel once itself, so it is called once per start. A fill that leaves
    // the revision alone gives -1, which avoids a division by zero and fails the test.
    const auto fillsSoFar = [this] {
        const CosDialogBar unfilled;
        const int made = unfilled.NotesEdit()->document()->revision();
        const QTextDocument* notes = Frame().DimensionsBar()->NotesEdit()->document();
        const int started = notes->revision();
        Frame().FillRowPanel();
        const int perFill = notes->revision() - started;
        return perFill > 0 ? (started - made) / perFill : -1;
    };
    const QString sample = QStringLiteral(TORNIVO_SAMPLE_PROJECT);
    ASSERT_TRUE(Start({sample}));
    EXPECT_EQ(fillsSoFar(), 1);
    EXPECT_EQ(Doc().GetPathName(), QFileInfo(sample).absoluteFilePath().toStdString());
    // The active row must be a row of the project now shown, not one of a project it replaced.
    EXPECT_EQ(Doc().m_pActiveRow, Doc().GetCurrentRow());
    EXPECT_TRUE(m_ui.Messages().empty());
    m_app.reset();

    ASSERT_TRUE(Start());
    EXPECT_EQ(fillsSoFar(), 1);
    EXPECT_EQ(Frame().DimensionsBar()->RowNumberEdit()->text(), QStringLiteral("1"));
}

// A project that cannot be opened at start leaves the window with the new project, filled.
TEST_F(Application, AStartWithAProjectThatCannotBeOpenedShowsTheNewProject) {
    // Start returns false here, but the frame and the document exist and can be examined.
    EXPECT_FALSE(Start({QString::fromStdString(TempPath("nowhere.tvo"))}));
    CosDialogBar& bar = *Frame().DimensionsBar();
    EXPECT_EQ(bar.RowNumberEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(bar.RingTypeCombo()->currentIndex(), 0);  // the new project's Disk
    EXPECT_EQ(Doc().m_pActiveRow, Doc().GetFirstRow());
    EXPECT_EQ(Frame().ProjectBar()->Tree()->topLevelItemCount(), 4);
}

// A compressed project whose stream fails its check: once an empty "Untitled" window without a
// word, the open project given up for it.
TEST_F(Application, ADamagedCompressedProjectIsRefusedAndTheOpenProjectStays) {
    ASSERT_TRUE(Start());
    Doc().GetCurrentPlan()->m_strName = "Walnut bowl";
    // Saved compressed, so that the file ends in a check value over its contents.
    Doc().m_bCompress = 1;
    m_nextFileName = TempPath("walnut.tvo");
    ASSERT_TRUE(m_app->DoSave());
    QFile saved(QString::fromStdString(TempPath("walnut.tvo")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray packed = saved.readAll();
    QByteArray checkSum = packed;
    // Flips one bit within the check value at the end. The packed data before it stays whole, so
    // the fault appears only when the unpacked contents are compared with the check.
    checkSum[checkSum.size() - 2] = static_cast<char>(checkSum[checkSum.size() - 2] ^ 0x10);

    struct Case {
        const char* file;
        QByteArray bytes;
        const char* damage;
    };
    // A further kind of damage needs one more entry: the file to write, its bytes, and the reason
    // the message must give in brackets.
    for (const Case& c : {Case{"check.tvo", checkSum, "incorrect data check"}}) {
        const std::string path = TempPath(c.file);
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closed before the open, so that the bytes Qt still buffers are on the disk.
        file.close();
        m_ui.Clear();
        EXPECT_FALSE(m_app->OpenDocumentFile(path));
        EXPECT_EQ(m_ui.Texts(),
                  (std::vector<std::string>{"Cannot open " + path + ": the file is damaged (" +
                                            c.damage + ")."}));
        EXPECT_EQ(Doc().GetPathName(), TempPath("walnut.tvo"));
        EXPECT_EQ(Doc().GetFirstPlan()->m_strName, "Walnut bowl");
        // The save above cleared the flag, and a refused open must not set it.
        EXPECT_FALSE(Doc().IsModified());
        EXPECT_EQ(Frame().windowTitle(), QStringLiteral("walnut.tvo - Tornivo"));
    }
}

// Fault guarded here: a compressed project cut short was refused whole, where its plain twin
// opens with the rows before the cut. Opened from the disk, both show those rows and the
// parser's one message, in a window no longer bound to the cut file.
TEST_F(Application, ACutProjectOpensWithTheRowsBeforeTheCutCompressedOrPlain) {
    ASSERT_TRUE(Start());
    // Notes of letters in no order, so that the rows spread over the compressed stream too.
    std::uint32_t seed = 7;
    // Forty rows on top of the one a new project has make the 41 that the checks below count with.
    for (int i = 0; i < 40; ++i) {
        std::string notes;
        for (int k = 0; k < 60; ++k) {
            // A fixed seed gives the same notes in every run, and the unsigned product wraps at 32
            // bits by definition. The letter comes from the top byte, as the low bits of such a
            // generator repeat in short cycles. The first step turns 7 into 1025555898, whose top
            // byte is 61; 61 % 26 is 9, the letter j.
            seed = seed * 1664525u + 1013904223u;
            notes += static_cast<char>('a' + (seed >> 24) % 26);
        }
        Doc().AppendRow(0, res::IDS_RING_FLAT, {12, 0.75, 5.0 + i * 0.125, 3.0, 0}, notes.c_str(),
                        i % 2 ? "Maple" : "Walnut", true);
    }
    for (const int compress : {0, 1}) {
        Doc().m_bCompress = compress;
        const std::string whole = TempPath(compress ? "packed.tvo" : "plain.tvo");
        m_nextFileName = whole;
        ASSERT_TRUE(m_app->DoSave());
        QFile saved(QString::fromStdString(whole));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        saved.close();
        const std::string path = TempPath(compress ? "packed-cut.tvo" : "plain-cut.tvo");
        QFile cut(QString::fromStdString(path));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // Half the file leaves rows on both sides of the cut, which the two bounds on the row
        // count below rely on.
        cut.write(bytes.left(bytes.size() / 2));
        cut.close();

        m_ui.Clear();
        EXPECT_TRUE(m_app->OpenDocumentFile(path)) << compress;
        ASSERT_EQ(m_ui.Texts().size(), 1u) << compress;
        // Searching backwards from position 0 can match only there, so this asks whether the
        // message begins with these words.
        EXPECT_EQ(m_ui.Texts()[0].rfind("Error \"", 0), 0u) << m_ui.Texts()[0];
        const int rows = Doc().GetFirstPlan()->GetRowCount();
        EXPECT_GT(rows, 5) << compress;
        EXPECT_LT(rows, 41) << compress;
        EXPECT_EQ(Doc().GetPathName(), "") << compress;
        EXPECT_TRUE(Doc().IsModified()) << compress;
        EXPECT_EQ(Doc().m_bCompress, compress);
        // The window shows what was read: the plan's rows, up to the last one read.
        EXPECT_EQ(Frame().DimensionsBar()->RowNumberEdit()->text(), QString::number(rows));
        // Reopened whole, for the next round, without a question of the changes.
        Doc().SetModifiedFlag(false);
        // The next round saves whatever is open, so the document needs all 41 rows again;
        // otherwise the compressed file would be made from the rows left by the plain cut.
        ASSERT_TRUE(m_app->OpenDocumentFile(whole));
        ASSERT_EQ(Doc().GetFirstPlan()->GetRowCount(), 41);
    }
}

TEST_F(Application, KeepsTheRecentFilesInTheStoreUnderTheFrameworksNames) {
    ASSERT_TRUE(Start());
    for (const char* name : {"a.tvo", "b.tvo"}) {
        m_nextFileName = TempPath(name);
        ASSERT_TRUE(m_app->DoSave());
    }
    const auto first = m_store.QueryValue(CRecentFileList::kSection, "File1");
    const auto second = m_store.QueryValue(CRecentFileList::kSection, "File2");
    // Both values must be there before they are dereferenced below.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->text, TempPath("b.tvo"));
    EXPECT_EQ(second->text, TempPath("a.tvo"));
    // The key is spelled out because lists already stored under it would no longer be found if it
    // changed.
    EXPECT_EQ(std::string(CRecentFileList::kSection),
              "Software\\Tornivo, LLC\\Tornivo\\Recent File List");

    // The File menu lists them, newest first, and a new start reads them back.
    Frame().UpdateCommandUI();
    QAction* newest = Frame().Action(res::ID_FILE_MRU_FILE1);
    EXPECT_EQ(newest->text(), QStringLiteral("&1 b.tvo"));
    EXPECT_TRUE(newest->isEnabled());
    m_app.reset();
    ASSERT_TRUE(Start());
    ASSERT_EQ(m_app->RecentFiles().GetCount(), 2);
    EXPECT_EQ(m_app->RecentFiles()[0], TempPath("b.tvo"));

    // Choosing one opens it.
    Frame().Action(res::ID_FILE_MRU_FILE1 + 1)->trigger();
    EXPECT_EQ(Doc().GetPathName(), TempPath("a.tvo"));
    // Opening an entry moves it to the top: the list was b, a and is now a, b.
    EXPECT_EQ(m_app->RecentFiles()[0], TempPath("a.tvo"));
}

TEST_F(Application, ARecentFileThatIsGoneLeavesTheList) {
    ASSERT_TRUE(Start());
    m_nextFileName = TempPath("gone.tvo");
    ASSERT_TRUE(m_app->DoSave());
    // Puts a new project in place of the saved one, so that the file removed next is not the one
    // open.
    m_app->OnFileNew();
    ASSERT_TRUE(QFile::remove(QString::fromStdString(TempPath("gone.tvo"))));
    m_app->OnOpenRecentFile(0);
    EXPECT_EQ(m_app->RecentFiles().GetCount(), 0);
    // The entry leaves the store at once too, so a later start does not bring it back.
    EXPECT_FALSE(m_store.QueryValue(CRecentFileList::kSection, "File1").has_value());
    EXPECT_EQ(m_ui.Messages().size(), 1u);
}

TEST_F(Application, FilesDroppedOnTheWindowAreOpenedInTurn) {
    ASSERT_TRUE(Start());
    for (const char* name : {"first.tvo", "second.tvo"}) {
        Doc().GetCurrentPlan()->m_strName = name;
        m_nextFileName = TempPath(name);
        ASSERT_TRUE(m_app->DoSave());
    }
    m_app->OnFileNew();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(TempPath("first.tvo"))),
                  QUrl::fromLocalFile(QString::fromStdString(TempPath("second.tvo")))});
    // The event keeps only a pointer to the data, which therefore has to outlive it.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window, as the platform's drag manager would hand it over.
    static_cast<QObject&>(Frame()).event(&drop);
    // Each file replaces the one before, so the last one dropped stays open.
    EXPECT_EQ(Doc().GetPathName(), TempPath("second.tvo"));
    EXPECT_EQ(Doc().GetFirstPlan()->m_strName, "second.tvo");
    EXPECT_EQ(m_app->RecentFiles()[1], TempPath("first.tvo"));
}

TEST(RecentFileList, HoldsSixNewestFirstWithoutDuplicates) {
    platform::MemoryRegistry store;
    CRecentFileList list(store, 6);
    // Eight additions to a list of six push out 1 and 2 and leave 8, 7, 6, 5, 4, 3. Adding 5 again
    // moves it to the front without a second entry and without losing another, which gives 5, 8,
    // 7, 6, 4, 3.
    for (int i = 1; i <= 8; ++i) {
        list.Add("/p/" + std::to_string(i) + ".tvo");
    }
    list.Add("/p/5.tvo");
    ASSERT_EQ(list.GetCount(), 6);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/p/5.tvo", "/p/8.tvo", "/p/7.tvo",
                                                        "/p/6.tvo", "/p/4.tvo", "/p/3.tvo"}));
    list.WriteList();
    list.Remove(0);
    // Five entries are written over six, so the sixth value has to be deleted; left behind, it
    // would come back as an entry when the list is read again.
    list.WriteList();
    EXPECT_FALSE(store.QueryValue(CRecentFileList::kSection, "File6").has_value());
    CRecentFileList reread(store, 6);
    reread.ReadList();
    EXPECT_EQ(reread.Entries(), list.Entries());
    EXPECT_EQ(reread.GetDisplayName(0), "&1 8.tvo");
}

TEST(RecentFileList, EscapesAmpersandsInTheMenuText) {
    platform::MemoryRegistry store;
    CRecentFileList list(store, 6);
    list.Add("/p/Salt & Pepper.tvo");
    // In a menu text a single ampersand marks the shortcut key and a doubled one shows as itself,
    // so only the one before the number stays single.
    EXPECT_EQ(list.GetDisplayName(0), "&1 Salt && Pepper.tvo");
}
