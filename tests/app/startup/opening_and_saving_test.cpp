// Opening and saving as the user meets them in the shown window.
//
// Faults guarded here: after a project that could not be read the Dimensions panel went on
// showing the previous project's row; every file dialog opened in the folder the program was
// started from (the source tree when started from it), and Save As of a new project proposed
// the program's name instead of the plan's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/panels/dimensions_panel.h"
#include "model/dimension.h"
#include "model/ring_types.h"
#include "platform/archive.h"
#include "platform/qt/settings_registry.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/app/app_fixture.h"
#include "tests/support/patience.h"
#include "tests/support/pipe_reader.h"
#include "view/cutting_summary.h"
#include "view/exchange_export.h"

using namespace res;

namespace {

class OpeningAndSaving : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        m_savedFolder = g_settings.m_strLastFolder;
        ASSERT_TRUE(Start());
        g_settings.m_nDisplayUnits = 0;
        Frame().resize(1200, 800);
        Frame().show();
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame(), testsupport::kPatienceMs));
    }

    void TearDown() override {
        if (m_app) {
            Doc().SetModifiedFlag(false);
            Frame().hide();
        }
        AppFixture::TearDown();
        g_settings.m_strLastFolder = m_savedFolder;
    }

    std::string CopyOfSample(const char* folder, const char* name) {
        QDir(m_folder.path()).mkpath(QString::fromLatin1(folder));
        const QString path =
            QDir(m_folder.path())
                .filePath(QString::fromLatin1(folder) + '/' + QString::fromLatin1(name));
        QFile::copy(QStringLiteral(TORNIVO_SAMPLE_PROJECT), path);
        return path.toStdString();
    }

    // What the Dimensions panel shows against the document's current row; empty when they agree.
    std::string PanelDisagreement() {
        CosDialogBar& bar = *Frame().DimensionsBar();
        const CRowCollection* row = Doc().GetCurrentRow();
        if (row == nullptr) {
            // A plan without rows: nothing to edit.
            std::string out;
            if (bar.RowNumberEdit()->text() != QStringLiteral("0") ||
                bar.RingTypeCombo()->currentIndex() != -1) {
                out += "a row shown without a row; ";
            }
            for (int k = 0; k < CosDialogBar::kDimensionEdits; ++k) {
                if (!bar.DimensionEdit(k)->isHidden()) {
                    out += "edit " + std::to_string(k) + " shown; ";
                }
            }
            return out;
        }
        std::string out;
        if (bar.RowNumberEdit()->text().toStdString() != std::to_string(Doc().GetRowNumber(row))) {
            out += "row number " + bar.RowNumberEdit()->text().toStdString() + "; ";
        }
        if (bar.RingTypeCombo()->currentIndex() != row->m_nType - kFirstRingTypeId) {
            out += "ring type " + bar.RingTypeCombo()->currentText().toStdString() + "; ";
        }
        const RINGDIM* dims = RingTypeEntry(row->m_nType).pDims;
        for (int k = 0; k < CosDialogBar::kDimensionEdits && dims[k].nLabelId != 0; ++k) {
            if (dims[k].nLabelId == IDS_SPECIES) {
                continue;
            }
            const std::string shown = bar.DimensionEdit(k)->text().toStdString();
            const std::string stored =
                CDimension(row->m_dValues[static_cast<std::size_t>(k)]).Format(dims[k].nLabelId);
            if (shown != stored) {
                out += "edit " + std::to_string(k) + " " + shown + " for " + stored + "; ";
            }
        }
        return out;
    }

    std::string m_savedFolder;
};

// Opening refreshed the window twice: the project tree, rebuilt by the refresh, selected the
// current plan, and that selection refreshed the whole window again for the same plan.
TEST_F(OpeningAndSaving, OpeningAProjectFillsThePanelOnce) {
    const std::string path = CopyOfSample("projects", "sample.tvo");
    const QSignalSpy notesWritten(Frame().DimensionsBar()->NotesEdit(),
                                  &QPlainTextEdit::textChanged);
    ASSERT_TRUE(m_app->OpenDocumentFile(path));

    EXPECT_EQ(notesWritten.count(), 1);
    EXPECT_EQ(PanelDisagreement(), "");
    EXPECT_EQ(Doc().GetCurrentPlan(), Doc().GetFirstPlan());
    EXPECT_EQ(Doc().m_pActiveRow, Doc().GetCurrentRow());
    EXPECT_EQ(Doc().m_nViewMode, VIEW_VESSEL);
}

// A project that cannot be read leaves the window showing whatever project it shows then, and
// the panel with it.
TEST_F(OpeningAndSaving, ThePanelShowsTheWindowsProjectAfterAFailedOpen) {
    QFile sample(QStringLiteral(TORNIVO_SAMPLE_PROJECT));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray sampleBytes = sample.readAll();
    const struct {
        const char* what;
        QByteArray bytes;
        bool exists;
    } cases[] = {
        {"text that is no project", "hello, not a bowl\n", true},
        {"an empty file", "", true},
        {"a project cut short", sampleBytes.left(sampleBytes.indexOf("<Row number=\"5\">") + 20),
         true},
        {"a project cut short before its first row",
         sampleBytes.left(sampleBytes.indexOf("<Row number=\"1\">")), true},
        {"a file that is gone", {}, false},
    };
    const std::string good = CopyOfSample("good", "bowl.tvo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Doc().SetModifiedFlag(false);
        ASSERT_TRUE(m_app->OpenDocumentFile(good));
        Frame().SetRowNumberText("7");  // the Stave ring, unlike any new project's row
        ASSERT_EQ(PanelDisagreement(), "");
        const std::string bad = TempPath("bad.tvo");
        QFile::remove(QString::fromStdString(bad));
        if (c.exists) {
            QFile file(QString::fromStdString(bad));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        m_ui.Clear();
        m_app->OpenDocumentFile(bad);  // what it could read stays, with the user told
        EXPECT_FALSE(m_ui.Messages().empty());
        EXPECT_EQ(PanelDisagreement(), "");
        const CPlan* plan = Doc().GetCurrentPlan();
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(Frame().DimensionsBar()->RowSpin()->Upper(), std::max(1, plan->GetRowCount()));
    }
}

// Answers the file dialogs that open: each one's starting folder and proposed name are kept,
// then it chooses the next answer (a path) or is cancelled.
class FileDialogAnswers {
public:
    struct Seen {
        std::string folder;
        std::string proposed;  // the name in the dialog's name box
        std::string filters;
        std::string suffix;  // what a name without an extension gets
    };

    FileDialogAnswers() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Check(); });
        m_timer.start();
    }

    void Next(std::optional<std::string> answer) { m_answers.push_back(std::move(answer)); }
    const std::vector<Seen>& SeenDialogs() const { return m_seen; }

private:
    void Check() {
        // The dialog's own question before it names a file that exists: replace it.
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (question != nullptr && question->isVisible() &&
            qobject_cast<QFileDialog*>(question->parentWidget()) != nullptr &&
            question->button(QMessageBox::Yes) != nullptr) {
            question->button(QMessageBox::Yes)->click();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || dialog == m_last) {
            return;
        }
        m_last = dialog;
        auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        m_seen.push_back({dialog->directory().absolutePath().toStdString(),
                          nameBox != nullptr ? nameBox->text().toStdString() : std::string(),
                          dialog->nameFilters().join(QStringLiteral(";")).toStdString(),
                          dialog->defaultSuffix().toStdString()});
        std::optional<std::string> answer;
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.erase(m_answers.begin());
        }
        if (answer) {
            dialog->selectFile(QString::fromStdString(*answer));
            // Later, from the dialog's own loop: a question it asks then (replace the file?)
            // needs this timer free to answer it.
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
        } else {
            dialog->reject();
        }
    }

    QTimer m_timer;
    QPointer<QFileDialog> m_last;
    std::vector<std::optional<std::string>> m_answers;
    std::vector<Seen> m_seen;
};

class FileDialogs : public OpeningAndSaving {
protected:
    void SetUp() override {
        OpeningAndSaving::SetUp();
        m_app->SetFilePrompt({});  // the program's own dialogs
        g_settings.m_strLastFolder.clear();
    }

    std::string Folder(const char* name) {
        QDir(m_folder.path()).mkpath(QString::fromLatin1(name));
        return QDir(m_folder.path()).filePath(QString::fromLatin1(name)).toStdString();
    }

    // What the settings store keeps for the next start.
    static std::string StoredFolder() {
        const auto value =
            platform::ProgramRegistry().QueryValue(platform::kProgramKey, "Last Folder");
        return value ? value->text : std::string("(none)");
    }

    FileDialogAnswers m_dialogs;
};

TEST_F(FileDialogs, StartInTheFolderLastUsedAndTheFirstTimeAtHome) {
    const std::string bowl = CopyOfSample("projects", "bowl.tvo");
    const std::string projects = Folder("projects");
    const std::string saved = Folder("saved");

    // Open (Ctrl+O): the home folder the first time; the folder chosen is kept.
    m_dialogs.Next(bowl);
    Frame().GetActiveView()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Frame().GetActiveView(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(m_dialogs.SeenDialogs().size(), 1u);
    EXPECT_EQ(m_dialogs.SeenDialogs()[0].folder, QDir::homePath().toStdString());
    EXPECT_EQ(Doc().GetPathName(), bowl);
    EXPECT_EQ(g_settings.m_strLastFolder, projects);
    EXPECT_EQ(StoredFolder(), projects);

    // Save As of a new project: there, under the plan's name.
    Frame().OnCmdMsg(ID_FILE_NEW);
    m_dialogs.Next(saved + "/vase.tvo");
    Frame().OnCmdMsg(ID_FILE_SAVE_AS);
    ASSERT_EQ(m_dialogs.SeenDialogs().size(), 2u);
    EXPECT_EQ(m_dialogs.SeenDialogs()[1].folder, projects);
    EXPECT_EQ(m_dialogs.SeenDialogs()[1].proposed, "My Plan.tvo");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(saved + "/vase.tvo")));
    EXPECT_EQ(StoredFolder(), saved);

    // The CSV export and the Add commands start where the last file went, too.
    Frame().OnCmdMsg(ID_VIEW_CUTTING_SUMMARY);
    for (unsigned command :
         {ID_FILE_EXPORT_CSV, ID_PROJECT_ADD_PHOTO, ID_PROJECT_ADD_SUPPORTING_FILE}) {
        SCOPED_TRACE(command);
        const std::size_t before = m_dialogs.SeenDialogs().size();
        Frame().OnCmdMsg(command);
        ASSERT_EQ(m_dialogs.SeenDialogs().size(), before + 1);
        EXPECT_EQ(m_dialogs.SeenDialogs().back().folder, saved);
    }
    EXPECT_EQ(m_dialogs.SeenDialogs()[2].proposed, "My Plan");  // the CSV export's name

    // A folder that is gone sends the next dialog home again.
    g_settings.m_strLastFolder = TempPath("gone");
    Frame().OnCmdMsg(ID_FILE_OPEN);
    EXPECT_EQ(m_dialogs.SeenDialogs().back().folder, QDir::homePath().toStdString());
}

// Both exports ask through the one save dialog, each with its own filter and extension.
TEST_F(FileDialogs, EachExportAsksWithItsOwnFilterAndExtension) {
    Frame().Action(ID_VIEW_CUTTING_SUMMARY)->trigger();
    Frame().Action(ID_FILE_EXPORT_CSV)->trigger();
    Frame().Action(ID_FILE_EXPORT_VOLUTEFORM)->trigger();
    ASSERT_EQ(m_dialogs.SeenDialogs().size(), 2u);
    EXPECT_EQ(m_dialogs.SeenDialogs()[0].filters, "CSV (Comma delimited)(*.csv)");
    EXPECT_EQ(m_dialogs.SeenDialogs()[0].suffix, "csv");
    EXPECT_EQ(m_dialogs.SeenDialogs()[1].filters, "Voluteform Files (*.vlf)");
    EXPECT_EQ(m_dialogs.SeenDialogs()[1].suffix, "vlf");
}

bool IsNamedPipe(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Fault guarded here: exporting the cutting list onto a named pipe, directly or through a link,
// deleted the pipe, put a regular file in its place and reported success. An export now streams
// into a pipe that a program reads, and says so when none does; a project, which is only ever
// replaced whole, is not saved onto one, and the user is told.
TEST_F(FileDialogs, AnExportStreamsIntoANamedPipeAndASaveOntoOneReplacesNothing) {
    const std::string pipe = TempPath("summary.csv");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string link = TempPath("linked.csv");
    ASSERT_EQ(::symlink(pipe.c_str(), link.c_str()), 0);
    Frame().Action(ID_VIEW_CUTTING_SUMMARY)->trigger();
    const std::string summary = CuttingSummaryCsv(Doc());

    for (const std::string& named : {pipe, link}) {
        SCOPED_TRACE(named);
        testsupport::PipeReader reader(pipe);
        m_dialogs.Next(named);
        m_ui.Clear();
        Frame().Action(ID_FILE_EXPORT_CSV)->trigger();
        EXPECT_EQ(reader.Read(), summary);
        EXPECT_EQ(m_ui.Texts(), std::vector<std::string>{});
        EXPECT_TRUE(IsNamedPipe(pipe));
    }

    // With no program reading, the export says so at once and waits for nobody.
    m_dialogs.Next(link);
    m_ui.Clear();
    Frame().Action(ID_FILE_EXPORT_CSV)->trigger();
    EXPECT_EQ(m_ui.Texts(), std::vector<std::string>{"Cannot save " + link +
                                                     ": it is a named pipe that no program is "
                                                     "reading from."});
    EXPECT_TRUE(IsNamedPipe(pipe));

    // The exchange export goes the same way.
    {
        testsupport::PipeReader reader(pipe);
        m_dialogs.Next(pipe);
        m_ui.Clear();
        Frame().Action(ID_FILE_EXPORT_VOLUTEFORM)->trigger();
        platform::MemoryArchive exchange;
        WriteExchangeFile(exchange, BuildExchangeProfile(Doc()));
        const std::vector<std::uint8_t>& bytes = exchange.Data();
        EXPECT_EQ(reader.Read(), std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(m_ui.Texts(), std::vector<std::string>{});
        EXPECT_TRUE(IsNamedPipe(pipe));
    }

    // Save As onto a pipe, even one that a program reads.
    const std::string project = TempPath("bowl.tvo");
    ASSERT_EQ(::mkfifo(project.c_str(), 0600), 0);
    {
        testsupport::PipeReader reader(project);
        const std::string before = Doc().GetPathName();
        m_dialogs.Next(project);
        m_ui.Clear();
        Frame().Action(ID_FILE_SAVE_AS)->trigger();
        EXPECT_EQ(m_ui.Texts(), std::vector<std::string>{"Cannot save " + project +
                                                         ": it is a named pipe, not a file."});
        EXPECT_EQ(reader.Read(), "");
        EXPECT_TRUE(IsNamedPipe(project));
        EXPECT_EQ(Doc().GetPathName(), before);
    }
    EXPECT_EQ(m_dialogs.SeenDialogs().size(), 5u);

    // A device that takes nothing fails the export, and says why. Named through a link: the
    // dialog gives a name without an extension one.
    struct stat device {};
    if (::stat("/dev/full", &device) == 0 && S_ISCHR(device.st_mode)) {
        const std::string full = TempPath("full.csv");
        ASSERT_EQ(::symlink("/dev/full", full.c_str()), 0);
        m_dialogs.Next(full);
        m_ui.Clear();
        Frame().Action(ID_FILE_EXPORT_CSV)->trigger();
        EXPECT_EQ(m_ui.Texts(),
                  std::vector<std::string>{"Cannot save " + full + ": No space left on device."});
        ASSERT_EQ(::stat("/dev/full", &device), 0);
        EXPECT_TRUE(S_ISCHR(device.st_mode));
    }
}

// The folder is kept for the next start in the real settings file.
TEST(LastFolder, IsKeptInTheSettingsFileForTheNextStart) {
    QTemporaryDir folder;
    const std::string file =
        QDir(folder.path()).filePath(QStringLiteral("Tornivo.conf")).toStdString();
    {
        platform::SettingsRegistry store(file);
        CSettings settings(store, std::nullopt);
        EXPECT_EQ(settings.m_strLastFolder, "");
        settings.SetLastFolder("/home/turner/Bowls & Vases");
    }
    platform::SettingsRegistry store(file);
    CSettings settings(store, std::nullopt);
    EXPECT_EQ(settings.m_strLastFolder, "/home/turner/Bowls & Vases");
}

}  // namespace
