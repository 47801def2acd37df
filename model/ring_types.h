#pragma once

#include <cstdint>

// The eight ring types, their input dimensions in row order and their computed values.
// Every value, ring type and element name is known by a string-table id (resources/string_ids.h).

struct RINGDIM {
    std::uint16_t nLabelId;   // caption id of the dimension; 0 ends a list
    std::uint16_t nXmlTagId;  // id of its element name in the project file
    double dDefault;          // inches, degrees or a count; 0 for Species
};

struct RINGTYPE {
    std::uint16_t nTypeId;          // caption id of the type, 24920 ... 24927
    std::uint16_t nXmlTagId;        // id of the type's element name in the project file
    const RINGDIM* pDims;           // ended by an all-zero entry; at most 7 before it
    const std::uint16_t* pOutputs;  // ended by 0; at most 6 before it
};

inline constexpr int kRowValueCount = 7;
inline constexpr int kMaxRingOutputs = 6;
inline constexpr std::uint16_t kFirstRingTypeId = 24920;
inline constexpr int kRingTypeCount = 8;

// Eight entries in type-id order, then an all-zero entry. Entry (type id - 24920) is the type.
extern const RINGTYPE kRingTypes[kRingTypeCount + 1];

bool IsRingType(unsigned typeId);

// The table entry of a ring type; callers pass only the eight valid type ids.
const RINGTYPE& RingTypeEntry(std::uint16_t typeId);

// Index 0 ... 6 of a label id among the type's input dimensions, or -1. Vertical Spacers falls
// back to Spoke Width, so a Wheel's spokes are found under the spacer id.
int GetDimensionIndex(std::uint16_t typeId, int labelId);

bool RingTypeHasInput(std::uint16_t typeId, int labelId);
bool RingTypeHasOutput(std::uint16_t typeId, int labelId);
