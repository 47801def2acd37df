#pragma once

// Rings one step from degenerate, for every ring type: each type's defaults with one input moved
// to a count, a slope, a height or a pair of diameters where a formula meets a right angle, a
// half-ring segment or a zero. Every input stays under 10 inches.
//
// Beside them, the rings whose absurd numbers were reported, and rings drawn at random from wide
// ranges for the property tests of the invariants every number a saw cuts keeps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <random>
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

// The rings that were reported with negative or absurd numbers: a segment edge below 0 drawn as
// slivers, a board of -2.9", a miter of 180000000000 degrees, a blade tilt of 180, a count of
// 2147483647, a board of 125,011" on a "possible" ring. The values are given from the first on;
// the rest are the type's defaults.
inline std::vector<DegenerateRing> ReportedRings() {
    using namespace res;
    const auto ring = [](std::uint16_t type, const char* name,
                         std::initializer_list<double> values) {
        RowValues all = Defaults(type);
        int i = 0;
        for (const double v : values) {
            all[static_cast<std::size_t>(i++)] = v;
        }
        return DegenerateRing{type, name, all};
    };
    return {
        ring(IDS_RING_OPEN_SEGMENT, "open space of 1.25\"", {12, 0.75, 4.5, 2.75, 1.25}),
        ring(IDS_RING_WHEEL, "spokes of 1.3\"", {12, 0.75, 4.5, 2.75, 1.3}),
        ring(IDS_RING_FLAT, "spacers of 1.2\"", {12, 0.75, 4.5, 2.75, 1.2}),
        ring(IDS_RING_FLAT, "swapped diameters", {12, 0.75, 2.75, 4.5}),
        ring(IDS_RING_FLAT, "1e-9 segments", {1e-9}),
        ring(IDS_RING_COMPOUND, "sloped -0.000001 degrees", {12, -0.000001}),
        ring(IDS_RING_FLAT, "1e300 segments", {1e300}),
        ring(IDS_RING_FLAT, "1e6 segments", {1e6}),
    };
}

// A ring type's inputs drawn at random from wide ranges: counts from 0 to 2000, whole and not
// (some a millionth off a whole number); lengths from -10 to 10,000 inches, some 0, most
// between a ten-thousandth of an inch and a few feet; slopes from -360 to 360 degrees, with the
// right angles among them; spacers, spokes and open spaces up to twice the segment.
inline RowValues WideRingValues(std::uint16_t type, std::mt19937& random) {
    using namespace res;
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto chance = [&](double p) { return uniform(0.0, 1.0) < p; };
    const auto length = [&]() {
        if (chance(0.05)) {
            return 0.0;
        }
        if (chance(0.05)) {
            return uniform(-10.0, 0.0);
        }
        if (chance(0.05)) {
            return uniform(0.0, 10000.0);
        }
        return std::pow(10.0, uniform(-4.0, 1.5));  // 0.0001 to 31 inches
    };
    const auto count = [&]() {
        const double pick = uniform(0.0, 1.0);
        if (pick < 0.3) {
            return std::floor(uniform(0.0, 2001.0));
        }
        if (pick < 0.5) {
            return uniform(0.0, 2000.0);
        }
        if (pick < 0.7) {
            return std::floor(uniform(0.0, 40.0)) + (chance(0.5) ? 1e-6 : -1e-6);
        }
        return std::floor(uniform(0.0, 40.0));
    };
    const auto slope = [&]() {
        if (chance(0.15)) {
            const double special[] = {0, 90, 180, 270, -90, 89.9999, 90.0000000000001, 1e-9};
            return special[std::uniform_int_distribution<int>(0, 7)(random)];
        }
        return uniform(-360.0, 360.0);
    };

    RowValues values = Defaults(type);
    const RINGDIM* dims = RingTypeEntry(type).pDims;
    double n = 12.0;
    double outside = 4.5;
    for (int i = 0; i < kRowValueCount && dims[i].nLabelId != 0; ++i) {
        double& v = values[static_cast<std::size_t>(i)];
        switch (dims[i].nLabelId) {
            case IDS_SEGMENTS:
                v = n = count();
                break;
            case IDS_DESIRED_COMPOUND_SLOPE:
                v = slope();
                break;
            case IDS_SPECIES:
                break;
            case IDS_VERTICAL_SPACERS:
            case IDS_SPOKE_WIDTH:
            case IDS_OUTSIDE_OPEN_SPACE:
                break;  // below, once the count and the diameter are known
            default:
                v = length();
                if (dims[i].nLabelId == IDS_OUTSIDE_DIAMETER ||
                    dims[i].nLabelId == IDS_UPPER_OUTSIDE_DIAMETER) {
                    outside = v;
                }
                break;
        }
    }
    for (int i = 0; i < kRowValueCount && dims[i].nLabelId != 0; ++i) {
        const unsigned label = dims[i].nLabelId;
        if (label == IDS_VERTICAL_SPACERS || label == IDS_SPOKE_WIDTH ||
            label == IDS_OUTSIDE_OPEN_SPACE) {
            const double segment = std::fabs(outside) * std::numbers::pi / std::max(n, 1.0);
            values[static_cast<std::size_t>(i)] = chance(0.3) ? 0.0 : uniform(0.0, 2.0 * segment);
        }
    }
    return values;
}

// count rings of every type in turn, drawn from a fixed seed.
inline std::vector<DegenerateRing> WideRings(int count) {
    std::mt19937 random(20261218);
    std::vector<DegenerateRing> rings;
    rings.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const auto type = static_cast<std::uint16_t>(kFirstRingTypeId + k % kRingTypeCount);
        rings.push_back({type, "random ring " + std::to_string(k), WideRingValues(type, random)});
    }
    return rings;
}

}  // namespace testsupport
