// The frame's commands that add plans, supporting files, photos and the sponsor to the project:
// unique names, copies in the project's own folder, the tree item selected, and the project
// marked modified.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <ostream>

#include "model/ring_types.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/app/project_fixture.h"
#include "tests/support/list_files.h"
#include "tests/support/tiny_pictures.h"

using namespace res;

namespace {

// Runs the frame's commands end to end with no person at the dialogs. A test queues the paths and
// names to be answered in m_files.m_answers and m_names.m_answers, sends the command, then
// compares what was asked, what messages were shown, the document's lists, the project tree and
// the modified flag. In the name answers std::nullopt cancels a prompt, and so does having nothing
// queued. The answers must be queued before the command is sent, because the command runs through
// all its prompts before it returns.
class ProjectCommandsTest : public ProjectFixture {
protected:
    // Whether path is a file of the document's temporary folder named with that prefix and
    // ending in that extension.
    bool IsProjectCopy(const std::string& path, const std::string& prefix,
                       const std::string& extension) {
        // The slash keeps a neighbouring folder whose name merely begins with the temporary
        // folder's name from matching. What stands between prefix and extension is left open, so
        // INS000001.txt passes for "INS" and ".txt".
        const std::string start = Doc().m_szTempDir + "/" + prefix;
        return path.starts_with(start) && path.ends_with(extension);
    }
};

// The first answer clashes with "My Plan", the plan the project already holds, so one command
// needs both answers.
TEST_F(ProjectCommandsTest, AddPlanRefusesATakenNameAndAsksAgainWithIt) {
    m_names.m_answers = {std::string("My Plan"), std::string("Lid")};
    EXPECT_TRUE(Frame().OnCmdMsg(ID_PROJECT_ADD_PLAN));

    // Each pair is a prompt's label and its preset text: the first prompt starts empty, the second
    // with the refused name, so that it can be edited rather than typed again.
    EXPECT_EQ(m_names.m_asked, (std::vector<std::pair<std::string, std::string>>{
                                   {"Plan Name", ""}, {"Plan Name", "My Plan"}}));
    EXPECT_EQ(m_ui.Texts(), std::vector<std::string>{"There is already another plan named \"My "
                                                     "Plan\".\nPlease pick a unique name."});
    // The added plan becomes the current one, and the check on GetNext() below shows it linked
    // directly behind the first plan.
    const CPlan* plan = Doc().GetCurrentPlan();
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->m_strName, "Lid");
    EXPECT_EQ(Doc().GetFirstPlan()->GetNext(), plan);
    // One disk of the Disk defaults in Ash.
    ASSERT_EQ(plan->GetRowCount(), 1);
    const CRowCollection* row = plan->GetFirstRow();
    EXPECT_EQ(row->m_nType, IDS_RING_DISK);
    // The expected sizes are read from the ring table instead of being written out here, so a
    // changed default does not break this test.
    const RINGDIM* dims = RingTypeEntry(IDS_RING_DISK).pDims;
    EXPECT_DOUBLE_EQ(row->m_pSegment->GetValues()[0], dims[0].dDefault);
    EXPECT_DOUBLE_EQ(row->m_pSegment->GetValues()[1], dims[1].dDefault);
    EXPECT_STREQ(row->m_pSegment->GetSpecies(), "Ash");
    EXPECT_EQ(Children(Category("Plans")), (std::vector<std::string>{"My Plan", "Lid"}));
    EXPECT_EQ(CurrentText(), "Lid");
    // The image tells the kinds of item apart: these tests expect 1 for a plan, 2 for a supporting
    // file, 3 for a photo and 4 for the sponsor.
    EXPECT_EQ(CDlgProject::ItemImage(Tree().currentItem()), 1);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(ProjectCommandsTest, CancellingAnyPromptAddsNothing) {
    EXPECT_TRUE(Frame().OnCmdMsg(ID_PROJECT_ADD_PLAN));             // name prompt cancelled
    EXPECT_TRUE(Frame().OnCmdMsg(ID_PROJECT_ADD_SUPPORTING_FILE));  // file dialog cancelled
    // A file has to be picked here, or the command would end at the file dialog and never reach
    // the name prompt that is to be cancelled.
    m_files.m_answers = {WriteFile("a.jpg", "x")};
    EXPECT_TRUE(Frame().OnCmdMsg(ID_PROJECT_ADD_PHOTO));  // name prompt cancelled
    EXPECT_EQ(Doc().GetFirstPlan()->GetNext(), nullptr);
    EXPECT_TRUE(Doc().m_supportingFiles.empty());
    EXPECT_TRUE(Doc().m_photos.empty());
    EXPECT_FALSE(Doc().IsModified());
    // The photo command was cancelled after its file had been picked, so an empty folder shows
    // that no copy is left behind at that point.
    EXPECT_TRUE(testsupport::ListFiles(Doc().m_szTempDir).empty());
}

TEST_F(ProjectCommandsTest, AddSupportingFileCopiesTheFileIntoTheProject) {
    const std::string source = WriteFile("Glue schedule.pdf", "%PDF-1.4 bytes");
    m_files.m_answers = {source};
    m_names.m_answers = {std::string("Glue schedule.pdf")};
    EXPECT_TRUE(Frame().OnCmdMsg(ID_PROJECT_ADD_SUPPORTING_FILE));

    // The filter is a run of label and pattern pairs separated by bars and closed by two bars;
    // FileDialogFilter, tested at the end, turns this form into the one Qt takes.
    EXPECT_EQ(m_files.m_filters,
              std::vector<std::string>{"All Files (*.*)|*.*|Adobe PDF Document (*.pdf)|*.pdf|HTML "
                                       "Document (*.htm)|*.htm|Microsoft Word Document "
                                       "(*.doc)|*.doc|Text File (*.txt)|*.txt||"});
    EXPECT_EQ(m_files.m_extensions, std::vector<std::string>{""});
    // The name is preset with the file's name, extension and all.
    EXPECT_EQ(m_names.m_asked, (std::vector<std::pair<std::string, std::string>>{
                                   {"Supporting File Name", "Glue schedule.pdf"}}));
    ASSERT_EQ(Doc().m_supportingFiles.size(), 1u);
    const ATTACHMENTSSTRUCT& entry = Doc().m_supportingFiles.front();
    EXPECT_EQ(entry.m_strName, "Glue schedule.pdf");
    // The copy gets a name of its own and keeps only the extension of its source. The name the
    // user sees is held apart from it in m_strName, so the two need not agree.
    EXPECT_TRUE(IsProjectCopy(entry.m_strPath, "INS", ".pdf")) << entry.m_strPath;
    EXPECT_EQ(ReadFile(entry.m_strPath), QByteArray("%PDF-1.4 bytes"));
    EXPECT_EQ(CurrentText(), "Glue schedule.pdf");
    EXPECT_EQ(CDlgProject::ItemImage(Tree().currentItem()), 2);
    EXPECT_TRUE(Doc().IsModified());
    // Selecting the new item opens nothing.
    EXPECT_TRUE(m_shell.m_files.empty());

    // The same name again is refused.
    m_files.m_answers = {source};
    // The refused name leads to a second prompt; the nullopt cancels that one and so ends the
    // command.
    m_names.m_answers = {std::string("Glue schedule.pdf"), std::nullopt};
    Frame().OnCmdMsg(ID_PROJECT_ADD_SUPPORTING_FILE);
    EXPECT_EQ(m_ui.Texts(), std::vector<std::string>{"There is already another file named "
                                                     "\"Glue schedule.pdf\".\nPlease pick a "
                                                     "unique name."});
    EXPECT_EQ(Doc().m_supportingFiles.size(), 1u);
}

TEST_F(ProjectCommandsTest, AddPhotoCopiesItAndShowsIt) {
    const std::string source = WriteImage("bowl.jpg", 64, 48);
    m_files.m_answers = {source};
    m_names.m_answers = {std::string("Finished")};
    EXPECT_TRUE(Frame().OnCmdMsg(ID_PROJECT_ADD_PHOTO));

    EXPECT_EQ(m_files.m_extensions, std::vector<std::string>{"jpg"});
    EXPECT_EQ(m_files.m_filters,
              std::vector<std::string>{"JPEG IMAGE (*.jpg;*.jpeg)|*.jpg;*.jpeg|BITMAP "
                                       "(*.bmp)|*.bmp||"});
    EXPECT_EQ(m_names.m_asked,
              (std::vector<std::pair<std::string, std::string>>{{"Photo Name", "bowl.jpg"}}));
    ASSERT_EQ(Doc().m_photos.size(), 1u);
    EXPECT_EQ(Doc().m_photos.front().m_strName, "Finished");
    EXPECT_TRUE(IsProjectCopy(Doc().m_photos.front().m_strPath, "PHO", ".jpg"));
    EXPECT_EQ(Children(Category("Photos")), std::vector<std::string>{"Finished"});
    EXPECT_EQ(CDlgProject::ItemImage(Tree().currentItem()), 3);
    // Adding a photo also switches the view to it, whereas adding a supporting file opens nothing.
    EXPECT_EQ(Doc().m_nViewMode, VIEW_PHOTO);
    // The width is that of the 64 x 48 source, which shows that the view has loaded this picture
    // and not merely changed its mode.
    EXPECT_EQ(Frame().GetActiveView()->GetPhoto().GetPixelWidth(), 64);
    EXPECT_TRUE(Doc().IsModified());

    m_files.m_answers = {source};
    m_names.m_answers = {std::string("Finished"), std::nullopt};
    Frame().OnCmdMsg(ID_PROJECT_ADD_PHOTO);
    EXPECT_EQ(m_ui.Texts(), std::vector<std::string>{"There is already another photo named "
                                                     "\"Finished\".\nPlease pick a unique "
                                                     "name."});
}

// Fault guarded here: an empty or blank name was taken, giving an item named "" (or "  ") that
// looked like nothing in the tree.
TEST_F(ProjectCommandsTest, AnEmptyOrBlankNameIsRefusedAndAskedAgain) {
    const struct {
        unsigned command;
        const char* label;
        bool needsFile;
    } commands[] = {{ID_PROJECT_ADD_PLAN, "Plan Name", false},
                    {ID_PROJECT_ADD_SUPPORTING_FILE, "Supporting File Name", true},
                    {ID_PROJECT_ADD_PHOTO, "Photo Name", true}};
    // All commands that need a file share this one, so it must be a real picture: the photo
    // command also checks what it is given.
    const std::string source = WriteImage("bowl.jpg", 8, 8);
    for (const auto& c : commands) {
        // Messages and prompts add up over the loop. Clearing them lets the counts below belong to
        // one command alone.
        m_ui.Clear();
        m_names.m_asked.clear();
        if (c.needsFile) {
            m_files.m_answers = {source};
        }
        // The third name is a tab, a space and a no-break space in UTF-8 (the bytes c2 a0), so a
        // check for ASCII blanks alone would let it through. The nullopt ends the asking.
        m_names.m_answers = {std::string(), std::string("   "), std::string("\t \xc2\xa0"),
                             std::nullopt};
        EXPECT_TRUE(Frame().OnCmdMsg(c.command));
        EXPECT_EQ(m_ui.Texts(), std::vector<std::string>(3,
                                                         "The name cannot be empty.\nPlease "
                                                         "type a name."))
            << c.label;
        // Each refusal asks again with what was typed.
        ASSERT_EQ(m_names.m_asked.size(), 4u) << c.label;
        EXPECT_EQ(m_names.m_asked[1], (std::pair<std::string, std::string>{c.label, ""}));
        EXPECT_EQ(m_names.m_asked[2], (std::pair<std::string, std::string>{c.label, "   "}));
    }
    EXPECT_EQ(Doc().GetFirstPlan()->GetNext(), nullptr);
    EXPECT_TRUE(Doc().m_supportingFiles.empty());
    EXPECT_TRUE(Doc().m_photos.empty());
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(testsupport::ListFiles(Doc().m_szTempDir).empty());
}

// The same through the real name prompt, typed and confirmed with Enter.
TEST_F(ProjectCommandsTest, TheNamePromptRefusesABlankNameAndTakesTheNextOne) {
    // Takes away the scripted prompt, so the command opens its real dialog.
    Commands().SetNamePrompt(nullptr);
    std::vector<std::string> typed = {"  ", "Lid"};
    std::vector<std::string> shown;
    // Answered at the first turn of the prompt's loop, before the fixture's closer would
    // cancel it.
    QTimer poll;
    // An interval of 0 fires on each turn of the event loop, including the loop the modal prompt
    // runs while the command waits inside it.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* prompt = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The timer also fires while no prompt is up or before it is shown, and after both names
        // are used; keys are sent in none of these cases.
        if (prompt == nullptr || !prompt->isVisible() || typed.empty()) {
            return;
        }
        auto* edit = prompt->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // Read before anything is typed, so it records the preset text and not the answer.
        shown.push_back(edit->text().toStdString());
        edit->setFocus();
        // Typing must replace the preset. Without the selection, "Lid" would be added to the two
        // blanks of the refused name.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(typed.front()));
        // Dropped before Enter is sent, so that nothing the key sets off can meet the same answer
        // again.
        typed.erase(typed.begin());
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // Must run before the command is sent, because OnCmdMsg does not return until the prompt has
    // closed.
    poll.start();
    EXPECT_TRUE(Frame().OnCmdMsg(ID_PROJECT_ADD_PLAN));
    poll.stop();

    EXPECT_EQ(shown, (std::vector<std::string>{"", "  "}));
    EXPECT_EQ(m_ui.Texts(),
              std::vector<std::string>{"The name cannot be empty.\nPlease type a name."});
    EXPECT_EQ(Children(Category("Plans")), (std::vector<std::string>{"My Plan", "Lid"}));
}

TEST_F(ProjectCommandsTest, AFileThatCannotBeCopiedLeavesTheProjectAsItWas) {
    // The path is only made up and no file is written there, so the copy fails after the prompts
    // have been answered.
    const std::string missing = TempPath("gone.pdf");
    m_files.m_answers = {missing};
    m_names.m_answers = {std::string("gone.pdf")};
    Frame().OnCmdMsg(ID_PROJECT_ADD_SUPPORTING_FILE);

    ASSERT_EQ(m_ui.Messages().size(), 1u);
    const std::string& text = m_ui.Messages()[0].text;
    // The message names the target too. Its middle part is chosen by the program, so only the
    // start and the end of the text are compared.
    EXPECT_TRUE(text.starts_with("Unable to copy " + missing + " to " + Doc().m_szTempDir + "/INS"))
        << text;
    EXPECT_TRUE(text.ends_with(".pdf.\nError #2")) << text;
    // The entry, the tree item and the modified flag may follow only a copy that succeeded;
    // otherwise the project would list a file it does not have.
    EXPECT_TRUE(Doc().m_supportingFiles.empty());
    EXPECT_TRUE(Children(Category("Supporting Files")).empty());
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(testsupport::ListFiles(Doc().m_szTempDir).empty());
}

// Fault guarded here: a photo or a sponsor picture was copied into the project whatever it was:
// a 9000 x 9000 picture no decode would take, or a 64 x 64 PNG with a 2 GB tail, copied whole
// for the next save to embed. Each is refused by the one rule for pictures, naming its size,
// before anything is asked or copied.
TEST_F(ProjectCommandsTest, APhotoOrSponsorPictureThatDoesNotFitIsRefusedBeforeItIsCopied) {
    const std::string large = TempPath("large.png");
    {
        // Only the header is written, with no pixels behind it, so the refusal must come from the
        // size stated there and not from decoding. The inner block closes the file, which flushes
        // it before a command reads it.
        const std::string header = testsupport::PngHeader(9000, 9000);
        QFile file(QString::fromStdString(large));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(header.data(), static_cast<qint64>(header.size()));
    }
    const std::string tailed = WriteImage("tailed.png", 64, 64);
    // 2LL << 30 is 2147483648, one more than a 32-bit int can hold, hence the LL.
    ASSERT_TRUE(QFile::resize(QString::fromStdString(tailed), 2LL << 30));  // sparse
    const struct {
        std::string path;
        std::string why;
    } pictures[] = {
        {large, "its picture of 9000 x 9000 pixels is too large."},
        {tailed, "its file is far larger than its picture of 64 x 64 pixels needs."},
    };
    const struct {
        // 0 stands for the sponsor, which is set by calling SetSponsor directly instead of by
        // sending a command.
        unsigned command;
        std::string usedAs;
    } commands[] = {{ID_PROJECT_ADD_PHOTO, "a photo"}, {0, "the sponsor picture"}};
    for (const auto& picture : pictures) {
        for (const auto& command : commands) {
            SCOPED_TRACE(picture.path + " as " + command.usedAs);
            m_ui.Clear();
            m_names.m_asked.clear();
            m_files.m_answers = {picture.path};
            // These answers should stay unused. They are queued so that a picture wrongly let
            // through would carry the command to its end and show in the checks below, instead of
            // being stopped by a cancelled prompt.
            m_names.m_answers = {std::string("Named"), std::string("http://")};
            if (command.command != 0) {
                Frame().OnCmdMsg(command.command);
            } else {
                Frame().SetSponsor();
            }
            EXPECT_EQ(m_ui.Texts(), std::vector<std::string>{picture.path + " cannot be used as " +
                                                             command.usedAs + ": " + picture.why});
            // No name was asked for, so the refusal came directly after the file was picked.
            EXPECT_TRUE(m_names.m_asked.empty());
        }
    }
    EXPECT_TRUE(Doc().m_photos.empty());
    EXPECT_TRUE(Doc().m_strSponsorPicturePath.empty());
    EXPECT_TRUE(Doc().m_strSponsorName.empty());
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(testsupport::ListFiles(Doc().m_szTempDir).empty());
}

TEST_F(ProjectCommandsTest, SettingTheSponsorTwiceReplacesItWithoutASecondItem) {
    const std::string first = WriteImage("first.png", 8, 8);
    m_files.m_answers = {first};
    m_names.m_answers = {std::string("Woodshop"), std::string("https://wood.example/")};
    Frame().SetSponsor();

    EXPECT_EQ(m_names.m_asked, (std::vector<std::pair<std::string, std::string>>{
                                   {"Sponsor Name", "first.png"}, {"Sponsor URL", "http://"}}));
    EXPECT_EQ(Doc().m_strSponsorName, "Woodshop");
    EXPECT_EQ(Doc().m_strSponsorUrl, "https://wood.example/");
    // The picture's own file name is kept beside the sponsor's name, which is whatever was typed
    // in the prompt.
    EXPECT_EQ(Doc().m_strSponsorPictureName, "first.png");
    EXPECT_TRUE(IsProjectCopy(Doc().m_strSponsorPicturePath, "SPO", ".png"));
    EXPECT_EQ(Children(Category("Credits")), (std::vector<std::string>{"Sponsor", "Author"}));
    EXPECT_EQ(CDlgProject::ItemImage(Item("Credits", "Sponsor")), 4);
    EXPECT_TRUE(Doc().IsModified());

    m_files.m_answers = {WriteImage("second.png", 8, 8)};
    m_names.m_answers = {std::string("Lumber Co"), std::string("https://lumber.example/")};
    Frame().SetSponsor();
    EXPECT_EQ(Doc().m_strSponsorName, "Lumber Co");
    EXPECT_EQ(Doc().m_strSponsorPictureName, "second.png");
    // The tree must still show one Sponsor item. A second would appear if setting the sponsor
    // again added an item without looking for the one already there.
    EXPECT_EQ(Children(Category("Credits")), (std::vector<std::string>{"Sponsor", "Author"}));
}

TEST_F(ProjectCommandsTest, CancellingTheAddressKeepsTheNewNameButNotThePicture) {
    m_files.m_answers = {WriteImage("logo.png", 8, 8)};
    // The first answer is the name and the nullopt cancels the address prompt that follows it.
    m_names.m_answers = {std::string("Woodshop"), std::nullopt};
    Frame().SetSponsor();
    // The name is stored although the address was cancelled, while the picture path and the
    // address stay empty and the tree gets no Sponsor item.
    EXPECT_EQ(Doc().m_strSponsorName, "Woodshop");
    EXPECT_TRUE(Doc().m_strSponsorPicturePath.empty());
    EXPECT_TRUE(Doc().m_strSponsorUrl.empty());
    EXPECT_EQ(Children(Category("Credits")), std::vector<std::string>{"Author"});
    // The kept name must reach the file.
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(ProjectCommandsTest, RemovingASupportingFileIgnoresCaseAndTakesOnlyTheFirst) {
    // Adding the entries directly goes round the prompts and the copying, so two names that differ
    // only in case can stand side by side. Their paths are just text; this test creates no such
    // files.
    Frame().AddSupportingFileEntry("Notes.txt", Doc().m_szTempDir + "/INS000001.txt", &Doc());
    Frame().AddSupportingFileEntry("notes.TXT", Doc().m_szTempDir + "/INS000002.txt", &Doc());
    EXPECT_EQ(Children(Category("Supporting Files")),
              (std::vector<std::string>{"Notes.txt", "notes.TXT"}));
    // Cleared so that the modified flag checked below can come only from the removal.
    Doc().SetModifiedFlag(false);

    // "NOTES.txt" is spelled like neither entry but matches both when case is ignored, so the
    // result shows that the first in the list goes and the second stays.
    EXPECT_TRUE(Frame().RemoveAttachment("NOTES.txt", &Doc()));
    ASSERT_EQ(Doc().m_supportingFiles.size(), 1u);
    EXPECT_EQ(Doc().m_supportingFiles.front().m_strName, "notes.TXT");
    EXPECT_EQ(Children(Category("Supporting Files")), std::vector<std::string>{"notes.TXT"});
    EXPECT_TRUE(Doc().IsModified());

    // A name that is not in the list gives false and leaves the remaining entry alone.
    EXPECT_FALSE(Frame().RemoveAttachment("other.txt", &Doc()));
    EXPECT_EQ(Doc().m_supportingFiles.size(), 1u);
}

// One filter in two spellings: program is the bar-separated form the commands hand over, dialog
// the form expected for Qt's file dialog.
struct FilterCase {
    const char* program;
    const char* dialog;
};

// Names each case by its filter rather than by its bytes (pointers differ from run to run).
void PrintTo(const FilterCase& filter, std::ostream* out) {
    *out << '"' << filter.program << '"';
}

class FileDialogFilterCase : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileDialogFilterCase, ListsEachTypeWithItsPatterns) {
    EXPECT_EQ(FileDialogFilter(GetParam().program), GetParam().dialog);
}

// Qt separates filters with ";;" and patterns with spaces, so "JPEG IMAGE
// (*.jpg;*.jpeg)|*.jpg;*.jpeg" becomes "JPEG IMAGE (*.jpg *.jpeg)", with the patterns listed once.
// "Plain|*.txt" covers a label that names no pattern and a filter without the closing bars: the
// pattern is added, giving "Plain (*.txt)".
INSTANTIATE_TEST_SUITE_P(
    Cases, FileDialogFilterCase,
    ::testing::Values(FilterCase{"JPEG IMAGE (*.jpg;*.jpeg)|*.jpg;*.jpeg|BITMAP (*.bmp)|*.bmp||",
                                 "JPEG IMAGE (*.jpg *.jpeg);;BITMAP (*.bmp)"},
                      FilterCase{"All Files (*.*)|*.*|Text File (*.txt)|*.txt||",
                                 "All Files (*.*);;Text File (*.txt)"},
                      FilterCase{"Plain|*.txt", "Plain (*.txt)"}, FilterCase{"", ""}));

}  // namespace
