// The species popup: its columns of fifteen, its keys and its mouse, alone and from a right
// click in the shown main window.
//
// Fault guarded here: the popup was a plain menu whose items carried a column-break property
// nothing read, so every species stood in one column as long as the screen allowed.
#include "view/species_popup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "app/panels/dimensions_panel.h"
#include "resources/command_ids.h"
#include "tests/app/app_fixture.h"
#include "tests/support/patience.h"

using namespace res;

namespace {

// "Row Default", the line, then count species, as the view builds it.
void Fill(CSpeciesPopup& popup, int count) {
    popup.AddItem(QStringLiteral("Row Default"), 1);
    popup.AddSeparator();
    for (int i = 0; i < count; ++i) {
        popup.AddItem(QStringLiteral("Wood %1").arg(i), i + 2, (i + 1) % 15 == 0);
    }
}

QAction* Species(CSpeciesPopup& popup, int i) {
    return popup.actions().at(i + 2);
}

}  // namespace

TEST(SpeciesPopup, ArrowKeysWalkTheItemsAndTheColumns) {
    CSpeciesPopup popup;
    Fill(popup, 50);
    popup.Popup(QPoint(10, 10));
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.ActiveAction(), nullptr);

    QAction* rowDefault = popup.actions().at(0);
    QTest::keyClick(&popup, Qt::Key_Down);
    EXPECT_EQ(popup.ActiveAction(), rowDefault);
    QTest::keyClick(&popup, Qt::Key_Down);  // over the line
    EXPECT_EQ(popup.ActiveAction(), Species(popup, 0));
    QTest::keyClick(&popup, Qt::Key_Up);
    QTest::keyClick(&popup, Qt::Key_Up);  // round to the last
    EXPECT_EQ(popup.ActiveAction(), Species(popup, 49));
    QTest::keyClick(&popup, Qt::Key_Down);
    EXPECT_EQ(popup.ActiveAction(), rowDefault);

    // Down at the foot of a column goes on at the head of the next.
    popup.SetActiveAction(Species(popup, 13));
    QTest::keyClick(&popup, Qt::Key_Down);
    EXPECT_EQ(popup.ActiveAction(), Species(popup, 14));

    // Right and Left keep the height, to the last item of a shorter column; they go round.
    const auto level = [&popup](QAction* action) {
        return popup.ActionGeometry(action).center().y();
    };
    const auto atLevel = [&popup](int y) {
        const QRect rect = popup.ActionGeometry(popup.ActiveAction());
        return rect.top() <= y && y <= rect.bottom();
    };
    popup.SetActiveAction(Species(popup, 10));
    const int y = level(Species(popup, 10));
    QTest::keyClick(&popup, Qt::Key_Right);
    EXPECT_EQ(popup.ColumnOf(popup.ActiveAction()), 1);
    EXPECT_TRUE(atLevel(y));
    QTest::keyClick(&popup, Qt::Key_Right);
    EXPECT_EQ(popup.ColumnOf(popup.ActiveAction()), 2);
    EXPECT_TRUE(atLevel(y));
    QTest::keyClick(&popup, Qt::Key_Right);  // the last column holds 50 - 14 - 30 = 6 items
    EXPECT_EQ(popup.ActiveAction(), Species(popup, 49));
    QTest::keyClick(&popup, Qt::Key_Right);
    EXPECT_EQ(popup.ColumnOf(popup.ActiveAction()), 0);
    QTest::keyClick(&popup, Qt::Key_Left);
    EXPECT_EQ(popup.ColumnOf(popup.ActiveAction()), 3);
    QTest::keyClick(&popup, Qt::Key_Home);
    EXPECT_EQ(popup.ActiveAction(), rowDefault);
    QTest::keyClick(&popup, Qt::Key_End);
    EXPECT_EQ(popup.ActiveAction(), Species(popup, 49));

    // The line is never highlighted.
    popup.SetActiveAction(popup.actions().at(1));
    EXPECT_EQ(popup.ActiveAction(), nullptr);

    popup.SetActiveAction(Species(popup, 20));
    QTest::keyClick(&popup, Qt::Key_Return);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(popup.ChosenAction(), Species(popup, 20));
}

TEST(SpeciesPopup, EscapeAndAClickOutsideChooseNothing) {
    CSpeciesPopup popup;
    Fill(popup, 20);
    QTimer::singleShot(0, &popup, [&popup] {
        QTest::keyClick(&popup, Qt::Key_Down);
        QTest::keyClick(&popup, Qt::Key_Escape);
    });
    EXPECT_EQ(popup.Exec(QPoint(10, 10)), nullptr);

    QTimer::singleShot(0, &popup, [&popup] {
        QTest::mouseClick(&popup, Qt::LeftButton, {},
                          QPoint(popup.width() + 20, popup.height() + 20));
    });
    EXPECT_EQ(popup.Exec(QPoint(10, 10)), nullptr);
    EXPECT_FALSE(popup.isVisible());
}

TEST(SpeciesPopup, TheMouseChoosesWhatItReleasesOnButNotTheClickThatOpenedIt) {
    CSpeciesPopup popup;
    Fill(popup, 20);
    popup.Popup(QPoint(10, 10));
    const QPoint opening = popup.mapFromGlobal(QPoint(10, 10));
    QTest::mouseRelease(&popup, Qt::RightButton, {}, opening);
    EXPECT_TRUE(popup.isVisible());

    const QPoint over = popup.ActionGeometry(Species(popup, 16)).center();
    QTest::mouseMove(&popup, over);
    EXPECT_EQ(popup.ActiveAction(), Species(popup, 16));
    QTest::mouseClick(&popup, Qt::LeftButton, {}, over);
    EXPECT_EQ(popup.ChosenAction(), Species(popup, 16));
    EXPECT_FALSE(popup.isVisible());
}

TEST(SpeciesPopup, StaysOnTheScreen) {
    CSpeciesPopup popup;
    Fill(popup, 65);
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const QPoint corner = screen.bottomRight();
    popup.Popup(corner);
    EXPECT_TRUE(screen.contains(popup.geometry()))
        << popup.geometry().x() << "," << popup.geometry().y();
    EXPECT_EQ(popup.geometry().right(), corner.x() - 1);
    popup.close();
}

// ---- From the view of the shown window

class SpeciesPopupInWindow : public AppFixture {
protected:
    void TearDown() override {
        if (m_app) {
            Doc().SetModifiedFlag(false);
        }
        AppFixture::TearDown();
    }
};

TEST_F(SpeciesPopupInWindow, ARightClickShowsTheSpeciesBoxInColumnsAndPaintsTheChoice) {
    ASSERT_TRUE(Start());
    Frame().resize(1000, 700);
    Frame().show();
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame(), testsupport::kPatienceMs));
    Frame().OnCmdMsg(ID_VIEW_VESSEL);
    Frame().OnCmdMsg(ID_SELECTION_SEGMENT_MODE);
    Doc().m_bAutoRepeat = 0;
    CSegment* ring = Doc().GetCurrentRow()->m_pSegment.get();
    ring->GetIndividualSegment(1)->m_bSelected = true;

    const QComboBox* box = Frame().DimensionsBar()->SpeciesCombo();
    const int count = box->count();
    ASSERT_GT(count, 30);
    bool seen = false;
    QTimer::singleShot(0, &Frame(), [&] {
        auto* popup = qobject_cast<CSpeciesPopup*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        seen = true;
        const QList<QAction*> items = popup->actions();
        ASSERT_EQ(items.size(), count + 2);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(items[i + 2]->text(), box->itemText(i));
            EXPECT_EQ(popup->ColumnOf(items[i + 2]), (i + 1) / 15) << i;
        }
        // Row Default, then into the second column beside it, then one down.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Right);
        QTest::keyClick(popup, Qt::Key_Down);
        EXPECT_EQ(popup->ActiveAction(), items[15 + 2]);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    const QPoint at(40, 40);
    QTest::mouseClick(Frame().GetActiveView()->viewport(), Qt::RightButton, {}, at);
    ASSERT_TRUE(seen);
    ASSERT_NE(ring->GetIndividualSegment(1)->GetSpecies(), nullptr);
    EXPECT_EQ(QString::fromUtf8(ring->GetIndividualSegment(1)->GetSpecies()), box->itemText(15));
}
