// The document's plans, rows and selection. Deleting rows and plans must leave no reference to
// a freed row behind (active row, species-undo list), and a new row takes its defaults from the
// rows below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/segment_types.h"
#include "resources/string_ids.h"
#include "tests/document/stub_frame.h"

namespace {

using Values = std::array<double, kRowValueCount>;

// Slots not listed become zero. The copy checks no bounds, so a list may hold at most
// kRowValueCount values.
Values V(std::initializer_list<double> list) {
    Values values{};
    std::copy(list.begin(), list.end(), values.begin());
    return values;
}

// The frame calls that show a changed row or plan, compared as a whole, so a call that is missing,
// extra or out of order fails the test.
const std::vector<std::string> kRefresh{"FillRowPanel", "UpdateRowSpin", "InvalidateFrame"};

class DocumentRows : public testing::Test {
protected:
    // The plan is added before the frame is attached, so building the fixture can leave no calls
    // in m_frame.
    DocumentRows() {
        m_plan = m_doc.AddPlan("Bowl");
        m_doc.SetFrame(&m_frame);
    }

    // Appends to whichever plan is current, which after a further AddPlan is the new one and not
    // m_plan. The last argument asks AppendRow not to mark the document modified.
    CRowCollection* Add(std::uint16_t type, std::initializer_list<double> values,
                        const char* species = "Ash") {
        return m_doc.AppendRow(0, type, V(values), nullptr, species, false);
    }

    // Puts a segment of row on the species-undo list, as a painting would.
    void RecordUndo(CRowCollection* row) {
        m_doc.m_undoSegments.push_back(row->m_pSegment->GetIndividualSegment(1));
    }

    // Clears what setting up the plan left behind.
    void Settle() {
        // Appending rows sets the modified flag through their values. Without this reset, a later
        // check for a modified document would pass whatever the tested call did.
        m_doc.SetModifiedFlag(false);
        m_frame.Clear();
    }

    COstrandDoc m_doc;
    StubFrame m_frame;
    CPlan* m_plan = nullptr;
};

// ---- Values and measures

TEST(DocumentRowValue, ReadsValuesByLabelWithTheTypesAliases) {
    struct Case {
        std::uint16_t type;
        Values values;
        unsigned label;
        double expected;
    };
    const Case cases[] = {
        {res::IDS_RING_DISK, V({0.5, 4.0}), res::IDS_SEGMENTS, 1.0},
        {res::IDS_RING_DISK, V({0.5, 4.0}), res::IDS_VERTICAL_SPACERS, 0.0},
        {res::IDS_RING_DISK, V({0.5, 4.0}), res::IDS_OUTSIDE_OPEN_SPACE, 0.0},
        {res::IDS_RING_DISK, V({0.5, 4.0}), res::IDS_OUTSIDE_DIAMETER, 4.0},
        {res::IDS_RING_DISK, V({0.5, 4.0}), res::IDS_INSIDE_DIAMETER, 0.0001},
        {res::IDS_RING_WHEEL, V({12, 0.75, 6, 4, 0.375}), res::IDS_VERTICAL_SPACERS, 0.375},
        {res::IDS_RING_FLAT, V({12, 0.75, 6, 4, 0.125}), res::IDS_VERTICAL_SPACERS, 0.125},
        {res::IDS_RING_FLAT, V({12, 0.75, 6, 4, 0.125}), res::IDS_MITER_ANGLE, 0.0001},
        {res::IDS_RING_OPEN_SEGMENT, V({12, 0.75, 6, 4, 0.3}), res::IDS_OUTSIDE_OPEN_SPACE, 0.3},
        {res::IDS_RING_VENEER, V({3, 0.1, 5, 4}), res::IDS_VERTICAL_SPACERS, 0.0},
        {res::IDS_RING_VENEER, V({3, 0.1, 5, 4}), res::IDS_BOARD_THICKNESS, 0.1},
        {res::IDS_RING_BLANK_SPACE, V({0.3}), res::IDS_BOARD_THICKNESS, 0.3},
        {res::IDS_RING_BLANK_SPACE, V({0.3}), res::IDS_SEGMENTS, 1.0},
        {res::IDS_RING_STAVE, V({12, 2, 0.75, 6, 5, 0.2}), res::IDS_DESIRED_COMPOUND_SLOPE, 0.0},
        {res::IDS_RING_STAVE, V({12, 2, 0.75, 6, 5, 0.2}), res::IDS_OUTSIDE_DIAMETER, 6.0},
        {res::IDS_RING_STAVE, V({12, 2, 0.75, 6, 5, 0.2}), res::IDS_INSIDE_DIAMETER, 5.0},
        {res::IDS_RING_STAVE, V({12, 2, 0.75, 6, 5, 0.2}), res::IDS_VERTICAL_SPACERS, 0.2},
        {res::IDS_RING_COMPOUND, V({12, 35, 0.5, 7, 5}), res::IDS_DESIRED_COMPOUND_SLOPE, 35.0},
        {res::IDS_RING_COMPOUND, V({12, 35, 0.5, 7, 5}), res::IDS_OUTSIDE_DIAMETER, 7.0},
        {res::IDS_RING_COMPOUND, V({12, 35, 0.5, 7, 5}), res::IDS_INSIDE_DIAMETER, 5.0},
        {res::IDS_RING_COMPOUND, V({12, 35, 0.5, 7, 5}), res::IDS_MITER_ANGLE, 0.0001},
    };
    COstrandDoc doc;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " label " << c.label);
        // The row belongs to no plan, so setting and reading values must not depend on its place
        // in the document.
        std::unique_ptr<CRowCollection> row = COstrandDoc::CreateRow();
        doc.SetRowValues(row.get(), 0, c.type, c.values, nullptr, "Ash");
        EXPECT_DOUBLE_EQ(COstrandDoc::GetRowValue(row.get(), c.label), c.expected);
    }
}

// With no rows to measure, both sizes are zero and the calls must cope with a missing first row.
TEST_F(DocumentRows, BowlOfAnEmptyPlanHasNoSize) {
    EXPECT_DOUBLE_EQ(m_doc.GetBowlWidth(), 0.0);
    EXPECT_DOUBLE_EQ(m_doc.GetBowlHeight(), 0.0);
}

TEST_F(DocumentRows, BowlSizeIsTheWidestDiameterAndTheStackedHeights) {
    Add(res::IDS_RING_DISK, {0.5, 4.0});
    EXPECT_DOUBLE_EQ(m_doc.GetBowlWidth(), 4.0);
    EXPECT_DOUBLE_EQ(m_doc.GetBowlHeight(), 0.5);

    Add(res::IDS_RING_FLAT, {12, 0.75, 5, 3});
    Add(res::IDS_RING_BLANK_SPACE, {0.25});
    Add(res::IDS_RING_VENEER, {3, 0.125, 5, 4});
    Add(res::IDS_RING_STAVE, {12, 2, 0.75, 6, 5});
    // A compound ring's height is stored nowhere; it follows from the slope and the two diameters:
    // tan(45°) times half of 8.5 - 6 gives 1.25. The board thickness of 0.5 takes no part.
    Add(res::IDS_RING_COMPOUND, {12, 45, 0.5, 8.5, 6});
    // The top row is narrower than the one below it, so the width has to be the maximum over the
    // rows and not the last diameter.
    Add(res::IDS_RING_FLAT, {12, 0.75, 7, 5});

    EXPECT_DOUBLE_EQ(m_doc.GetBowlWidth(), 8.5);
    // 0.5 + 0.75 + 0.25 + 0.125 + 2 + tan(45°) * 2.5 / 2 + 0.75
    EXPECT_NEAR(m_doc.GetBowlHeight(), 4.375 + 1.25, 1e-12);
}

// ---- Appending rows and setting their values

TEST_F(DocumentRows, SetRowValuesPutsEachValueInItsTypesDimension) {
    struct Case {
        std::uint16_t type;
        Values in;
        Values stored;
    };
    // The nines mark slots that the type does not use, and none of them may reach the row.
    const Case cases[] = {
        {res::IDS_RING_BLANK_SPACE, V({0.3, 9, 9, 9, 9, 9, 9}), V({0.3})},
        {res::IDS_RING_DISK, V({0.6, 5, 9, 9, 9, 9, 9}), V({0.6, 5})},
        {res::IDS_RING_FLAT, V({16, 0.7, 6, 4, 0.1, 9, 9}), V({16, 0.7, 6, 4, 0.1})},
        {res::IDS_RING_WHEEL, V({8, 0.7, 6, 4, 0.4, 9, 9}), V({8, 0.7, 6, 4, 0.4})},
        {res::IDS_RING_OPEN_SEGMENT, V({10, 0.7, 6, 4, 0.2, 9, 9}), V({10, 0.7, 6, 4, 0.2})},
        {res::IDS_RING_STAVE, V({18, 2, 0.5, 7, 6, 0.1, 9}), V({18, 2, 0.5, 7, 6, 0.1})},
        {res::IDS_RING_COMPOUND, V({14, 30, 0.5, 8, 6, 0.1, 9}), V({14, 30, 0.5, 8, 6, 0.1})},
        {res::IDS_RING_VENEER, V({4, 0.1, 6, 5, 9, 9, 9}), V({4, 0.1, 6, 5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<CRowCollection> row = COstrandDoc::CreateRow();
        row->m_dValues.fill(0.0);
        EXPECT_EQ(m_doc.SetRowValues(row.get(), 7, c.type, c.in, nullptr, "Oak"), row.get());
        EXPECT_EQ(row->m_nType, c.type);
        // The number of used slots is taken from the non-zero expected values, so a new case must
        // not expect a zero among its type's dimensions.
        const int used =
            std::count_if(c.stored.begin(), c.stored.end(), [](double v) { return v != 0.0; });
        for (int i = 0; i < used; ++i) {
            EXPECT_DOUBLE_EQ(row->m_dValues[i], c.stored[i]) << "value " << i + 1;
        }
        // Values beyond the type's dimensions, value 7 among them, are not used.
        for (int i = used; i < kRowValueCount; ++i) {
            // Only the nine is ruled out; what an unused slot holds instead is left open.
            EXPECT_NE(row->m_dValues[i], 9.0) << "value " << i + 1;
        }
        EXPECT_STREQ(row->m_pSegment->GetSpecies(), "Oak");
    }
}

// Only the prompt by itself, in upper or lower case, counts as empty. Text after it keeps the
// prompt as part of the notes, and the word without its colon is an ordinary note.
TEST_F(DocumentRows, NotesThatAreOnlyThePromptAreNoNotes) {
    struct Case {
        const char* notes;
        const char* stored;
    };
    const Case cases[] = {
        {nullptr, nullptr},  {"", nullptr},
        {"Notes:", nullptr}, {"notes:", nullptr},
        {"NOTES:", nullptr}, {"Notes: glue well", "Notes: glue well"},
        {"Notes", "Notes"},  {"Glue with epoxy", "Glue with epoxy"},
    };
    CRowCollection* row = Add(res::IDS_RING_FLAT, {12, 0.75, 5, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notes != nullptr ? c.notes : "(null)");
        // Old notes are put in first, so a null result shows that they were removed and not merely
        // never set.
        row->SetNotes("old");
        m_doc.SetRowValues(row, 0, res::IDS_RING_FLAT, V({12, 0.75, 5, 3}), c.notes, "Ash");
        if (c.stored == nullptr) {
            EXPECT_EQ(row->GetNotes(), nullptr);
        } else {
            EXPECT_STREQ(row->GetNotes(), c.stored);
        }
    }
}

TEST_F(DocumentRows, SetRowValuesChangesTheTypeAndAcceptsANullSpecies) {
    CRowCollection* row = Add(res::IDS_RING_DISK, {0.5, 4.0});
    Settle();
    m_doc.SetRowValues(row, 0, res::IDS_RING_STAVE, V({12, 2, 0.75, 6, 5}), nullptr, nullptr);
    EXPECT_EQ(row->m_nType, res::IDS_RING_STAVE);
    // The segment object has to follow the row's type: m_nType and the class behind m_pSegment
    // must agree after the change.
    EXPECT_NE(dynamic_cast<CStaveSegment*>(row->m_pSegment.get()), nullptr);
    EXPECT_EQ(row->m_pSegment->GetSpecies(), nullptr);
    EXPECT_TRUE(m_doc.IsModified());

    m_doc.SetModifiedFlag(false);
    // A null row is handed back as null and leaves the document unmarked.
    EXPECT_EQ(m_doc.SetRowValues(nullptr, 0, res::IDS_RING_FLAT, V({}), nullptr, "Ash"), nullptr);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(DocumentRows, AppendRowAddsAtTheTopAndMakesItCurrent) {
    CRowCollection* first = Add(res::IDS_RING_DISK, {0.5, 4.0});
    Settle();
    CRowCollection* second = Add(res::IDS_RING_FLAT, {12, 0.75, 5, 3});

    // Rows are stacked from the bottom up: the first row is the lowest, and GetNext leads upwards.
    EXPECT_EQ(m_plan->GetFirstRow(), first);
    EXPECT_EQ(first->GetNext(), second);
    EXPECT_EQ(m_doc.GetCurrentRow(), second);
    // Not asked to mark it, yet setting the values does.
    EXPECT_TRUE(m_doc.IsModified());
    // Appending refreshes nothing, unlike InsertRowAfter, so a caller that wants the new row shown
    // has to see to that itself.
    EXPECT_TRUE(m_frame.Calls().empty());
}

// An unknown type is refused before the plan changes: the count stays 1. Without a plan even a
// valid type gives null.
TEST_F(DocumentRows, AppendRowOfNoRingTypeAddsNothing) {
    Add(res::IDS_RING_DISK, {0.5, 4.0});
    EXPECT_EQ(Add(12345, {1, 2, 3}), nullptr);
    EXPECT_EQ(m_plan->GetRowCount(), 1);

    COstrandDoc noPlan;
    EXPECT_EQ(noPlan.AppendRow(0, res::IDS_RING_DISK, V({0.5, 4}), nullptr, "Ash", true), nullptr);
}

// ---- Inserting rows: defaults from the rows below

TEST_F(DocumentRows, InsertingAfterADiskGivesAFlatRingOfTheDisksSize) {
    Add(res::IDS_RING_DISK, {0.5, 4.0}, "Cherry");
    Settle();

    // A disk offers no ring to copy, so the count of 12 and the thickness of 0.75 are defaults.
    // The outside diameter is the disk's own, and the inside one is 1.75 less: 4 gives 2.25. The
    // species comes from the disk.
    CRowCollection* row = m_doc.InsertRowAfter(m_doc.GetFirstRow());

    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_nType, res::IDS_RING_FLAT);
    EXPECT_DOUBLE_EQ(row->m_dValues[0], 12.0);
    EXPECT_DOUBLE_EQ(row->m_dValues[1], 0.75);
    EXPECT_DOUBLE_EQ(row->m_dValues[2], 4.0);
    EXPECT_DOUBLE_EQ(row->m_dValues[3], 2.25);
    EXPECT_STREQ(row->m_pSegment->GetSpecies(), "Cherry");
    EXPECT_EQ(m_doc.GetCurrentRow(), row);
    EXPECT_EQ(m_doc.GetFirstRow()->GetNext(), row);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_frame.Calls(), kRefresh);
}

// The new outside diameter repeats the last step, and the new inside diameter keeps the last wall.
// A ring 5 wide over a disk of 4 gives 5 + (5 - 4) = 6, and with 3 inside, 6 - (5 - 3) = 4. Count
// and thickness are copied from the ring.
TEST_F(DocumentRows, InsertedRowsRepeatTheStepAndTheWallOfTheRowsBelow) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint16_t, Values>> rows;  // inserted after the last
        std::uint16_t type;
        Values expected;  // count, thickness, OD, ID
    };
    // In two cases the wall cannot be copied, so the inside diameter is 1.75 below the new outside
    // one, 6 giving 4.25: above a veneer, and where the inside diameter is not the smaller. The
    // veneer also gives up its count and thickness for 12 and 0.75, while the odd flat ring keeps
    // its 10 and 0.5.
    const Case cases[] = {
        {"flat over flat",
         {{res::IDS_RING_DISK, V({0.5, 4.0})}, {res::IDS_RING_FLAT, V({16, 1.0, 5, 3})}},
         res::IDS_RING_FLAT,
         V({16, 1.0, 6, 4})},
        {"blank space is skipped",
         {{res::IDS_RING_DISK, V({0.5, 4.0})},
          {res::IDS_RING_FLAT, V({16, 1.0, 5, 3})},
          {res::IDS_RING_BLANK_SPACE, V({0.25})}},
         res::IDS_RING_FLAT,
         V({16, 1.0, 6, 4})},
        {"veneer gives a flat ring",
         {{res::IDS_RING_DISK, V({0.5, 4.0})}, {res::IDS_RING_VENEER, V({3, 0.1, 5, 4.5})}},
         res::IDS_RING_FLAT,
         V({12, 0.75, 6, 4.25})},
        {"an inside diameter not below the outside one falls back",
         {{res::IDS_RING_DISK, V({0.5, 4.0})}, {res::IDS_RING_FLAT, V({10, 0.5, 5, 6})}},
         res::IDS_RING_FLAT,
         V({10, 0.5, 6, 4.25})},
        {"open segment",
         {{res::IDS_RING_DISK, V({0.5, 4.0})},
          {res::IDS_RING_OPEN_SEGMENT, V({8, 0.6, 5.5, 4, 0.2})}},
         res::IDS_RING_OPEN_SEGMENT,
         V({8, 0.6, 7, 5.5})},
        {"wheel",
         {{res::IDS_RING_DISK, V({0.5, 4.0})}, {res::IDS_RING_WHEEL, V({6, 0.8, 5, 2, 0.4})}},
         res::IDS_RING_WHEEL,
         V({6, 0.8, 6, 3})},
        {"flat over a stave steps from its upper diameter",
         {{res::IDS_RING_STAVE, V({12, 2, 0.75, 6, 5})}, {res::IDS_RING_FLAT, V({12, 0.75, 7, 5})}},
         res::IDS_RING_FLAT,
         V({12, 0.75, 8, 6})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own document, because the defaults depend on the rows already
        // stacked.
        COstrandDoc doc;
        doc.AddPlan("P");
        for (const auto& [type, values] : c.rows) {
            doc.AppendRow(0, type, values, nullptr, "Ash", false);
        }
        CRowCollection* row = doc.InsertRowAfter(doc.GetCurrentPlan()->GetLastRow());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_nType, c.type);
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(row->m_dValues[i], c.expected[i]) << "value " << i + 1;
        }
    }
}

// The stave's count, height and thickness are copied. Both diameters grow by 1, from 5 and 4 to 6
// and 5, so the wall keeps its width.
TEST_F(DocumentRows, InsertingAfterAStaveContinuesItOneInchWider) {
    Add(res::IDS_RING_DISK, {0.5, 4.0});
    Add(res::IDS_RING_STAVE, {18, 2.5, 0.625, 5.0, 4.0}, "Maple");

    CRowCollection* row = m_doc.InsertRowAfter(m_doc.GetCurrentRow());

    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_nType, res::IDS_RING_STAVE);
    EXPECT_DOUBLE_EQ(row->m_dValues[0], 18.0);
    EXPECT_DOUBLE_EQ(row->m_dValues[1], 2.5);
    EXPECT_DOUBLE_EQ(row->m_dValues[2], 0.625);
    EXPECT_DOUBLE_EQ(row->m_dValues[3], 6.0);
    EXPECT_DOUBLE_EQ(row->m_dValues[4], 5.0);
    EXPECT_STREQ(row->m_pSegment->GetSpecies(), "Maple");
}

// The new ring starts where the one below ends: its inside diameter is the lower ring's outside
// one, 6.5. The same taper is then added: 6.5 - 4.625 = 1.875, which gives 8.375 outside.
TEST_F(DocumentRows, InsertingAfterACompoundRingKeepsItsTaperAndSlope) {
    Add(res::IDS_RING_DISK, {0.5, 4.0});
    Add(res::IDS_RING_COMPOUND, {14, 35, 0.5, 6.5, 4.625});

    CRowCollection* row = m_doc.InsertRowAfter(m_doc.GetCurrentRow());

    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_nType, res::IDS_RING_COMPOUND);
    EXPECT_DOUBLE_EQ(row->m_dValues[0], 14.0);
    EXPECT_DOUBLE_EQ(row->m_dValues[1], 35.0);
    EXPECT_DOUBLE_EQ(row->m_dValues[4], 6.5);
    EXPECT_DOUBLE_EQ(row->m_dValues[3], 8.375);
}

TEST_F(DocumentRows, InsertingInTheMiddleLinksTheNewRowBetween) {
    CRowCollection* bottom = Add(res::IDS_RING_DISK, {0.5, 4.0});
    CRowCollection* top = Add(res::IDS_RING_FLAT, {12, 0.75, 5, 3});

    CRowCollection* row = m_doc.InsertRowAfter(nullptr);  // after the first row

    // Both links have to be right: if the new row did not point on to the old second row, all rows
    // above it would drop out of the plan.
    EXPECT_EQ(bottom->GetNext(), row);
    EXPECT_EQ(row->GetNext(), top);
    EXPECT_EQ(m_doc.GetRowNumber(row), 2);
}

// Each refusal returns null, and on an empty plan the document is not marked either, so callers
// must check the result before they use the row.
TEST_F(DocumentRows, InsertingWithoutARowToFollowDoesNothing) {
    EXPECT_EQ(m_doc.InsertRowAfter(nullptr), nullptr);  // empty plan
    EXPECT_FALSE(m_doc.IsModified());

    COstrandDoc noPlan;
    EXPECT_EQ(noPlan.InsertRowAfter(nullptr), nullptr);

    // A row of another plan would be spliced into that plan's chain.
    Add(res::IDS_RING_DISK, {0.5, 4.0});
    CPlan* other = m_doc.AddPlan("Other");
    // AddPlan made the new plan current, so this row lands there. Switching back to m_plan is what
    // makes it foreign to the insertion.
    CRowCollection* foreign =
        m_doc.AppendRow(0, res::IDS_RING_DISK, V({0.5, 4.0}), nullptr, "Ash", false);
    m_doc.SetCurrentPlan(m_plan);
    EXPECT_EQ(m_doc.InsertRowAfter(foreign), nullptr);
    EXPECT_EQ(other->GetRowCount(), 1);
    EXPECT_EQ(m_plan->GetRowCount(), 1);
}

// ---- Deleting rows

TEST_F(DocumentRows, DeletingTheFirstRowMakesTheSecondFirstAndCurrent) {
    CRowCollection* first = Add(res::IDS_RING_DISK, {0.5, 4.0});
    CRowCollection* second = Add(res::IDS_RING_FLAT, {12, 0.75, 5, 3});
    // Appending leaves the last row current, so the one to delete is set by hand.
    m_plan->m_pCurrentRow = first;
    m_doc.m_pActiveRow = first;
    // The recorded segment belongs to the row that stays, yet the list must be empty afterwards: a
    // deletion drops the whole undo list instead of picking out the entries of the freed row.
    RecordUndo(second);
    Settle();

    EXPECT_TRUE(m_doc.DeleteCurrentRow());

    EXPECT_EQ(m_plan->GetFirstRow(), second);
    EXPECT_EQ(m_doc.GetCurrentRow(), second);
    EXPECT_EQ(m_doc.m_pActiveRow, nullptr);
    EXPECT_TRUE(m_doc.m_undoSegments.empty());
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_frame.Calls(), kRefresh);
}

TEST_F(DocumentRows, DeletingAnUpperRowMakesTheOneBelowCurrent) {
    CRowCollection* first = Add(res::IDS_RING_DISK, {0.5, 4.0});
    CRowCollection* middle = Add(res::IDS_RING_FLAT, {12, 0.75, 5, 3});
    CRowCollection* top = Add(res::IDS_RING_FLAT, {12, 0.75, 6, 4});
    m_plan->m_pCurrentRow = middle;
    m_doc.m_pActiveRow = top;  // not the deleted row: it stays
    RecordUndo(top);

    EXPECT_TRUE(m_doc.DeleteCurrentRow());

    EXPECT_EQ(first->GetNext(), top);
    // The current row moves down to the row below the deleted one, although a row above it remains
    // as well.
    EXPECT_EQ(m_doc.GetCurrentRow(), first);
    EXPECT_EQ(m_doc.m_pActiveRow, top);
    EXPECT_TRUE(m_doc.m_undoSegments.empty());
}

// With no row left, neither the plan nor the document may still point at the freed one.
TEST_F(DocumentRows, DeletingTheOnlyRowLeavesAnEmptyPlan) {
    CRowCollection* only = Add(res::IDS_RING_DISK, {0.5, 4.0});
    m_doc.m_pActiveRow = only;

    EXPECT_TRUE(m_doc.DeleteCurrentRow());

    EXPECT_EQ(m_plan->GetFirstRow(), nullptr);
    EXPECT_EQ(m_doc.GetCurrentRow(), nullptr);
    EXPECT_EQ(m_doc.m_pActiveRow, nullptr);

    // Again on the empty plan: marked, refreshed, nothing else.
    Settle();
    // An empty plan reports success though there was nothing to delete, whereas a plan with rows
    // but no current one reports failure. The result therefore does not tell whether a row went
    // away.
    EXPECT_TRUE(m_doc.DeleteCurrentRow());
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_frame.Calls(), kRefresh);
}

// The modified flag is set even when nothing is deleted, and even in a document without plans. The
// refresh is left out, so these two effects do not go together.
TEST_F(DocumentRows, DeletingWithoutACurrentRowDeletesNothingButMarksModified) {
    Add(res::IDS_RING_DISK, {0.5, 4.0});
    Add(res::IDS_RING_FLAT, {12, 0.75, 5, 3});
    m_plan->m_pCurrentRow = nullptr;
    Settle();

    EXPECT_FALSE(m_doc.DeleteCurrentRow());
    EXPECT_EQ(m_plan->GetRowCount(), 2);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_frame.Calls().empty());

    COstrandDoc noPlan;
    EXPECT_FALSE(noPlan.DeleteCurrentRow());
    EXPECT_TRUE(noPlan.IsModified());
}

// ---- Plans

TEST_F(DocumentRows, AddPlanAppendsACurrentPlanQuietly) {
    // AddPlan makes the new plan current but neither marks the document nor refreshes the frame;
    // both are left to the caller. A null name is stored as an empty one.
    Settle();
    CPlan* second = m_doc.AddPlan("Second");
    CPlan* unnamed = m_doc.AddPlan(nullptr);

    EXPECT_EQ(m_doc.GetFirstPlan(), m_plan);
    EXPECT_EQ(m_plan->GetNext(), second);
    EXPECT_EQ(second->GetNext(), unnamed);
    EXPECT_EQ(unnamed->m_strName, "");
    EXPECT_EQ(m_doc.GetCurrentPlan(), unnamed);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(m_frame.Calls().empty());
}

TEST_F(DocumentRows, CurrentPlanIsChosenByExactNameAndShown) {
    CPlan* vase = m_doc.AddPlan("Vase");
    Settle();

    // The name must match in case too. A failed search keeps the current plan and refreshes
    // nothing.
    EXPECT_FALSE(m_doc.SetCurrentPlanByName("bowl"));
    EXPECT_FALSE(m_doc.SetCurrentPlanByName(nullptr));
    EXPECT_EQ(m_doc.GetCurrentPlan(), vase);
    EXPECT_TRUE(m_frame.Calls().empty());

    EXPECT_TRUE(m_doc.SetCurrentPlanByName("Bowl"));
    EXPECT_EQ(m_doc.GetCurrentPlan(), m_plan);
    EXPECT_EQ(m_frame.Calls(), kRefresh);

    m_frame.Clear();
    m_doc.SetCurrentPlan(vase);
    EXPECT_EQ(m_doc.GetCurrentPlan(), vase);
    EXPECT_EQ(m_frame.Calls(), kRefresh);
    // Choosing a plan changes the view and not the document's content, so it must not lead to an
    // unsaved change.
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(DocumentRows, DeletingTheFirstPlanMakesTheNextCurrent) {
    CRowCollection* row = Add(res::IDS_RING_DISK, {0.5, 4.0});
    CPlan* second = m_doc.AddPlan("Second");
    // This row goes into the second plan, which AddPlan made current. Its undo entry is dropped
    // although only the first plan is deleted, because the list is cleared as a whole.
    CRowCollection* kept = Add(res::IDS_RING_DISK, {0.5, 4.0});
    m_doc.m_pActiveRow = row;
    RecordUndo(kept);
    Settle();

    EXPECT_TRUE(m_doc.DeletePlan(m_plan));

    EXPECT_EQ(m_doc.GetFirstPlan(), second);
    EXPECT_EQ(m_doc.GetCurrentPlan(), second);
    // The active row lived in the deleted plan and would otherwise point at freed memory.
    EXPECT_EQ(m_doc.m_pActiveRow, nullptr);
    EXPECT_TRUE(m_doc.m_undoSegments.empty());
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_frame.Calls(), kRefresh);
}

// The third plan is current before the call and survives it, yet the plan before the deleted one
// becomes current. The choice depends on the place of the deleted plan and not on what was
// current. An active row in a plan that stays is kept.
TEST_F(DocumentRows, DeletingALaterPlanMakesTheOneBeforeCurrent) {
    CRowCollection* row = Add(res::IDS_RING_DISK, {0.5, 4.0});
    CPlan* second = m_doc.AddPlan("Second");
    Add(res::IDS_RING_DISK, {0.5, 4.0});
    CPlan* third = m_doc.AddPlan("Third");
    m_doc.m_pActiveRow = row;  // in a plan that stays

    EXPECT_TRUE(m_doc.DeletePlan(second));

    EXPECT_EQ(m_plan->GetNext(), third);
    EXPECT_EQ(m_doc.GetCurrentPlan(), m_plan);
    EXPECT_EQ(m_doc.m_pActiveRow, row);
}

TEST_F(DocumentRows, DeletingTheOnlyPlanLeavesNone) {
    Add(res::IDS_RING_DISK, {0.5, 4.0});
    EXPECT_TRUE(m_doc.DeletePlan(m_plan));
    EXPECT_EQ(m_doc.GetFirstPlan(), nullptr);
    EXPECT_EQ(m_doc.GetCurrentPlan(), nullptr);
    // Asking for the first row must work without any plan and give null.
    EXPECT_EQ(m_doc.GetFirstRow(), nullptr);
}

// The stranger lives on the stack, so freeing it would break the program. The plan has to be found
// in the document's own list before anything is released.
TEST_F(DocumentRows, DeletingAPlanThatIsNotInTheListFreesNothing) {
    CPlan stranger;
    Settle();
    EXPECT_FALSE(m_doc.DeletePlan(&stranger));
    EXPECT_EQ(m_doc.GetFirstPlan(), m_plan);
    EXPECT_EQ(m_doc.GetCurrentPlan(), m_plan);

    m_doc.SetModifiedFlag(false);
    EXPECT_FALSE(m_doc.DeletePlan(nullptr));
    EXPECT_FALSE(m_doc.IsModified());
}

// ---- Row lookups

TEST_F(DocumentRows, RowNumbersCountFromOneAndMissingRowsComeAfterTheLast) {
    // A row that is not found gets the count plus one: 3 in a plan of two rows, and 1 without a
    // plan. A caller can only recognise a missing row by comparing the number with the row count.
    CRowCollection* first = Add(res::IDS_RING_DISK, {0.5, 4.0});
    CRowCollection* second = Add(res::IDS_RING_FLAT, {12, 0.75, 5, 3});
    m_doc.AddPlan("Other");
    CRowCollection* foreign = Add(res::IDS_RING_DISK, {0.5, 4.0});
    m_doc.SetCurrentPlan(m_plan);

    EXPECT_EQ(m_doc.GetRowNumber(first), 1);
    EXPECT_EQ(m_doc.GetRowNumber(second), 2);
    // The search covers only the current plan, so a row of another plan counts as missing, just
    // like null.
    EXPECT_EQ(m_doc.GetRowNumber(foreign), 3);
    EXPECT_EQ(m_doc.GetRowNumber(nullptr), 3);

    COstrandDoc noPlan;
    EXPECT_EQ(noPlan.GetRowNumber(first), 1);
}

TEST_F(DocumentRows, PreviousRowOfTypeLooksOnlyBelowInTheCurrentPlan) {
    CRowCollection* disk = Add(res::IDS_RING_DISK, {0.5, 4.0});
    CRowCollection* flat = Add(res::IDS_RING_FLAT, {12, 0.75, 5, 3});
    CRowCollection* blank = Add(res::IDS_RING_BLANK_SPACE, {0.25});
    CRowCollection* top = Add(res::IDS_RING_FLAT, {12, 0.75, 6, 4});

    EXPECT_EQ(m_doc.GetPreviousRowOfType(top, res::IDS_RING_FLAT), flat);
    // Type 0 stands for any type, so the nearest row below is found, here the blank space.
    EXPECT_EQ(m_doc.GetPreviousRowOfType(top, 0), blank);
    EXPECT_EQ(m_doc.GetPreviousRowOfType(top, res::IDS_RING_DISK), disk);
    EXPECT_EQ(m_doc.GetPreviousRowOfType(top, res::IDS_RING_STAVE), nullptr);
    EXPECT_EQ(m_doc.GetPreviousRowOfType(disk, 0), nullptr);
    EXPECT_EQ(m_doc.GetPreviousRowOfType(nullptr, 0), nullptr);
    EXPECT_EQ(m_doc.GetPreviousRow(flat), disk);
    EXPECT_EQ(m_doc.GetPreviousRow(disk), nullptr);

    m_doc.AddPlan("Other");
    // The starting row is no longer in the current plan, so nothing counts as below it, although
    // its own plan still holds such rows.
    EXPECT_EQ(m_doc.GetPreviousRowOfType(top, 0), nullptr);
}

// ---- Selection

TEST_F(DocumentRows, SelectingByNumberSelectsThatRowAndMakesItCurrent) {
    CRowCollection* first = Add(res::IDS_RING_DISK, {0.5, 4.0});
    CRowCollection* second = Add(res::IDS_RING_FLAT, {12, 0.75, 5, 3});
    CRowCollection* third = Add(res::IDS_RING_FLAT, {12, 0.75, 6, 4});
    // Starting in segment mode shows that selecting a row switches the mode to rows by itself.
    m_doc.m_nSelectionMode = SEL_SEGMENTS;
    Settle();

    // Number 0 gives the first row, although row numbers count from one.
    EXPECT_EQ(m_doc.SelectRowByNumber(0), first);
    EXPECT_EQ(m_doc.m_nSelectionMode, SEL_ROWS);
    EXPECT_EQ(m_doc.GetCurrentRow(), first);
    EXPECT_EQ(m_doc.SelectRowByNumber(3), third);
    EXPECT_EQ(m_doc.GetCurrentRow(), third);

    // Selecting by number adds to the selection: the first row is still selected after the third,
    // and the walk from one to the other skips the unselected row between them.
    EXPECT_EQ(m_doc.GetFirstSelectedRow(), first);
    EXPECT_EQ(COstrandDoc::GetNextSelectedRow(first), third);
    EXPECT_EQ(COstrandDoc::GetNextSelectedRow(third), nullptr);
    EXPECT_EQ(COstrandDoc::GetNextSelectedRow(nullptr), nullptr);

    // A number past the last row selects nothing and leaves the current row where it was.
    EXPECT_EQ(m_doc.SelectRowByNumber(4), nullptr);
    EXPECT_FALSE(second->m_pSegment->m_bSelected);
    EXPECT_EQ(m_doc.GetCurrentRow(), third);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(DocumentRows, SelectOnlyRowClearsEveryOtherSelection) {
    CRowCollection* first = Add(res::IDS_RING_DISK, {0.5, 4.0});
    CRowCollection* second = Add(res::IDS_RING_FLAT, {12, 0.75, 5, 3});
    m_doc.SelectRow(first);

    // Unlike SelectRowByNumber, this drops the earlier selection, so only the second row remains.
    EXPECT_EQ(m_doc.SelectOnlyRow(2), second);
    EXPECT_EQ(m_doc.GetFirstSelectedRow(), second);
    EXPECT_FALSE(first->m_pSegment->m_bSelected);

    COstrandDoc::DeselectRow(second);
    EXPECT_EQ(m_doc.GetFirstSelectedRow(), nullptr);

    m_doc.SelectRow(first);
    m_doc.SelectRow(second);
    m_doc.DeselectAllRows();
    EXPECT_EQ(m_doc.GetFirstSelectedRow(), nullptr);
}

// Even number 0, which otherwise falls back to the first row, has nothing to return here.
TEST_F(DocumentRows, SelectingInAnEmptyPlanSelectsNothing) {
    EXPECT_EQ(m_doc.SelectRowByNumber(1), nullptr);
    EXPECT_EQ(m_doc.SelectOnlyRow(0), nullptr);
    EXPECT_EQ(m_doc.GetFirstSelectedRow(), nullptr);
}

}  // namespace
