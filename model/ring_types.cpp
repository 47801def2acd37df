/*
 * Describes the eight ring types as constant tables and answers lookups in them. An input's
 * position in its type's list is also the index of its value in the row's m_dValues, so the order
 * of a list is the row's storage layout, and the carry-over table in model/row_collection.cpp
 * names those positions by number. RingTypeEntry turns a type id into its table entry; the input
 * and output lookups then walk that entry's list up to a zero id or a fixed limit.
 */
#include "model/ring_types.h"

#include "resources/string_ids.h"

using namespace res;

namespace {

// The zero label id stops FindInput in lists shorter than seven inputs, which would otherwise be
// read past their end.
constexpr RINGDIM kEnd{0, 0, 0.0};

constexpr RINGDIM kDiskDims[] = {
    {IDS_BOARD_THICKNESS, IDS_XML_THICKNESS, 0.5},
    {IDS_OUTSIDE_DIAMETER, IDS_XML_OUTSIDE_DIAMETER, 4.0},
    {IDS_SPECIES, IDS_XML_SPECIES, 0.0},
    kEnd,
};
// SetType carries the outside and inside diameters between flat-like types by positions 2 and 3,
// so these two must stay there.
constexpr RINGDIM kFlatDims[] = {
    {IDS_SEGMENTS, IDS_XML_SEGMENTS, 12},
    {IDS_BOARD_THICKNESS, IDS_XML_THICKNESS, 0.75},
    {IDS_OUTSIDE_DIAMETER, IDS_XML_OUTSIDE_DIAMETER, 4.5},
    {IDS_INSIDE_DIAMETER, IDS_XML_INSIDE_DIAMETER, 2.75},
    {IDS_VERTICAL_SPACERS, IDS_XML_VERTICAL_SPACERS, 0.0},
    {IDS_SPECIES, IDS_XML_SPECIES, 0.0},
    kEnd,
};
constexpr RINGDIM kOpenSegmentDims[] = {
    {IDS_SEGMENTS, IDS_XML_SEGMENTS, 12},
    {IDS_BOARD_THICKNESS, IDS_XML_THICKNESS, 0.75},
    {IDS_OUTSIDE_DIAMETER, IDS_XML_OUTSIDE_DIAMETER, 4.5},
    {IDS_INSIDE_DIAMETER, IDS_XML_INSIDE_DIAMETER, 2.75},
    {IDS_OUTSIDE_OPEN_SPACE, IDS_XML_OPEN_SPACE, 0.25},
    {IDS_SPECIES, IDS_XML_SPECIES, 0.0},
    kEnd,
};
constexpr RINGDIM kStaveDims[] = {
    {IDS_SEGMENTS, IDS_XML_SEGMENTS, 12},
    {IDS_HEIGHT_OF_STAVE, IDS_XML_LENGTH, 1.5},
    {IDS_BOARD_THICKNESS, IDS_XML_THICKNESS, 0.75},
    {IDS_UPPER_OUTSIDE_DIAMETER, IDS_XML_UPPER_OUTSIDE_DIAMETER, 4.625},
    {IDS_LOWER_OUTSIDE_DIAMETER, IDS_XML_LOWER_OUTSIDE_DIAMETER, 4.625},
    {IDS_VERTICAL_SPACERS, IDS_XML_VERTICAL_SPACERS, 0.0},
    {IDS_SPECIES, IDS_XML_SPECIES, 0.0},
    kEnd,
};
// Position 1 is an angle here but a height in the Stave list, so the carry-over from Compound to
// Stave leaves it out and copies positions 0, 2, 3 and 4.
constexpr RINGDIM kCompoundDims[] = {
    {IDS_SEGMENTS, IDS_XML_SEGMENTS, 12},
    {IDS_DESIRED_COMPOUND_SLOPE, IDS_XML_SLOPE, 40},
    {IDS_BOARD_THICKNESS, IDS_XML_THICKNESS, 0.5},
    {IDS_UPPER_OUTSIDE_DIAMETER, IDS_XML_UPPER_OUTSIDE_DIAMETER, 6.5},
    {IDS_LOWER_OUTSIDE_DIAMETER, IDS_XML_LOWER_OUTSIDE_DIAMETER, 4.625},
    {IDS_VERTICAL_SPACERS, IDS_XML_VERTICAL_SPACERS, 0.0},
    {IDS_SPECIES, IDS_XML_SPECIES, 0.0},
    kEnd,
};
// SetType writes 4 segments and a thickness of 0.0625 over the first two values whenever a row
// becomes a Veneer Ring, carried values included.
constexpr RINGDIM kVeneerDims[] = {
    {IDS_SEGMENTS, IDS_XML_SEGMENTS, 3},
    {IDS_RING_THICKNESS, IDS_XML_RING_THICKNESS, 0.125},
    {IDS_OUTSIDE_DIAMETER, IDS_XML_OUTSIDE_DIAMETER, 4.5},
    {IDS_INSIDE_DIAMETER, IDS_XML_INSIDE_DIAMETER, 3.5},
    {IDS_SPECIES, IDS_XML_SPECIES, 0.0},
    kEnd,
};
constexpr RINGDIM kBlankDims[] = {
    {IDS_HEIGHT_OF_SPACE, IDS_XML_HEIGHT, 0.25},
    kEnd,
};
// The spoke width is written under the vertical spacers' element name.
constexpr RINGDIM kWheelDims[] = {
    {IDS_SEGMENTS, IDS_XML_SEGMENTS, 12},
    {IDS_BOARD_THICKNESS, IDS_XML_THICKNESS, 0.75},
    {IDS_OUTSIDE_DIAMETER, IDS_XML_OUTSIDE_DIAMETER, 4.5},
    {IDS_INSIDE_DIAMETER, IDS_XML_INSIDE_DIAMETER, 2.75},
    {IDS_SPOKE_WIDTH, IDS_XML_VERTICAL_SPACERS, 0.5},
    {IDS_SPECIES, IDS_XML_SPECIES, 0.0},
    kEnd,
};

constexpr std::uint16_t kNoOutputs[] = {0};
constexpr std::uint16_t kFlatOutputs[] = {IDS_SEGMENT_EDGE_LENGTH,  IDS_BOARD_WIDTH,
                                          IDS_ECONOMY_BOARD_LENGTH, IDS_GRAIN_MATCH_BOARD_LENGTH,
                                          IDS_MITER_ANGLE,          0};
constexpr std::uint16_t kOpenSegmentOutputs[] = {IDS_SEGMENT_EDGE_LENGTH, IDS_BOARD_WIDTH,
                                                 IDS_ECONOMY_BOARD_LENGTH, IDS_MITER_ANGLE, 0};
// Six ids are the most RingTypeHasOutput looks at; a seventh would not be found.
constexpr std::uint16_t kStaveOutputs[] = {IDS_SEGMENT_EDGE_LENGTH,
                                           IDS_SEGMENT_LENGTH,
                                           IDS_ECONOMY_BOARD_LENGTH,
                                           IDS_MITER_ANGLE,
                                           IDS_BLADE_TILT_ANGLE,
                                           IDS_SLOPE,
                                           0};
constexpr std::uint16_t kCompoundOutputs[] = {IDS_SEGMENT_EDGE_LENGTH,  IDS_BOARD_WIDTH,
                                              IDS_ECONOMY_BOARD_LENGTH, IDS_MITER_ANGLE,
                                              IDS_BLADE_TILT_ANGLE,     0};
constexpr std::uint16_t kVeneerOutputs[] = {IDS_VENEER_LENGTH, IDS_VENEER_WIDTH, IDS_MITER_ANGLE,
                                            IDS_SEGMENT_EDGE_LENGTH, 0};

}  // namespace

// An entry's position must equal its type id minus 24920: id 24927 picks entry 7, the Wheel. The
// null lists of the last entry make the lookups answer "not found" for a row that has no type yet.
const RINGTYPE kRingTypes[kRingTypeCount + 1] = {
    {IDS_RING_DISK, IDS_XML_DISK, kDiskDims, kNoOutputs},
    {IDS_RING_FLAT, IDS_XML_FLAT, kFlatDims, kFlatOutputs},
    {IDS_RING_OPEN_SEGMENT, IDS_XML_OPEN_SEGMENT, kOpenSegmentDims, kOpenSegmentOutputs},
    {IDS_RING_STAVE, IDS_XML_STAVE, kStaveDims, kStaveOutputs},
    {IDS_RING_COMPOUND, IDS_XML_COMPOUND, kCompoundDims, kCompoundOutputs},
    {IDS_RING_VENEER, IDS_XML_VENEER_RING, kVeneerDims, kVeneerOutputs},
    {IDS_RING_BLANK_SPACE, IDS_XML_BLANK_SPACE, kBlankDims, kNoOutputs},
    {IDS_RING_WHEEL, IDS_XML_WHEEL, kWheelDims, kFlatOutputs},
    {0, 0, nullptr, nullptr},
};

bool IsRingType(unsigned typeId) {
    return typeId >= kFirstRingTypeId && typeId < kFirstRingTypeId + kRingTypeCount;
}

const RINGTYPE& RingTypeEntry(std::uint16_t typeId) {
    // Callers pass valid ids; anything else gets the end mark rather than memory past the table.
    return IsRingType(typeId) ? kRingTypes[typeId - kFirstRingTypeId] : kRingTypes[kRingTypeCount];
}

namespace {

int FindInput(const RINGTYPE& type, int labelId) {
    // The end mark's label is 0, so a search for 0 would match it and return a position that holds
    // no input.
    if (type.pDims == nullptr || labelId <= 0) {
        return -1;
    }
    // Stave and Compound fill all seven places, so for them this limit ends the search before the
    // end mark at index 7.
    for (int i = 0; i < kRowValueCount; ++i) {
        if (type.pDims[i].nLabelId == labelId) {
            return i;
        }
        if (type.pDims[i].nLabelId == 0) {
            break;
        }
    }
    return -1;
}

}  // namespace

int GetDimensionIndex(std::uint16_t typeId, int labelId) {
    const RINGTYPE& type = RingTypeEntry(typeId);
    int index = FindInput(type, labelId);
    // On a Wheel the spacer id misses and Spoke Width is found at index 4; a type with neither
    // input stays at -1.
    if (index < 0 && labelId == static_cast<int>(IDS_VERTICAL_SPACERS)) {
        index = FindInput(type, IDS_SPOKE_WIDTH);
    }
    return index;
}

// Does not follow the spoke fallback: for a Wheel and Vertical Spacers this is false, while
// GetDimensionIndex answers 4.
bool RingTypeHasInput(std::uint16_t typeId, int labelId) {
    return FindInput(RingTypeEntry(typeId), labelId) >= 0;
}

bool RingTypeHasOutput(std::uint16_t typeId, int labelId) {
    const RINGTYPE& type = RingTypeEntry(typeId);
    if (type.pOutputs == nullptr || labelId <= 0) {
        return false;
    }
    for (int i = 0; i < kMaxRingOutputs; ++i) {
        if (type.pOutputs[i] == labelId) {
            return true;
        }
        if (type.pOutputs[i] == 0) {
            break;
        }
    }
    return false;
}
