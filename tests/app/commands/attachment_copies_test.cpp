// The project's copies of its attached files, through a save and a reopen as the user does them:
// a copy that has gone is never dropped without the user's word, and a file named without an
// extension comes back under the extension its bytes tell.
#include <QApplication>
#include <QDir>

#include "resources/command_ids.h"
#include "tests/app/project_fixture.h"

namespace {

class AttachmentCopiesTest : public ProjectFixture {
protected:
    // Ctrl+S on whatever has the focus, as the keyboard does.
    void PressSave() {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : static_cast<QWidget*>(&Frame()), Qt::Key_S,
                        Qt::ControlModifier);
        QCoreApplication::processEvents();
    }

    // File > New, then the saved project opened again, as the user reopens it.
    bool Reopen(const std::string& path) {
        m_app->OnFileNew();
        return m_app->OpenDocumentFile(path);
    }

    QStringList LeftoverSaves() const {
        return QDir(m_folder.path())
            .entryList({QStringLiteral(".bowl.tvo.saving-*")}, QDir::Files | QDir::Hidden);
    }
};

// Fault guarded here: when the temporary copy of a photo had gone (a cleaner of temporary
// files, a full disk), Save said "Discarding." and wrote the project without it over the file on
// disk, which held the only copy left.
TEST_F(AttachmentCopiesTest, ASaveAfterAPhotosCopyHasGoneWritesNothingUnlessTheUserAgrees) {
    m_files.m_answers = {WriteImage("front.png", 40, 30)};
    m_names.m_answers = {std::string("Front")};
    ASSERT_TRUE(Frame().OnCmdMsg(res::ID_PROJECT_ADD_PHOTO));
    m_nextFileName = TempPath("bowl.tvo");
    PressSave();
    ASSERT_FALSE(Doc().IsModified());
    const QByteArray saved = ReadFile(TempPath("bowl.tvo"));
    ASSERT_TRUE(saved.contains("<Photo name=\"Front\">"));

    const std::string copy = Doc().m_photos.front().m_strPath;
    ASSERT_TRUE(platform::DeleteFile(copy));
    Doc().SetComment("Glued on Sunday", true);
    m_ui.Clear();
    m_ui.QueueAnswer(platform::IDNO);
    PressSave();

    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages().front().text,
              "The photo \"Front\" can no longer be read: its copy in the program's temporary "
              "folder (" +
                  copy +
                  ") is missing or unreadable.\n\nSave the project without it?\nChoose No to "
                  "leave the project file on disk as it is.");
    EXPECT_EQ(m_ui.Messages().front().style,
              platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    EXPECT_EQ(ReadFile(TempPath("bowl.tvo")), saved);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(LeftoverSaves().isEmpty());

    m_ui.Clear();
    m_ui.QueueAnswer(platform::IDYES);
    PressSave();
    EXPECT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_FALSE(Doc().IsModified());
    const QByteArray without = ReadFile(TempPath("bowl.tvo"));
    EXPECT_FALSE(without.contains("<Photo"));
    EXPECT_TRUE(without.contains("Glued on Sunday"));

    ASSERT_TRUE(Reopen(TempPath("bowl.tvo")));
    EXPECT_TRUE(Doc().m_photos.empty());
    EXPECT_EQ(Doc().m_strComment, "Glued on Sunday");
    EXPECT_FALSE(Doc().IsModified());
}

// Fault guarded here: a supporting file the user named without an extension ("Glue-up notes")
// came back from the saved project as "INS….doc", and the desktop opened the PDF it held with a
// word processor.
TEST_F(AttachmentCopiesTest, AFileNamedWithoutAnExtensionOpensAsWhatItHoldsAfterSaveAndReopen) {
    const QByteArray pdf = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n";
    m_files.m_answers = {WriteFile("schedule.pdf", pdf)};
    m_names.m_answers = {std::string("Glue-up notes")};
    ASSERT_TRUE(Frame().OnCmdMsg(res::ID_PROJECT_ADD_SUPPORTING_FILE));
    // A chosen file without an extension of its own is named by its bytes from the start.
    m_files.m_answers = {WriteFile("README", "Sand to 320, then oil.\n")};
    m_names.m_answers = {std::string("Finish")};
    ASSERT_TRUE(Frame().OnCmdMsg(res::ID_PROJECT_ADD_SUPPORTING_FILE));
    ASSERT_EQ(Doc().m_supportingFiles.size(), 2u);
    EXPECT_TRUE(Doc().m_supportingFiles.back().m_strPath.ends_with(".txt"))
        << Doc().m_supportingFiles.back().m_strPath;
    m_nextFileName = TempPath("bowl.tvo");
    PressSave();
    ASSERT_TRUE(ReadFile(TempPath("bowl.tvo")).contains("<Instruction name=\"Glue-up notes\">"));

    ASSERT_TRUE(Reopen(TempPath("bowl.tvo")));
    ASSERT_EQ(Doc().m_supportingFiles.size(), 2u);
    Click(Item("Supporting Files", "Glue-up notes"));
    ASSERT_EQ(m_shell.m_files.size(), 1u);
    EXPECT_TRUE(m_shell.m_files.front().ends_with(".pdf")) << m_shell.m_files.front();
    EXPECT_EQ(ReadFile(m_shell.m_files.front()), pdf);
    EXPECT_TRUE(m_ui.Messages().empty());
}

}  // namespace
