// Cutting formulas against hand-checked values of the default rings, and the guards that keep
// degenerate rings from producing numbers that are not finite.
#include "model/segment_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Half a unit in the fourth decimal, the most that rounding an expected value to four places can
// shift it. The bound is absolute, so 537.1474 is held just as tightly as 0.2588; an expected
// value written with fewer digits than it needs will fail.
constexpr double kTolerance = 0.00005;  // values are checked to four decimals
// Shared by the board length rows and the sweep. The stave row shows how it counts: 12 staves of
// 1.5 take 18, and the 11 cuts between them add 1.375, giving 19.375.
constexpr double kKerf = 0.125;

// One table row. The formula's arguments live inside the lambda, so formulas with different
// parameter lists fit the same table.
struct FormulaCase {
    // Becomes the last part of the test's name, so it must be unique within its table and use only
    // letters, digits and underscores.
    std::string name;
    // Called in the test body rather than while the tables are built, so a failing formula is
    // reported against its own row.
    std::function<double()> compute;
    double expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormulaCase. Without it a parameter would be printed as raw bytes.
void PrintTo(const FormulaCase& c, std::ostream* os) {
    *os << c.name;
}

class CuttingFormula : public testing::TestWithParam<FormulaCase> {};

TEST_P(CuttingFormula, GivesTheRingsCuttingData) {
    // A NaN or infinite result fails here too, since its difference from a finite expected value
    // is never within the tolerance. That is what lets the guard rows simply expect 0.
    EXPECT_NEAR(GetParam().compute(), GetParam().expected, kTolerance);
}

// Flat ring defaults: 12 segments, OD 4.5, ID 2.75.
const std::vector<FormulaCase> kFlatRing = {
    {"FlatCornerAngle", [] { return CalcCornerAngle(12, 4.5, 0); }, 75.0},
    {"FlatEdgeLength", [] { return CalcSegmentEdgeLength(12, 4.5, 0, 0); }, 1.2058},
    {"FlatBoardWidth", [] { return CalcBoardWidth(12, 4.5, 2.75, 0); }, 0.9219},
    {"FlatEconomyBoardLength", [] { return CalcEconomyBoardLength(12, 4.5, 2.75, kKerf, 0, 0); },
     13.2522},
    {"FlatSpacerEdge", [] { return CalcSpacerEdgeLength(12, 4.5, 0.25, 0); }, 0.2588},
    {"FlatEdgeWithSpacers", [] { return CalcSegmentEdgeLength(12, 4.5, 0.25, 0); }, 0.9470},
    {"FlatEconomyWithSpacers", [] { return CalcEconomyBoardLength(12, 4.5, 2.75, kKerf, 0.25, 0); },
     10.1463},
};

// Open segment defaults: open space 0.25.
const std::vector<FormulaCase> kOpenRing = {
    {"OpenGapAngle", [] { return CalcGapAngle(4.5, 0.25); }, 6.3597},
    {"OpenCornerAngle", [] { return CalcCornerAngle(12, 4.5, 0.25); }, 78.1798},
    {"OpenEdgeLength", [] { return CalcSegmentEdgeLength(12, 4.5, 0, 0.25); }, 0.9418},
    {"OpenBoardWidth", [] { return CalcBoardWidth(12, 4.5, 2.75, 0.25); }, 0.9042},
};

// Compound defaults: 12 segments, slope 40, thickness 0.5, upper OD 6.5, lower OD 4.625.
const std::vector<FormulaCase> kCompoundRing = {
    {"CompoundHeight", [] { return CalcHeightFromSlope(6.5, 4.625, 40); }, 0.7867},
    {"CompoundCornerAngle", [] { return CalcCompoundCornerAngle(12, 40); }, 78.4005},
    {"CompoundBoardWidth", [] { return CalcCompoundBoardWidth(6.5, 4.625, 40, 0.5); }, 1.8197},
    {"CompoundBladeTilt", [] { return 90.0 - CalcBladeTiltComplement(6.5, 4.625, 40, 12); },
     9.5766},
    {"CompoundUpperEdge", [] { return CalcSegmentEdgeLength(12, 6.5, 0, 0); }, 1.7417},
    {"CompoundLowerEdge", [] { return CalcSegmentEdgeLength(12, 4.625, 0, 0); }, 1.2393},
    {"CompoundUpperInside", [] { return CalcSlopedInsideDiameter(12, 6.5, 0.5, 40, 0); }, 5.1187},
    {"CompoundLowerInside", [] { return CalcSlopedInsideDiameter(12, 4.625, 0.5, 40, 0); }, 3.1775},
    {"CompoundEconomyBoardLength",
     [] { return CalcCompoundEconomyBoardLength(12, 6.5, 4.625, 40, kKerf, 0); }, 19.6368},
};

// Staves and the slope of a wall.
const std::vector<FormulaCase> kStaves = {
    {"StraightWallIsVertical", [] { return CalcSlope(4.625, 4.625, 1.5); }, 90.0},
    {"WideningWallBelowNinety", [] { return CalcSlope(6, 4, 2); }, 63.4349},
    {"NarrowingWallAboveNinety", [] { return CalcSlope(4, 6, 2); }, 116.5651},
    {"StaveBladeTiltIsHalfTheSegmentAngle",
     [] { return 90.0 - CalcBladeTiltComplement(4.625, 4.625, 90, 12); }, 15.0},
    {"StraightStaveLengthIsItsHeight", [] { return CalcStaveLength(4.625, 4.625, 1.5); }, 1.5},
    {"StaveBoardLength", [] { return CalcStaveBoardLength(12, 1.5, kKerf); }, 19.375},
};

// Guards: degenerate input gives 0 (or the documented fallback), never a non-finite value.
const std::vector<FormulaCase> kGuards = {
    {"NoSegmentsNoCornerAngle", [] { return CalcCornerAngle(0, 4.5, 0.25); }, 0.0},
    {"CentreIgnoresTheGap", [] { return CalcCornerAngle(12, 0, 0.25); }, 75.0},
    {"NoHeightNoSlope", [] { return CalcSlope(6, 4, 0); }, 0.0},
    {"NoSpacerNoSpacerEdge", [] { return CalcSpacerEdgeLength(0, 0, 0, 7); }, 0.0},
    {"TwoSegmentsHaveNoSlopedInside", [] { return CalcSlopedInsideDiameter(2, 4, 0.5, 40, 0); },
     0.0},
    {"FlatWallHasNoCompoundBoard", [] { return CalcCompoundBoardWidth(6, 4, 0, 0.5); }, 0.0},
    {"FlatWallSlantAloneAlsoGuarded", [] { return CalcCompoundBoardWidth(6, 4, 0, 0); }, 0.0},
    // tan and 1 / cos of 90 degrees are some 10^16 in floating point where the exact ones are
    // infinite: they are guarded as an exact 0 is.
    {"UprightWallHasNoHeight", [] { return CalcHeightFromSlope(6.5, 4.625, 90); }, 0.0},
    {"UprightWallHalfATurnOnHasNoHeight", [] { return CalcHeightFromSlope(6.5, 4.625, 270); }, 0.0},
    {"UprightWallTurnedBackHasNoHeight", [] { return CalcHeightFromSlope(6.5, 4.625, -90); }, 0.0},
    {"SteepWallKeepsItsHeight", [] { return CalcHeightFromSlope(6.5, 4.625, 89.9); }, 537.1474},
    {"FlatWallHasNoSlopedBoard", [] { return CalcSlopedBoardWidth(0.5, 0); }, 0.0},
    {"OverturnedFlatWallHasNoSlopedBoard", [] { return CalcSlopedBoardWidth(0.5, 180); }, 0.0},
    {"NearlyFlatWallKeepsItsBoard", [] { return CalcSlopedBoardWidth(0.5, 0.1); }, 286.4790},
    {"NoSegmentsNoCompoundCorner", [] { return CalcCompoundCornerAngle(0, 40); }, 0.0},
    {"NoSegmentsNoBladeTilt", [] { return CalcBladeTiltComplement(6.5, 4.625, 40, 0); }, 0.0},
    {"GapAtTheCentreWithoutGap", [] { return CalcGapAngle(0, 0); }, 0.0},
};

// Replaces GoogleTest's default numeric suffix, so inserting a row does not rename the tests after
// it.
std::string CaseName(const testing::TestParamInfo<FormulaCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(FlatRing, CuttingFormula, testing::ValuesIn(kFlatRing), CaseName);
// The gap angle is 2 * atan(0.25 / 4.5) = 6.3597, and half of it widens the closed ring's 75
// degree corner to 78.1798.
INSTANTIATE_TEST_SUITE_P(OpenSegmentRing, CuttingFormula, testing::ValuesIn(kOpenRing), CaseName);
// The height is half the difference in diameters times the tangent of the slope: 0.9375 * tan(40)
// = 0.7867.
INSTANTIATE_TEST_SUITE_P(CompoundRing, CuttingFormula, testing::ValuesIn(kCompoundRing), CaseName);
INSTANTIATE_TEST_SUITE_P(Staves, CuttingFormula, testing::ValuesIn(kStaves), CaseName);
// Two rows keep the guards from growing too wide: at 89.9 degrees the height is still 0.9375 *
// tan(89.9) = 537.1474, and at 0.1 degrees the board is still 0.5 / sin(0.1) = 286.4790.
INSTANTIATE_TEST_SUITE_P(Guards, CuttingFormula, testing::ValuesIn(kGuards), CaseName);

// Sweeps combinations the tables do not list and asks only for finite results, so a negative or
// meaningless length passes. EXPECT rather than ASSERT lets one run report every failing
// combination.
TEST(CuttingFormulas, DegenerateRingsNeverGiveNonFiniteValues) {
    // Zero would divide by zero, and 2 makes the half angle 180 / n exactly 90 degrees, where the
    // tangent has no finite value. Three is the smallest count that closes a polygon.
    const double counts[] = {0, 1, 2, 3, 12};
    const double lengths[] = {0, 0.25, 4.5};
    // 0 and 180 are flat walls and 90 an upright one. In floating point the sine of 180 degrees
    // comes out near 10^-16 instead of 0, so a guard comparing with exactly 0 would miss it; 140
    // leans the opposite way to 40.
    const double slopes[] = {0, 40, 90, 140, 180};
    for (double n : counts) {
        for (double d : lengths) {
            // w stands in for the inside diameter, spacer, gap or thickness, depending on the
            // call. As d and w run over the same lengths, the pairs include an inside wider than
            // the outside and a gap wider than the ring.
            for (double w : lengths) {
                EXPECT_TRUE(std::isfinite(CalcCornerAngle(n, d, w)));
                EXPECT_TRUE(std::isfinite(CalcSegmentEdgeLength(n, d, w, w)));
                EXPECT_TRUE(std::isfinite(CalcBoardWidth(n, d, w, w)));
                EXPECT_TRUE(std::isfinite(CalcEconomyBoardLength(n, d, w, kKerf, w, w)));
                // Only the formulas that take a slope are inside this loop; the four above would
                // just repeat the same check.
                for (double a : slopes) {
                    // The inputs are streamed because a failure otherwise shows only the
                    // expression with its variable names, not the combination that broke it.
                    EXPECT_TRUE(std::isfinite(CalcSlopedInsideDiameter(n, d, w, a, w)))
                        << n << " " << d << " " << w << " " << a;
                    EXPECT_TRUE(std::isfinite(CalcCompoundBoardWidth(d, w, a, w)));
                    EXPECT_TRUE(std::isfinite(CalcCompoundCornerAngle(n, a)));
                    // The count comes last here but first in most other formulas. Every argument
                    // is a double, so the compiler will not catch a swapped order.
                    EXPECT_TRUE(std::isfinite(CalcBladeTiltComplement(d, w, a, n)));
                    EXPECT_TRUE(std::isfinite(CalcMiterEdgeLength(d, w, a, n)));
                    EXPECT_TRUE(
                        std::isfinite(CalcCompoundEconomyBoardLength(n, d, w, a, kKerf, w)));
                }
            }
        }
    }
}

}  // namespace
