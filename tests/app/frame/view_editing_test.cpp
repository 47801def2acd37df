// The view's keys and clicks in the running program: dimension steps and ring types go through
// the Dimensions panel to the rows, the arrow keys step the panel's row, a double-click shows
// the row in the panel, and the row and edit commands follow their update rules.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/frame/command_table.h"
#include "app/panels/dimensions_panel.h"
#include "model/settings.h"
#include "platform/qt/qpainter_dc.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/app/app_fixture.h"
#include "view/species_popup.h"

using namespace res;

// Sends key and mouse events straight to the view, then reads back the document's rows, the
// panel's row number and the state of the commands. The events go through sendEvent rather than
// the shortcut map, so they reach the view without the window being shown or focused. A test
// starts the program with one row and builds further rows with the New Row command. The angle
// flags live in the shared settings, so they are saved before the program starts and put back
// after it has ended.
class ViewEditingInFrame : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The order here is the one TearDown() reads back: 0 miter angle, 1 blade tilt, 2 slope.
        m_angleFlags = {g_settings.m_nMiterAngleFlags, g_settings.m_nBladeTiltFlags,
                        g_settings.m_nSlopeFlags};
        g_settings.m_nMiterAngleFlags = g_settings.m_nBladeTiltFlags = g_settings.m_nSlopeFlags = 0;
        // A failed start skips the test body, but TearDown() still runs, so the flags are already
        // saved by then.
        ASSERT_TRUE(Start());
        g_settings.m_nDisplayUnits = 0;  // decimal inches
        // The units were changed behind the panel's back, so it is refilled to show decimal
        // inches.
        Frame().FillRowPanel();
    }

    void TearDown() override {
        AppFixture::TearDown();
        // Restored after the fixture's teardown, so that the saved values are the last ones
        // written.
        g_settings.m_nMiterAngleFlags = m_angleFlags[0];
        g_settings.m_nBladeTiltFlags = m_angleFlags[1];
        g_settings.m_nSlopeFlags = m_angleFlags[2];
    }

    COstrandView& View() { return *Frame().GetActiveView(); }

    // Sends a press without a release. The handler has run on return, but commands it posts, such
    // as Delete, still need processEvents().
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&View(), &event);
    }

    // Asks the document each time, because the tests change which row is current.
    CRowCollection* Current() { return Doc().GetCurrentRow(); }
    QString RowNumber() { return Frame().DimensionsBar()->RowNumberEdit()->text(); }

    std::array<std::uint8_t, 3> m_angleFlags{};
};

TEST_F(ViewEditingInFrame, ShiftLeftGrowsTheDiameterTheRingTypeHas) {
    Key(Qt::Key_F);
    ASSERT_EQ(Current()->m_nType, IDS_RING_FLAT);
    // Read after the ring-type key, so that only the step itself is measured.
    const double od = Current()->m_dValues[2];
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(Current()->m_dValues[2], od + 0.5);
    EXPECT_TRUE(Doc().IsModified());

    // A stave has no plain outside diameter: its lower one grows.
    Key(Qt::Key_S);
    ASSERT_EQ(Current()->m_nType, IDS_RING_STAVE);
    const double upper = Current()->m_dValues[3];
    const double lower = Current()->m_dValues[4];
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(Current()->m_dValues[3], upper);
    EXPECT_DOUBLE_EQ(Current()->m_dValues[4], lower + 0.5);
}

// Index 1 holds the slope for this ring type. Adding Shift does not enlarge the step: from slope s
// the two presses give s + 1 and then s + 2.
TEST_F(ViewEditingInFrame, CtrlUpRaisesACompoundSlopeByOneDegree) {
    Key(Qt::Key_C);
    ASSERT_EQ(Current()->m_nType, IDS_RING_COMPOUND);
    const double slope = Current()->m_dValues[1];
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(Current()->m_dValues[1], slope + 1.0);
    Key(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(Current()->m_dValues[1], slope + 2.0);
}

TEST_F(ViewEditingInFrame, WMakesAWheelWhichThePanelCannotType) {
    Key(Qt::Key_W);
    EXPECT_EQ(Current()->m_nType, IDS_RING_WHEEL);
}

// Rows are numbered from the bottom, and a new row becomes current. The number goes 2, stays 2 on
// Up, drops to 1 on Down and stays 1 on the second Down.
TEST_F(ViewEditingInFrame, NewRowAndArrowKeysStepThroughThePanelsRows) {
    ASSERT_TRUE(Frame().OnCmdMsg(kNewRowCommand));
    ASSERT_EQ(Doc().GetCurrentPlan()->GetRowCount(), 2);
    EXPECT_EQ(RowNumber(), QStringLiteral("2"));
    EXPECT_TRUE(Frame().Action(kDeleteRowCommand)->isEnabled());
    EXPECT_TRUE(Frame().DimensionsBar()->DeleteRowButton()->isEnabled());

    Key(Qt::Key_Up);  // the top row already
    EXPECT_EQ(RowNumber(), QStringLiteral("2"));
    Key(Qt::Key_Down);
    EXPECT_EQ(RowNumber(), QStringLiteral("1"));
    EXPECT_EQ(Current(), Doc().GetFirstRow());
    EXPECT_EQ(Doc().m_pActiveRow, Doc().GetFirstRow());
    Key(Qt::Key_Down);
    EXPECT_EQ(RowNumber(), QStringLiteral("1"));
}

TEST_F(ViewEditingInFrame, InsertTypedInAPanelEditAddsARow) {
    QLineEdit* edit = Frame().DimensionsBar()->DimensionEdit(0);
    ASSERT_NE(edit, nullptr);
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &insert);
    // The panel hands the key on as posted work, so the row appears only once events are served.
    QCoreApplication::processEvents();
    EXPECT_EQ(Doc().GetCurrentPlan()->GetRowCount(), 2);
}

TEST_F(ViewEditingInFrame, DeleteKeyDeletesTheSelectedRowAfterAsking) {
    Frame().OnCmdMsg(kNewRowCommand);
    Frame().OnCmdMsg(kNewRowCommand);
    ASSERT_EQ(Doc().GetCurrentPlan()->GetRowCount(), 3);
    // Queued before the key, to be there when the question comes. The second Delete has no queued
    // answer and goes through, leaving 3 - 1 = 2 rows.
    m_ui.QueueAnswer(platform::IDNO);
    Key(Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(Doc().GetCurrentPlan()->GetRowCount(), 3);
    Key(Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(Doc().GetCurrentPlan()->GetRowCount(), 2);
    EXPECT_EQ(RowNumber(), QStringLiteral("2"));
}

TEST_F(ViewEditingInFrame, DoubleClickShowsTheRowInThePanel) {
    Frame().OnCmdMsg(kNewRowCommand);
    Frame().OnCmdMsg(kNewRowCommand);
    QImage image(500, 400, QImage::Format_RGB32);
    {
        // Drawn first, so that the outline read below belongs to a 500 by 400 picture.
        std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
        View().RenderTo(dc.get(), 500, 400);
    }
    CRowCollection* first = Doc().GetFirstRow();
    CQuad outline;
    first->m_pSegment->GetOutline(outline);
    // Half the picture's width, and halfway down the row's left edge: corners at y 100 and 140
    // would give 120.
    const QPoint at(250,
                    (outline.m_pts[CQuad::kTopLeft].y + outline.m_pts[CQuad::kBottomLeft].y) / 2);
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(at),
                      QPointF(View().viewport()->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(View().viewport(), &event);
    EXPECT_EQ(RowNumber(), QStringLiteral("1"));
    EXPECT_EQ(Current(), first);
    EXPECT_EQ(Doc().m_pActiveRow, first);
}

TEST_F(ViewEditingInFrame, EditCommandsFollowTheCopyBufferAndTheUndoList) {
    Key(Qt::Key_F);
    // Borrowed from the row, which owns it; not used after the ring type changes at the end.
    CSegment* ring = Current()->m_pSegment.get();
    Doc().m_nSelectionMode = SEL_SEGMENTS;
    ring->GetIndividualSegment(2)->m_bSelected = true;
    // The lines above write to the document directly, so the actions must be refreshed before
    // their state is read.
    Frame().UpdateCommandUI();
    EXPECT_FALSE(Frame().Action(ID_EDIT_PASTE)->isEnabled());
    EXPECT_FALSE(Frame().Action(ID_EDIT_UNDO)->isEnabled());

    Doc().m_bAutoRepeat = 0;
    // Stands in for showing the menu and waiting for a choice. With fewer than three actions,
    // value(2) returns null instead of failing.
    View().SetPopupMenuRunner([](CSpeciesPopup& menu, const QPoint&) -> QAction* {
        return menu.actions().value(2);  // the first species of the panel's box
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(View().viewport(), &press);
    // Stops here if no species was set, since the null check after Undo would then pass without
    // proving anything.
    ASSERT_NE(ring->GetIndividualSegment(2)->GetSpecies(), nullptr);
    EXPECT_TRUE(Frame().OnCmdMsg(ID_EDIT_COPY));
    Frame().UpdateCommandUI();
    EXPECT_TRUE(Frame().Action(ID_EDIT_PASTE)->isEnabled());
    EXPECT_TRUE(Frame().Action(ID_EDIT_UNDO)->isEnabled());

    // Copy ran after the species was set, yet one Undo takes the species back, so copying adds no
    // undo step.
    EXPECT_TRUE(Frame().OnCmdMsg(ID_EDIT_UNDO));
    EXPECT_EQ(ring->GetIndividualSegment(2)->GetSpecies(), nullptr);

    // A ring-type change frees the segment records the list refers to.
    Key(Qt::Key_S);
    Frame().UpdateCommandUI();
    EXPECT_FALSE(Frame().Action(ID_EDIT_UNDO)->isEnabled());
}
