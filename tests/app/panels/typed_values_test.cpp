// What the user types into the Dimensions panel of the shown main window lands on the row the
// panel shows, in the unit typed.
//
// Faults guarded: after a double-click on row 2 and a Ctrl+click on row 4, a value typed into
// the panel (which still showed row 2) was stored in row 4 and row 2 was scaled against it,
// while the Calculations group showed row 4's numbers beside row 2's dimensions. "25 cm" was
// read as 25 display units, "7 Zoll" as 7 and "1e308" as 1308, since stray letters were
// dropped. "4..5" stored 4, "3/4 5" 3/4, "2 3", "1.5.5" and "1,000" their first number, without
// a word; the status bar's refusal was cut off in a window 813 pixels wide and stayed after the
// next edit went through. Under de_DE.UTF-8, "1.000" (a German's thousand) was stored as 1
// without a word and "2,125" refused as a thousands comma; "2.5" segments were taken.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include "app/panels/dimensions_panel.h"
#include "app/panels/project_panel.h"
#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "model/ring_cutting.h"
#include "model/ring_types.h"
#include "model/settings.h"
#include "resources/string_ids.h"
#include "tests/app/app_fixture.h"
#include "tests/app/program_process.h"

using namespace res;

namespace {

constexpr int kFlatSegments = 0;
constexpr int kFlatThickness = 1;
constexpr int kFlatOutside = 2;  // a Flat row's Outside Diameter: value and edit

// Set in the copy of this test program that runs under the German locale.
constexpr const char* kGermanRun = "TORNIVO_TEST_GERMAN_RUN";

// A new project's window, shown, with Flat rows 2 to 4 above its Disk.
class TypingInTheWindow : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        g_settings.m_nDisplayUnits = 0;
        for (const double od : {7.0, 6.0, 5.0}) {
            ASSERT_NE(
                Doc().AppendRow(0, IDS_RING_FLAT, {12, 0.75, od, 2.75, 0}, nullptr, "Ash", false),
                nullptr);
        }
        Frame().SetRowNumberText("2");
        Doc().SetModifiedFlag(false);
        ASSERT_TRUE(ShowFrame());
    }

    void TearDown() override {
        HideFrameQuietly();
        AppFixture::TearDown();
    }

    CosDialogBar& Bar() { return *Frame().DimensionsBar(); }
    CRowCollection* Row(int number) {
        CRowCollection* row = Doc().GetFirstRow();
        for (int n = 1; n < number && row != nullptr; ++n) {
            row = row->GetNext();
        }
        return row;
    }
    QLineEdit* Edit(int index) { return Bar().DimensionEdit(index); }

    // Clicks into the edit, replaces its text by typing and presses Enter.
    void TypeAndEnter(int index, const QString& text) {
        QLineEdit* edit = Edit(index);
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The middle of a row's band in the vessel view, as last painted.
    QPoint InView(CRowCollection* row) {
        COstrandView& view = *Frame().GetActiveView();
        view.viewport()->repaint();
        CQuad outline;
        row->m_pSegment->GetOutline(outline);
        return {view.viewport()->width() / 2,
                (outline.m_pts[CQuad::kTopLeft].y + outline.m_pts[CQuad::kBottomLeft].y) / 2};
    }

    QWidget* Viewport() { return Frame().GetActiveView()->viewport(); }

    std::string StatusText() { return Frame().statusBar()->currentMessage().toStdString(); }

    // The width the status bar gives its message: from its left margin to the first of the
    // panes on the right, as the bar draws it.
    int MessageRoom() {
        QStatusBar* bar = Frame().statusBar();
        int right = bar->width() - 12;
        for (QLabel* pane : bar->findChildren<QLabel*>()) {
            if (pane->property("commandId").isValid() && pane->isVisible()) {
                right = std::min(right, pane->x() - 2);
            }
        }
        return right - 6;
    }
};

// The program writes the row number without the box's change notification; the user's
// steps of the box still choose the row.
TEST_F(TypingInTheWindow, TheUpKeyInTheRowBoxShowsTheNextRows) {
    QLineEdit* box = Bar().RowNumberEdit();
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(Doc().GetCurrentRow(), Row(3));
    QTest::keyClick(box, Qt::Key_Up);

    CRowCollection* four = Row(4);
    EXPECT_EQ(Doc().GetCurrentRow(), four);
    EXPECT_EQ(Doc().m_pActiveRow, four);
    EXPECT_TRUE(four->m_pSegment->m_bSelected);
    EXPECT_FALSE(Row(2)->m_pSegment->m_bSelected);
    EXPECT_EQ(Edit(kFlatOutside)->text().toStdString(),
              CDimension(5.0).Format(IDS_OUTSIDE_DIAMETER));
    EXPECT_EQ(box->text(), QStringLiteral("4"));
}

TEST_F(TypingInTheWindow, TheRowShownTakesTheValueAndIsTheReferenceAfterACtrlClick) {
    QTest::mouseClick(Frame().ProjectBar()->ResizeButton(CDlgProject::IDC_RESIZE_PROPORTIONAL),
                      Qt::LeftButton);
    ASSERT_EQ(Frame().GetResizeMode(), RESIZE_PROPORTIONAL);
    CRowCollection* two = Row(2);
    CRowCollection* three = Row(3);
    CRowCollection* four = Row(4);
    Frame().SetRowNumberText("3");

    QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, InView(two));
    ASSERT_EQ(Bar().RowNumberEdit()->text(), QStringLiteral("2"));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, InView(four));
    ASSERT_EQ(Doc().GetCurrentRow(), four);
    ASSERT_TRUE(two->m_pSegment->m_bSelected);
    ASSERT_TRUE(four->m_pSegment->m_bSelected);
    // The panel stays on the row it shows.
    EXPECT_EQ(Bar().RowNumberEdit()->text(), QStringLiteral("2"));
    EXPECT_EQ(Edit(kFlatOutside)->text().toStdString(),
              CDimension(7.0).Format(IDS_OUTSIDE_DIAMETER));

    TypeAndEnter(kFlatOutside, QStringLiteral("8"));
    EXPECT_EQ(two->m_dValues[kFlatOutside], 8.0);
    EXPECT_DOUBLE_EQ(four->m_dValues[kFlatOutside], 5.0 * 8.0 / 7.0);
    EXPECT_EQ(three->m_dValues[kFlatOutside], 6.0);
    EXPECT_EQ(Doc().m_pActiveRow, two);
    EXPECT_EQ(Bar().RowNumberEdit()->text(), QStringLiteral("2"));
    EXPECT_EQ(Edit(kFlatOutside)->text().toStdString(),
              CDimension(8.0).Format(IDS_OUTSIDE_DIAMETER));

    // The Calculations group speaks of the row shown too.
    const RingCutting shown = ComputeRingCutting(*two, g_settings);
    const RingCutting other = ComputeRingCutting(*four, g_settings);
    const std::uint16_t* outputs = RingTypeEntry(IDS_RING_FLAT).pOutputs;
    for (int j = 0; outputs[j] != 0; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(Bar().CalculationEdit(j)->text().toStdString(),
                  CDimension(*shown.Output(outputs[j])).Format(outputs[j]));
    }
    EXPECT_NE(Bar().CalculationEdit(0)->text().toStdString(),
              CDimension(other.segmentEdgeLength).Format(IDS_SEGMENT_EDGE_LENGTH));

    // A view key steps the row shown as well, and the selection with it.
    QTest::keyClick(Frame().GetActiveView(), Qt::Key_Left);
    EXPECT_EQ(two->m_dValues[kFlatOutside], 8.125);
    EXPECT_DOUBLE_EQ(four->m_dValues[kFlatOutside], 5.0 * 8.0 / 7.0 * 8.125 / 8.0);
}

// A unit typed after the number is read in that unit whatever the display shows; any other word
// or stray letter leaves the value as it was and the status bar says why.
TEST_F(TypingInTheWindow, UnitWordsAreReadInTheirUnitAndOtherWordsLeaveTheValueInEveryMode) {
    const double unchanged = -1.0;  // the row keeps its value
    const struct {
        const char* typed;
        double inches;        // in the inch modes
        double inMillimetre;  // in millimetre mode
    } cases[] = {
        {"25 cm", 250 / 25.4, 250 / 25.4},
        {"12,5 mm", 12.5 / 25.4, 12.5 / 25.4},
        {"8 inches", 8.0, 8.0},
        {"3 1/2 in", 3.5, 3.5},
        {"4.5\"", 4.5, 4.5},
        {"0,625", 0.625, 0.625 / 25.4},
        {"7 Zoll", unchanged, unchanged},
        {"1e308", unchanged, unchanged},
        {"6 m", unchanged, unchanged},
    };
    CRowCollection* row = Row(2);
    for (int units = 0; units <= 4; ++units) {
        g_settings.m_nDisplayUnits = units;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " in mode " + std::to_string(units));
            row->m_dValues[kFlatOutside] = 6.0;
            Frame().FillRowPanel();
            Frame().statusBar()->clearMessage();
            TypeAndEnter(kFlatOutside, QString::fromUtf8(c.typed));
            const double expected = units == 4 ? c.inMillimetre : c.inches;
            if (expected == unchanged) {
                EXPECT_EQ(row->m_dValues[kFlatOutside], 6.0);
                EXPECT_NE(StatusText().find(c.typed), std::string::npos) << StatusText();
                EXPECT_NE(StatusText().find("value kept"), std::string::npos);
            } else {
                EXPECT_NEAR(row->m_dValues[kFlatOutside], expected, 1e-12);
                EXPECT_EQ(StatusText(), "");
            }
            EXPECT_EQ(Edit(kFlatOutside)->text().toStdString(),
                      CDimension(row->m_dValues[kFlatOutside]).Format(IDS_OUTSIDE_DIAMETER));
        }
    }
    // As the inch display shows it.
    g_settings.m_nDisplayUnits = 0;
    Frame().FillRowPanel();
    TypeAndEnter(kFlatOutside, QStringLiteral("25 cm"));
    EXPECT_EQ(Edit(kFlatOutside)->text(), QStringLiteral("9.84\""));
    EXPECT_NEAR(row->m_dValues[kFlatOutside], 9.842520, 5e-7);
    g_settings.m_nDisplayUnits = 4;
    Frame().FillRowPanel();
    EXPECT_EQ(Edit(kFlatOutside)->text(), QStringLiteral("250mm"));
}

// Each text the user may mean as something else is refused whole, in a length and in a count:
// the row keeps its value, the edit shows it again, and the status bar says why, whole, in a
// window as narrow as the program's first one. The next edit that goes through clears it.
TEST_F(TypingInTheWindow, TextThatIsNotOneNumberAndAUnitKeepsTheValueAndTheStatusBarSaysWhy) {
    Frame().resize(813, Frame().height());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Frame().width() <= 813; }));
    constexpr int kSegments = 0;
    CRowCollection* row = Row(2);
    const QString longText = QStringLiteral("12345678901234567890 Zoll");
    for (const int index : {kFlatOutside, kSegments}) {
        const int label = index == kSegments ? IDS_SEGMENTS : IDS_OUTSIDE_DIAMETER;
        const double kept = index == kSegments ? 12.0 : 6.0;
        for (const QString& typed : {QStringLiteral("4..5"), QStringLiteral("3/4 5"),
                                     QStringLiteral("2 3"), QStringLiteral("1.5.5"),
                                     QStringLiteral("1,000"), QStringLiteral("7 Zoll"), longText}) {
            SCOPED_TRACE(typed.toStdString() + " in edit " + std::to_string(index));
            row->m_dValues[static_cast<std::size_t>(index)] = kept;
            Frame().FillRowPanel();
            TypeAndEnter(index, typed);
            EXPECT_EQ(row->m_dValues[static_cast<std::size_t>(index)], kept);
            EXPECT_EQ(Edit(index)->text().toStdString(), CDimension(kept).Format(label));
            const std::string status = StatusText();
            EXPECT_NE(status.find("value kept"), std::string::npos) << status;
            if (typed != longText) {
                EXPECT_NE(status.find("\"" + typed.toStdString() + "\""), std::string::npos)
                    << status;
            }
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_LE(Frame().statusBar()->fontMetrics().horizontalAdvance(
                          QString::fromStdString(status)),
                      MessageRoom())
                << status;

            // The next edit that goes through takes the refusal away.
            TypeAndEnter(index, QStringLiteral("5"));
            EXPECT_EQ(row->m_dValues[static_cast<std::size_t>(index)], 5.0);
            EXPECT_EQ(StatusText(), "");
        }
    }
    EXPECT_EQ(Row(3)->m_dValues[kFlatOutside], 6.0);

    // A step of the view's arrow keys is a value taken too.
    TypeAndEnter(kFlatOutside, QStringLiteral("4..5"));
    ASSERT_NE(StatusText(), "");
    QTest::keyClick(Frame().GetActiveView(), Qt::Key_Left);
    EXPECT_EQ(row->m_dValues[kFlatOutside], 5.125);
    EXPECT_EQ(StatusText(), "");
}

// Counts are whole: a fraction typed into Segments is refused with the reason, however it is
// written, and the row keeps its count.
TEST_F(TypingInTheWindow, ACountWithAFractionIsRefusedAndTheRowKeepsItsCount) {
    Frame().resize(813, Frame().height());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Frame().width() <= 813; }));
    CRowCollection* row = Row(2);
    for (const char* typed : {"2.5", "2,5", "1 5/4", "-3 1/2", "12 1/3"}) {
        SCOPED_TRACE(typed);
        row->m_dValues[kFlatSegments] = 12.0;
        Frame().FillRowPanel();
        TypeAndEnter(kFlatSegments, QString::fromUtf8(typed));
        EXPECT_EQ(row->m_dValues[kFlatSegments], 12.0);
        EXPECT_EQ(Edit(kFlatSegments)->text(), QStringLiteral("12"));
        EXPECT_EQ(StatusText(), RefusedTextMessage(typed, ReadFault::NotWhole));
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_LE(Frame().statusBar()->fontMetrics().horizontalAdvance(
                      QString::fromStdString(StatusText())),
                  MessageRoom());
    }
    // A whole count, even written with a fraction, is taken; a sign is dropped as before.
    for (const auto& [typed, count] : {std::pair{"16", 16.0}, {"32/2", 16.0}, {"-18", 18.0}}) {
        SCOPED_TRACE(typed);
        TypeAndEnter(kFlatSegments, QString::fromUtf8(typed));
        EXPECT_EQ(row->m_dValues[kFlatSegments], count);
        EXPECT_EQ(StatusText(), "");
    }
}

// A German turner's window: the program started under de_DE.UTF-8 reads numbers as a German
// writes them. The system locale is read once in a process, so this test runs a copy of its
// own program with the German locale, where the checks below are typed into the window.
TEST_F(TypingInTheWindow, UnderAGermanLocaleThePointGroupsThousandsAndTheCommaIsTheDecimal) {
    if (!qEnvironmentVariableIsSet(kGermanRun)) {
        testsupport::ProgramSandbox sandbox;
        QProcessEnvironment& environment = sandbox.Environment();
        environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        environment.insert(QString::fromLatin1(kGermanRun), QStringLiteral("1"));
        // The copy runs this one test whole, however this run is sharded or reported.
        for (const char* gtest : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS",
                                  "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT", "GTEST_FILTER"}) {
            environment.remove(QString::fromLatin1(gtest));
        }
        const testing::TestInfo* self = testing::UnitTest::GetInstance()->current_test_info();
        QProcess& copy = sandbox.Start(QCoreApplication::applicationFilePath(),
                                       {QStringLiteral("--gtest_filter=%1.%2")
                                            .arg(QString::fromLatin1(self->test_suite_name()),
                                                 QString::fromLatin1(self->name()))});
        ASSERT_TRUE(copy.waitForFinished(4 * testsupport::kPatienceMs));
        const QString output = QString::fromUtf8(copy.readAllStandardOutput()) +
                               QString::fromUtf8(copy.readAllStandardError());
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test.")))
            << output.toStdString();
        return;
    }
    ASSERT_EQ(QLocale::system().decimalPoint(), QStringLiteral(","));
    ASSERT_EQ(TypedDecimalSeparator(), ',');
    CRowCollection* row = Row(2);

    // A thousand as a German writes it is refused, not taken as 1.
    TypeAndEnter(kFlatOutside, QStringLiteral("1.000"));
    EXPECT_EQ(row->m_dValues[kFlatOutside], 7.0);
    EXPECT_EQ(Edit(kFlatOutside)->text().toStdString(),
              CDimension(7.0).Format(IDS_OUTSIDE_DIAMETER));
    EXPECT_EQ(StatusText(), "\"1.000\": thousands group?; value kept");

    // The decimal comma before three digits is the decimal.
    TypeAndEnter(kFlatThickness, QStringLiteral("2,125"));
    EXPECT_EQ(row->m_dValues[kFlatThickness], 2.125);
    EXPECT_EQ(StatusText(), "");
    // A point where it cannot group thousands is still read as the decimal it is.
    TypeAndEnter(kFlatOutside, QStringLiteral("8.5"));
    EXPECT_EQ(row->m_dValues[kFlatOutside], 8.5);
    TypeAndEnter(kFlatOutside, QStringLiteral("1,000"));
    EXPECT_EQ(row->m_dValues[kFlatOutside], 1.0);
}

}  // namespace
