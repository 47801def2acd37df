// Editing in the design view: clicks on what the vessel, cutaway and ring views drew select rows
// and segments, a double-click makes the active row, the keys step dimensions and rows through
// the frame and change ring types, X resets segment species, and New Row / Delete Row.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/quad.h"
#include "model/ring_types.h"
#include "platform/qt/qpainter_dc.h"
#include "platform/ui.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "view/ostrand_view.h"
#include "view/view_frame.h"

using namespace res;

namespace {

// Records what the view asks of the Dimensions panel.
class EditingFrame : public ViewFrame {
public:
    std::string ZoomText() const override { return "100%"; }
    void ShowSponsorDialog(const std::string&, const std::string&, const std::string&) override {}
    // Keeps label and delta in call order, so a test can compare the whole sequence. It reports
    // success for each label, yet some key cases expect two or three labels, so the view must not
    // stop at the first success.
    bool AdjustDimension(int labelId, double delta) override {
        m_adjusted.emplace_back(labelId, delta);
        return true;
    }
    void SelectRingType(unsigned typeId) override { m_ringTypes.push_back(typeId); }
    // The row number exists only as this text. The view reads it, steps it and writes it back
    // through SetRowNumberText, and a test may set m_rowText by hand to choose where a step
    // starts.
    std::string RowNumberText() const override { return m_rowText; }
    void SetRowNumberText(const std::string& text) override { m_rowText = text; }
    void OnEnChangeRowNumber() override { ++m_rowChanges; }
    // Keeps bare pointers that are only compared with rows still in the plan. The frame owns none
    // of them.
    void ShowRowInPanel(CRowCollection* row) override { m_shownRows.push_back(row); }

    std::vector<std::pair<int, double>> m_adjusted;
    std::vector<unsigned> m_ringTypes;
    std::string m_rowText = "1";
    int m_rowChanges = 0;
    std::vector<CRowCollection*> m_shownRows;
};

// Only the first four values vary or are non-zero, and the fourth always stays 2.0 below the
// third: FlatValues(12, 7.0) gives {12, 0.75, 7, 5, 0, 0, 0}.
std::array<double, kRowValueCount> FlatValues(int segments, double od = 6.0) {
    return {static_cast<double>(segments), 0.75, od, od - 2.0, 0.0, 0.0, 0.0};
}

// A point strictly inside a drawn quad (the centre of one of the two triangles that the hit
// test splits it into).
QPoint Inside(const CQuad& quad) {
    // These three corners form the triangle on one side of the diagonal from bottom left to top
    // right. The centre of the quad would lie on that diagonal, while the mean of the three
    // corners stays off it. With corners (0, 9), (9, 0) and (9, 9) the result is (6, 6).
    const POINT& bl = quad.m_pts[CQuad::kBottomLeft];
    const POINT& tr = quad.m_pts[CQuad::kTopRight];
    const POINT& br = quad.m_pts[CQuad::kBottomRight];
    return QPoint((bl.x + tr.x + br.x) / 3, (bl.y + tr.y + br.y) / 3);
}

}  // namespace

class ViewEditing : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests can rely on a
        // document whose plan already has a first row.
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_view.SetDocument(&m_doc);
        m_view.SetFrame(&m_frame);
    }

    // The plan becomes rows Flat rings of segments each, row 1 current; nothing modified yet.
    void MakeFlatPlan(int rows, int segments = 12) {
        // The new document already holds one row, so that row is rewritten and only the remaining
        // rows - 1 are appended.
        m_doc.SetRowValues(m_doc.GetFirstRow(), 0, IDS_RING_FLAT, FlatValues(segments), nullptr,
                           "Ash");
        for (int i = 1; i < rows; ++i) {
            // Each further row is 1.0 wider than the one before: MakeFlatPlan(3) gives 6.0, 7.0
            // and 8.0 as the third row value.
            m_doc.AppendRow(0, IDS_RING_FLAT, FlatValues(segments, 6.0 + i), nullptr, "Ash", false);
        }
        // Set outright, so that tests start from row 1 whichever row the calls above left current.
        m_doc.GetCurrentPlan()->m_pCurrentRow = m_doc.GetFirstRow();
        // Building the plan must not count as an edit, because tests read IsModified to see what a
        // key, click or command did.
        m_doc.SetModifiedFlag(false);
    }

    // Rows count from 1 at the bottom. A number past the top gives null, and the helpers below
    // dereference the result unchecked, so they need a row that exists.
    CRowCollection* Row(int number) {
        CRowCollection* row = m_doc.GetFirstRow();
        for (int i = 1; i < number && row != nullptr; ++i) {
            row = row->GetNext();
        }
        return row;
    }

    // Segments count from 1 up to and including GetSegmentCount, as the loops below run.
    CIndividualSegment* Segment(int row, int n) {
        return Row(row)->m_pSegment->GetIndividualSegment(n);
    }

    // One paint of the view as the screen would show it.
    void Paint() {
        // The picture itself is thrown away. What matters is the quads and outlines that drawing
        // leaves in the rows, so a test must paint before it asks Inside, FrontSegment or RowPoint
        // for a place to click. The image is declared before the device context, so it outlives
        // the context that draws on it.
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
        m_view.RenderTo(dc.get(), kWidth, kHeight);
    }

    // The segment of the row that the last vessel drawing shows widest: well inside the view.
    CIndividualSegment* FrontSegment(int row) {
        CIndividualSegment* best = nullptr;
        // Starting below zero lets even a drawn segment of zero width be chosen. The comparison is
        // strict, so the lowest number wins a tie: widths 20, 45 and 45 give the second segment.
        // With nothing drawn the result is null.
        int bestWidth = -1;
        for (int n = 1; n <= Row(row)->m_pSegment->GetSegmentCount(); ++n) {
            CIndividualSegment* s = Segment(row, n);
            const RECT box = s->m_quad.GetBoundingRect();
            if (s->m_bDrawn && box.right - box.left > bestWidth) {
                best = s;
                bestWidth = box.right - box.left;
            }
        }
        return best;
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers,
               Qt::MouseButton button) {
        // Qt's buttons argument is the state after the event, so a release of the single button
        // reports none held, while a press or double-click reports the button itself.
        QMouseEvent event(type, QPointF(at), QPointF(m_view.viewport()->mapToGlobal(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, modifiers);
        // The event goes to the viewport, whose coordinates the points use, and is handled before
        // sendEvent returns. A test can check the outcome on the next line.
        QCoreApplication::sendEvent(m_view.viewport(), &event);
    }

    void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, modifiers, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, modifiers, Qt::LeftButton);
    }

    // As the window system delivers a double-click: a click, then the double-click.
    void DoubleClick(QPoint at) {
        Click(at);
        // Qt delivers the double-click in place of a second press, so the view sees press,
        // release, double-click, release. The plain click has therefore already had its effect.
        Mouse(QEvent::MouseButtonDblClick, at, Qt::NoModifier, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoModifier, Qt::LeftButton);
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Only the press is sent, and to the view itself rather than its viewport. Work that the
        // view posts for later still needs processEvents.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&m_view, &event);
    }

    // The middle of the row's band as last drawn.
    QPoint RowPoint(int row) {
        CQuad outline;
        Row(row)->m_pSegment->GetOutline(outline);
        // Halfway down the outline's left edge, at the middle of the view's width: edge ends at y
        // 100 and 140 give the point (250, 120).
        return QPoint(kWidth / 2,
                      (outline.m_pts[CQuad::kTopLeft].y + outline.m_pts[CQuad::kBottomLeft].y) / 2);
    }

    // Numbers come out in ascending order whatever order the segments were clicked in, so expected
    // lists are written ascending too.
    std::vector<int> SelectedSegments(int row) {
        std::vector<int> selected;
        for (int n = 1; n <= Row(row)->m_pSegment->GetSegmentCount(); ++n) {
            if (Segment(row, n)->m_bSelected) {
                selected.push_back(n);
            }
        }
        return selected;
    }

    // Paint draws at this size and RowPoint takes the view's middle from it. Both must use the
    // same size, or clicks would miss what was drawn.
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 400;

    // Members are built in this order and destroyed in reverse. The scripted UI is thus in place
    // before the document and view exist, and the view goes before the frame and document it was
    // given.
    platform::ScriptedUi m_ui;
    platform::ScopedUi m_scopedUi{m_ui};
    COstrandDoc m_doc;
    EditingFrame m_frame;
    COstrandView m_view;
};

// ---- Keys ----

struct KeyCase {
    // Also becomes the suffix of the test's name, so it has to be unique in the suite and made of
    // characters that googletest accepts.
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    unsigned rowType;
    // The expected calls to AdjustDimension, in order.
    std::vector<std::pair<int, double>> adjusted;

    // The test list shows the case's name, not its bytes.
    friend void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }
};

class ViewKeys : public ViewEditing, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ViewKeys, StepTheLabelsThatCanApplyInOrder) {
    const KeyCase& c = GetParam();
    MakeFlatPlan(2);
    // Row 1 is the current row, so its type decides which labels a Ctrl+Up or Ctrl+Down step
    // tries.
    Row(1)->SetType(static_cast<std::uint16_t>(c.rowType), true);
    Key(c.key, c.modifiers);
    // Exact comparison of doubles is sound here, because the steps are 1.0 or binary fractions
    // such as 0.0625 and 0.125, which have no rounding error.
    EXPECT_EQ(m_frame.m_adjusted, c.adjusted);
}

// Left widens and Right narrows. Without Ctrl the outside and lower outside diameters step, with
// Ctrl the inside and upper outside ones. Shift makes a step four times as large: 0.125 becomes
// 0.5, and 0.0625 becomes 0.25. The compound slope is the exception, moving by 1.0 both with and
// without Shift.
INSTANTIATE_TEST_SUITE_P(
    DimensionSteps, ViewKeys,
    ::testing::Values(KeyCase{"Left",
                              Qt::Key_Left,
                              Qt::NoModifier,
                              IDS_RING_FLAT,
                              {{IDS_OUTSIDE_DIAMETER, 0.125}, {IDS_LOWER_OUTSIDE_DIAMETER, 0.125}}},
                      KeyCase{"ShiftLeft",
                              Qt::Key_Left,
                              Qt::ShiftModifier,
                              IDS_RING_FLAT,
                              {{IDS_OUTSIDE_DIAMETER, 0.5}, {IDS_LOWER_OUTSIDE_DIAMETER, 0.5}}},
                      KeyCase{
                          "Right",
                          Qt::Key_Right,
                          Qt::NoModifier,
                          IDS_RING_STAVE,
                          {{IDS_OUTSIDE_DIAMETER, -0.125}, {IDS_LOWER_OUTSIDE_DIAMETER, -0.125}}},
                      KeyCase{"CtrlShiftRight",
                              Qt::Key_Right,
                              Qt::ControlModifier | Qt::ShiftModifier,
                              IDS_RING_FLAT,
                              {{IDS_INSIDE_DIAMETER, -0.5}, {IDS_UPPER_OUTSIDE_DIAMETER, -0.5}}},
                      KeyCase{"CtrlUpStave",
                              Qt::Key_Up,
                              Qt::ControlModifier,
                              IDS_RING_STAVE,
                              {{IDS_HEIGHT_OF_STAVE, 0.0625}}},
                      KeyCase{"CtrlShiftUpCompound",
                              Qt::Key_Up,
                              Qt::ControlModifier | Qt::ShiftModifier,
                              IDS_RING_COMPOUND,
                              {{IDS_DESIRED_COMPOUND_SLOPE, 1.0}}},
                      KeyCase{"CtrlDownCompound",
                              Qt::Key_Down,
                              Qt::ControlModifier,
                              IDS_RING_COMPOUND,
                              {{IDS_DESIRED_COMPOUND_SLOPE, -1.0}}},
                      KeyCase{"CtrlShiftDownFlat",
                              Qt::Key_Down,
                              Qt::ControlModifier | Qt::ShiftModifier,
                              IDS_RING_FLAT,
                              {{IDS_RING_THICKNESS, -0.25},
                               {IDS_HEIGHT_OF_SPACE, -0.25},
                               {IDS_BOARD_THICKNESS, -0.25}}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(ViewEditing, CtrlArrowTurnsTheWallProfileOnFirst) {
    MakeFlatPlan(1);
    // Turned off first, so that the flag can be true afterwards only if the key set it.
    m_doc.m_bShowWallProfile = false;
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(m_doc.m_bShowWallProfile);
}

TEST_F(ViewEditing, LettersChooseRingTypesAndOtherKeysAreLeftAlone) {
    MakeFlatPlan(1);
    for (int key :
         {Qt::Key_B, Qt::Key_C, Qt::Key_D, Qt::Key_F, Qt::Key_O, Qt::Key_S, Qt::Key_V, Qt::Key_W}) {
        Key(key);
    }
    // One entry per key in the order pressed. Comparing the whole list also shows that no key asks
    // for a ring type twice.
    const std::vector<unsigned> expected = {
        IDS_RING_BLANK_SPACE,  IDS_RING_COMPOUND, IDS_RING_DISK,   IDS_RING_FLAT,
        IDS_RING_OPEN_SEGMENT, IDS_RING_STAVE,    IDS_RING_VENEER, IDS_RING_WHEEL};
    EXPECT_EQ(m_frame.m_ringTypes, expected);
    // Called directly because the return value is what counts: false means the view did not take
    // the key.
    EXPECT_FALSE(m_view.OnKeyDown(Qt::Key_Q, Qt::NoModifier));
    EXPECT_FALSE(m_view.OnKeyDown(Qt::Key_PageUp, Qt::NoModifier));
}

TEST_F(ViewEditing, UpAndDownStepTheRowNumberWithinThePlan) {
    MakeFlatPlan(3);
    // Row 1 is still the plan's current row here. Up leads to "3", so the step starts from the
    // number in the text and not from the current row.
    m_frame.m_rowText = "2";
    Key(Qt::Key_Up);
    EXPECT_EQ(m_frame.m_rowText, "3");
    Key(Qt::Key_Up);  // the top row
    EXPECT_EQ(m_frame.m_rowText, "3");
    m_frame.m_rowText = "1";
    Key(Qt::Key_Down);  // the bottom row
    EXPECT_EQ(m_frame.m_rowText, "1");
    m_frame.m_rowText = "2";
    // Shift does not enlarge this step: "2" goes to "1", as it would without Shift.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(m_frame.m_rowText, "1");
}

TEST_F(ViewEditing, CtrlArrowsWithoutACurrentRowStepNothing) {
    MakeFlatPlan(1);
    // The labels depend on the current row's type, so without such a row the view has none to
    // choose and must not dereference the null.
    m_doc.GetCurrentPlan()->m_pCurrentRow = nullptr;
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(m_frame.m_adjusted.empty());
}

TEST_F(ViewEditing, CtrlASelectsEveryRowAndKeepsTheSelectionMode) {
    MakeFlatPlan(3);
    m_doc.m_nSelectionMode = SEL_SEGMENTS;
    Key(Qt::Key_A);  // without Ctrl: nothing
    EXPECT_EQ(m_doc.GetFirstSelectedRow(), nullptr);
    Key(Qt::Key_A, Qt::ControlModifier);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_TRUE(Row(row)->m_pSegment->m_bSelected) << row;
    }
    EXPECT_EQ(m_doc.m_nSelectionMode, SEL_SEGMENTS);
    // Selecting everything leaves the current row where it was.
    EXPECT_EQ(m_doc.GetCurrentRow(), Row(1));
}

TEST_F(ViewEditing, RTogglesContinuousRotation) {
    Key(Qt::Key_R);
    EXPECT_TRUE(m_view.m_bRotating);
    // Shift makes no difference to R: the same toggle now turns the rotation off.
    Key(Qt::Key_R, Qt::ShiftModifier);
    EXPECT_FALSE(m_view.m_bRotating);
}

TEST_F(ViewEditing, XResetsTheCurrentRowOrWithShiftTheWholePlanAfterAsking) {
    MakeFlatPlan(2);
    Segment(1, 3)->SetSpecies("Maple");
    Segment(2, 5)->SetSpecies("Cherry");

    // Only the first question is answered No. The later ones find no queued answer, and the resets
    // expected below show that they count as agreed.
    m_ui.QueueAnswer(platform::IDNO);
    Key(Qt::Key_X);
    EXPECT_STREQ(Segment(1, 3)->GetSpecies(), "Maple");
    EXPECT_FALSE(m_doc.IsModified());

    Key(Qt::Key_X);
    // Null means that the segment has no species of its own. Row 2 keeps its Cherry, as the plain
    // key reaches the current row only.
    EXPECT_EQ(Segment(1, 3)->GetSpecies(), nullptr);
    EXPECT_STREQ(Segment(2, 5)->GetSpecies(), "Cherry");
    EXPECT_TRUE(m_doc.IsModified());

    Key(Qt::Key_X, Qt::ShiftModifier);
    EXPECT_EQ(Segment(2, 5)->GetSpecies(), nullptr);
    // The reset remembers each species in its segment but is no paint to undo.
    EXPECT_EQ(Segment(2, 5)->m_strPrevSpecies, "Cherry");
    EXPECT_TRUE(m_doc.m_undoSegments.empty());

    // The refused question counts as well: message 0 is the refusal, message 1 the reset of the
    // row and message 2 the reset of the bowl.
    ASSERT_EQ(m_ui.Messages().size(), 3u);
    EXPECT_EQ(m_ui.Messages()[1].text, LoadString(IDS_RESET_ROW_SPECIES));
    EXPECT_EQ(m_ui.Messages()[1].style, platform::MB_YESNO);
    EXPECT_EQ(m_ui.Messages()[2].text, LoadString(IDS_RESET_BOWL_SPECIES));
}

TEST_F(ViewEditing, XOnARowWithoutOwnSpeciesChangesNothing) {
    MakeFlatPlan(1);
    Key(Qt::Key_X);
    // With no species to clear, even an agreed reset must not mark the document as modified.
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(Segment(1, 1)->GetSpecies(), nullptr);
}

// ---- Clicks in the ring view ----

TEST_F(ViewEditing, RingClickTogglesTheSegmentAndClearsTheOthersUnlessModified) {
    MakeFlatPlan(1);
    m_doc.m_nViewMode = VIEW_RING;
    Paint();
    Click(Inside(Segment(1, 2)->m_quad));
    EXPECT_EQ(SelectedSegments(1), std::vector<int>{2});
    Click(Inside(Segment(1, 5)->m_quad));
    EXPECT_EQ(SelectedSegments(1), std::vector<int>{5});
    Click(Inside(Segment(1, 7)->m_quad), Qt::ShiftModifier);
    EXPECT_EQ(SelectedSegments(1), (std::vector<int>{5, 7}));
    // Ctrl toggles just the clicked segment: 5 was selected, so it drops out and 7 stays.
    Click(Inside(Segment(1, 5)->m_quad), Qt::ControlModifier);
    EXPECT_EQ(SelectedSegments(1), std::vector<int>{7});
    // A plain click on the only selected segment clears it, so the selection ends up empty instead
    // of staying at 7.
    Click(Inside(Segment(1, 7)->m_quad));
    EXPECT_TRUE(SelectedSegments(1).empty());
    // Selecting is no edit of the document.
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(ViewEditing, RingClickFollowsTheZoom) {
    MakeFlatPlan(1);
    m_doc.m_nViewMode = VIEW_RING;
    m_view.SetZoom(2.0);
    Paint();
    const QPoint drawn = Inside(Segment(1, 3)->m_quad);
    // The quads hold unzoomed coordinates while the mouse reports zoomed ones. At zoom 2.0 a quad
    // point (100, 80) is on screen at (200, 160), so the click must be divided by the zoom before
    // the hit test.
    Click(drawn * 2);
    EXPECT_EQ(SelectedSegments(1), std::vector<int>{3});
}

TEST_F(ViewEditing, RingClickOnARingWithoutSeparateSegmentsDoesNothing) {
    MakeFlatPlan(1);
    m_doc.m_nViewMode = VIEW_RING;
    for (const std::uint16_t type : {IDS_RING_FLAT, IDS_RING_DISK}) {
        // One segment, or a ring that is not cut into segments at all.
        m_doc.SetRowValues(Row(1), 0, type, FlatValues(1), nullptr, "Ash");
        Paint();
        // Set by hand, so that either a toggle or a clearing of the other segments would show up
        // as false.
        Segment(1, 1)->m_bSelected = true;
        Click(Inside(Segment(1, 1)->m_quad));
        // A second click away from the quad's inner point, at (125, 100), must not clear the
        // selection either.
        Click(QPoint(kWidth / 4, kHeight / 4));
        EXPECT_TRUE(Segment(1, 1)->m_bSelected) << type;
    }
}

TEST_F(ViewEditing, RingClickIgnoresTheQuadsOfAnotherRowsRing) {
    MakeFlatPlan(2);
    m_doc.m_nViewMode = VIEW_RING;
    m_doc.GetCurrentPlan()->m_pCurrentRow = Row(2);
    Paint();
    const QPoint at = Inside(Segment(2, 4)->m_quad);
    m_doc.GetCurrentPlan()->m_pCurrentRow = Row(1);
    Paint();  // the view shows row 1's ring
    // Row 2 is current again but not repainted. Its quads are left from the first paint while the
    // view still shows row 1, so the click must select in neither row.
    m_doc.GetCurrentPlan()->m_pCurrentRow = Row(2);
    Click(at);
    EXPECT_TRUE(SelectedSegments(2).empty());
    EXPECT_TRUE(SelectedSegments(1).empty());
}

TEST_F(ViewEditing, ClickRightAfterASwitchOfViewMeetsWhatTheSwitchWillShow) {
    MakeFlatPlan(1);
    m_doc.m_nViewMode = VIEW_RING;
    m_view.resize(kWidth, kHeight);
    m_view.show();
    // Painting needs an exposed window. The wait gives up after 100 rounds of at most 10 ms each,
    // about a second.
    for (int i = 0; i < 100 && !m_view.windowHandle()->isExposed(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Paints at once, unlike an update request, so the quads read below are already the ring's.
    m_view.viewport()->repaint();
    // Segments start at 1, so 0 stands for none found. The loop stops at the first segment whose
    // inner point lies in the visible viewport.
    int shown = 0;
    for (int n = 1; n <= 12 && shown == 0; ++n) {
        if (m_view.viewport()->rect().contains(Inside(Segment(1, n)->m_quad))) {
            shown = n;
        }
    }
    ASSERT_NE(shown, 0);
    // Taken now, because the vessel paint below overwrites the quad.
    const QPoint at = Inside(Segment(1, shown)->m_quad);
    // The vessel view leaves its own quads in the same records.
    m_doc.m_nViewMode = VIEW_VESSEL;
    m_view.viewport()->repaint();
    // Back to the ring, clicked before the pending paint has happened.
    m_doc.m_nViewMode = VIEW_RING;
    m_view.Invalidate();
    // The click is delivered directly and so overtakes the pending paint. It has to be tested
    // against the ring's geometry, not the vessel quads still in the records.
    Click(at);
    EXPECT_EQ(SelectedSegments(1), std::vector<int>{shown});
    m_view.hide();
}

// ---- Clicks in the vessel and cutaway views ----

TEST_F(ViewEditing, PlainClickInRowModeSwitchesToSegmentsAndToggles) {
    MakeFlatPlan(3);
    m_doc.m_nSelectionMode = SEL_ROWS;
    Paint();
    CIndividualSegment* first = FrontSegment(2);
    ASSERT_NE(first, nullptr);
    Click(Inside(first->m_quad));
    EXPECT_EQ(m_doc.m_nSelectionMode, SEL_SEGMENTS);
    EXPECT_TRUE(first->m_bSelected);

    // A plain click on another segment keeps only that one; Ctrl adds to the selection.
    CIndividualSegment* second = FrontSegment(3);
    Click(Inside(second->m_quad));
    EXPECT_FALSE(first->m_bSelected);
    EXPECT_TRUE(second->m_bSelected);
    Click(Inside(first->m_quad), Qt::ControlModifier);
    EXPECT_TRUE(first->m_bSelected);
    EXPECT_TRUE(second->m_bSelected);
    // In segment mode Shift toggles as Ctrl does: the already selected segment is removed and the
    // other one stays.
    Click(Inside(first->m_quad), Qt::ShiftModifier);
    EXPECT_FALSE(first->m_bSelected);
    EXPECT_TRUE(second->m_bSelected);
}

TEST_F(ViewEditing, CutawayClickFindsNoSegmentsTheCutawayDidNotDraw) {
    MakeFlatPlan(2);
    Paint();  // the full vessel leaves its segments' quads
    const QPoint at = Inside(FrontSegment(1)->m_quad);
    m_doc.m_nViewMode = VIEW_CUTAWAY;
    m_doc.m_nSelectionMode = SEL_SEGMENTS;
    // The quads of the full vessel may still be in the segment records after this, so the click
    // has to tell drawn segments from left-over ones.
    Paint();
    Click(at);
    EXPECT_TRUE(SelectedSegments(1).empty());
    EXPECT_TRUE(SelectedSegments(2).empty());
}

TEST_F(ViewEditing, RowModeCtrlTogglesAndShiftAddsTheRangeFromTheCurrentRow) {
    MakeFlatPlan(5);
    m_doc.m_nViewMode = VIEW_CUTAWAY;
    m_doc.m_nSelectionMode = SEL_ROWS;
    Paint();
    // Also makes row 2 the current row, which is where the Shift range starts: from 2 to the
    // clicked 4 selects 2, 3 and 4.
    m_doc.SelectRow(Row(2));
    Click(RowPoint(4), Qt::ShiftModifier);
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(Row(row)->m_pSegment->m_bSelected, row >= 2 && row <= 4) << row;
    }
    EXPECT_EQ(m_doc.GetCurrentRow(), Row(4));

    Click(RowPoint(3), Qt::ControlModifier);
    EXPECT_FALSE(Row(3)->m_pSegment->m_bSelected);
    Click(RowPoint(5), Qt::ControlModifier);
    EXPECT_TRUE(Row(5)->m_pSegment->m_bSelected);
    // Ctrl that adds a row also makes it current.
    EXPECT_EQ(m_doc.GetCurrentRow(), Row(5));

    // Downwards from the current row.
    m_doc.DeselectAllRows();
    m_doc.SelectRow(Row(5));
    // The range works in either direction: from the current row 5 down to 3 selects 3, 4 and 5.
    Click(RowPoint(3), Qt::ShiftModifier);
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(Row(row)->m_pSegment->m_bSelected, row >= 3) << row;
    }

    // Nothing under the point: nothing changes.
    Click(QPoint(kWidth / 2, 2), Qt::ControlModifier);
    EXPECT_EQ(m_doc.GetCurrentRow(), Row(3));
    EXPECT_EQ(m_doc.m_nSelectionMode, SEL_ROWS);
}

TEST_F(ViewEditing, DoubleClickMakesTheRowTheOnlySelectedCurrentAndActiveRow) {
    MakeFlatPlan(3);
    Paint();
    // Row 1 starts out selected, so the double-click has to clear it for row 2 to be the only one.
    m_doc.SelectRow(Row(1));
    m_doc.m_nSelectionMode = SEL_SEGMENTS;
    CIndividualSegment* segment = FrontSegment(2);
    DoubleClick(Inside(segment->m_quad));
    // The first click of the pair toggled the segment.
    EXPECT_TRUE(segment->m_bSelected);
    EXPECT_EQ(m_doc.GetFirstSelectedRow(), Row(2));
    EXPECT_EQ(COstrandDoc::GetNextSelectedRow(Row(2)), nullptr);
    EXPECT_EQ(m_doc.GetCurrentRow(), Row(2));
    EXPECT_EQ(m_doc.m_pActiveRow, Row(2));
    EXPECT_EQ(m_doc.m_nSelectionMode, SEL_ROWS);
    // Exactly one request to the panel: the first click of the pair must not send one too.
    EXPECT_EQ(m_frame.m_shownRows, std::vector<CRowCollection*>{Row(2)});
}

TEST_F(ViewEditing, ClicksWithoutADrawingOrInOtherViewsChangeNothing) {
    MakeFlatPlan(2);
    // Never drawn: every band is still empty at the top of the view.
    EXPECT_EQ(m_view.HitTestRow(0, 0), nullptr);
    m_doc.m_nViewMode = VIEW_SUMMARY;
    Paint();
    m_doc.m_nSelectionMode = SEL_ROWS;
    // In the vessel view this would switch to segments and set an active row. The checks below
    // show that neither happens in the summary.
    DoubleClick(QPoint(kWidth / 2, kHeight / 2));
    EXPECT_EQ(m_doc.m_nSelectionMode, SEL_ROWS);
    EXPECT_EQ(m_doc.m_pActiveRow, nullptr);
    EXPECT_TRUE(m_frame.m_shownRows.empty());
}

// ---- New Row and Delete Row ----

TEST_F(ViewEditing, NewRowInsertsAfterTheCurrentRowAndRefreshesThePanel) {
    MakeFlatPlan(2);
    m_view.OnNewRow();
    ASSERT_EQ(m_doc.GetCurrentPlan()->GetRowCount(), 3);
    // The new row sits between the two old ones and becomes current, which moves the former row 2
    // up to 3.
    EXPECT_EQ(m_doc.GetCurrentRow(), Row(2));
    EXPECT_EQ(m_frame.m_rowChanges, 1);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST(ViewEditingWithoutDocument, NewRowSaysSoAndDeleteRowDoesNothing) {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    COstrandView view;
    view.OnNewRow();
    view.OnDeleteRow();
    // One message for two commands, so deleting without a document stays silent.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"No Document"});
}

TEST_F(ViewEditing, DeleteKeyDeletesTheSelectedRowsAfterAsking) {
    MakeFlatPlan(6);
    // Row 3 is not selected and survives, so the pointer stays valid and can prove which row is
    // current afterwards.
    CRowCollection* third = Row(3);
    m_doc.SelectRow(Row(2));
    m_doc.SelectRow(Row(4));
    // This segment belongs to row 5, which is kept. The empty list below therefore shows that the
    // whole undo list is dropped, not just entries of deleted rows.
    m_doc.m_undoSegments.push_back(Segment(5, 1));

    Key(Qt::Key_Delete);
    // The command is posted: nothing happens within the key.
    EXPECT_EQ(m_doc.GetCurrentPlan()->GetRowCount(), 6);
    QCoreApplication::processEvents();

    EXPECT_EQ(m_doc.GetCurrentPlan()->GetRowCount(), 4);
    EXPECT_EQ(m_doc.GetCurrentRow(), third);
    // Rows 1, 3, 5 and 6 remain, so the former third row is now number 2.
    EXPECT_EQ(Row(2), third);
    EXPECT_TRUE(m_doc.m_undoSegments.empty());
    EXPECT_TRUE(m_doc.IsModified());
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.Messages()[0].text, LoadString(IDS_DELETE_ROW_PROMPT));
    EXPECT_EQ(m_ui.Messages()[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
}

TEST_F(ViewEditing, DeleteRowKeepsOneRowAndHeedsNo) {
    MakeFlatPlan(3);
    m_ui.QueueAnswer(platform::IDNO);
    m_view.SelectAllRows();
    m_view.OnDeleteRow();
    EXPECT_EQ(m_doc.GetCurrentPlan()->GetRowCount(), 3);

    // The refusal left all three rows selected, so the same command can run again. This time it is
    // agreed to, and one row is kept although every row was selected.
    m_view.OnDeleteRow();
    EXPECT_EQ(m_doc.GetCurrentPlan()->GetRowCount(), 1);
    EXPECT_EQ(m_doc.GetCurrentRow(), m_doc.GetFirstRow());

    // A single row is never deleted and nothing is asked.
    m_ui.Clear();
    m_view.OnDeleteRow();
    EXPECT_EQ(m_doc.GetCurrentPlan()->GetRowCount(), 1);
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(ViewEditing, DeleteRowWithNoRowSelectedDeletesNothing) {
    MakeFlatPlan(3);
    // Row 1 is still there as a candidate, but deletion goes by selection and must not fall back
    // on another row.
    m_doc.DeselectAllRows();
    m_view.OnDeleteRow();
    EXPECT_EQ(m_doc.GetCurrentPlan()->GetRowCount(), 3);
}
