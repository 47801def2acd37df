// A value typed into the Dimensions panel reaches every selected row by the Multi-Row Resize
// mode and the mapping between ring types.
//
// Fault guarded: proportional resizing turned the other rows' values into infinity (previous
// value 0) or 0 (unreadable text); they stay as they were.
#include <QComboBox>
#include <QRadioButton>
#include <cmath>

#include "app/panels/project_panel.h"
#include "tests/app/app_fixture.h"
#include "tests/app/panel_fixture.h"
#include "tests/support/patience.h"

using namespace res;

namespace {

class MultiRowEditing : public PanelFixture {
protected:
    // Three Flat rows with outside diameters 4, 6 and 8, all selected, the first one active.
    std::array<CRowCollection*, 3> ThreeFlatRows() {
        std::array<CRowCollection*, 3> rows{};
        const double diameters[] = {4.0, 6.0, 8.0};
        for (int i = 0; i < 3; ++i) {
            rows[i] = Add(IDS_RING_FLAT);
            rows[i]->m_dValues[2] = diameters[i];
        }
        Show(rows[0]);
        Select(rows[1]);
        Select(rows[2]);
        return rows;
    }
};

TEST_F(MultiRowEditing, EachModeResizesTheOtherRowsAgainstTheActiveRow) {
    const struct {
        ResizeMode mode;
        double expected[3];
    } cases[] = {{RESIZE_PROPORTIONAL, {5, 7.5, 10}},
                 {RESIZE_UNIFORM, {5, 7, 9}},
                 {RESIZE_SPECIFIC, {5, 5, 5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        m_host.m_mode = c.mode;
        const auto rows = ThreeFlatRows();
        TypeAndEnter(2, "5");
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(rows[i]->m_dValues[2], c.expected[i]) << "row " << i;
        }
        EXPECT_TRUE(m_doc.IsModified());
        m_doc.DeselectAllRows();
    }
}

TEST_F(MultiRowEditing, ProportionalResizeFromAPreviousValueOfZeroLeavesTheOtherRows) {
    CRowCollection* active = Add(IDS_RING_OPEN_SEGMENT);
    CRowCollection* other = Add(IDS_RING_OPEN_SEGMENT);
    CRowCollection* flat = Add(IDS_RING_FLAT);
    active->m_dValues[4] = 0.0;
    flat->m_dValues[4] = 0.125;
    Show(active);
    Select(other);
    Select(flat);
    TypeAndEnter(4, "0.5");
    EXPECT_DOUBLE_EQ(active->m_dValues[4], 0.5);
    EXPECT_DOUBLE_EQ(other->m_dValues[4], 0.25);
    EXPECT_DOUBLE_EQ(flat->m_dValues[4], 0.125);
    for (const CRowCollection* row : {active, other, flat}) {
        for (double v : row->m_dValues) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
}

// Unreadable text must neither shift (Uniform) nor zero (Specific) the other rows.
TEST_F(MultiRowEditing, UnreadableTextLeavesEveryRowInEveryMode) {
    for (ResizeMode mode : {RESIZE_PROPORTIONAL, RESIZE_SPECIFIC, RESIZE_UNIFORM}) {
        SCOPED_TRACE(mode);
        m_host.m_mode = mode;
        const auto rows = ThreeFlatRows();
        TypeAndEnter(2, "xyz");
        EXPECT_DOUBLE_EQ(rows[0]->m_dValues[2], 4.0);
        EXPECT_DOUBLE_EQ(rows[1]->m_dValues[2], 6.0);
        EXPECT_DOUBLE_EQ(rows[2]->m_dValues[2], 8.0);
        EXPECT_FALSE(m_doc.IsModified());
        // Nor does the selection take it from the edit's text.
        Edit(2)->setText(QStringLiteral("xyz"));
        m_controller.ApplyToSelection(2);
        EXPECT_DOUBLE_EQ(rows[1]->m_dValues[2], 6.0);
        m_doc.DeselectAllRows();
    }
}

// Fault guarded: Uniform pushed a smaller row below 0 (active 8 -> 2 moved a 4 to -2).
TEST_F(MultiRowEditing, NoModePushesARowBelowZero) {
    const struct {
        ResizeMode mode;
        double expected[3];
    } cases[] = {{RESIZE_UNIFORM, {2, 0, 6}},
                 {RESIZE_PROPORTIONAL, {2, 1, 3}},
                 {RESIZE_SPECIFIC, {2, 2, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        m_host.m_mode = c.mode;
        CRowCollection* rows[3] = {Add(IDS_RING_FLAT), Add(IDS_RING_FLAT), Add(IDS_RING_FLAT)};
        const double diameters[] = {8, 4, 12};
        for (int i = 0; i < 3; ++i) {
            rows[i]->m_dValues[2] = diameters[i];
        }
        Show(rows[0]);
        Select(rows[1]);
        Select(rows[2]);
        TypeAndEnter(2, "2");
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(rows[i]->m_dValues[2], c.expected[i]) << "row " << i;
        }
        m_doc.DeselectAllRows();
    }
}

TEST_F(MultiRowEditing, ProportionalResizeToATypedZeroStillScales) {
    const auto rows = ThreeFlatRows();
    TypeAndEnter(2, "0");
    EXPECT_DOUBLE_EQ(rows[1]->m_dValues[2], 0.0);
    EXPECT_DOUBLE_EQ(rows[2]->m_dValues[2], 0.0);
}

TEST_F(MultiRowEditing, SegmentsAreSetDirectlyAndSkipDisksAndBlankSpaces) {
    for (ResizeMode mode : {RESIZE_PROPORTIONAL, RESIZE_UNIFORM}) {
        m_host.m_mode = mode;
        CRowCollection* flat = Add(IDS_RING_FLAT);
        CRowCollection* stave = Add(IDS_RING_STAVE);
        stave->m_dValues[0] = 8;
        CRowCollection* disk = Add(IDS_RING_DISK);
        CRowCollection* blank = Add(IDS_RING_BLANK_SPACE);
        Show(flat);
        for (CRowCollection* row : {stave, disk, blank}) {
            Select(row);
        }
        TypeAndEnter(0, "16");
        EXPECT_DOUBLE_EQ(flat->m_dValues[0], 16);
        EXPECT_DOUBLE_EQ(stave->m_dValues[0], 16);
        EXPECT_DOUBLE_EQ(disk->m_dValues[0], 0.5);
        EXPECT_DOUBLE_EQ(blank->m_dValues[0], 0.25);
    }
}

// One case of the mapping: a row of panelType shown and active with value 1 in the edit, a
// selected row of rowType; 3 is typed in Uniform mode, so a value that follows the mode grows
// by 2 and one set directly becomes 3.
struct MappingCase {
    std::uint16_t panelType;
    int index;
    std::uint16_t rowType;
    std::vector<std::pair<int, double>> expected;  // value index, value after
};

TEST_F(MultiRowEditing, InputsReachTheMatchingValuesOfOtherRingTypes) {
    const MappingCase cases[] = {
        {IDS_RING_DISK, 1, IDS_RING_COMPOUND, {{3, 8.5}, {4, 6.625}}},  // both diameters
        {IDS_RING_FLAT, 1, IDS_RING_COMPOUND, {{1, 42}, {2, 0.5}}},     // thickness to slope
        {IDS_RING_FLAT, 1, IDS_RING_STAVE, {{1, 3.5}, {2, 0.75}}},      // to height of stave
        {IDS_RING_FLAT, 4, IDS_RING_OPEN_SEGMENT, {{4, 2.25}}},         // spacers to gap
        {IDS_RING_FLAT, 4, IDS_RING_FLAT, {{4, 3}}},                    // own spacers: direct
        {IDS_RING_FLAT, 4, IDS_RING_WHEEL, {{4, 2.5}}},                 // to spoke width
        {IDS_RING_OPEN_SEGMENT, 4, IDS_RING_STAVE, {{5, 3}}},           // gap to spacers: direct
        {IDS_RING_STAVE, 1, IDS_RING_FLAT, {{1, 0.75}, {2, 4.5}, {3, 2.75}}},  // nothing
        {IDS_RING_STAVE, 1, IDS_RING_DISK, {{0, 2.5}}},
        {IDS_RING_STAVE, 4, IDS_RING_FLAT, {{3, 4.75}}},     // lower diameter to inside
        {IDS_RING_STAVE, 4, IDS_RING_STAVE, {{4, 3}}},       // own lower diameter: direct
        {IDS_RING_STAVE, 5, IDS_RING_VENEER, {{4, 3}}},      // an unused slot, directly
        {IDS_RING_COMPOUND, 2, IDS_RING_FLAT, {{1, 0.75}}},  // compound-only input
        {IDS_RING_COMPOUND, 2, IDS_RING_COMPOUND, {{2, 2.5}}},
        {IDS_RING_COMPOUND, 5, IDS_RING_OPEN_SEGMENT, {{4, 0.25}, {5, 3}}},
        {IDS_RING_VENEER, 1, IDS_RING_BLANK_SPACE, {{0, 2.25}}},
        {IDS_RING_BLANK_SPACE, 0, IDS_RING_COMPOUND, {{1, 40}, {2, 0.5}}},
        {IDS_RING_BLANK_SPACE, 0, IDS_RING_VENEER, {{1, 2.125}}},
        {IDS_RING_WHEEL, 4, IDS_RING_COMPOUND, {{5, 3}}},
    };
    m_host.m_mode = RESIZE_UNIFORM;
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.panelType << " input " << c.index << " to " << c.rowType);
        CRowCollection* shown = Add(c.panelType);
        CRowCollection* other = Add(c.rowType);
        shown->m_dValues[static_cast<std::size_t>(c.index)] = 1;
        Show(shown);
        Select(other);
        TypeAndEnter(c.index, "3");
        EXPECT_DOUBLE_EQ(shown->m_dValues[static_cast<std::size_t>(c.index)], 3);
        for (const auto& [slot, value] : c.expected) {
            EXPECT_DOUBLE_EQ(other->m_dValues[static_cast<std::size_t>(slot)], value)
                << "value " << slot;
        }
    }
}

TEST_F(MultiRowEditing, WithNoRowSelectedOnlyTheCurrentRowChanges) {
    CRowCollection* current = Add(IDS_RING_FLAT);
    CRowCollection* other = Add(IDS_RING_FLAT);
    Show(current);
    m_doc.DeselectAllRows();
    TypeAndEnter(3, "3");
    EXPECT_DOUBLE_EQ(current->m_dValues[3], 3);
    EXPECT_DOUBLE_EQ(other->m_dValues[3], 2.75);
}

TEST_F(MultiRowEditing, ArrowStepsAdjustTheActiveRowAndStopAtZero) {
    CRowCollection* row = Add(IDS_RING_FLAT);
    Show(row);
    EXPECT_TRUE(m_controller.AdjustDimension(IDS_OUTSIDE_DIAMETER, 0.5));
    EXPECT_DOUBLE_EQ(row->m_dValues[2], 5.0);
    EXPECT_EQ(Text(2), "5\"");
    EXPECT_TRUE(m_doc.IsModified());

    EXPECT_TRUE(m_controller.AdjustDimension(IDS_INSIDE_DIAMETER, -10));
    EXPECT_DOUBLE_EQ(row->m_dValues[3], 0.0);

    EXPECT_FALSE(m_controller.AdjustDimension(IDS_HEIGHT_OF_STAVE, 0.5));
}

TEST_F(MultiRowEditing, AnArrowStepWhileAnEditHasTheFocusIsNotAppliedAgainOnLeaving) {
    CRowCollection* row = Add(IDS_RING_FLAT);
    Show(row);
    Focus(Edit(2));
    QTest::keyClick(Edit(2), Qt::Key_Right);  // what the view does with it:
    m_controller.AdjustDimension(IDS_OUTSIDE_DIAMETER, 0.5);
    EXPECT_EQ(m_host.m_nViewUpdates, 1);
    Leave();
    EXPECT_EQ(m_host.m_nViewUpdates, 1);
    EXPECT_DOUBLE_EQ(row->m_dValues[2], 5.0);
}

// Fault guarded: steps started from the two-decimal text, so 4 + 1/8 showed 4.12 and the next
// step started there, giving 4.12, 4.38, 4.62.
TEST_F(MultiRowEditing, EighthInchStepsLandOnEighths) {
    CRowCollection* row = Add(IDS_RING_FLAT);
    row->m_dValues[2] = 4.0;
    Show(row);
    for (double expected : {4.125, 4.25, 4.375, 4.25}) {
        EXPECT_TRUE(m_controller.AdjustDimension(IDS_OUTSIDE_DIAMETER,
                                                 expected > row->m_dValues[2] ? 0.125 : -0.125));
        EXPECT_EQ(row->m_dValues[2], expected);
        EXPECT_EQ(Text(2), Formatted(expected, IDS_OUTSIDE_DIAMETER));
    }
}

TEST_F(MultiRowEditing, AStepFromTypedTextStartsFromWhatWasTyped) {
    CRowCollection* row = Add(IDS_RING_FLAT);
    Show(row);
    Focus(Edit(2));
    Edit(2)->selectAll();
    QTest::keyClicks(Edit(2), "3.125");
    EXPECT_TRUE(m_controller.AdjustDimension(IDS_OUTSIDE_DIAMETER, 0.125));
    EXPECT_EQ(row->m_dValues[2], 3.25);
}

TEST_F(MultiRowEditing, ArrowStepsReadMillimetres) {
    g_settings.m_nDisplayUnits = 4;
    CRowCollection* row = Add(IDS_RING_FLAT);
    Show(row);
    EXPECT_TRUE(m_controller.AdjustDimension(IDS_OUTSIDE_DIAMETER, 1.0 / 25.4));
    EXPECT_NEAR(row->m_dValues[2], 4.5 + 1.0 / 25.4, 1e-9);
    EXPECT_EQ(Text(2), "115.3mm");
}

// Fault guarded: the first edit took the first selected row as its reference, so typing into
// another row measured the change against that row's value.
TEST_F(MultiRowEditing, TheShownRowIsTheReferenceEvenWithoutAnActiveRow) {
    CRowCollection* first = Add(IDS_RING_FLAT);
    CRowCollection* second = Add(IDS_RING_FLAT);
    first->m_dValues[2] = 6;
    Show(second);
    m_doc.m_pActiveRow = nullptr;
    Select(first);
    m_host.m_mode = RESIZE_UNIFORM;
    TypeAndEnter(2, "5");
    EXPECT_EQ(m_doc.m_pActiveRow, second);
    EXPECT_DOUBLE_EQ(second->m_dValues[2], 5);
    EXPECT_DOUBLE_EQ(first->m_dValues[2], 6.5);
}

// ---- The first edit of a session, in the program's window

// Fault guarded: the first multi-row edit of a session took the first selected row (the bottom
// Disk) as its reference and read the "previous" value at the same position in it: with every row
// of a bowl selected, a value typed into the top row's Outside Diameter was stored with that
// row's difference added and every other row moved by the wrong amount; a Compound row's Board
// Thickness came out as a fraction of what was typed.
class FirstMultiRowEdit : public AppFixture {
protected:
    // The sample bowl (one row of every ring type, ten rows) in a fresh program's shown window,
    // the mode chosen in the project panel, the row shown, and every row selected with Ctrl+A
    // in the view.
    void StartWith(ResizeMode mode, int shownRow) {
        if (m_app) {
            Doc().SetModifiedFlag(false);
        }
        m_app.reset();
        ASSERT_TRUE(Start({QStringLiteral(TORNIVO_SAMPLE_PROJECT)}));
        g_settings.m_nDisplayUnits = 0;
        ASSERT_TRUE(ShowFrame());
        const int button = mode == RESIZE_UNIFORM    ? CDlgProject::IDC_RESIZE_UNIFORM
                           : mode == RESIZE_SPECIFIC ? CDlgProject::IDC_RESIZE_SPECIFIC
                                                     : CDlgProject::IDC_RESIZE_PROPORTIONAL;
        QTest::mouseClick(Frame().ProjectBar()->ResizeButton(button), Qt::LeftButton);
        ASSERT_EQ(Frame().GetResizeMode(), mode);
        Frame().SetRowNumberText(std::to_string(shownRow));
        ASSERT_EQ(Doc().GetRowNumber(Doc().GetCurrentRow()), shownRow);
        QWidget* view = Frame().GetActiveView();
        view->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        for (CRowCollection* row = Doc().GetFirstRow(); row != nullptr; row = row->GetNext()) {
            ASSERT_TRUE(row->m_pSegment->m_bSelected);
        }
    }

    void TearDown() override {
        HideFrameQuietly();
        AppFixture::TearDown();
    }

    std::vector<std::array<double, kRowValueCount>> Values() {
        std::vector<std::array<double, kRowValueCount>> values;
        for (const CRowCollection* row = Doc().GetFirstRow(); row != nullptr;
             row = row->GetNext()) {
            values.push_back(row->m_dValues);
        }
        return values;
    }

    QLineEdit* Edit(int index) { return Frame().DimensionsBar()->DimensionEdit(index); }

    void TypeAndEnter(int index, const char* text) {
        QLineEdit* edit = Edit(index);
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_F(FirstMultiRowEdit, TakesTheShownRowAsTheReferenceInEveryMode) {
    // The value each row's slot receives from the shown row's input, by its row number.
    struct Reached {
        int row;
        int slot;
    };
    const std::vector<Reached> fromFlatDiameter = {{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 3},
                                                   {6, 2}, {7, 3}, {9, 2}, {10, 2}};
    const struct {
        ResizeMode mode;
        int shownRow;
        int index;
        const char* typed;
        double typedValue;
        std::vector<Reached> reached;
    } cases[] = {
        {RESIZE_UNIFORM, 10, 2, "11", 11.0, fromFlatDiameter},
        {RESIZE_PROPORTIONAL, 10, 2, "11", 11.0, fromFlatDiameter},
        {RESIZE_SPECIFIC, 10, 2, "11", 11.0, fromFlatDiameter},
        // A Compound panel's Board Thickness reaches only Compound rows.
        {RESIZE_PROPORTIONAL, 5, 2, "1", 1.0, {{5, 2}}},
        {RESIZE_UNIFORM, 5, 2, "1", 1.0, {{5, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", row " << c.shownRow);
        StartWith(c.mode, c.shownRow);
        const auto before = Values();
        const double previous =
            before[static_cast<std::size_t>(c.shownRow - 1)][static_cast<std::size_t>(c.index)];
        TypeAndEnter(c.index, c.typed);

        auto expected = before;
        for (const Reached& r : c.reached) {
            double& v =
                expected[static_cast<std::size_t>(r.row - 1)][static_cast<std::size_t>(r.slot)];
            if (r.row == c.shownRow || c.mode == RESIZE_SPECIFIC) {
                v = c.typedValue;
            } else if (c.mode == RESIZE_UNIFORM) {
                v += c.typedValue - previous;
            } else {
                v *= c.typedValue / previous;
            }
        }
        const auto after = Values();
        for (std::size_t row = 0; row < after.size(); ++row) {
            for (std::size_t slot = 0; slot < kRowValueCount; ++slot) {
                EXPECT_NEAR(after[row][slot], expected[row][slot], 1e-12)
                    << "row " << row + 1 << " value " << slot;
            }
        }
        // The field shows what its row stores.
        const CRowCollection* shown = Doc().GetCurrentRow();
        EXPECT_EQ(Doc().GetRowNumber(shown), c.shownRow);
        EXPECT_EQ(
            Edit(c.index)->text().toStdString(),
            CDimension(shown->m_dValues[static_cast<std::size_t>(c.index)])
                .Format(static_cast<int>(RingTypeEntry(shown->m_nType).pDims[c.index].nLabelId)));
    }
}

}  // namespace
