#pragma once

// Rings one step from degenerate, for every ring type: each type's defaults with one input moved
// to a count, a slope, a height or a pair of diameters where a formula meets a right angle, a
// half-ring segment or a zero. Every input stays under 10 inches.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/ring_types.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "tests/support/ring_defaults.h"

namespace testsupport {

struct DegenerateRing {
    std::uint16_t type;
    std::string name;
    RowValues values;
};

inline std::vector<DegenerateRing> DegenerateRings() {
    using namespace res;
    std::vector<DegenerateRing> rings;
    for (std::uint16_t type = kFirstRingTypeId; type < kFirstRingTypeId + kRingTypeCount; ++type) {
        const RowValues defaults = Defaults(type);
        const auto index = [type](unsigned label) -> std::optional<int> {
            const int i = GetDimensionIndex(type, static_cast<int>(label));
            return i >= 0 ? std::optional<int>(i) : std::nullopt;
        };
        const auto add = [&](const std::string& name, RowValues values) {
            rings.push_back({type, std::string(res::LoadString(type)) + ", " + name, values});
        };
        const auto vary = [&](unsigned label, const char* what, std::initializer_list<double> xs) {
            if (const std::optional<int> i = index(label)) {
                for (const double x : xs) {
                    RowValues values = defaults;
                    values[*i] = x;
                    add(std::string(what) + " " + std::to_string(x), values);
                }
            }
        };
        vary(IDS_SEGMENTS, "segments", {0, 2, 2.000001, 2.5});
        vary(IDS_DESIRED_COMPOUND_SLOPE, "slope",
             {-30, 0, 1e-9, 89.9999, 90, 90.0000000000001, 180, 270});
        for (const unsigned height :
             {IDS_BOARD_THICKNESS, IDS_HEIGHT_OF_STAVE, IDS_RING_THICKNESS, IDS_HEIGHT_OF_SPACE}) {
            vary(height, "height", {0, 1e-12});
        }
        // The two diameters of the wall: equal, and the other way round.
        for (const auto& [outer, inner] :
             {std::pair{IDS_OUTSIDE_DIAMETER, IDS_INSIDE_DIAMETER},
              std::pair{IDS_UPPER_OUTSIDE_DIAMETER, IDS_LOWER_OUTSIDE_DIAMETER}}) {
            const std::optional<int> o = index(outer);
            const std::optional<int> i = index(inner);
            if (o && i) {
                RowValues equal = defaults;
                equal[*o] = equal[*i];
                add("equal diameters", equal);
                RowValues swapped = defaults;
                std::swap(swapped[*o], swapped[*i]);
                add("swapped diameters", swapped);
            }
        }
    }
    return rings;
}

}  // namespace testsupport
