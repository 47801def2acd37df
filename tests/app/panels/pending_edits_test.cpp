// Fault guarded: text typed into the Dimensions panel, or a note, was dropped whenever the
// current row, the plan or the document changed without the edit losing the focus first: the row
// spin's buttons and the toolbar take no focus, and the view's arrow keys arrive while the edit
// keeps it. Each case here types without leaving the edit and then does what the user does, on a
// shown main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "app/frame/command_table.h"
#include "app/panels/dimensions_panel.h"
#include "app/panels/project_panel.h"
#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/settings.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/app/app_fixture.h"
#include "tests/support/patience.h"

using namespace res;

namespace {

class PendingEdits : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        g_settings.m_nDisplayUnits = 0;
        // Two rows of one ring type; the panel shows the second, the top one.
        ASSERT_TRUE(Frame().OnCmdMsg(kNewRowCommand));
        First()->SetType(Second()->m_nType, false);
        Frame().FillRowPanel();
        Doc().SetModifiedFlag(false);
        const RINGDIM* dims = RingTypeEntry(Second()->m_nType).pDims;
        while (dims[m_od].nLabelId != IDS_OUTSIDE_DIAMETER) {
            ASSERT_NE(dims[m_od].nLabelId, 0);
            ++m_od;
        }
        Frame().show();
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame(), testsupport::kPatienceMs));
    }

    CosDialogBar& Bar() { return *Frame().DimensionsBar(); }
    CRowCollection* First() { return Doc().GetFirstRow(); }
    CRowCollection* Second() { return First()->GetNext(); }
    QLineEdit* Edit() { return Bar().DimensionEdit(m_od); }
    double Diameter(CRowCollection* row) const { return row->m_dValues[m_od]; }

    // Types into the outside diameter without leaving it or pressing Enter.
    void TypeDiameter(const char* text) {
        Edit()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(Edit()->hasFocus());
        Edit()->selectAll();
        QTest::keyClicks(Edit(), QString::fromLatin1(text));
    }

    void TypeNote(const char* text) {
        QPlainTextEdit* notes = Bar().NotesEdit();
        notes->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(notes->hasFocus());
        notes->selectAll();
        QTest::keyClicks(notes, QString::fromLatin1(text));
    }

    QToolButton* SpinButton(int which) {
        const QList<QToolButton*> buttons = Bar().RowSpin()->findChildren<QToolButton*>();
        return buttons.value(which);
    }

    void ClickToolbar(unsigned id) {
        QWidget* button = Frame().ToolBar()->widgetForAction(Frame().Action(id));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::size_t m_od = 0;  // the outside diameter's value and edit
};

TEST_F(PendingEdits, TheRowSpinsButtonsCommitTheEditAndTheNoteToTheRowTheyWereTypedFor) {
    ASSERT_EQ(Doc().GetCurrentRow(), Second());
    TypeDiameter("6");
    QTest::mouseClick(SpinButton(1), Qt::LeftButton);  // down: row 1
    EXPECT_EQ(Doc().GetCurrentRow(), First());
    EXPECT_DOUBLE_EQ(Diameter(Second()), 6.0);
    EXPECT_NE(Diameter(First()), 6.0);
    EXPECT_TRUE(Doc().IsModified());

    TypeNote("glue late");
    QTest::mouseClick(SpinButton(0), Qt::LeftButton);  // up: row 2
    EXPECT_EQ(Doc().GetCurrentRow(), Second());
    EXPECT_STREQ(First()->GetNotes(), "glue late");
    EXPECT_EQ(Second()->GetNotes(), nullptr);
    EXPECT_EQ(Bar().NotesEdit()->toPlainText(), QStringLiteral("Notes:"));
}

TEST_F(PendingEdits, TheViewsArrowKeysFromTheEditCommitItBeforeTheRowChanges) {
    TypeDiameter("6");
    QTest::keyClick(Edit(), Qt::Key_Down);  // goes to the view
    QCoreApplication::processEvents();
    EXPECT_EQ(Doc().GetCurrentRow(), First());
    EXPECT_DOUBLE_EQ(Diameter(Second()), 6.0);
    EXPECT_NE(Diameter(First()), 6.0);
    // The row now shown has its own value in the edit.
    EXPECT_EQ(Edit()->text().toStdString(),
              CDimension(Diameter(First())).Format(IDS_OUTSIDE_DIAMETER));
}

// The steps start from the value typed and stored, not from its rounded text (4.12, 4.38, ...).
TEST_F(PendingEdits, ArrowStepsFromATypedValueLandOnEighths) {
    TypeDiameter("4");
    for (double expected : {4.125, 4.25, 4.375}) {
        QTest::keyClick(Edit(), Qt::Key_Left);  // goes to the view
        QCoreApplication::processEvents();
        EXPECT_EQ(Diameter(Second()), expected);
    }
    EXPECT_EQ(Edit()->text().toStdString(), CDimension(4.375).Format(IDS_OUTSIDE_DIAMETER));
}

TEST_F(PendingEdits, ADoubleClickOnAnotherRowInTheViewCommitsTheEditFirst) {
    COstrandView& view = *Frame().GetActiveView();
    view.viewport()->repaint();
    CQuad outline;
    First()->m_pSegment->GetOutline(outline);
    const QPoint at(view.viewport()->width() / 2,
                    (outline.m_pts[CQuad::kTopLeft].y + outline.m_pts[CQuad::kBottomLeft].y) / 2);
    TypeDiameter("6");
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(Doc().m_pActiveRow, First());
    EXPECT_DOUBLE_EQ(Diameter(Second()), 6.0);
    EXPECT_NE(Diameter(First()), 6.0);
}

TEST_F(PendingEdits, ChoosingAnotherPlanInTheProjectTreeCommitsTheEditToTheFirstPlan) {
    CPlan* first = Doc().GetCurrentPlan();
    CPlan* second = Doc().AddPlan("Second");
    Doc().AppendRow(0, IDS_RING_DISK, {1.0, 3.0}, nullptr, "Ash", false);
    Doc().m_pCurrentPlan = first;
    Frame().RebuildProjectTree();
    Frame().FillRowPanel();
    QTreeWidget* tree = Frame().ProjectBar()->Tree();
    const QList<QTreeWidgetItem*> found =
        tree->findItems(QStringLiteral("Second"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    tree->scrollToItem(found[0]);
    const QRect place = tree->visualItemRect(found[0]);
    ASSERT_FALSE(place.isEmpty());

    TypeDiameter("6");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
    EXPECT_EQ(Doc().GetCurrentPlan(), second);
    EXPECT_DOUBLE_EQ(first->m_pCurrentRow->m_dValues[m_od], 6.0);
    EXPECT_DOUBLE_EQ(second->GetFirstRow()->m_dValues[1], 3.0);
}

TEST_F(PendingEdits, SaveFromTheToolbarWritesWhatIsTyped) {
    const std::string path = TempPath("typed.tvo");
    m_nextFileName = path;
    TypeDiameter("6");
    TypeNote("glue late");
    ClickToolbar(ID_FILE_SAVE);
    EXPECT_DOUBLE_EQ(Diameter(Second()), 6.0);
    EXPECT_FALSE(Doc().IsModified());

    ASSERT_TRUE(m_app->OpenDocumentFile(path));
    ASSERT_NE(Second(), nullptr);
    EXPECT_DOUBLE_EQ(Diameter(Second()), 6.0);
    EXPECT_STREQ(Second()->GetNotes(), "glue late");
}

// A typed value is a change: New and Close ask before dropping it.
TEST_F(PendingEdits, NewAndCloseCountWhatIsTypedAsAChange) {
    const auto asked = [this] {
        return !m_ui.Messages().empty() &&
               m_ui.Messages().back().text == "Save changes to Untitled?";
    };
    TypeDiameter("6");
    m_ui.Clear();
    m_ui.QueueAnswer(platform::IDCANCEL);
    ClickToolbar(ID_FILE_NEW);
    EXPECT_TRUE(asked());
    EXPECT_DOUBLE_EQ(Diameter(Second()), 6.0);

    TypeDiameter("7");
    m_ui.Clear();
    m_ui.QueueAnswer(platform::IDCANCEL);
    EXPECT_FALSE(Frame().close());
    EXPECT_TRUE(asked());
    EXPECT_DOUBLE_EQ(Diameter(Second()), 7.0);
}

}  // namespace
