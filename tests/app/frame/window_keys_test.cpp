// Keys pressed in the shown main window, through Qt's shortcut map as a user's keys go, and
// continuous rotation as the window shows it.
//
// Faults guarded here: a disabled action does not take its shortcut, so Ctrl+V with nothing
// copied reached the view's key table as V and turned the current row into a Veneer Ring (and
// Ctrl+Z, Ctrl+C, Shift+Ins the same way); Alt+B, C, D, O, S and W changed ring types, though
// Alt belongs to the menus. A turning cutaway kept drawing its unchanging walls while it
// repainted as fast as it could, and opening a menu stopped the rotation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <array>
#include <vector>

#include "app/frame/command_table.h"
#include "app/panels/dimensions_panel.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/app/app_fixture.h"
#include "tests/app/program_process.h"
#include "tests/support/patience.h"

using namespace res;

namespace {

// What a key did to the plan.
enum class Effect {
    Nothing,          // no row, value, current row or message changed; nothing modified
    RingType,         // the current row became ring type `value`
    OutsideDiameter,  // the current row's outside diameter changed by `value`
    Thickness,        // its board thickness changed by `value`
    CurrentRow,       // the current row is now row number `value`
    RowAdded,         // one more row
};

struct KeyCase {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Effect effect;
    double value = 0.0;
};

struct RowState {
    unsigned type;
    std::array<double, 7> values;
    friend bool operator==(const RowState&, const RowState&) = default;
};

}  // namespace

class WindowKeys : public AppFixture {
protected:
    void TearDown() override {
        if (m_app) {
            Doc().SetModifiedFlag(false);  // no question on closing
        }
        AppFixture::TearDown();
    }

    // A fresh program with three Flat rows, the middle one current, its window shown and
    // active and the view holding the focus.
    void StartShown() {
        m_app.reset();
        ASSERT_TRUE(Start());
        g_settings.m_nDisplayUnits = 0;
        Frame().resize(1000, 700);
        Frame().show();
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame(), testsupport::kPatienceMs));
        Frame().OnCmdMsg(kNewRowCommand);
        Frame().OnCmdMsg(kNewRowCommand);
        Frame().SetRowNumberText("2");
        Frame().SelectRingType(IDS_RING_FLAT);
        ASSERT_EQ(Doc().GetCurrentRow()->m_nType, IDS_RING_FLAT);
        Doc().SetModifiedFlag(false);
        View().setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), &View());
        Frame().UpdateCommandUI();
        m_ui.Clear();
    }

    COstrandView& View() { return *Frame().GetActiveView(); }

    // Pressed on whatever has the focus, as the keyboard does.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
        QCoreApplication::processEvents();  // posted commands (Delete, keys the panel hands on)
    }

    std::vector<RowState> Rows() {
        std::vector<RowState> rows;
        for (const CRowCollection* row = Doc().GetFirstRow(); row != nullptr;
             row = row->GetNext()) {
            rows.push_back({row->m_nType, row->m_dValues});
        }
        return rows;
    }

    // Presses the key of c and checks what it did to the rows.
    void Check(const KeyCase& c) {
        SCOPED_TRACE(c.what);
        const std::vector<RowState> before = Rows();
        const int current = Doc().GetRowNumber(Doc().GetCurrentRow());
        const RowState row = before[static_cast<std::size_t>(current - 1)];
        Press(c.key, c.modifiers);
        const std::vector<RowState> after = Rows();
        const RowState now = after[std::min<std::size_t>(
            static_cast<std::size_t>(Doc().GetRowNumber(Doc().GetCurrentRow()) - 1),
            after.size() - 1)];
        switch (c.effect) {
            case Effect::Nothing:
                // A button pressed by its letter goes down at once and clicks a moment later.
                for (const QAbstractButton* button : Frame().findChildren<QAbstractButton*>()) {
                    EXPECT_FALSE(button->isDown()) << button->text().toStdString();
                }
                EXPECT_EQ(after, before);
                EXPECT_EQ(Doc().GetRowNumber(Doc().GetCurrentRow()), current);
                EXPECT_FALSE(Doc().IsModified());
                EXPECT_TRUE(m_ui.Messages().empty()) << m_ui.Messages().front().text;
                break;
            case Effect::RingType:
                EXPECT_EQ(now.type, static_cast<unsigned>(c.value));
                break;
            case Effect::OutsideDiameter:
                EXPECT_EQ(now.type, row.type);
                // The panel shows and reads back two decimals.
                EXPECT_NEAR(now.values[2], row.values[2] + c.value, 0.006);
                break;
            case Effect::Thickness:
                EXPECT_NEAR(now.values[1], row.values[1] + c.value, 0.006);
                break;
            case Effect::CurrentRow:
                EXPECT_EQ(after, before);
                EXPECT_EQ(Doc().GetRowNumber(Doc().GetCurrentRow()), static_cast<int>(c.value));
                break;
            case Effect::RowAdded:
                EXPECT_EQ(after.size(), before.size() + 1);
                break;
        }
    }
};

TEST_F(WindowKeys, KeysOfTheFrameNeverReachTheViewsKeyTable) {
    constexpr auto kNone = Qt::NoModifier;
    constexpr auto kCtrl = Qt::ControlModifier;
    constexpr auto kAlt = Qt::AltModifier;
    constexpr auto kShift = Qt::ShiftModifier;
    const KeyCase cases[] = {
        // Commands with nothing to do: disabled, and still the frame's keys.
        {"Ctrl+V, nothing copied", Qt::Key_V, kCtrl, Effect::Nothing},
        {"Shift+Ins, nothing copied", Qt::Key_Insert, kShift, Effect::Nothing},
        {"Ctrl+Z, nothing to undo", Qt::Key_Z, kCtrl, Effect::Nothing},
        {"Alt+Backspace, nothing to undo", Qt::Key_Backspace, kAlt, Effect::Nothing},
        {"Ctrl+C, no segment selected", Qt::Key_C, kCtrl, Effect::Nothing},
        {"Ctrl+Ins, no segment selected", Qt::Key_Insert, kCtrl, Effect::Nothing},
        {"Ctrl+X, no segment selected", Qt::Key_X, kCtrl, Effect::Nothing},
        {"Shift+Del, no segment selected", Qt::Key_Delete, kShift, Effect::Nothing},
        // Commands that are always there, answered with Cancel.
        {"Ctrl+O, cancelled", Qt::Key_O, kCtrl, Effect::Nothing},
        {"Ctrl+S, cancelled", Qt::Key_S, kCtrl, Effect::Nothing},
        {"F6", Qt::Key_F6, kNone, Effect::Nothing},
        // Alt belongs to the menus.
        {"Alt+B", Qt::Key_B, kAlt, Effect::Nothing},
        {"Alt+C", Qt::Key_C, kAlt, Effect::Nothing},
        {"Alt+D", Qt::Key_D, kAlt, Effect::Nothing},
        {"Alt+N", Qt::Key_N, kAlt, Effect::Nothing},
        {"Alt+O", Qt::Key_O, kAlt, Effect::Nothing},
        {"Alt+S", Qt::Key_S, kAlt, Effect::Nothing},
        {"Alt+W", Qt::Key_W, kAlt, Effect::Nothing},
        {"Alt+Left", Qt::Key_Left, kAlt, Effect::Nothing},
        {"Alt+Up", Qt::Key_Up, kAlt, Effect::Nothing},
        // The view's own keys.
        {"B", Qt::Key_B, kNone, Effect::RingType, IDS_RING_BLANK_SPACE},
        {"C", Qt::Key_C, kNone, Effect::RingType, IDS_RING_COMPOUND},
        {"D", Qt::Key_D, kNone, Effect::RingType, IDS_RING_DISK},
        {"O", Qt::Key_O, kNone, Effect::RingType, IDS_RING_OPEN_SEGMENT},
        {"S", Qt::Key_S, kNone, Effect::RingType, IDS_RING_STAVE},
        {"V", Qt::Key_V, kNone, Effect::RingType, IDS_RING_VENEER},
        {"W", Qt::Key_W, kNone, Effect::RingType, IDS_RING_WHEEL},
        {"Shift+V", Qt::Key_V, kShift, Effect::RingType, IDS_RING_VENEER},
        {"Ctrl+D (no accelerator)", Qt::Key_D, kCtrl, Effect::RingType, IDS_RING_DISK},
        {"Left", Qt::Key_Left, kNone, Effect::OutsideDiameter, 0.125},
        {"Shift+Left", Qt::Key_Left, kShift, Effect::OutsideDiameter, 0.5},
        {"Right", Qt::Key_Right, kNone, Effect::OutsideDiameter, -0.125},
        {"Ctrl+Up", Qt::Key_Up, kCtrl, Effect::Thickness, 0.0625},
        {"Ctrl+Shift+Down", Qt::Key_Down, kCtrl | kShift, Effect::Thickness, -0.25},
        {"Up", Qt::Key_Up, kNone, Effect::CurrentRow, 3},
        {"Down", Qt::Key_Down, kNone, Effect::CurrentRow, 1},
        {"Ins", Qt::Key_Insert, kNone, Effect::RowAdded},
    };
    for (const KeyCase& c : cases) {
        StartShown();
        if (HasFatalFailure()) {
            return;
        }
        Frame().OnCmdMsg(ID_SELECTION_SEGMENT_MODE);
        ASSERT_FALSE(Frame().Action(ID_EDIT_PASTE)->isEnabled());
        ASSERT_FALSE(Frame().Action(ID_EDIT_UNDO)->isEnabled());
        Check(c);
    }
}

TEST_F(WindowKeys, TheEditKeysCopyPasteAndUndoWhenTheyHaveSomethingToDo) {
    StartShown();
    Frame().OnCmdMsg(ID_SELECTION_SEGMENT_MODE);
    CSegment* ring = Doc().GetCurrentRow()->m_pSegment.get();
    ring->GetIndividualSegment(2)->SetSpecies(std::string("Walnut"));
    ring->GetIndividualSegment(2)->m_bSelected = true;
    Press(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(View().GetCopyBuffer().size(), 1u);
    EXPECT_EQ(Doc().GetCurrentRow()->m_nType, IDS_RING_FLAT);
    ASSERT_TRUE(Frame().Action(ID_EDIT_PASTE)->isEnabled());

    ring->GetIndividualSegment(2)->m_bSelected = false;
    ring->GetIndividualSegment(5)->m_bSelected = true;
    Press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_NE(ring->GetIndividualSegment(5)->GetSpecies(), nullptr);
    EXPECT_STREQ(ring->GetIndividualSegment(5)->GetSpecies(), "Walnut");
    EXPECT_EQ(Doc().GetCurrentRow()->m_nType, IDS_RING_FLAT);

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ring->GetIndividualSegment(5)->GetSpecies(), nullptr);
    Press(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_STREQ(ring->GetIndividualSegment(5)->GetSpecies(), "Walnut");
}

TEST_F(WindowKeys, InADimensionEditTheLettersAreRingTypesAndTheFramesKeysStayTheFrames) {
    StartShown();
    QLineEdit* edit = Frame().DimensionsBar()->DimensionEdit(2);
    edit->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    const unsigned flat = IDS_RING_FLAT;

    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_V, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_O, Qt::KeyboardModifiers(Qt::AltModifier)},
          std::pair{Qt::Key_Z, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        Press(key, modifiers);
        EXPECT_EQ(Doc().GetCurrentRow()->m_nType, flat) << key;
    }
    EXPECT_EQ(QApplication::focusWidget(), edit);

    Press(Qt::Key_Insert);  // handed on to the view: New Row
    EXPECT_EQ(Doc().GetCurrentPlan()->GetRowCount(), 4);
    edit->setFocus(Qt::OtherFocusReason);
    Press(Qt::Key_V);
    EXPECT_EQ(Doc().GetCurrentRow()->m_nType, IDS_RING_VENEER);
}

// Fault guarded here: Alt+D pressed "Delete Row" from anywhere in the window, 100 ms after the
// key, so only a slow machine saw the row go. A button's letter is the panel's own.
TEST_F(WindowKeys, TheButtonsLettersPressThemOnlyFromInsideThePanel) {
    StartShown();
    Frame().DimensionsBar()->DimensionEdit(2)->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    Press(Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(testsupport::WaitUntil(
        [this] { return Doc().GetCurrentPlan()->GetRowCount() == 4; }, testsupport::kPatienceMs));
}

TEST_F(WindowKeys, AltWithAMenuLetterOpensTheMenu) {
    StartShown();
    Press(Qt::Key_V, Qt::AltModifier);
    QMenu* viewMenu = Frame().menuBar()->actions().at(2)->menu();
    ASSERT_NE(viewMenu, nullptr);
    EXPECT_TRUE(viewMenu->isVisible());
    EXPECT_EQ(Doc().GetCurrentRow()->m_nType, IDS_RING_FLAT);
    viewMenu->close();
}

// ---- Continuous rotation in the window

class WindowRotation : public WindowKeys {
protected:
    // Serves events until the vessel has turned by degrees (or a generous while has passed,
    // however slow the machine); the degrees turned and the milliseconds that took.
    std::pair<int, qint64> TurnBy(int degrees) {
        const int before = Doc().m_nRotation;
        const auto turned = [&] { return (Doc().m_nRotation - before + 360) % 360; };
        QElapsedTimer clock;
        clock.start();
        while (turned() < degrees && clock.elapsed() < testsupport::kPatienceMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return {turned(), clock.elapsed()};
    }

    // Whether the vessel turns at all: waits for the first step, however slow the machine.
    bool TurnsAtAll() {
        const int before = Doc().m_nRotation;
        QElapsedTimer clock;
        clock.start();
        while (Doc().m_nRotation == before && clock.elapsed() < testsupport::kPatienceMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return Doc().m_nRotation != before;
    }

    QImage Grab() { return View().viewport()->grab().toImage(); }
};

TEST_F(WindowRotation, ARotatingCutawayShowsTheVesselTurning) {
    StartShown();
    Frame().OnCmdMsg(ID_VIEW_CUTAWAY);
    QCoreApplication::processEvents();
    const QImage still = Grab();
    Press(Qt::Key_R);
    ASSERT_TRUE(View().m_bRotating);
    const QImage first = Grab();
    ASSERT_TRUE(TurnsAtAll());
    const QImage later = Grab();
    EXPECT_NE(first, still) << "a turning cutaway shows the whole vessel";
    EXPECT_NE(later, first) << "and it turns";
    Press(Qt::Key_R);
    EXPECT_FALSE(View().m_bRotating);
    QCoreApplication::processEvents();
    EXPECT_EQ(Doc().m_nViewMode, VIEW_CUTAWAY);
}

TEST_F(WindowRotation, PaintsAreNoMoreThanTheScreensFrames) {
    StartShown();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    View().viewport()->installEventFilter(&counter);
    Press(Qt::Key_R);
    const auto [turned, ms] = TurnBy(3);
    View().viewport()->removeEventFilter(&counter);
    // A busy machine paints fewer frames, never more: the bound holds for any elapsed time.
    const qint64 frames = ms / View().FrameInterval();
    EXPECT_GE(turned, 3);
    EXPECT_LE(counter.paints, frames + 3);
    // One degree for each frame painted, never more.
    EXPECT_LE(turned, counter.paints);
}

TEST_F(WindowRotation, OpeningAMenuDoesNotStopTheRotation) {
    StartShown();
    Press(Qt::Key_R);
    ASSERT_TRUE(View().m_bRotating);

    // From the keyboard and with the mouse.
    Press(Qt::Key_E, Qt::AltModifier);
    QMenu* editMenu = Frame().menuBar()->actions().at(1)->menu();
    ASSERT_TRUE(editMenu->isVisible());
    EXPECT_TRUE(View().m_bRotating);
    EXPECT_TRUE(TurnsAtAll()) << "turning while the menu is open";
    QTest::keyClick(editMenu, Qt::Key_Escape);
    QTest::keyClick(Frame().menuBar(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(View().m_bRotating);

    QMenuBar* bar = Frame().menuBar();
    QAction* view = bar->actions().at(2);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(view).center());
    ASSERT_TRUE(view->menu()->isVisible());
    EXPECT_TRUE(View().m_bRotating);
    QTest::keyClick(view->menu(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(View().m_bRotating);
    EXPECT_TRUE(TurnsAtAll());
    // The offscreen platform leaves no window active when a popup closes; a desktop would.
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame(), testsupport::kPatienceMs));
    EXPECT_TRUE(View().m_bRotating);

    // The menu bar kept the focus after Escape; a click into the panel takes it away for real.
    Frame().DimensionsBar()->DimensionEdit(0)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_FALSE(View().m_bRotating);
}
