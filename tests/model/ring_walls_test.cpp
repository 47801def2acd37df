// The Upper and Lower Wall Width of a ring: the width of the glued surface at each face, which
// the ring view's details and the vessel's glue lines both show.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "model/ring_cutting.h"
#include "model/ring_types.h"
#include "model/row_collection.h"
#include "resources/string_ids.h"

using namespace res;

namespace {

using Values = std::array<double, kRowValueCount>;

Values Flat(double od, double id) {
    return {12, 0.75, od, id, 0.0};
}
Values Disk(double od) {
    return {0.5, od};
}

std::unique_ptr<CRowCollection> MakeRow(std::uint16_t type, const Values& values) {
    std::unique_ptr<CRowCollection> row;
    if (type != 0) {
        row = std::make_unique<CRowCollection>();
        row->SetType(type, true);
        row->m_dValues = values;
    }
    return row;
}

TEST(GlueLineWidth, IsTheRadialOverlapOfTheTwoFaces) {
    struct Case {
        const char* name;
        std::uint16_t upperType;  // 0: no row
        Values upper;
        std::uint16_t lowerType;
        Values lower;
        double expected;
    };
    const Case cases[] = {
        {"no rows", 0, {}, 0, {}, 0.0},
        {"top rim", 0, {}, IDS_RING_FLAT, Flat(4.5, 2.75), 0.875},
        {"nothing below", IDS_RING_FLAT, Flat(4.5, 2.75), 0, {}, 0.875},
        {"equal rings", IDS_RING_FLAT, Flat(4.5, 2.75), IDS_RING_FLAT, Flat(4.5, 2.75), 0.875},
        {"partial overlap", IDS_RING_FLAT, Flat(5, 3), IDS_RING_FLAT, Flat(4.5, 2), 0.75},
        {"upper inside lower", IDS_RING_FLAT, Flat(2, 1), IDS_RING_FLAT, Flat(6, 4), 0.0},
        {"upper outside lower", IDS_RING_FLAT, Flat(8, 6), IDS_RING_FLAT, Flat(4, 2), 0.0},
        {"ring on a disk", IDS_RING_FLAT, Flat(4.5, 2.75), IDS_RING_DISK, Disk(4.0), 0.625},
        {"disk on a ring", IDS_RING_DISK, Disk(4.0), IDS_RING_FLAT, Flat(4.5, 2.75), 0.625},
        {"space above", IDS_RING_BLANK_SPACE, {0.25}, IDS_RING_FLAT, Flat(4.5, 2.75), 0.875},
        {"space below", IDS_RING_FLAT, Flat(6, 3.5), IDS_RING_BLANK_SPACE, {0.25}, 1.25},
    };
    for (const Case& c : cases) {
        const auto upper = MakeRow(c.upperType, c.upper);
        const auto lower = MakeRow(c.lowerType, c.lower);
        EXPECT_DOUBLE_EQ(CalcGlueLineWidth(upper.get(), lower.get()), c.expected) << c.name;
    }
}

// A ring's top face meets the next row of its plan, its bottom face the row it is given as the
// one below.
TEST(RingWalls, AreTheGlueLinesAboveAndBelowTheRing) {
    auto base = MakeRow(IDS_RING_FLAT, Flat(4.5, 2.75));
    base->m_pNext = MakeRow(IDS_RING_FLAT, Flat(5.0, 3.5));
    CRowCollection& top = *base->m_pNext;

    // Nothing below the base: its own wall of (4.5 - 2.75) / 2; above it, 3.5 ... 4.5 overlap.
    const RingWalls baseWalls = ComputeRingWalls(*base, nullptr);
    EXPECT_DOUBLE_EQ(baseWalls.upper, 0.5);
    EXPECT_DOUBLE_EQ(baseWalls.lower, 0.875);

    // Nothing above the top row: its own wall of (5 - 3.5) / 2.
    const RingWalls topWalls = ComputeRingWalls(top, base.get());
    EXPECT_DOUBLE_EQ(topWalls.upper, 0.75);
    EXPECT_DOUBLE_EQ(topWalls.lower, 0.5);
}

}  // namespace
