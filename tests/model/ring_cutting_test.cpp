// A ring's cutting data, worked out once for the panel, the ring view, the summary, its CSV and
// the segment template.
//
// Fault guarded: a tapered Stave ring's board was n pieces of the ring's height, though each
// stave is cut to its slant length: 16 staves of 2" between 8" and 5" came 8" short.
#include "model/ring_cutting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/ring_types.h"
#include "model/row_collection.h"
#include "model/segment.h"
#include "model/settings.h"
#include "resources/string_ids.h"
#include "tests/support/degenerate_rings.h"
#include "tests/support/stave_cases.h"

using namespace res;

namespace {

constexpr double kTolerance = 0.00005;

class RingCuttingTest : public testing::Test {
protected:
    RingCuttingTest() : m_kerf(g_settings.m_dSawKerf) { g_settings.m_dSawKerf = 0.125; }
    ~RingCuttingTest() override { g_settings.m_dSawKerf = m_kerf; }

    // A new row of the type with its defaults, then the given values from the first on.
    CRowCollection& Row(std::uint16_t type, std::initializer_list<double> values = {}) {
        m_row = std::make_unique<CRowCollection>();
        m_row->SetType(type, true);
        int i = 0;
        for (const double v : values) {
            m_row->m_dValues[i++] = v;
        }
        return *m_row;
    }

    std::unique_ptr<CRowCollection> m_row;
    double m_kerf;
};

TEST_F(RingCuttingTest, AStavesBoardHoldsItsStavesAtTheirSlantLength) {
    for (const testsupport::StaveCase& c : testsupport::kStaveCases) {
        const RingCutting cut = ComputeRingCutting(
            Row(IDS_RING_STAVE, {c.n, c.height, 0.75, c.upper, c.lower}), g_settings);
        EXPECT_NEAR(cut.boardWidth, c.slant, kTolerance) << c.name;
        EXPECT_NEAR(cut.boardLength, c.Board(0.125), kTolerance) << c.name;
        EXPECT_EQ(*cut.Output(IDS_SEGMENT_LENGTH), cut.boardWidth) << c.name;
        EXPECT_EQ(*cut.Output(IDS_ECONOMY_BOARD_LENGTH), cut.boardLength) << c.name;
    }
    // An upright stave is exactly as long as the ring is high.
    EXPECT_EQ(ComputeRingCutting(Row(IDS_RING_STAVE), g_settings).boardLength,
              12 * 1.5 + 11 * 0.125);
}

TEST_F(RingCuttingTest, TheDefaultRingsGiveTheirKnownCuttingData) {
    const RingCutting flat = ComputeRingCutting(Row(IDS_RING_FLAT), g_settings);
    EXPECT_NEAR(flat.segmentEdgeLength, 1.2058, kTolerance);
    EXPECT_NEAR(flat.boardWidth, 0.9219, kTolerance);
    EXPECT_NEAR(flat.boardLength, 13.2522, kTolerance);
    EXPECT_NEAR(*flat.grainMatchBoardLength, 15.9693, kTolerance);
    EXPECT_NEAR(flat.miterAngle, 15.0, kTolerance);

    // The open space takes its share of the circle from the miter.
    const RingCutting open = ComputeRingCutting(Row(IDS_RING_OPEN_SEGMENT), g_settings);
    EXPECT_NEAR(open.cornerAngle, 78.1798, kTolerance);
    EXPECT_NEAR(open.miterAngle, 90 - 78.1798, kTolerance);
    EXPECT_NEAR(open.boardWidth, 0.9042, kTolerance);

    const RingCutting compound = ComputeRingCutting(Row(IDS_RING_COMPOUND), g_settings);
    EXPECT_NEAR(compound.segmentEdgeLength, 1.7417, kTolerance);  // the larger edge
    EXPECT_NEAR(compound.boardWidth, 1.8197, kTolerance);
    EXPECT_NEAR(compound.boardLength, 19.6368, kTolerance);
    EXPECT_NEAR(compound.miterAngle, 11.5995, kTolerance);
    EXPECT_NEAR(compound.bladeTiltAngle, 9.5766, kTolerance);
    EXPECT_FALSE(compound.grainMatchBoardLength);
    EXPECT_FALSE(compound.Output(IDS_GRAIN_MATCH_BOARD_LENGTH));
    EXPECT_FALSE(compound.Output(IDS_OUTSIDE_DIAMETER));  // an input, not a computed value

    const RingCutting stave = ComputeRingCutting(Row(IDS_RING_STAVE), g_settings);
    EXPECT_EQ(stave.miterAngle, 0.0);
    EXPECT_NEAR(stave.bladeTiltAngle, 15.0, kTolerance);
    EXPECT_EQ(stave.slope, 0.0);
}

// tan 90 degrees is finite in floating point, so an upright Compound wall came out with a board
// some 10^16 inches wide, and two half-ring segments with a board of -10^16 inches. These
// lengths do not exist; the angles of such rings do, and an ordinary ring is as before.
TEST_F(RingCuttingTest, ACompoundMeetingTan90HasNoBoardLengthAndIsImpossible) {
    const struct {
        const char* name;
        double count;
        double slope;
        double upper;
        bool boardWidth;  // has one
        double miterAngle;
        double bladeTilt;
    } cases[] = {
        {"upright", 12, 90, 6.5, false, 0, 15},
        {"upright, equal diameters", 12, 90, 4.625, false, 0, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRowCollection& row = Row(IDS_RING_COMPOUND, {c.count, c.slope, 0.5, c.upper, 4.625});
        const RingCutting cut = ComputeRingCutting(row, g_settings);
        EXPECT_EQ(std::isfinite(cut.boardWidth), c.boardWidth);
        if (c.boardWidth) {
            EXPECT_NEAR(cut.boardWidth, 1.8197, kTolerance);
        }
        EXPECT_TRUE(std::isnan(cut.boardLength));
        EXPECT_TRUE(std::isnan(cut.miterEdgeLength));
        EXPECT_NEAR(cut.miterAngle, c.miterAngle, kTolerance);
        EXPECT_NEAR(cut.bladeTiltAngle, c.bladeTilt, kTolerance);
        EXPECT_LE(cut.segmentEdgeLength, 1000.0);
        EXPECT_FALSE(row.m_pSegment->IsValid());
    }
    // Near upright and with a few more segments the formulas' own numbers stand.
    for (const auto& [count, slope] : {std::pair{12.0, 89.0}, std::pair{6.0, 40.0}}) {
        CRowCollection& row = Row(IDS_RING_COMPOUND, {count, slope});
        const RingCutting cut = ComputeRingCutting(row, g_settings);
        EXPECT_TRUE(std::isfinite(cut.boardWidth) && std::isfinite(cut.boardLength));
        EXPECT_TRUE(row.m_pSegment->IsValid());
    }
    EXPECT_TRUE(Row(IDS_RING_COMPOUND).m_pSegment->IsValid());
}

// A count is read as its nearest whole number, the same for every formula, every view and the
// drawing. Fault guarded: 2.999999 segments showed 3 in the panel and 2 in the summary, its
// edges were worked out for 2 and its board for 2.999999; a Veneer Ring of 3.5 was cut for 3.5
// and its template drawn for 3.
TEST_F(RingCuttingTest, ACountIsOneWholeNumberForEveryNumberOfTheRing) {
    const struct {
        std::uint16_t type;
        double count;
        double whole;
    } cases[] = {
        {IDS_RING_FLAT, 2.999999, 3},       {IDS_RING_FLAT, 12.4, 12},
        {IDS_RING_FLAT, 12.5, 13},          {IDS_RING_VENEER, 3.5, 4},
        {IDS_RING_VENEER, 3.4, 3},          {IDS_RING_STAVE, 7.999, 8},
        {IDS_RING_COMPOUND, 12.000001, 12}, {IDS_RING_FLAT, 999.6, 1000},
        {IDS_RING_OPEN_SEGMENT, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count));
        const RingCutting cut = ComputeRingCutting(Row(c.type, {c.count}), g_settings);
        EXPECT_EQ(cut.segmentCount, c.whole);
        EXPECT_EQ(m_row->m_pSegment->GetSegmentCount(), static_cast<int>(c.whole));
        const RingCutting whole = ComputeRingCutting(Row(c.type, {c.whole}), g_settings);
        EXPECT_FALSE(cut.impossible);
        EXPECT_EQ(cut.segmentEdgeLength, whole.segmentEdgeLength);
        EXPECT_EQ(cut.boardWidth, whole.boardWidth);
        EXPECT_EQ(cut.boardLength, whole.boardLength);
        EXPECT_EQ(cut.miterAngle, whole.miterAngle);
    }
    // A Flat ring of 2.999999 is cut as one of 3: a miter of 60 degrees.
    EXPECT_NEAR(ComputeRingCutting(Row(IDS_RING_FLAT, {2.999999}), g_settings).miterAngle, 60.0,
                kTolerance);
}

// Outside 3 ... 1000 whole segments a ring has no count: its count, and every number cut to
// it, is no number, and the ring is impossible. Fault guarded: 1e300 segments were listed as
// 2147483647, 1e6 segments made a "possible" ring with a 0" edge and a board of 125,011", and
// 1e-9 segments a miter of 180000000000 degrees.
TEST_F(RingCuttingTest, ACountOutsideThreeToAThousandIsNoCountAndTheRingIsImpossible) {
    for (const double count : {0.0, 1e-9, 1.0, 2.0, 2.49, -12.0, 1000.5, 1001.0, 1e6, 1e300,
                               std::numeric_limits<double>::infinity()}) {
        for (const std::uint16_t type : {IDS_RING_FLAT, IDS_RING_COMPOUND, IDS_RING_VENEER}) {
            SCOPED_TRACE(std::to_string(count) + " segments of type " + std::to_string(type));
            CRowCollection& row = Row(type, {count});
            const RingCutting cut = ComputeRingCutting(row, g_settings);
            EXPECT_TRUE(std::isnan(cut.segmentCount));
            EXPECT_TRUE(cut.impossible);
            EXPECT_FALSE(row.m_pSegment->IsValid());
            for (const double cutToCount :
                 {cut.segmentEdgeLength, cut.boardLength, cut.miterAngle, cut.cornerAngle}) {
                EXPECT_TRUE(std::isnan(cutToCount));
            }
        }
    }
    // What does not follow from the count stands: a Compound's board width.
    EXPECT_NEAR(ComputeRingCutting(Row(IDS_RING_COMPOUND, {2}), g_settings).boardWidth, 1.8197,
                kTolerance);
}

// The reported rings, each with the number that was absurd: none is possible, and the number is
// no number.
TEST_F(RingCuttingTest, TheReportedRingsAreImpossibleWithoutTheirAbsurdNumbers) {
    const auto nan = [](double v) { return std::isnan(v); };
    const std::vector<testsupport::DegenerateRing> reported = testsupport::ReportedRings();
    ASSERT_EQ(reported.size(), 8u);
    std::vector<RingCutting> cuts;
    for (const testsupport::DegenerateRing& ring : reported) {
        SCOPED_TRACE(ring.name);
        CRowCollection& row = Row(ring.type);
        row.m_dValues = ring.values;
        cuts.push_back(ComputeRingCutting(row, g_settings));
        EXPECT_TRUE(cuts.back().impossible);
        EXPECT_FALSE(row.m_pSegment->IsValid());
    }
    EXPECT_TRUE(nan(cuts[0].segmentEdgeLength));  // open space of 1.25: -0.04"
    EXPECT_TRUE(nan(cuts[1].segmentEdgeLength));  // spokes of 1.3: -0.14"
    EXPECT_TRUE(nan(cuts[1].boardLength));        // and a board of -2.9"
    EXPECT_TRUE(nan(cuts[2].boardLength));        // spacers of 1.2: -1.66"
    EXPECT_TRUE(nan(cuts[3].boardWidth));         // swapped diameters: -0.8"
    EXPECT_TRUE(nan(cuts[4].miterAngle));         // 1e-9 segments: 180000000000 degrees
    EXPECT_TRUE(nan(cuts[5].bladeTiltAngle));     // sloped -0.000001: a tilt of 180
    EXPECT_TRUE(nan(cuts[6].segmentCount));       // 1e300 segments: 2147483647
    EXPECT_TRUE(nan(cuts[7].segmentCount));       // 1e6 segments: a 0" edge
    EXPECT_TRUE(nan(cuts[7].boardLength));        // and a board of 125,011"
}

// Every number of thousands of rings drawn from wide ranges, of every type, keeps its
// invariant or is no number, and a ring with a number that is none is impossible. The count
// the ring is cut with is the nearest whole number of its row's count, for every number.
TEST_F(RingCuttingTest, EveryNumberOfAWideRingKeepsItsInvariantOrTheRingIsImpossible) {
    const auto within = [](double v, double low, double high) { return v >= low && v <= high; };
    int possible = 0;
    for (const testsupport::DegenerateRing& ring : testsupport::WideRings(4000)) {
        SCOPED_TRACE(ring.name);
        CRowCollection& row = Row(ring.type);
        row.m_dValues = ring.values;
        const RingCutting cut = ComputeRingCutting(row, g_settings);
        if (ring.type == IDS_RING_DISK || ring.type == IDS_RING_BLANK_SPACE) {
            continue;
        }
        EXPECT_EQ(cut.impossible, !row.m_pSegment->IsValid());
        possible += cut.impossible ? 0 : 1;
        const double bound = RingLengthBound(row);
        const double count = cut.segmentCount;
        bool none = std::isnan(count);
        if (!none) {
            EXPECT_TRUE(within(count, 3, 1000) && count == std::round(count)) << count;
            EXPECT_EQ(count, std::round(ring.values[0]));
            EXPECT_EQ(row.m_pSegment->GetSegmentCount(), static_cast<int>(count));
        }
        const std::uint16_t* outputs = RingTypeEntry(ring.type).pOutputs;
        for (int j = 0; outputs[j] != 0; ++j) {
            const std::optional<double> value = cut.Output(outputs[j]);
            ASSERT_TRUE(value || outputs[j] == IDS_GRAIN_MATCH_BOARD_LENGTH);
            if (!value) {
                continue;  // a grain-match board the type does not have
            }
            if (std::isnan(*value)) {
                none = true;
                continue;
            }
            switch (outputs[j]) {
                case IDS_MITER_ANGLE:
                case IDS_BLADE_TILT_ANGLE:
                case IDS_SLOPE:
                    EXPECT_TRUE(within(*value, 0, 90)) << outputs[j] << " " << *value;
                    break;
                case IDS_ECONOMY_BOARD_LENGTH:
                case IDS_VENEER_LENGTH:
                case IDS_GRAIN_MATCH_BOARD_LENGTH:
                    EXPECT_TRUE(within(*value, 0.001, bound * count))
                        << outputs[j] << " " << *value;
                    break;
                default:
                    EXPECT_TRUE(within(*value, 0.001, bound)) << outputs[j] << " " << *value;
                    break;
            }
        }
        for (const double length : {cut.height, cut.upperEdgeLength, cut.lowerEdgeLength}) {
            none = none || std::isnan(length);
            EXPECT_TRUE(std::isnan(length) || within(length, 0.001, bound)) << length;
        }
        for (const double diameter : {cut.upperInsideDiameter, cut.lowerInsideDiameter}) {
            none = none || std::isnan(diameter);
            EXPECT_TRUE(std::isnan(diameter) || within(diameter, 0, bound)) << diameter;
        }
        for (const double corner :
             {cut.cornerAngle, ring.type == IDS_RING_COMPOUND ? cut.wallSlope : 90.0}) {
            none = none || std::isnan(corner);
            EXPECT_TRUE(std::isnan(corner) || within(corner, 0, 180)) << corner;
        }
        if (none) {
            EXPECT_TRUE(cut.impossible);
        }
        // The glued faces: the ring's own wall where nothing lies against it, else the overlap.
        CRowCollection flat;
        flat.SetType(IDS_RING_FLAT, true);
        for (const double wall :
             {CalcGlueLineWidth(&row, nullptr), CalcGlueLineWidth(nullptr, &row)}) {
            EXPECT_TRUE(std::isnan(wall) || within(wall, 0.001, bound)) << wall;
        }
        for (const double glued :
             {CalcGlueLineWidth(&row, &flat), CalcGlueLineWidth(&flat, &row)}) {
            EXPECT_TRUE(std::isnan(glued) || within(glued, 0, std::max(bound, 450.0))) << glued;
        }
        // The same ring with its count made whole is the same ring.
        CRowCollection whole;
        whole.SetType(ring.type, true);
        whole.m_dValues = ring.values;
        whole.m_dValues[0] = std::round(ring.values[0]);
        const RingCutting same = ComputeRingCutting(whole, g_settings);
        EXPECT_EQ(same.impossible, cut.impossible);
        for (const auto& [a, b] : {std::pair{same.segmentEdgeLength, cut.segmentEdgeLength},
                                   std::pair{same.boardWidth, cut.boardWidth},
                                   std::pair{same.boardLength, cut.boardLength},
                                   std::pair{same.miterAngle, cut.miterAngle}}) {
            EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << a << " " << b;
        }
    }
    // The ranges reach possible rings as well as impossible ones.
    EXPECT_GT(possible, 100);
}

TEST_F(RingCuttingTest, TheKerfComesFromTheSettingsGiven) {
    CRowCollection& row = Row(IDS_RING_FLAT);
    const double narrow = ComputeRingCutting(row, g_settings).boardLength;
    g_settings.m_dSawKerf = 0.25;
    EXPECT_NEAR(ComputeRingCutting(row, g_settings).boardLength - narrow, 12 * 0.125, kTolerance);
}

}  // namespace
