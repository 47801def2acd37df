#pragma once

#include <array>
#include <cstdint>

#include "model/ring_types.h"

namespace testsupport {

using RowValues = std::array<double, kRowValueCount>;

// The values a new row of that ring type starts with: each of its inputs' defaults.
inline RowValues Defaults(std::uint16_t type) {
    RowValues values{};
    const RINGDIM* dims = RingTypeEntry(type).pDims;
    for (int i = 0; i < kRowValueCount && dims[i].nLabelId != 0; ++i) {
        values[i] = dims[i].dDefault;
    }
    return values;
}

}  // namespace testsupport
