// The ring-type table: where each dimension sits in a row, and which values each type computes.
#include "model/ring_types.h"

#include <gtest/gtest.h>

#include "resources/string_ids.h"
#include "resources/string_table.h"

using namespace res;

namespace {

// These tests check the ring-type table in two ways: through its lookup functions, which take a
// type id and a label id, and by walking the raw arrays. The first four tests ask where a
// dimension sits in a row, and whether a label is an input or an output of a type. The last test
// walks the entries themselves and checks the order, the end markers and the size limits that such
// lookups and their callers lean on. Loops that run from kDisk to kWheel need the type ids to be
// consecutive.
constexpr std::uint16_t kDisk = IDS_RING_DISK, kFlat = IDS_RING_FLAT, kOpen = IDS_RING_OPEN_SEGMENT,
                        kStave = IDS_RING_STAVE, kCompound = IDS_RING_COMPOUND,
                        kVeneer = IDS_RING_VENEER, kBlank = IDS_RING_BLANK_SPACE,
                        kWheel = IDS_RING_WHEEL;

struct IndexCase {
    std::uint16_t type;
    unsigned label;
    int index;
};

TEST(RingTypeTable, FindsEachDimensionAtItsRowIndex) {
    // An index of -1 means the type has no such dimension. The last case asks for label 0, the id
    // that ends a dimension list, so a lookup must stop at the end marker and not report it as a
    // match.
    const IndexCase cases[] = {
        // Vertical Spacers, with the Wheel's spokes found under the same id.
        {kFlat, IDS_VERTICAL_SPACERS, 4},
        {kStave, IDS_VERTICAL_SPACERS, 5},
        {kCompound, IDS_VERTICAL_SPACERS, 5},
        {kWheel, IDS_VERTICAL_SPACERS, 4},
        {kOpen, IDS_VERTICAL_SPACERS, -1},
        {kDisk, IDS_VERTICAL_SPACERS, -1},
        {kVeneer, IDS_VERTICAL_SPACERS, -1},
        {kBlank, IDS_VERTICAL_SPACERS, -1},
        // Species.
        {kDisk, IDS_SPECIES, 2},
        {kVeneer, IDS_SPECIES, 4},
        {kFlat, IDS_SPECIES, 5},
        {kOpen, IDS_SPECIES, 5},
        {kWheel, IDS_SPECIES, 5},
        {kStave, IDS_SPECIES, 6},
        {kCompound, IDS_SPECIES, 6},
        {kBlank, IDS_SPECIES, -1},
        // Sloped rings have only upper and lower outside diameters.
        {kStave, IDS_OUTSIDE_DIAMETER, -1},
        {kCompound, IDS_OUTSIDE_DIAMETER, -1},
        {kCompound, IDS_UPPER_OUTSIDE_DIAMETER, 3},
        {kBlank, IDS_HEIGHT_OF_SPACE, 0},
        {kFlat, 0, -1},
    };
    for (const IndexCase& c : cases) {
        EXPECT_EQ(GetDimensionIndex(c.type, static_cast<int>(c.label)), c.index)
            << LoadString(c.type) << " / " << LoadString(c.label);
    }
}

TEST(RingTypeTable, SpokeWidthIsAWheelInputOnly) {
    for (std::uint16_t type = kDisk; type <= kWheel; ++type) {
        EXPECT_EQ(RingTypeHasInput(type, IDS_SPOKE_WIDTH), type == kWheel) << LoadString(type);
    }
    // RingTypeHasInput goes by the label the type really shows, so it denies vertical spacers for
    // the Wheel, although GetDimensionIndex answers 4 for that same pair.
    EXPECT_FALSE(RingTypeHasInput(kWheel, IDS_VERTICAL_SPACERS));
    EXPECT_TRUE(RingTypeHasInput(kFlat, IDS_VERTICAL_SPACERS));
}

TEST(RingTypeTable, GrainMatchLengthIsComputedForFlatAndWheelOnly) {
    for (std::uint16_t type = kDisk; type <= kWheel; ++type) {
        EXPECT_EQ(RingTypeHasOutput(type, IDS_GRAIN_MATCH_BOARD_LENGTH),
                  type == kFlat || type == kWheel)
            << LoadString(type);
    }
}

TEST(RingTypeTable, DiskAndBlankSpaceComputeNothing) {
    for (unsigned label = IDS_SEGMENTS; label <= IDS_GRAIN_MATCH_BOARD_LENGTH; ++label) {
        EXPECT_FALSE(RingTypeHasOutput(kDisk, static_cast<int>(label)));
        EXPECT_FALSE(RingTypeHasOutput(kBlank, static_cast<int>(label)));
    }
}

TEST(RingTypeTable, EntriesStandInTypeOrderWithNamedCaptionsAndElements) {
    for (int i = 0; i < kRingTypeCount; ++i) {
        const RINGTYPE& type = kRingTypes[i];
        // Type ids rise by one from kFirstRingTypeId, so an entry's position can be worked out
        // from its id; an entry out of order would break that.
        EXPECT_EQ(type.nTypeId, kFirstRingTypeId + i);
        EXPECT_EQ(&RingTypeEntry(type.nTypeId), &type);
        EXPECT_FALSE(LoadString(type.nTypeId).empty());
        EXPECT_FALSE(LoadString(type.nXmlTagId).empty());
        int dims = 0;
        // The dimension list has no stored length and ends at label id 0.
        while (type.pDims[dims].nLabelId != 0) {
            EXPECT_FALSE(LoadString(type.pDims[dims].nLabelId).empty());
            EXPECT_FALSE(LoadString(type.pDims[dims].nXmlTagId).empty());
            ++dims;
        }
        // A dimension's position is also its index in a row's values, so a longer list would point
        // past the end of them.
        EXPECT_LE(dims, kRowValueCount);
        int outputs = 0;
        while (type.pOutputs[outputs] != 0) {
            EXPECT_FALSE(LoadString(type.pOutputs[outputs]).empty());
            ++outputs;
        }
        EXPECT_LE(outputs, kMaxRingOutputs);
    }
    // One more entry, with type id 0, stands behind the counted ones as an end marker.
    EXPECT_EQ(kRingTypes[kRingTypeCount].nTypeId, 0);
    EXPECT_EQ(LoadString(kRingTypes[7].pDims[4].nXmlTagId), "VerticalSpacers");
}

}  // namespace
