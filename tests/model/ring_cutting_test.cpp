// A ring's cutting data, worked out once for the panel, the ring view, the summary, its CSV and
// the segment template.
//
// Fault guarded: a tapered Stave ring's board was n pieces of the ring's height, though each
// stave is cut to its slant length: 16 staves of 2" between 8" and 5" came 8" short.
#include "model/ring_cutting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

#include "model/row_collection.h"
#include "model/settings.h"
#include "resources/string_ids.h"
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
        {"two segments", 2, 40, 6.5, true, 90, 90},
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

TEST_F(RingCuttingTest, AVeneerTemplateIsOneWholePieceOfAFractionalCount) {
    const RingCutting cut = ComputeRingCutting(Row(IDS_RING_VENEER, {3.5}), g_settings);
    EXPECT_NEAR(cut.templateCornerAngle, 30.0, kTolerance);  // 90 - 180 / 3
    EXPECT_NEAR(cut.cornerAngle, 90.0 - 180.0 / 3.5, kTolerance);
    EXPECT_NE(cut.templateBoardWidth, cut.boardWidth);
}

TEST_F(RingCuttingTest, TheKerfComesFromTheSettingsGiven) {
    CRowCollection& row = Row(IDS_RING_FLAT);
    const double narrow = ComputeRingCutting(row, g_settings).boardLength;
    g_settings.m_dSawKerf = 0.25;
    EXPECT_NEAR(ComputeRingCutting(row, g_settings).boardLength - narrow, 12 * 0.125, kTolerance);
}

}  // namespace
