// Ring objects: what each ring type answers from its row's values, the per-segment records
// that live as long as the ring, and the setters that a ring type does not support.
#include "model/segment.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/dimension_inputs.h"
#include "model/ring_types.h"
#include "model/row_collection.h"
#include "model/segment_types.h"
#include "resources/string_ids.h"

namespace {

// Half a unit in the fourth decimal, so an expected value may be written rounded: 4.5 * tan 15 =
// 1.20577 passes as 1.2058.
constexpr double kTolerance = 0.00005;  // four decimals

// After SetType the ring sits in the row's m_pSegment, so a reference to it is good only while the
// returned row lives. Tests that use the ring over several statements keep the row in a local for
// that reason.
std::unique_ptr<CRowCollection> Ring(std::uint16_t type) {
    auto row = std::make_unique<CRowCollection>();
    row->SetType(type, true);
    return row;
}

// The defaults test loops over this list, so a new ring type is covered there only once its id is
// added here.
const std::vector<std::uint16_t> kAllTypes = {
    res::IDS_RING_DISK,     res::IDS_RING_FLAT,   res::IDS_RING_OPEN_SEGMENT, res::IDS_RING_STAVE,
    res::IDS_RING_COMPOUND, res::IDS_RING_VENEER, res::IDS_RING_BLANK_SPACE,  res::IDS_RING_WHEEL,
};

// CreateSegment is called without SetType, so this checks what making the ring alone writes into
// the row.
TEST(Ring, EachConstructorWritesItsTypesTableDefaults) {
    for (const std::uint16_t type : kAllTypes) {
        CRowCollection row;
        const std::unique_ptr<CSegment> ring = CreateSegment(type, &row);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->GetTypeNameId(), type);
        const RINGDIM* dims = RingTypeEntry(type).pDims;
        // A label id of 0 ends the table, which carries no length of its own. Entry i belongs to
        // slot i of the row, so reordering a table also changes which slot of m_dValues a value
        // lives in.
        for (int i = 0; dims[i].nLabelId != 0; ++i) {
            EXPECT_DOUBLE_EQ(row.m_dValues[i], dims[i].dDefault)
                << "type " << type << " value " << i;
        }
    }
}

// An unknown id is answered with null and not with some default ring, so a caller has to test the
// pointer before using it.
TEST(Ring, NoRingForAnIdThatIsNoRingType) {
    CRowCollection row;
    EXPECT_EQ(CreateSegment(0, &row), nullptr);
    EXPECT_EQ(CreateSegment(24928, &row), nullptr);
}

TEST(Ring, NewRingHasAshVerticalWalnutNoFlagsAndZeroOutline) {
    const auto row = Ring(res::IDS_RING_FLAT);
    const CSegment& ring = *row->m_pSegment;
    EXPECT_STREQ(ring.GetSpecies(), "Ash");
    EXPECT_STREQ(ring.GetVertSpecies(), "Walnut");
    EXPECT_FALSE(ring.m_bDrawn);
    EXPECT_FALSE(ring.m_bSelected);
    EXPECT_TRUE(ring.GetIndividualSegments().empty());
    CQuad outline;
    // The outline starts with a point that is not zero; otherwise a GetOutline that wrote nothing
    // would pass as well.
    outline.m_pts[0] = {5, 5};
    ring.GetOutline(outline);
    EXPECT_EQ(outline, CQuad());
}

// A count above 1 does not make a ring segmented: a Veneer ring answers 4 for its count and still
// belongs to the false cases.
TEST(Ring, OnlyTypesWithSeparateSegmentsAreSegmented) {
    const std::vector<std::pair<std::uint16_t, bool>> cases = {
        {res::IDS_RING_DISK, false},        {res::IDS_RING_FLAT, true},
        {res::IDS_RING_OPEN_SEGMENT, true}, {res::IDS_RING_STAVE, true},
        {res::IDS_RING_COMPOUND, true},     {res::IDS_RING_VENEER, false},
        {res::IDS_RING_BLANK_SPACE, false}, {res::IDS_RING_WHEEL, true},
    };
    for (const auto& [type, segmented] : cases) {
        EXPECT_EQ(Ring(type)->m_pSegment->IsSegmented(), segmented) << type;
    }
}

// A cast to CFlatSegment also succeeds for open-segment and wheel rings, so code behind such a
// cast must be right for all three. The temporary row lives until its whole check has run, which
// keeps the cast pointer good for the comparison.
TEST(Ring, OpenSegmentAndWheelAreFlatRings) {
    EXPECT_NE(dynamic_cast<CFlatSegment*>(Ring(res::IDS_RING_OPEN_SEGMENT)->m_pSegment.get()),
              nullptr);
    EXPECT_NE(dynamic_cast<CFlatSegment*>(Ring(res::IDS_RING_WHEEL)->m_pSegment.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CFlatSegment*>(Ring(res::IDS_RING_STAVE)->m_pSegment.get()), nullptr);
}

TEST(Ring, DefaultFlatRingAnswers) {
    const auto row = Ring(res::IDS_RING_FLAT);
    const auto& ring = dynamic_cast<const CFlatSegment&>(*row->m_pSegment);
    EXPECT_EQ(ring.GetSegmentCount(), 12);
    EXPECT_DOUBLE_EQ(ring.GetHeight(), 0.75);
    EXPECT_DOUBLE_EQ(ring.GetUpperOutsideDiameter(), 4.5);
    EXPECT_DOUBLE_EQ(ring.GetLowerOutsideDiameter(), 4.5);
    EXPECT_DOUBLE_EQ(ring.GetUpperInsideDiameter(), 2.75);
    EXPECT_DOUBLE_EQ(ring.GetLowerInsideDiameter(), 2.75);
    EXPECT_DOUBLE_EQ(ring.GetSlope(), 90.0);
    EXPECT_DOUBLE_EQ(ring.GetSpacerWidth(), 0.0);
    EXPECT_DOUBLE_EQ(ring.GetOpenSpace(), 0.0);
    // Twelve segments take 30 degrees each, so the half angle is 15. The board reaches from the
    // middle of the outer edge in to the inner corners: 4.5 / 2 - 2.75 / 2 * cos 15 = 2.25 -
    // 1.3281 = 0.9219. The edge is 4.5 * tan 15 = 1.2058.
    EXPECT_NEAR(ring.GetBoardWidth(), 0.9219, kTolerance);
    EXPECT_NEAR(ring.GetUpperEdgeLength(), 1.2058, kTolerance);
    EXPECT_NEAR(ring.GetLowerEdgeLength(), 1.2058, kTolerance);
    // The argument is the width of a cut, counted once for each segment: 12 * 1.2058 + 12 * 0.125
    // = 14.4693 + 1.5 = 15.9693.
    EXPECT_NEAR(ring.GetGrainMatchBoardLength(0.125), 15.9693, kTolerance);
    EXPECT_TRUE(ring.IsValid());
}

TEST(Ring, FlatRingSpacersShortenTheSegmentEdge) {
    const auto row = Ring(res::IDS_RING_FLAT);
    auto& ring = dynamic_cast<CFlatSegment&>(*row->m_pSegment);
    ring.SetSpacerWidth(0.25);
    EXPECT_DOUBLE_EQ(row->m_dValues[4], 0.25);
    EXPECT_DOUBLE_EQ(ring.GetSpacerWidth(), 0.25);
    // A spacer has parallel sides but meets the edge at the half angle, so it costs more than its
    // own width: 0.25 / cos 15 = 0.2588, and 1.2058 - 0.2588 = 0.9470.
    EXPECT_NEAR(ring.GetUpperEdgeLength(), 0.9470, kTolerance);
}

TEST(Ring, DefaultCompoundRingAnswers) {
    const auto row = Ring(res::IDS_RING_COMPOUND);
    const CSegment& ring = *row->m_pSegment;
    // A Compound stores no height; it follows from the slope and the two diameters: (6.5 - 4.625)
    // / 2 * tan 40 = 0.9375 * 0.8391 = 0.7867.
    EXPECT_NEAR(ring.GetHeight(), 0.7867, kTolerance);
    EXPECT_DOUBLE_EQ(ring.GetSlope(), 40.0);
    // The stock is 0.5 thick and cut across at the slope, so the wall measures 0.5 / sin 40 =
    // 0.7779 on the level.
    EXPECT_NEAR(ring.GetBoardWidth(), 0.7779, kTolerance);
    EXPECT_DOUBLE_EQ(ring.GetUpperOutsideDiameter(), 6.5);
    EXPECT_DOUBLE_EQ(ring.GetLowerOutsideDiameter(), 4.625);
    // The inside diameter is measured over the corners: the outside less two walls, divided by the
    // cosine of the half angle. At the top that is (6.5 - 2 * 0.7779) / cos 15 = 5.1187.
    EXPECT_NEAR(ring.GetUpperInsideDiameter(), 5.1187, kTolerance);
    EXPECT_NEAR(ring.GetLowerInsideDiameter(), 3.1775, kTolerance);
    EXPECT_NEAR(ring.GetUpperEdgeLength(), 1.7417, kTolerance);
    EXPECT_NEAR(ring.GetLowerEdgeLength(), 1.2393, kTolerance);
    EXPECT_TRUE(ring.IsValid());
}

// tan 90 degrees is some 10^16 in floating point: an upright Compound between different
// diameters was 1.5e16 inches high, and that height reached the vessel and the bowl's height.
// An upright wall has no height it could be built to; it gets none and stays impossible. Other
// slopes, however steep, keep theirs.
TEST(Ring, AnUprightCompoundHasNoHeightAndStaysImpossible) {
    // At 90 the wall is 0.5 wide and the inside diameter (6.5 - 1) / cos 15 = 5.6940 still fits
    // within the outside, so the diameters are not what makes that ring impossible. At 270 and -90
    // the sine is -1 and the wall counts as -0.5, which gives (6.5 + 1) / cos 15 = 7.7646.
    const struct {
        double slope;
        double height;
        double upperId;
        bool valid;
    } cases[] = {
        {40.0, 0.7867, 5.1187, true},
        {89.9, 537.1474, 5.6940, true},  // tan 89.9 = 572.957 times
                                         // half of 6.5 - 4.625
        {90.0, 0.0, 5.6940, false},
        {270.0, 0.0, 7.7646, false},
        {-90.0, 0.0, 7.7646, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slope);
        const auto row = Ring(res::IDS_RING_COMPOUND);
        // Slot 1 is the slope of a Compound. The ring already exists when the slot is written, so
        // its answers must be worked out from the row at the time of the call.
        row->m_dValues[1] = c.slope;
        const CSegment& ring = *row->m_pSegment;
        EXPECT_NEAR(ring.GetHeight(), c.height, kTolerance);
        EXPECT_NEAR(ring.GetUpperInsideDiameter(), c.upperId, kTolerance);
        EXPECT_EQ(ring.IsValid(), c.valid);
    }
}

// A flat wall (a Compound at slope 0 or 180, or a Stave without height, whose slope is 0) took
// a board 0.5 / cos 90 = 8e15 inches wide, which gave inside diameters of -1.7e16.
TEST(Ring, AFlatSlopedWallTakesNoBoardAndIsImpossible) {
    for (const double slope : {0.0, 180.0}) {
        SCOPED_TRACE(slope);
        const auto compound = Ring(res::IDS_RING_COMPOUND);
        compound->m_dValues[1] = slope;
        const CSegment& ring = *compound->m_pSegment;
        EXPECT_DOUBLE_EQ(ring.GetBoardWidth(), 0.0);
        EXPECT_NEAR(ring.GetUpperInsideDiameter(), 6.7293, kTolerance);  // 6.5 / sin 75
        // Compared with a tolerance because tan 180 is not exactly 0 in floating point.
        EXPECT_NEAR(ring.GetHeight(), 0.0, kTolerance);
        // With no wall taken off, the inside diameter over the corners, 6.7293, is larger than the
        // outside 6.5.
        EXPECT_FALSE(ring.IsValid());
    }
    const auto stave = Ring(res::IDS_RING_STAVE);
    // In a Stave slot 1 holds the height, where a Compound has its slope. The same index means
    // different things from type to type.
    stave->m_dValues[1] = 0.0;
    const CSegment& ring = *stave->m_pSegment;
    EXPECT_DOUBLE_EQ(ring.GetSlope(), 0.0);
    EXPECT_DOUBLE_EQ(ring.GetBoardWidth(), 0.0);
    EXPECT_NEAR(ring.GetLowerInsideDiameter(), 4.7882, kTolerance);  // 4.625 / sin 75
    EXPECT_FALSE(ring.IsValid());
}

TEST(Ring, StaveSlopeFollowsItsDiameters) {
    const auto row = Ring(res::IDS_RING_STAVE);
    CSegment& ring = *row->m_pSegment;
    EXPECT_DOUBLE_EQ(ring.GetSlope(), 90.0);
    EXPECT_NEAR(ring.GetBoardWidth(), 0.75, kTolerance);
    EXPECT_DOUBLE_EQ(ring.GetHeight(), 1.5);
    EXPECT_DOUBLE_EQ(ring.GetSpacerWidth(), 0.0);

    ring.SetUpperOutsideDiameter(6.0);
    ring.SetLowerOutsideDiameter(4.0);
    // The slope is worked out from height and diameters: the wall leans out by (6 - 4) / 2 = 1
    // over a height of 2, and atan(2 / 1) = 63.4349 degrees.
    row->m_dValues[1] = 2.0;
    EXPECT_DOUBLE_EQ(row->m_dValues[3], 6.0);
    EXPECT_DOUBLE_EQ(row->m_dValues[4], 4.0);
    EXPECT_NEAR(ring.GetSlope(), 63.4349, kTolerance);
    EXPECT_GT(ring.GetUpperInsideDiameter(), ring.GetLowerInsideDiameter());
}

TEST(Ring, DiskIsOneWholePieceAndRefusesACount) {
    const auto row = Ring(res::IDS_RING_DISK);
    CSegment& ring = *row->m_pSegment;
    EXPECT_EQ(ring.GetSegmentCount(), 1);
    EXPECT_DOUBLE_EQ(ring.GetHeight(), 0.5);
    EXPECT_DOUBLE_EQ(ring.GetBoardWidth(), 4.0);
    EXPECT_DOUBLE_EQ(ring.GetUpperInsideDiameter(), 0.0);
    EXPECT_DOUBLE_EQ(ring.GetLowerInsideDiameter(), 0.0);
    // A disk answers false with its own default values, so a false IsValid does not by itself mean
    // that someone typed a bad number.
    EXPECT_FALSE(ring.IsValid());

    // One stored diameter serves both edges, so setting the lower one moves the upper one too.
    ring.SetLowerOutsideDiameter(5.0);
    EXPECT_DOUBLE_EQ(ring.GetUpperOutsideDiameter(), 5.0);

    // Caught by hand and not with EXPECT_THROW, because the message is checked as well. FAIL
    // leaves the test if nothing is thrown.
    try {
        ring.SetSegmentCount(8);
        FAIL() << "a disk took a segment count";
    } catch (const NotImplimented& e) {
        EXPECT_STREQ(e.what(), "Not Implimented");
    }
    // Slot 0 is a disk's height, while segmented types such as Flat keep their count there. A
    // count written before the throw would have made this disk 8 inches high.
    EXPECT_DOUBLE_EQ(row->m_dValues[0], 0.5);
}

// Reading and writing differ here: the getters answer 0 or 1 for what a blank space does not have,
// but the setters throw. Code that changes rows of mixed types must be ready for NotImplimented.
TEST(Ring, BlankSpaceHasOnlyAHeightAndRefusesDiametersAndCounts) {
    const auto row = Ring(res::IDS_RING_BLANK_SPACE);
    CSegment& ring = *row->m_pSegment;
    EXPECT_DOUBLE_EQ(ring.GetHeight(), 0.25);
    EXPECT_EQ(ring.GetSegmentCount(), 1);
    EXPECT_DOUBLE_EQ(ring.GetUpperOutsideDiameter(), 0.0);
    EXPECT_DOUBLE_EQ(ring.GetBoardWidth(), 0.0);
    EXPECT_FALSE(ring.IsValid());
    EXPECT_THROW(ring.SetSegmentCount(3), NotImplimented);
    EXPECT_THROW(ring.SetUpperOutsideDiameter(3), NotImplimented);
    EXPECT_THROW(ring.SetLowerOutsideDiameter(3), NotImplimented);
}

// No half angle enters here, unlike the board of a flat ring, although the count is 4.
TEST(Ring, VeneerRingBoardWidthIsItsWall) {
    const auto row = Ring(res::IDS_RING_VENEER);
    const CSegment& ring = *row->m_pSegment;
    EXPECT_EQ(ring.GetSegmentCount(), 4);
    EXPECT_DOUBLE_EQ(ring.GetHeight(), 0.0625);
    EXPECT_DOUBLE_EQ(ring.GetBoardWidth(), 0.5);  // (4.5 - 3.5) / 2
    EXPECT_DOUBLE_EQ(ring.GetSpacerWidth(), 0.0);
}

// A wheel keeps its spoke width behind the same calls as a flat ring's spacers, and reports no
// open space for it.
TEST(Ring, WheelSpacersAreItsSpokes) {
    const auto row = Ring(res::IDS_RING_WHEEL);
    auto& ring = dynamic_cast<CFlatSegment&>(*row->m_pSegment);
    EXPECT_DOUBLE_EQ(ring.GetSpacerWidth(), 0.5);
    ring.SetSpacerWidth(0.375);
    EXPECT_DOUBLE_EQ(ring.GetSpacerWidth(), 0.375);
    EXPECT_DOUBLE_EQ(ring.GetOpenSpace(), 0.0);
}

TEST(Ring, OpenSegmentHasAGapAndNoSpacers) {
    const auto row = Ring(res::IDS_RING_OPEN_SEGMENT);
    auto& ring = dynamic_cast<COpenSegment&>(*row->m_pSegment);
    EXPECT_DOUBLE_EQ(ring.GetSpacerWidth(), 0.0);
    EXPECT_DOUBLE_EQ(ring.GetOpenSpace(), 0.25);
    // The gap is taken off as an angle: atan(0.25 / 4.5) = 3.18 degrees of each half segment,
    // which leaves 11.82 of the 15. The edge is then 4.5 * tan 11.82 = 0.9418, and the board 2.25
    // - 1.375 * cos 11.82 = 0.9042.
    EXPECT_NEAR(ring.GetUpperEdgeLength(), 0.9418, kTolerance);
    EXPECT_NEAR(ring.GetBoardWidth(), 0.9042, kTolerance);

    // Slot 4 holds the gap here but the spacer width in a plain flat ring. The spacer setter
    // therefore has to do nothing, or it would overwrite the gap through a CFlatSegment reference.
    ring.SetSpacerWidth(0.5);
    EXPECT_DOUBLE_EQ(row->m_dValues[4], 0.25);
    ring.SetOpenSpace(0.125);
    EXPECT_DOUBLE_EQ(ring.GetOpenSpace(), 0.125);
    ring.SetInsideDiameter(3.0);
    EXPECT_DOUBLE_EQ(ring.GetUpperInsideDiameter(), 3.0);
}

// The share is taken of the angle, not of the length: 20% of the half angle 15 is 3 degrees, and
// 4.5 * tan 3 = 0.2358, where 20% of the edge 1.2058 would be 0.2412. A percentage outside 0 to
// 100 gives a gap of 0.
TEST(Ring, OpenSpaceFromPercentIsThatShareOfTheSegmentPitch) {
    const std::vector<std::pair<int, double>> cases = {
        {20, 0.2358}, {100, 1.2058}, {0, 0.0}, {-5, 0.0}, {101, 0.0},
    };
    for (const auto& [percent, expected] : cases) {
        const auto row = Ring(res::IDS_RING_OPEN_SEGMENT);
        dynamic_cast<COpenSegment&>(*row->m_pSegment).SetOpenSpaceFromPercent(percent);
        EXPECT_NEAR(row->m_dValues[4], expected, kTolerance) << percent << "%";
    }
}

// Writes both kinds of call into one list, so a test can compare their order as well as their
// arguments.
class RecordingInputs : public DimensionInputs {
public:
    void SetReadOnly(int controlId, bool readOnly) override {
        calls.push_back("readonly " + std::to_string(controlId) + (readOnly ? " on" : " off"));
    }
    void Invalidate(int controlId) override {
        calls.push_back("invalidate " + std::to_string(controlId));
    }
    std::vector<std::string> calls;
};

const std::vector<std::string> kAllEditable = {
    "readonly 1110 off", "readonly 1111 off", "readonly 1112 off", "readonly 1113 off",
    "readonly 1114 off", "readonly 1115 off", "readonly 1116 off",
};

// The flag and the percentage are the same as in the automatic-gap test below; a Compound has no
// gap and must not lock anything because of them.
TEST(Ring, EnableInputsMakesEveryRowDetailEditable) {
    const auto row = Ring(res::IDS_RING_COMPOUND);
    RecordingInputs inputs;
    row->m_pSegment->EnableInputs(inputs, true, 20);
    EXPECT_EQ(inputs.calls, kAllEditable);
}

// With the flag set, the gap comes from the percentage. Its input, 1114, is locked against typing
// and then invalidated, so that the box shows the new value 0.2358 in place of the default 0.25.
TEST(Ring, OpenSegmentWithAutomaticGapLocksAndRecomputesIt) {
    const auto row = Ring(res::IDS_RING_OPEN_SEGMENT);
    RecordingInputs inputs;
    row->m_pSegment->EnableInputs(inputs, true, 20);
    const std::vector<std::string> expected = {
        "readonly 1110 off", "readonly 1111 off", "readonly 1112 off", "readonly 1113 off",
        "readonly 1114 on",  "readonly 1115 off", "readonly 1116 off", "invalidate 1114",
    };
    EXPECT_EQ(inputs.calls, expected);
    EXPECT_NEAR(row->m_dValues[4], 0.2358, kTolerance);
}

// The percentage is still passed in, but without the flag it must not touch the stored gap.
TEST(Ring, OpenSegmentWithTypedGapLeavesItAlone) {
    const auto row = Ring(res::IDS_RING_OPEN_SEGMENT);
    RecordingInputs inputs;
    row->m_pSegment->EnableInputs(inputs, false, 20);
    EXPECT_EQ(inputs.calls, kAllEditable);
    EXPECT_DOUBLE_EQ(row->m_dValues[4], 0.25);
}

TEST(Ring, SpeciesMayBeAbsent) {
    const auto row = Ring(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    ring.SetSpecies("Maple");
    EXPECT_STREQ(ring.GetSpecies(), "Maple");
    // The argument points at the ring's own stored text, so a setter that released the old text
    // before copying would read freed memory.
    ring.SetSpecies(ring.GetSpecies());
    EXPECT_STREQ(ring.GetSpecies(), "Maple");
    ring.SetSpecies(nullptr);
    EXPECT_EQ(ring.GetSpecies(), nullptr);
    // The fallback to the ring's species can itself be null, so callers of GetSegmentSpecies have
    // to expect that too.
    EXPECT_EQ(ring.GetSegmentSpecies(1), nullptr);
}

TEST(Ring, EqualVerticalSpeciesKeepsTheStoredText) {
    const auto row = Ring(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    const char* stored = ring.GetVertSpecies();
    const std::string same = "Walnut";
    ring.SetVertSpecies(same.c_str());
    // Compares addresses, not texts: an equal species must leave the old buffer in place, so
    // pointers handed out earlier stay good.
    EXPECT_EQ(ring.GetVertSpecies(), stored);

    ring.SetVertSpecies("walnut");  // compared case-sensitively
    EXPECT_STREQ(ring.GetVertSpecies(), "walnut");
    ring.SetVertSpecies(nullptr);
    EXPECT_EQ(ring.GetVertSpecies(), nullptr);
    ring.SetVertSpecies("Wenge");
    EXPECT_STREQ(ring.GetVertSpecies(), "Wenge");
}

TEST(Ring, SegmentSpeciesFallsBackToTheRingsAndRemembersThePrevious) {
    const auto row = Ring(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    EXPECT_STREQ(ring.GetSegmentSpecies(3), "Ash");
    ring.SetSegmentSpecies(3, "Padauk");
    EXPECT_STREQ(ring.GetSegmentSpecies(3), "Padauk");
    ring.SetSegmentSpecies(3, "Maple");
    // The record keeps one step of history: the change from Padauk to Maple leaves Padauk behind.
    EXPECT_EQ(ring.GetIndividualSegment(3)->m_strPrevSpecies, "Padauk");
    ring.SetSpecies("Cherry");
    EXPECT_STREQ(ring.GetSegmentSpecies(3), "Maple");
    EXPECT_STREQ(ring.GetSegmentSpecies(4), "Cherry");

    // Numbers run from 1 to the count, here 12. A species for 0 or 13 is dropped without an error
    // and leaves no record.
    ring.SetSegmentSpecies(0, "Oak");
    ring.SetSegmentSpecies(13, "Oak");
    for (const auto& record : ring.GetIndividualSegments()) {
        EXPECT_NE(record->m_nNumber, 0);
        EXPECT_NE(record->m_nNumber, 13);
    }
}

// Asking for a number within the count makes its record on the first call and returns the same one
// afterwards. Numbers outside it give null and add nothing to the list.
TEST(Ring, RecordsExistOnlyWithinTheCount) {
    const auto row = Ring(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    EXPECT_EQ(ring.GetIndividualSegment(0), nullptr);
    EXPECT_EQ(ring.GetIndividualSegment(-1), nullptr);
    EXPECT_EQ(ring.GetIndividualSegment(13), nullptr);
    CIndividualSegment* twelfth = ring.GetIndividualSegment(12);
    ASSERT_NE(twelfth, nullptr);
    EXPECT_EQ(twelfth->m_nNumber, 12);
    EXPECT_EQ(ring.GetIndividualSegment(12), twelfth);
    EXPECT_EQ(ring.GetIndividualSegments().size(), 1u);
}

TEST(Ring, LoweringTheCountKeepsTheRecordsAboveIt) {
    const auto row = Ring(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    for (int n = 9; n <= 12; ++n) {
        ring.SetSegmentSpecies(n, ("Species " + std::to_string(n)).c_str());
    }
    const CIndividualSegment* tenth = ring.GetIndividualSegment(10);

    // Records 9 to 12 are hidden, not deleted: lookups check the count first, so segment 9 answers
    // with the ring's own species until the count goes up again.
    ring.SetSegmentCount(8);
    EXPECT_EQ(ring.GetIndividualSegment(9), nullptr);
    EXPECT_STREQ(ring.GetSegmentSpecies(9), "Ash");

    ring.SetSegmentCount(12);
    EXPECT_EQ(ring.GetIndividualSegment(10), tenth);
    for (int n = 9; n <= 12; ++n) {
        EXPECT_EQ(ring.GetSegmentSpecies(n), "Species " + std::to_string(n));
    }
}

TEST(Ring, RecordAddressesSurviveManyMoreRecords) {
    // The document's undo list holds records by address.
    const auto row = Ring(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    ring.SetSegmentCount(500);
    const CIndividualSegment* first = ring.GetIndividualSegment(1);
    // The records are made from the top down after the first one, so the list both grows and takes
    // numbers out of order while the first address must stay the same.
    for (int n = 500; n >= 2; --n) {
        ring.GetIndividualSegment(n);
    }
    EXPECT_EQ(ring.GetIndividualSegment(1), first);
    EXPECT_EQ(ring.GetIndividualSegments().front().get(), first);
    EXPECT_EQ(ring.GetIndividualSegments().size(), 500u);
}

// A count is read as its nearest whole number, as every view shows it.
TEST(Ring, CountIsTheNearestWholeNumberAndKeptInRangeWhateverTheValue) {
    const std::vector<std::pair<double, int>> cases = {
        {12.9, 13},        {12.4, 12},
        {12.5, 13},        {2.999999, 3},
        {-3.7, -4},        {std::nan(""), 0},
        {1e300, INT_MAX},  {std::numeric_limits<double>::infinity(), INT_MAX},
        {-1e300, INT_MIN}, {2147483647.5, INT_MAX},
    };
    const auto row = Ring(res::IDS_RING_FLAT);
    for (const auto& [value, expected] : cases) {
        row->m_dValues[0] = value;
        EXPECT_EQ(row->m_pSegment->GetSegmentCount(), expected) << value;
    }
    // Not a number counts as 0 segments, so even segment 1 is out of range.
    row->m_dValues[0] = std::nan("");
    EXPECT_EQ(row->m_pSegment->GetIndividualSegment(1), nullptr);
}

TEST(Ring, InvalidWhenTheInsideDiameterIsNotWithinTheOutside) {
    const auto flat = Ring(res::IDS_RING_FLAT);
    dynamic_cast<CFlatSegment&>(*flat->m_pSegment).SetInsideDiameter(5.0);
    EXPECT_FALSE(flat->m_pSegment->IsValid());

    const auto noHole = Ring(res::IDS_RING_FLAT);
    dynamic_cast<CFlatSegment&>(*noHole->m_pSegment).SetInsideDiameter(0.0);
    EXPECT_FALSE(noHole->m_pSegment->IsValid());

    const auto compound = Ring(res::IDS_RING_COMPOUND);
    compound->m_dValues[2] = 3.0;  // thicker than the wall allows
    // At slope 40 the wall is 3 / sin 40 = 4.667 wide on the level, more than the outside radius
    // of 3.25, so the inside diameter comes out negative.
    EXPECT_LE(compound->m_pSegment->GetUpperInsideDiameter(), 0.0);
    EXPECT_FALSE(compound->m_pSegment->IsValid());
}

TEST(Ring, HitTestYCoversTheOutlineInclusive) {
    const auto row = Ring(res::IDS_RING_FLAT);
    CSegment& ring = *row->m_pSegment;
    CQuad outline;
    outline.SetFromRect({100, 200, 300, 260});
    ring.SetOutline(outline);
    // The x value plays no part: 0 and 5000 lie outside the outline's 100 to 300 and still hit.
    // Both edges, 200 and 260, count as inside.
    EXPECT_TRUE(ring.HitTestY(0, 200));
    EXPECT_TRUE(ring.HitTestY(5000, 230));
    EXPECT_TRUE(ring.HitTestY(0, 260));
    EXPECT_FALSE(ring.HitTestY(150, 199));
    EXPECT_FALSE(ring.HitTestY(150, 261));
}

}  // namespace

// The records of a ring are found by their numbers, whatever order they were made in: a drawing
// makes them in order, a project file or a paint of single segments in any order.
TEST(Ring, EachSegmentRecordIsFoundByItsNumberWhateverTheOrderItWasMadeIn) {
    const std::vector<std::vector<int>> orders = {
        {1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, {3, 1, 2, 6, 4, 5}, {2, 4, 6, 1, 3, 5}};
    for (const std::vector<int>& order : orders) {
        auto row = Ring(res::IDS_RING_FLAT);
        CSegment& ring = *row->m_pSegment;
        ring.SetSegmentCount(6);
        std::map<int, CIndividualSegment*> made;
        for (int n : order) {
            made[n] = ring.GetIndividualSegment(n);
        }
        for (int n = 1; n <= 6; ++n) {
            ASSERT_NE(made[n], nullptr);
            EXPECT_EQ(ring.GetIndividualSegment(n), made[n]) << n;
            EXPECT_EQ(ring.GetIndividualSegment(n)->m_nNumber, n);
        }
        EXPECT_EQ(ring.GetIndividualSegments().size(), 6u);
        EXPECT_EQ(ring.GetIndividualSegment(7), nullptr);
    }
}
