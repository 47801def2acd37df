/*
 * Reads one dimension of a row under a caption id. The id is first replaced by the one the row's
 * ring type keeps the value under, then GetDimensionIndex finds its place in m_dValues, and an id
 * the type lacks gets a fixed answer instead.
 */
#include "model/row_value.h"

#include <cstdint>

#include "model/ring_types.h"
#include "model/row_collection.h"
#include "resources/string_ids.h"

double RowValue(const CRowCollection* row, unsigned labelId) {
    if (row == nullptr) {
        return kNotApplicable;
    }
    const std::uint16_t type = row->m_nType;
    const bool sloped = type == res::IDS_RING_STAVE || type == res::IDS_RING_COMPOUND;
    unsigned label = labelId;
    switch (labelId) {
        case res::IDS_DESIRED_COMPOUND_SLOPE:
            if (type == res::IDS_RING_STAVE) {
                return 0.0;
            }
            break;
        case res::IDS_VERTICAL_SPACERS:
            if (type == res::IDS_RING_VENEER) {
                return 0.0;
            }
            break;
        case res::IDS_BOARD_THICKNESS:
            if (type == res::IDS_RING_BLANK_SPACE) {
                label = res::IDS_HEIGHT_OF_SPACE;
            } else if (type == res::IDS_RING_VENEER) {
                label = res::IDS_RING_THICKNESS;
            }
            break;
        case res::IDS_OUTSIDE_DIAMETER:
            if (sloped) {
                label = res::IDS_UPPER_OUTSIDE_DIAMETER;
            }
            break;
        case res::IDS_INSIDE_DIAMETER:
            if (sloped) {
                label = res::IDS_LOWER_OUTSIDE_DIAMETER;
            }
            break;
        default:
            break;
    }

    // A Wheel asked for Vertical Spacers answers its spoke width here, through the fallback in
    // GetDimensionIndex.
    const int index = GetDimensionIndex(type, static_cast<int>(label));
    if (index >= 0) {
        return row->m_dValues[index];
    }
    // A row without a type also ends up here, since lookups for type 0 give -1: it has 1 segment
    // and no spacers.
    switch (label) {
        case res::IDS_SEGMENTS:
            return 1.0;
        case res::IDS_VERTICAL_SPACERS:
        case res::IDS_OUTSIDE_OPEN_SPACE:
            return 0.0;
        default:
            return kNotApplicable;
    }
}
