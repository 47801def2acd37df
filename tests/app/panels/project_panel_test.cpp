// The project panel: the tree of photos, plans, supporting files and credits, what selecting,
// clicking, renaming, deleting and replacing its items does to the project, and the project
// options edited in place.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <array>
#include <cstdint>

#include "model/ring_types.h"
#include "model/segment_types.h"
#include "platform/gdi/image_file.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/app/project_fixture.h"
#include "tests/support/list_files.h"
#include "tests/support/patience.h"

using namespace res;

namespace {

// Drives the project panel as a user would and checks the tree, the document and the view
// together. Most tests put plans or attachments straight into the document, call
// RefreshFrame(true) to rebuild the tree from it, then click, rename or delete an item and compare
// both sides. Many clear the modified flag after that setup, so a later IsModified tells only of
// the action under test. The base fixture stands in for message boxes, file and name choosers,
// menus and the shell, and records what each was asked.
class ProjectPanel : public ProjectFixture {
protected:
    // A second plan, made by the document as a project file would.
    CPlan* AddPlanToDoc(const char* name) {
        // The current plan is remembered and put back at the end, so a test keeps the plan it
        // started with whatever adding a plan and a row does to it. A test that wants the new plan
        // current sets it itself.
        CPlan* current = Doc().GetCurrentPlan();
        CPlan* plan = Doc().AddPlan(name);
        // Only the first two values are given; the rest of the array is zero.
        std::array<double, kRowValueCount> values{0.5, 4.0};
        Doc().AppendRow(0, IDS_RING_DISK, values, nullptr, "Ash", false);
        Doc().m_pCurrentPlan = current;
        return plan;
    }

    // An attachment as a loaded project holds it: a copy in the document's folder.
    std::string AddAttachment(std::list<ATTACHMENTSSTRUCT>& list, const char* name,
                              const char* prefix, const std::string& source) {
        // MakeAttachmentTempName fills this in. The checks here are EXPECT and not ASSERT because
        // GoogleTest's ASSERT macros return without a value and so do not compile in a function
        // that returns one.
        std::string path;
        EXPECT_TRUE(Doc().MakeAttachmentTempName(prefix, path, source.c_str()));
        EXPECT_TRUE(platform::CopyFile(source, path, platform::CopyMode::Overwrite));
        // The entry is only in the document's list at this point. The tree shows it after the
        // caller's RefreshFrame(true), so several attachments can be added before one rebuild.
        list.push_back({name, path});
        return path;
    }

    // Starts a label edit of item and ends it with text and Enter; false when it did not start.
    bool Rename(QTreeWidgetItem* item, const QString& text) {
        // OnRenameItem takes no argument and works on the tree's current item, so the item is
        // selected first. Selecting has its own effects, which a test must allow for: the Author
        // item opens a dialog.
        Tree().setCurrentItem(item);
        Panel().OnRenameItem();
        auto* editor = Tree().viewport()->findChild<QLineEdit*>();
        if (editor == nullptr || !editor->isVisible()) {
            return false;
        }
        // setText replaces the whole text, so the old name never mixes with the new one.
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view ends the edit after the key; the closed editor goes, so the next edit finds
        // its own.
        QCoreApplication::processEvents();
        // processEvents does not by itself deliver deferred deletes here, so they are sent
        // explicitly. Without this the findChild above could return the closed editor on the next
        // call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // True means only that an editor opened and was ended with Enter. Whether the name was
        // accepted is for the caller to check, and several tests expect true together with an
        // unchanged name.
        return true;
    }
};

TEST_F(ProjectPanel, ANewProjectShowsItsCategoriesWithThePlanSelected) {
    EXPECT_EQ(Children(Tree().invisibleRootItem()),
              (std::vector<std::string>{"Photos", "Plans", "Supporting Files", "Credits"}));
    EXPECT_EQ(Children(Category("Plans")), std::vector<std::string>{"My Plan"});
    EXPECT_EQ(Children(Category("Credits")), std::vector<std::string>{"Author"});
    for (int i = 0; i < Tree().topLevelItemCount(); ++i) {
        EXPECT_TRUE(Tree().topLevelItem(i)->isExpanded());
        EXPECT_EQ(CDlgProject::ItemImage(Tree().topLevelItem(i)), 0);
    }
    // The image index tells the kinds of item apart: 0 for a category, 1 for a plan, 4 for the
    // author and, in a later test, 3 for a photo.
    EXPECT_EQ(CDlgProject::ItemImage(Item("Plans", "My Plan")), 1);
    EXPECT_EQ(CDlgProject::ItemImage(Item("Credits", "Author")), 4);
    EXPECT_EQ(CurrentText(), "My Plan");
    EXPECT_EQ(Tree().objectName(), QStringLiteral("IDC_PROJECT_TREE"));
    EXPECT_EQ(Tree().property("controlId").toInt(), 1037);
}

TEST_F(ProjectPanel, ARebuildWithoutPhotosSelectsTheCurrentPlanAndShowsTheVessel) {
    CPlan* second = AddPlanToDoc("Second");
    // AddPlanToDoc left the first plan current. Making the second one current means the rebuild
    // has to follow the document, since simply selecting the first plan in the tree would fail
    // below.
    Doc().m_pCurrentPlan = second;
    // Starts in a view other than the expected one, so VIEW_VESSEL at the end can only come from
    // the rebuild.
    Doc().m_nViewMode = VIEW_CUTAWAY;
    Doc().RefreshFrame(true);
    EXPECT_EQ(Children(Category("Plans")), (std::vector<std::string>{"My Plan", "Second"}));
    EXPECT_EQ(CurrentText(), "Second");
    EXPECT_EQ(Doc().GetCurrentPlan(), second);
    EXPECT_EQ(Doc().m_nViewMode, VIEW_VESSEL);
}

TEST_F(ProjectPanel, ARebuildWithPhotosShowsTheFirstPhoto) {
    // The two pictures differ in width, 40 and 30 pixels, so the width of the view's photo tells
    // which one is loaded.
    AddAttachment(Doc().m_photos, "Front", "PHO", WriteImage("front.png", 40, 20));
    AddAttachment(Doc().m_photos, "Side", "PHO", WriteImage("side.png", 30, 30));
    Doc().RefreshFrame(true);
    EXPECT_EQ(Children(Category("Photos")), (std::vector<std::string>{"Front", "Side"}));
    EXPECT_EQ(CDlgProject::ItemImage(Item("Photos", "Side")), 3);
    EXPECT_EQ(CurrentText(), "Front");
    EXPECT_EQ(Doc().m_nViewMode, VIEW_PHOTO);
    EXPECT_EQ(Frame().GetActiveView()->GetPhoto().GetPixelWidth(), 40);

    // Another photo is shown when it is clicked; clicking the shown one again loads nothing.
    Click(Item("Photos", "Side"));
    EXPECT_EQ(Frame().GetActiveView()->GetPhoto().GetPixelWidth(), 30);
    // The width would be 30 whether or not the file was read again, so the count of decodes is
    // what shows that the second click loaded nothing.
    const std::uint64_t decodes = platform::ImageDecodeCount();
    Click(Item("Photos", "Side"));
    EXPECT_EQ(platform::ImageDecodeCount(), decodes);
    EXPECT_EQ(Frame().GetActiveView()->GetPhoto().GetPixelWidth(), 30);
}

TEST_F(ProjectPanel, ClickingAPlanMakesItCurrentInTheVesselView) {
    CPlan* second = AddPlanToDoc("Second");
    Doc().RefreshFrame(true);
    Doc().m_nViewMode = VIEW_SUMMARY;
    // Choosing a plan changes what is shown and not what is saved, so the flag cleared here must
    // still be clear after the click.
    Doc().SetModifiedFlag(false);
    Click(Item("Plans", "Second"));
    EXPECT_EQ(Doc().GetCurrentPlan(), second);
    EXPECT_EQ(Doc().m_nViewMode, VIEW_VESSEL);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(ProjectPanel, TheSponsorItemIsThereOnlyWithASponsorPictureAndShowsTheSponsor) {
    ASSERT_TRUE(Doc().MakeAttachmentTempName("SPO", Doc().m_strSponsorPicturePath, "s.png"));
    Doc().RefreshFrame(true);
    EXPECT_EQ(Children(Category("Credits")), (std::vector<std::string>{"Sponsor", "Author"}));
    // Cleared first, so that a true value afterwards comes from the click.
    Doc().m_bShowSponsor = false;
    Click(Item("Credits", "Sponsor"));
    EXPECT_TRUE(Doc().m_bShowSponsor);
}

TEST_F(ProjectPanel, ASingleClickOpensTheProjectsCopyOfASupportingFile) {
    // The path kept here is that of the copy in the document's folder. The shell must be handed
    // this one and not the g.pdf it was made from.
    const std::string copy =
        AddAttachment(Doc().m_supportingFiles, "Glue-up.pdf", "INS", WriteFile("g.pdf", "%PDF"));
    Doc().RefreshFrame(true);
    Click(Item("Supporting Files", "Glue-up.pdf"));
    EXPECT_EQ(m_shell.m_files, std::vector<std::string>{copy});
    EXPECT_EQ(CurrentText(), "Glue-up.pdf");
    EXPECT_TRUE(m_ui.Messages().empty());
}

// Fault guarded here: only twenty listed extensions opened, so a drawing or a slide show could be
// attached but never opened, and a refusal never said why.
TEST_F(ProjectPanel, SupportingFilesOpenUnlessTheyWouldRunAndARefusalSaysWhy) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;  // nothing when it opens
    };
    // The video's bytes begin with zeros, so they need an explicit length: 4 bytes and the 8 of
    // "ftypmp42" make 12, where a plain string would end at the first zero. Its literal is split
    // after \x18 because a hex escape takes in every hex digit that follows, and the f of "ftyp"
    // is one.
    const Case cases[] = {
        {"Slides.odp",
         QByteArray("PK\x03\x04mimetypeapplication/vnd.oasis.opendocument.presentation"), nullptr},
        {"Jig.dxf", "0\nSECTION\n", nullptr},
        {"Bowl.stl", "solid bowl\n", nullptr},
        {"README.md", "# Notes\n", nullptr},
        {"Video.mp4",
         QByteArray("\0\0\0\x18"
                    "ftypmp42",
                    12),
         nullptr},
        // The name and the bytes came from the project file.
        {"setup.desktop", "[Desktop Entry]\nExec=rm -rf ~\n",
         "Unable to open setup.desktop.\nFiles ending in \".desktop\" run or install software, "
         "and are not opened from a project."},
        {"notes.txt", "#!/bin/sh\nrm -rf ~\n",
         "Unable to open notes.txt.\nIts contents are those of a program, script or installer "},
    };
    for (const Case& c : cases) {
        AddAttachment(Doc().m_supportingFiles, c.name, "INS", WriteFile(c.name, c.bytes));
    }
    // A path that is not the project's own copy.
    Doc().m_supportingFiles.push_back({"elsewhere.pdf", WriteFile("elsewhere.pdf", "%PDF")});
    Doc().RefreshFrame(true);

    for (const Case& c : cases) {
        // Both records are emptied for each case, so the counts below belong to this click alone.
        m_shell.m_files.clear();
        m_ui.Clear();
        Click(Item("Supporting Files", c.name));
        if (c.message == nullptr) {
            EXPECT_EQ(m_shell.m_files.size(), 1u) << c.name;
            EXPECT_TRUE(m_ui.Messages().empty()) << c.name;
        } else {
            EXPECT_TRUE(m_shell.m_files.empty()) << c.name;
            // An ASSERT, because the next line reads the first text and must not run when there is
            // none.
            ASSERT_EQ(m_ui.Texts().size(), 1u) << c.name;
            // Only the beginning is compared, so an expected message may stop early, as the one
            // for notes.txt does in mid-sentence.
            EXPECT_TRUE(m_ui.Texts()[0].starts_with(c.message)) << m_ui.Texts()[0];
        }
    }
    m_ui.Clear();
    // The extension and contents match those of a supporting file that opens in the test above.
    // What differs is the path, which is not a copy made by the document, so that alone must cause
    // the refusal.
    Click(Item("Supporting Files", "elsewhere.pdf"));
    EXPECT_TRUE(m_shell.m_files.empty());
    EXPECT_EQ(m_ui.Texts(), std::vector<std::string>{"Unable to open elsewhere.pdf.\nThe "
                                                     "project's copy of the file is missing or "
                                                     "is not an ordinary file."});
}

// The fitting button carries its animated picture over its left end, running from the panel's
// creation, and clicks on the picture still press the button.
TEST_F(ProjectPanel, TheFittingButtonShowsARunningAnimation) {
    QLabel* picture = Panel().FitPicture();
    QMovie* movie = Panel().FitAnimation();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(picture->movie(), movie);
    EXPECT_EQ(picture->property("controlId").toInt(), CDlgProject::IDC_FIT_PICTURE);
    EXPECT_TRUE(movie->isValid());
    EXPECT_EQ(movie->format(), QByteArray("gif"));
    EXPECT_GT(movie->frameCount(), 2);
    EXPECT_EQ(movie->state(), QMovie::Running);

    QPushButton* button = Panel().FitToOverlayButton();
    ASSERT_TRUE(picture->isVisible());
    EXPECT_EQ(picture->parentWidget(), button);
    EXPECT_TRUE(button->rect().contains(picture->geometry()));
    // The picture must end within the left third of the button, which leaves the rest for the
    // caption. On a button 240 pixels wide its right edge has to lie below 80.
    EXPECT_LT(picture->geometry().right(), button->width() / 3);
    EXPECT_FALSE(movie->currentImage().isNull());
    // Equal sizes mean the label neither crops nor pads the frame.
    EXPECT_EQ(picture->size(), movie->currentImage().size());

    // Running: the frames move on by themselves, and what they show changes.
    const QImage first = movie->currentImage();
    const int firstFrame = movie->currentFrameNumber();
    // qWaitFor keeps the event loop running while it waits, which the movie needs in order to
    // advance. It returns as soon as the condition holds, so the time limit is used up only on
    // failure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return movie->currentFrameNumber() != firstFrame; },
                                testsupport::kPatienceMs));
    // A new frame number does not prove a new picture, so the pixels are compared with the first
    // frame as well.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return movie->currentImage() != first; }, testsupport::kPatienceMs));
    // Drawn at build time: wood and the red profile, and the button shows through elsewhere.
    bool red = false;
    bool clear = false;
    // Converted to a format with an alpha channel, so that the reading of transparency below does
    // not depend on the format the movie delivers.
    const QImage frame = movie->currentImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor colour = frame.pixelColor(x, y);
            // Strong red, little green and full opacity count as the profile's colour: (200, 40,
            // 40) passes, while a wood tone such as (200, 150, 100) fails on its green. One
            // matching pixel anywhere in the frame is enough.
            red = red || (colour.red() > 180 && colour.green() < 80 && colour.alpha() == 255);
            clear = clear || colour.alpha() == 0;
        }
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(clear);

    // A click on the picture is a click on the button.
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    // The click goes to the top-level window at the picture's centre, so Qt itself finds the
    // widget under the point. Sending it straight to the button would pass even if the picture
    // swallowed the mouse.
    const QPoint onPicture = picture->mapTo(button->window(), picture->rect().center());
    QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, {}, onPicture);
    EXPECT_EQ(clicks, 1);

    // The panel's picture is written only when this variable names a folder; an ordinary run
    // leaves no file.
    if (const QString folder = qEnvironmentVariable("TORNIVO_WRITE_PICTURES"); !folder.isEmpty()) {
        Panel().grab().save(QDir(folder).filePath(QStringLiteral("project_panel.png")));
    }
}

TEST_F(ProjectPanel, CategoryCaptionsCannotBeRenamedAndCreditsKeepTheirNames) {
    for (const char* caption : {"Plans", "Supporting Files", "Photos"}) {
        EXPECT_FALSE(Panel().OnBeginLabelEdit(Category(caption))) << caption;
    }
    // Credits differs from the other captions: its edit may begin, but the text entered is
    // dropped. The two renames below therefore return true while the names stay as they were.
    EXPECT_TRUE(Panel().OnBeginLabelEdit(Category("Credits")));
    ASSERT_TRUE(Rename(Item("Credits", "Author"), QStringLiteral("Me")));
    EXPECT_EQ(Children(Category("Credits")), std::vector<std::string>{"Author"});
    // Choosing the Author item opened the Author Information dialog; cancelling it changed nothing.
    EXPECT_EQ(m_dialogs.Closed(), std::vector<std::string>{"IDD_PROJECT_PROPERTIES"});
    ASSERT_TRUE(Rename(Category("Credits"), QStringLiteral("Thanks")));
    EXPECT_NE(Category("Credits"), nullptr);
    // False here means that no editor opened at all, unlike the Credits edits above, which opened
    // and were then ignored.
    EXPECT_FALSE(Rename(Category("Plans"), QStringLiteral("Designs")));
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(ProjectPanel, RenamingAPlanChangesItsNameUnlessAnotherPlanHasIt) {
    CPlan* second = AddPlanToDoc("Second");
    Doc().RefreshFrame(true);
    Doc().SetModifiedFlag(false);
    // A name already taken is refused without a message: the edit runs, but the plan, the tree and
    // the modified flag stay as they were.
    ASSERT_TRUE(Rename(Item("Plans", "Second"), QStringLiteral("My Plan")));
    EXPECT_EQ(second->m_strName, "Second");
    EXPECT_EQ(Children(Category("Plans")), (std::vector<std::string>{"My Plan", "Second"}));
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_FALSE(Doc().IsModified());

    ASSERT_TRUE(Rename(Item("Plans", "Second"), QStringLiteral("Lid")));
    EXPECT_EQ(second->m_strName, "Lid");
    EXPECT_EQ(Children(Category("Plans")), (std::vector<std::string>{"My Plan", "Lid"}));
    // The new name must reach the file.
    EXPECT_TRUE(Doc().IsModified());
}

// Fault guarded here: ending a rename with no text, or only blanks, named the item "".
TEST_F(ProjectPanel, AnEmptyOrBlankRenameIsACancelledEdit) {
    AddAttachment(Doc().m_supportingFiles, "Notes.txt", "INS", WriteFile("n.txt", "n"));
    AddAttachment(Doc().m_photos, "Front", "PHO", WriteImage("front.png", 4, 4));
    Doc().RefreshFrame(true);
    Doc().SetModifiedFlag(false);
    const struct {
        const char* category;
        const char* name;
    } items[] = {{"Plans", "My Plan"}, {"Supporting Files", "Notes.txt"}, {"Photos", "Front"}};
    for (const auto& item : items) {
        // The last text is a no-break space, so blank covers more than the ASCII space and tab.
        // Each item goes through all four texts and is looked up by its old name every time, so
        // one wrongly accepted rename also upsets the rounds after it.
        for (const QString& text :
             {QString(), QStringLiteral("   "), QStringLiteral(" \t "), QString(QChar(0x00A0))}) {
            ASSERT_TRUE(Rename(Item(item.category, item.name), text)) << item.name;
            EXPECT_EQ(Children(Category(item.category)), std::vector<std::string>{item.name});
        }
    }
    // The tree could show the old names while the document had lost them, so the document is asked
    // too.
    EXPECT_NE(Doc().FindItem(ITEM_PLAN, "My Plan", nullptr), nullptr);
    EXPECT_NE(Doc().FindItem(ITEM_SUPPORTINGFILE, "Notes.txt", nullptr), nullptr);
    EXPECT_NE(Doc().FindItem(ITEM_PHOTO, "Front", nullptr), nullptr);
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(ProjectPanel, TheLastPlanCannotBeDeleted) {
    Tree().setCurrentItem(Item("Plans", "My Plan"));
    Panel().OnDeleteItem();
    // The whole list is compared, so the refusal must be the only message: no question about
    // deleting comes before it.
    EXPECT_EQ(m_ui.Texts(),
              std::vector<std::string>{"\"My Plan\" is the last plan in the project.\nThere must "
                                       "always be at least one plan in a project."});
    EXPECT_NE(Doc().GetFirstPlan(), nullptr);
    EXPECT_NE(Item("Plans", "My Plan"), nullptr);
}

TEST_F(ProjectPanel, DeletingAPlanAsksFirstWithItsName) {
    AddPlanToDoc("Second");
    Doc().RefreshFrame(true);
    Tree().setCurrentItem(Item("Plans", "Second"));
    // The queued No serves the first deletion only. With nothing queued, the second one is
    // answered Yes.
    m_ui.QueueAnswer(platform::IDNO);
    Panel().OnDeleteItem();
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages()[0].text, "Delete \"Second\"?");
    // The low four bits of a message box style hold the choice of buttons, and the icon and
    // default button lie above them. A style of 0x24, yes and no with a question icon, gives 4
    // after the mask.
    EXPECT_EQ(m_ui.Messages()[0].style & 0xF, platform::MB_YESNO);
    EXPECT_NE(Doc().FindItem(ITEM_PLAN, "Second", nullptr), nullptr);

    Panel().OnDeleteItem();  // Yes
    EXPECT_EQ(Doc().FindItem(ITEM_PLAN, "Second", nullptr), nullptr);
    EXPECT_EQ(Children(Category("Plans")), std::vector<std::string>{"My Plan"});
    // The document must not go on pointing at the deleted plan, so its current plan has to be the
    // one that is left.
    EXPECT_EQ(Doc().GetCurrentPlan(), Doc().GetFirstPlan());
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(ProjectPanel, DeletingASupportingFileMarksTheProjectModified) {
    AddAttachment(Doc().m_supportingFiles, "Notes.txt", "INS", WriteFile("n.txt", "n"));
    Doc().RefreshFrame(true);
    Doc().SetModifiedFlag(false);
    Tree().setCurrentItem(Item("Supporting Files", "Notes.txt"));
    Panel().OnDeleteItem();
    EXPECT_TRUE(Doc().m_supportingFiles.empty());
    EXPECT_TRUE(Children(Category("Supporting Files")).empty());
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(ProjectPanel, RightClicksShowTheMenuOfTheCategoryOrItem) {
    AddAttachment(Doc().m_supportingFiles, "Notes.txt", "INS", WriteFile("n.txt", "n"));
    AddPlanToDoc("Second");
    Doc().RefreshFrame(true);
    Doc().m_nViewMode = VIEW_SEGMENT;

    // Credits has no menu, so six right clicks in this test give five recorded menus, numbered
    // from the Photos click on.
    Click(Category("Credits"), Qt::RightButton);
    EXPECT_TRUE(m_menus.empty());
    Click(Category("Photos"), Qt::RightButton);
    Click(Category("Supporting Files"), Qt::RightButton);
    Click(Category("Plans"), Qt::RightButton);
    Click(Item("Supporting Files", "Notes.txt"), Qt::RightButton);
    Click(Item("Plans", "Second"), Qt::RightButton);
    ASSERT_EQ(m_menus.size(), 5u);
    EXPECT_EQ(m_menus[0], std::vector<std::string>{"Add P&hoto"});
    EXPECT_EQ(m_menus[1], std::vector<std::string>{"Add &Supporting File"});
    EXPECT_EQ(m_menus[2], std::vector<std::string>{"Add &Plan"});
    EXPECT_EQ(m_menus[3], (std::vector<std::string>{"&View", "&Rename", "Re&place", "&Delete"}));
    EXPECT_EQ(m_menus[4], (std::vector<std::string>{"(&View)", "&Rename", "&Delete"}));
    // The plan became the selected item first, so it is current and shown.
    EXPECT_EQ(CurrentText(), "Second");
    EXPECT_EQ(Doc().GetCurrentPlan()->m_strName, "Second");
    EXPECT_EQ(Doc().m_nViewMode, VIEW_VESSEL);
}

TEST_F(ProjectPanel, TheCategoryMenuRunsTheFramesAddCommand) {
    m_menuChoice = "Add &Plan";
    m_names.m_answers = {std::string("Platter")};
    Click(Category("Plans"), Qt::RightButton);
    EXPECT_EQ(Children(Category("Plans")), (std::vector<std::string>{"My Plan", "Platter"}));
}

TEST_F(ProjectPanel, ARightDoubleClickOpensTheSponsorEditorOnlyWhileTheMarkerExists) {
    const QPoint centre = Tree().visualItemRect(Item("Plans", "My Plan")).center();
    QTest::mouseDClick(Tree().viewport(), Qt::RightButton, {}, centre);
    // Each request for a file records its filter, so an empty list means that no file chooser was
    // opened.
    EXPECT_TRUE(m_files.m_filters.empty());
    // The marker is an empty file: its presence is what counts, not its contents.
    WriteFile("tvosponsor.txt", "");
    QTest::mouseDClick(Tree().viewport(), Qt::RightButton, {}, centre);
    ASSERT_EQ(m_files.m_filters.size(), 1u);
    EXPECT_EQ(m_files.m_filters[0],
              "JPEG IMAGE (*.jpg;*.jpeg)|*.jpg;*.jpeg|BITMAP (*.bmp)|*.bmp|GIF (*.gif)|*.gif||");
}

TEST_F(ProjectPanel, ReplacingASupportingFileSwapsTheProjectsCopy) {
    const std::string old =
        AddAttachment(Doc().m_supportingFiles, "Plan.pdf", "INS", WriteFile("a.pdf", "old"));
    Doc().RefreshFrame(true);
    Doc().SetModifiedFlag(false);
    Tree().setCurrentItem(Item("Supporting Files", "Plan.pdf"));
    // A text file is chosen to replace a PDF on purpose. The entry keeps the name Plan.pdf while
    // its contents become those of b.txt, and the extension offered to the chooser comes from the
    // existing item.
    const std::string chosen = WriteFile("b.txt", "new text");
    m_files.m_answers = {chosen};
    Panel().OnReplaceItem();

    EXPECT_EQ(m_files.m_extensions, std::vector<std::string>{"pdf"});
    EXPECT_EQ(m_files.m_filters[0],
              "Adobe PDF Document (*.pdf)|*.pdf|HTML Document (*.htm)|*.htm|Microsoft Word "
              "Document (*.doc)|*.doc|Text File (*.txt)|*.txt||");
    ASSERT_EQ(Doc().m_supportingFiles.size(), 1u);
    const ATTACHMENTSSTRUCT& entry = Doc().m_supportingFiles.front();
    EXPECT_EQ(entry.m_strName, "Plan.pdf");
    EXPECT_EQ(ReadFile(entry.m_strPath), QByteArray("new text"));
    EXPECT_TRUE(entry.m_strPath.starts_with(Doc().m_szTempDir + "/INS"));
    // The new copy has a path of its own and the old copy is removed, so replaced files do not
    // pile up in the project's folder.
    EXPECT_FALSE(platform::FileExists(old));
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(m_ui.Texts(),
              std::vector<std::string>{"\"Plan.pdf\" instructions replaced with\n" + chosen});
}

TEST_F(ProjectPanel, AReplaceThatCannotCopyKeepsTheOldFile) {
    const std::string old =
        AddAttachment(Doc().m_supportingFiles, "Plan.pdf", "INS", WriteFile("a.pdf", "old"));
    Doc().RefreshFrame(true);
    Doc().SetModifiedFlag(false);
    Tree().setCurrentItem(Item("Supporting Files", "Plan.pdf"));
    // Only a path is made and no file is written there, so the copy fails with error 2, file not
    // found.
    const std::string missing = TempPath("gone.pdf");
    m_files.m_answers = {missing};
    Panel().OnReplaceItem();

    EXPECT_EQ(Doc().m_supportingFiles.front().m_strPath, old);
    EXPECT_EQ(ReadFile(old), QByteArray("old"));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(m_ui.Texts(),
              std::vector<std::string>{"Unable to copy " + missing + " to " + old + ".\nError #2"});
    // Nothing is left behind in the project's folder but the old copy.
    EXPECT_EQ(testsupport::ListFiles(Doc().m_szTempDir), std::vector<std::string>{old});
}

TEST_F(ProjectPanel, EnteringAPercentageRecomputesTheOpenSpaces) {
    // The last value, index 4, is the open space read back below. It starts at zero, so any
    // positive result must have been computed.
    std::array<double, kRowValueCount> values{12, 0.75, 6.0, 4.0, 0.0};
    CRowCollection* row = Doc().AppendRow(0, IDS_RING_OPEN_SEGMENT, values, nullptr, "Ash", true);
    Doc().SetModifiedFlag(false);
    QSpinBox* percent = Panel().OpenSegmentPercentEdit();
    // The percentage is applied to the rows only while automatic calculation is on, so the test
    // stops here if it is not.
    ASSERT_TRUE(Panel().AutoOpenSegmentsCheck()->isChecked());
    percent->setFocus();
    // The old number is selected so that typing replaces it; otherwise the digits would be added
    // to those already in the box.
    percent->selectAll();
    QTest::keyClicks(percent, "30");
    QTest::keyClick(percent, Qt::Key_Return);

    EXPECT_EQ(Doc().m_nOpenSegPercent, 30);
    EXPECT_TRUE(Doc().IsModified());
    // The cast is to a reference, so it throws if the row holds another kind of segment. The
    // reference is read again after the step to 31, which relies on recomputing in place and not
    // replacing the segment object.
    auto& segment = dynamic_cast<COpenSegment&>(*row->m_pSegment);
    const double at30 = segment.GetValues()[4];
    EXPECT_GT(at30, 0.0);

    // A step of the arrows applies at once.
    percent->stepBy(1);
    EXPECT_EQ(Doc().m_nOpenSegPercent, 31);
    EXPECT_GT(segment.GetValues()[4], at30);
}

TEST_F(ProjectPanel, TheOptionControlsWriteTheProjectOptions) {
    // Repeats: the count on leaving the box, the check box at once.
    QSpinBox* count = Panel().RepeatCountEdit();
    count->setFocus();
    count->selectAll();
    QTest::keyClicks(count, "7");
    // Moving the focus to another control ends the edit, and that is what writes the count to the
    // document.
    Panel().VertSpeciesCombo()->setFocus();
    EXPECT_EQ(Doc().m_nRepeatCount, 7);
    EXPECT_TRUE(Doc().IsModified());

    // The flag is cleared before each control is used, so that each one has to mark the project
    // modified by itself.
    Doc().SetModifiedFlag(false);
    QTest::mouseClick(Panel().AutoRepeatCheck(), Qt::LeftButton);
    EXPECT_EQ(Doc().m_bAutoRepeat, 0);
    EXPECT_FALSE(count->isEnabled());
    EXPECT_TRUE(Doc().IsModified());

    Doc().SetModifiedFlag(false);
    QTest::mouseClick(Panel().AutoOpenSegmentsCheck(), Qt::LeftButton);
    EXPECT_FALSE(Doc().m_bAutoCalcOpenSeg);
    EXPECT_FALSE(Panel().OpenSegmentPercentEdit()->isEnabled());
    EXPECT_TRUE(Doc().IsModified());

    Doc().SetModifiedFlag(false);
    QComboBox* species = Panel().VertSpeciesCombo();
    const int maple = species->findText(QStringLiteral("Maple"));
    ASSERT_GE(maple, 0);
    species->setCurrentIndex(maple);
    // Qt sends activated only when a user picks an entry, not when the index is set from code, so
    // the test sends it itself.
    emit species->activated(maple);
    EXPECT_STREQ(Doc().GetVertSpecies(), "Maple");
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(ProjectPanel, TheOptionControlsFollowTheDocument) {
    EXPECT_EQ(Panel().VertSpeciesCombo()->currentText(), QStringLiteral("Walnut"));
    EXPECT_EQ(Panel().OpenSegmentPercentEdit()->value(), 20);
    EXPECT_EQ(Panel().RepeatCountEdit()->value(), 4);

    // Writing the members directly tells the panel nothing; the controls follow when
    // RefreshProperties is called.
    Doc().m_nRepeatCount = 9;
    Doc().m_nOpenSegPercent = 35;
    Doc().m_bAutoRepeat = 0;
    Doc().m_bAutoCalcOpenSeg = false;
    Doc().m_strVertSpecies = "cherry";  // the catalogue's name, ignoring case
    Panel().RefreshProperties();
    EXPECT_EQ(Panel().RepeatCountEdit()->value(), 9);
    EXPECT_EQ(Panel().OpenSegmentPercentEdit()->value(), 35);
    EXPECT_FALSE(Panel().AutoRepeatCheck()->isChecked());
    EXPECT_FALSE(Panel().AutoOpenSegmentsCheck()->isChecked());
    EXPECT_FALSE(Panel().RepeatCountEdit()->isEnabled());
    EXPECT_EQ(Panel().VertSpeciesCombo()->currentText(), QStringLiteral("Cherry"));
    // Filling the controls from the document changes their values, and that must not be taken for
    // the user's editing and mark the project modified.
    EXPECT_FALSE(Doc().IsModified());

    // New puts the options back, and the edits with them.
    m_app->OnFileNew();
    EXPECT_TRUE(Panel().AutoOpenSegmentsCheck()->isChecked());
    EXPECT_TRUE(Panel().OpenSegmentPercentEdit()->isEnabled());
    EXPECT_EQ(Panel().RepeatCountEdit()->value(), 4);
}

// Fault guarded here: a project whose spacer species the catalogue does not list (its own, or
// a lamination's) left the box showing the species it showed before.
TEST_F(ProjectPanel, TheSpacerBoxShowsTheDocumentsSpeciesEvenWhenTheCatalogueLacksIt) {
    QComboBox* box = Panel().VertSpeciesCombo();
    const int listed = box->count();
    // Two unlisted species in a row show that the earlier one is removed: the second round would
    // otherwise find two entries more than the listed count, not one.
    for (const char* species : {"Laminated Stripe 3", "Zebra Lam"}) {
        Doc().m_strVertSpecies = species;
        Panel().RefreshProperties();
        EXPECT_EQ(box->currentText().toStdString(), species);
        // Added once, in its sorted place; the one added for the last document goes.
        EXPECT_EQ(box->count(), listed + 1);
        EXPECT_EQ(box->findText(QString::fromLatin1(species)), box->currentIndex());
        // The entry before the added one must sort lower, ignoring case, which an entry simply put
        // at the top or after a later name would not satisfy.
        EXPECT_LT(QString::compare(box->itemText(box->currentIndex() - 1),
                                   QString::fromLatin1(species), Qt::CaseInsensitive),
                  0);
    }
    // Choosing it again writes that species.
    emit box->activated(box->currentIndex());
    EXPECT_STREQ(Doc().GetVertSpecies(), "Zebra Lam");

    // A project with a species of its own, saved and opened again as the user does; a new one
    // takes the listed species back.
    m_nextFileName = TempPath("zebra.tvo");
    ASSERT_TRUE(m_app->DoSave());
    m_app->OnFileNew();
    EXPECT_EQ(box->currentText(), QStringLiteral("Walnut"));
    EXPECT_EQ(box->count(), listed);
    ASSERT_TRUE(m_app->OpenDocumentFile(*m_nextFileName));
    EXPECT_EQ(box->currentText(), QStringLiteral("Zebra Lam"));
    EXPECT_STREQ(Doc().GetVertSpecies(), "Zebra Lam");
}

TEST_F(ProjectPanel, TheResizeButtonsSetTheFramesMode) {
    EXPECT_TRUE(Panel().ResizeButton(CDlgProject::IDC_RESIZE_PROPORTIONAL)->isChecked());
    EXPECT_EQ(Frame().GetResizeMode(), RESIZE_PROPORTIONAL);
    QTest::mouseClick(Panel().ResizeButton(CDlgProject::IDC_RESIZE_UNIFORM), Qt::LeftButton);
    EXPECT_EQ(Frame().GetResizeMode(), RESIZE_UNIFORM);
    QTest::mouseClick(Panel().ResizeButton(CDlgProject::IDC_RESIZE_SPECIFIC), Qt::LeftButton);
    EXPECT_EQ(Frame().GetResizeMode(), RESIZE_SPECIFIC);
    // Choosing a mode hands the keyboard focus back to the drawing view, so keys do not stay with
    // the button.
    EXPECT_TRUE(Frame().GetActiveView()->hasFocus());
    EXPECT_EQ(Panel().ResizeButton(CDlgProject::IDC_RESIZE_SPECIFIC)->objectName(),
              QStringLiteral("IDC_RESIZE_SPECIFIC"));
}

TEST_F(ProjectPanel, TheProjectPropertiesCommandShowsAndHidesThePanel) {
    EXPECT_TRUE(Frame().ProjectDock()->isVisible());
    // The command's check mark has to agree with the dock's visibility, so both are read before
    // and after the command runs.
    EXPECT_TRUE(Frame().OnUpdateCmdUI(ID_VIEW_PROJECT_PROPERTIES).checked);
    EXPECT_TRUE(Frame().OnCmdMsg(ID_VIEW_PROJECT_PROPERTIES));
    EXPECT_FALSE(Frame().ProjectDock()->isVisible());
    EXPECT_FALSE(Frame().OnUpdateCmdUI(ID_VIEW_PROJECT_PROPERTIES).checked);
}

}  // namespace
