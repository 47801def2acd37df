// The overlay and golden-ratio commands in the running program: the overlay toggle, the project
// panel's fitting button routed to the view, and the golden-ratio ruler over the vessel.
//
// Fault guarded here: the fitting button left the Dimensions panel showing the old diameters
// and the project unmarked, so the fit was lost on closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/commands/overlay_size_command.h"
#include "app/dialogs/overlay_size_dialog.h"
#include "app/frame/command_table.h"
#include "app/panels/dimensions_panel.h"
#include "model/dimension.h"
#include "model/quad.h"
#include "model/settings.h"
#include "platform/qt/qpainter_dc.h"
#include "resources/command_ids.h"
#include "resources/string_ids.h"
#include "tests/app/app_fixture.h"
#include "tests/support/patience.h"
#include "view/golden_ruler.h"

using namespace res;

namespace {

class OverlayCommands : public AppFixture {
protected:
    COstrandView& View() { return *Frame().GetActiveView(); }

    void Paint() {
        QImage image(400, 300, QImage::Format_RGB32);
        std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
        View().RenderTo(dc.get(), 400, 300);
    }
};

TEST_F(OverlayCommands, TheOverlayToggleNeedsAProfileAndShowsItsState) {
    ASSERT_TRUE(Start());
    QAction* toggle = Frame().Action(ID_VIEW_SHOW_3D_OVERLAY);
    Frame().UpdateCommandUI();
    EXPECT_FALSE(toggle->isEnabled());

    for (const auto& [x, y] : {std::pair{100, 0}, {100, 100}, {0, 100}}) {
        Doc().AddProfileNode(x, y, 0, 1);
    }
    Frame().UpdateCommandUI();
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_FALSE(View().m_bShowOverlay);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(Doc().HasProfile());
}

TEST_F(OverlayCommands, TheFittingButtonSetsTheRowAndRefreshesThePanel) {
    ASSERT_TRUE(Start());
    Paint();
    CRowCollection* disk = Doc().GetFirstRow();
    CQuad outline;
    disk->m_pSegment->GetOutline(outline);
    const int top = outline.m_pts[CQuad::kTopRight].y;
    const int bottom = outline.m_pts[CQuad::kBottomRight].y;
    // A curve 150 pixels from the centre line along the whole band, at 100 pixels per inch.
    Doc().m_dProfileScale = 0.01;
    View().m_dOverlayScale = 1.0;
    View().m_overlayPoints = {{150, top - 10.0, 0, 0}, {150, bottom + 10.0, 0, 0}};
    Doc().SetModifiedFlag(false);

    Frame().RouteCommandToView(static_cast<int>(kFitToOverlayCommand));

    const int od = COstrandDoc::GetDimensionIndex(disk->m_nType, IDS_OUTSIDE_DIAMETER);
    EXPECT_DOUBLE_EQ(disk->m_dValues[od], 3.0);
    EXPECT_TRUE(Doc().IsModified());
    const QString shown = QString::fromStdString(CDimension(3.0).Format(IDS_OUTSIDE_DIAMETER));
    bool panelShowsIt = false;
    for (int i = 0; i < 6; ++i) {
        if (QLineEdit* edit = Frame().DimensionsBar()->DimensionEdit(i)) {
            panelShowsIt = panelShowsIt || edit->text() == shown;
        }
    }
    EXPECT_TRUE(panelShowsIt) << shown.toStdString();
}

TEST_F(OverlayCommands, TheGoldenRatioCommandShowsTheRulerOverTheVessel) {
    ASSERT_TRUE(Start());
    Paint();
    QAction* golden = Frame().Action(ID_VIEW_SHOW_GOLDEN_RATIO);
    golden->trigger();
    CGoldenRuler* ruler = View().m_pGoldenRuler;
    ASSERT_NE(ruler, nullptr);
    EXPECT_TRUE(ruler->isVisibleTo(&View()));
    RECT vessel;
    ASSERT_TRUE(COstrandView::GetVesselRect(Doc(), &vessel));
    EXPECT_EQ(ruler->ClientToView({0, 0}), (POINT{vessel.left, vessel.top}));
    Frame().UpdateCommandUI();
    EXPECT_TRUE(golden->isChecked());

    // The segment view has no vessel: its paint hides the ruler, and the command is disabled.
    Frame().OnCmdMsg(ID_VIEW_SEGMENT);
    Paint();
    EXPECT_FALSE(ruler->isVisibleTo(&View()));
    Frame().UpdateCommandUI();
    EXPECT_FALSE(golden->isEnabled());
}

// Fault guarded here: after Escape the overlay-size dialog handed back what had been typed (a
// height of 10 typed, then Escape, gave a height of 10). Escape keeps the measured texts and the
// choice "Height of bowl"; only OK takes the boxes.
TEST_F(OverlayCommands, TheOverlaySizeDialogTakesItsBoxesOnlyOnOk) {
    ASSERT_TRUE(Start());
    g_settings.m_nDisplayUnits = 0;
    Frame().show();
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame(), testsupport::kPatienceMs));
    for (const auto& [x, y] : {std::pair{400, 0}, {300, 200}}) {
        Doc().AddProfileNode(x, y, 0, 0);
    }
    Frame().UpdateCommandUI();
    QAction* command = Frame().Action(ID_PROJECT_VOLUTEFORM_PROPERTIES);
    ASSERT_TRUE(command->isEnabled());
    const OverlaySizeStart start = MeasureOverlayProfile(Doc());
    const double measuredHeight = OverlayTextToInches(start.heightText).value();
    const double measuredWidth = OverlayTextToInches(start.widthText).value();

    struct Case {
        bool chooseWidth;
        const char* typed;
        Qt::Key close;
        double height;
        double diameter;
        double scale;
    };
    const Case cases[] = {
        {false, "10", Qt::Key_Escape, measuredHeight, measuredWidth, measuredHeight / 200.0},
        {true, "8", Qt::Key_Escape, measuredHeight, measuredWidth, measuredHeight / 200.0},
        {false, "10", Qt::Key_Return, 10.0, 40.0, 10.0 / 200.0},
        {true, "8", Qt::Key_Return, 2.0, 8.0, 8.0 / 800.0},
    };
    for (const Case& c : cases) {
        Doc().m_dProfileHeight = Doc().m_dProfileDiameter = Doc().m_dProfileScale = -1.0;
        bool answered = false;
        QTimer::singleShot(0, [&c, &answered] {
            auto* dialog = qobject_cast<dlg3DProperties*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, testsupport::kPatienceMs));
            if (c.chooseWidth) {
                QTest::mouseClick(dialog->findChild<QRadioButton*>("IDC_WIDTH_OF_BOWL"),
                                  Qt::LeftButton);
            }
            QLineEdit* edit = c.chooseWidth ? dialog->m_editWidth : dialog->m_editHeight;
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
            QTest::keyClick(edit, c.close);
            answered = true;
        });
        command->trigger();
        EXPECT_TRUE(answered);
        EXPECT_DOUBLE_EQ(Doc().m_dProfileHeight, c.height) << c.typed << " " << c.close;
        EXPECT_DOUBLE_EQ(Doc().m_dProfileDiameter, c.diameter) << c.typed << " " << c.close;
        EXPECT_DOUBLE_EQ(Doc().m_dProfileScale, c.scale) << c.typed << " " << c.close;
        EXPECT_EQ(Doc().m_nViewMode, VIEW_CUTAWAY);
    }
}

}  // namespace
