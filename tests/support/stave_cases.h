#pragma once

#include <array>
#include <cmath>

namespace testsupport {

// Stave rings upright and tapered either way, each stave's slant length worked out by hand.
// Cut n staves from one board and it is n slants long plus a kerf between two of them.
struct StaveCase {
    const char* name;
    double n;
    double height;
    double upper;  // outside diameters
    double lower;
    double slant;

    double Board(double kerf) const { return n * slant + (n - 1) * kerf; }
};

inline const std::array<StaveCase, 4> kStaveCases = {{
    {"upright", 12, 1.5, 4.625, 4.625, 1.5},
    // 1/4" short when the board took the height.
    {"widening a little", 12, 1.5, 6.5, 6.0, std::sqrt(0.25 * 0.25 + 1.5 * 1.5)},
    // 8" short.
    {"widening much", 16, 2.0, 8.0, 5.0, 2.5},
    {"narrowing", 16, 2.0, 5.0, 8.0, 2.5},
}};

}  // namespace testsupport
