// Truncation of a double into an integer without the undefined cases of a cast: counts typed
// into a row, fractions of a dimension and drawn coordinates all come through it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/gdi/gdi_types.h"

namespace {

// Tables of doubles with their expected integers go through Trunc, first with int and a 64-bit
// type named explicitly, then with no type named, where the drawing limit applies instead of the
// type's own. NaN has no nearest end to stop at, so it is expected to give 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Trunc, CutsTowardZeroAndStopsAtTheEndsOfTheType) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // The fraction goes before the range matters: -2147483648.9 cuts to exactly kMin, while
    // 2147483648.0 is already one past kMax and stops there.
    const struct {
        double value;
        int expected;
    } ints[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {kNaN, 0},
        {2147483647.0, kMax},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {3e9, kMax},
        {kInf, kMax},
        {-2147483648.0, kMin},
        {-2147483648.9, kMin},
        {-2147483647.9, -2147483647},
        {-3e9, kMin},
        {-kInf, kMin},
    };
    for (const auto& c : ints) {
        EXPECT_EQ(Trunc<int>(c.value), c.expected) << c.value;
    }

    // kMax64 has no exact double: converted, it rounds up to 2^63, so a bound compared that way
    // would let 2^63 itself into the cast.
    constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
    const struct {
        double value;
        std::int64_t expected;
    } wide[] = {
        {1e15 + 0.5, 1000000000000000},
        {9223372036854774784.0, 9223372036854774784},  // the last double below 2^63
        {9223372036854775808.0, kMax64},
        {1e19, kMax64},
        {-9223372036854775808.0, kMin64},
        {-1e19, kMin64},
        {kNaN, 0},
    };
    for (const auto& c : wide) {
        EXPECT_EQ(Trunc<std::int64_t>(c.value), c.expected) << c.value;
    }
}

TEST(Trunc, KeepsDrawnCoordinatesWithinTheSurfacesReach) {
    EXPECT_EQ(Trunc(12.7), 12);
    EXPECT_EQ(Trunc(-12.7), -12);
    EXPECT_EQ(Trunc(1e9), kMaxCoordinate);
    // The drawing range is symmetric, unlike int's, whose lowest value lies one further from zero
    // than its highest.
    EXPECT_EQ(Trunc(-kInf), -kMaxCoordinate);
    EXPECT_EQ(Trunc(kNaN), 0);
}

}  // namespace
