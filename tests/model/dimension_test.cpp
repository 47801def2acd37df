// Every length and angle the user sees or types goes through these.
//
// Faults guarded here: fraction text once kept a continued-fraction result, so 0.95 showed "1" at
// 1/16 and 0.97 "1" at 1/32 although 15/16 and 31/32 are nearer (a segment edge of 1.958" read
// 2", and sixteen segments cut to the text came out 5 mm too large across); and angles lost
// their second decimal in millimetre mode (11.25 read 11.2, a 1.6 degree gap over 32 faces).
#include "model/dimension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <string>

#include "model/settings.h"
#include "resources/string_ids.h"

namespace {

// The label id passed to Format decides the unit as well as the wording, so these ids stand for
// three kinds of value: a plain count (kSegments), lengths in inches (kOutsideDiameter) and angles
// in degrees (the other five).
constexpr int kSegments = res::IDS_SEGMENTS;
constexpr int kOutsideDiameter = res::IDS_OUTSIDE_DIAMETER;
constexpr int kMiterAngle = res::IDS_MITER_ANGLE;
constexpr int kBladeTilt = res::IDS_BLADE_TILT_ANGLE;
constexpr int kSlope = res::IDS_SLOPE;
constexpr int kCompoundSlope = res::IDS_DESIRED_COMPOUND_SLOPE;
constexpr int kRipSawAngle = res::IDS_BOARD_RIP_SAW_ANGLE;

// Held as a std::string so that "7.5" + kDegree joins text; two plain character pointers could not
// be added.
const std::string kDegree(kDegreeSignText);

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Formatting reads the program's settings; each test sets what it needs and gets the user's
// back afterwards. Fields are set directly so that nothing is written to the store.
class DimensionText : public ::testing::Test {
protected:
    // The initialisers copy the settings before the body clears the flags, so the saved values are
    // the user's own. Every test then starts with no complement flag set. The display units are
    // saved but not reset here, because Format sets them on each call.
    DimensionText()
        : m_units(g_settings.m_nDisplayUnits),
          m_miter(g_settings.m_nMiterAngleFlags),
          m_tilt(g_settings.m_nBladeTiltFlags),
          m_slope(g_settings.m_nSlopeFlags) {
        g_settings.m_nMiterAngleFlags = 0;
        g_settings.m_nBladeTiltFlags = 0;
        g_settings.m_nSlopeFlags = 0;
    }
    // googletest destroys the fixture after a failed assertion too, so a failing test does not
    // leak its units or flags into the next one.
    ~DimensionText() override {
        g_settings.m_nDisplayUnits = m_units;
        g_settings.m_nMiterAngleFlags = m_miter;
        g_settings.m_nBladeTiltFlags = m_tilt;
        g_settings.m_nSlopeFlags = m_slope;
    }

    // The unit codes are 0 for decimal inches, 1, 2 and 3 for fractions to 1/64, 1/32 and 1/16,
    // and 4 for millimetres. The value goes in as inches or degrees whatever the code. The chosen
    // code stays in g_settings until the next call or the destructor, and the angle flags are left
    // as the test set them.
    static std::string Format(double value, int labelId, int units) {
        g_settings.m_nDisplayUnits = units;
        return CDimension(value).Format(labelId);
    }

private:
    int m_units;
    std::uint8_t m_miter;
    std::uint8_t m_tilt;
    std::uint8_t m_slope;
};

TEST(UnitSuffix, AnglesTakeDegreesCountsNothingAndTheRestInches) {
    EXPECT_EQ(CDimension::GetUnitSuffix(kSegments), kUnitSuffixNone);
    // The suffix is compared as a character code: 176 is the degree sign in Latin-1 and Unicode.
    for (int id : {kCompoundSlope, kMiterAngle, kBladeTilt, kRipSawAngle, kSlope}) {
        EXPECT_EQ(CDimension::GetUnitSuffix(id), 176) << id;
    }
    // The chamfer and taper labels take the inch mark although their names say angle, and so do
    // ids that match no label, such as 0 and -1. Inches are therefore the default, and a new angle
    // label needs its own entry to read in degrees. The casts give the braced list a single
    // element type.
    for (int id : {kOutsideDiameter, static_cast<int>(res::IDS_CHAMFER_ANGLE),
                   static_cast<int>(res::IDS_TAPER_ANGLE), 0, -1}) {
        EXPECT_EQ(CDimension::GetUnitSuffix(id), '"') << id;
    }
}

TEST_F(DimensionText, DecimalInchesDropTrailingZeros) {
    // Two decimals are kept and then trailing zeros go, along with a bare point: 0.5 is not "0.50"
    // and 100 keeps its own zeros. A small negative value keeps its sign here ("-0"), unlike in
    // fraction text. 1e20 is beyond a 64-bit integer, so the decimal form must not pass through
    // one.
    const struct {
        double value;
        int labelId;
        const char* text;
    } cases[] = {
        {1.0, kOutsideDiameter, "1\""},
        {0.5, kOutsideDiameter, "0.5\""},
        {1.0 / 3.0, kOutsideDiameter, "0.33\""},
        {1.4375, kOutsideDiameter, "1.44\""},
        {100.0, kOutsideDiameter, "100\""},
        {-0.001, kOutsideDiameter, "-0\""},
        {-2.5, kOutsideDiameter, "-2.5\""},
        {0.0, kSegments, "0"},
        {12.0, kSegments, "12"},
        {1e20, kOutsideDiameter, "100000000000000000000\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c.value, c.labelId, 0), c.text) << c.value;
    }
}

TEST_F(DimensionText, MillimetresConvertLengthsOnly) {
    // Millimetres get one decimal: 0.3 * 25.4 = 7.62 reads 7.6, and 1.4375 * 25.4 = 36.5125 reads
    // 36.5. Counts and angles pass through unscaled.
    const struct {
        double value;
        int labelId;
        std::string text;
    } cases[] = {
        {1.0, kOutsideDiameter, "25.4mm"},   {10.0, kOutsideDiameter, "254mm"},
        {0.3, kOutsideDiameter, "7.6mm"},    {1.4375, kOutsideDiameter, "36.5mm"},
        {0.0, kOutsideDiameter, "0mm"},      {12.0, kSegments, "12"},
        {7.5, kMiterAngle, "7.5" + kDegree}, {7.25, kCompoundSlope, "7.25" + kDegree},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c.value, c.labelId, 4), c.text) << c.value;
    }
}

TEST(FractionText, RoundsByTheLargestDenominator) {
    // Each column is rounded from the value itself and then reduced, not derived from a finer
    // column. For 1/3 the products are 21.33, 10.67 and 5.33, giving 21/64, 11/32 and 5/16. For
    // 0.97 at 1/16, 15.52 rounds to 16/16, which must carry into the whole number and read "1".
    const struct {
        double value;
        const char* at64;
        const char* at32;
        const char* at16;
    } cases[] = {
        {0.0, "0", "0", "0"},
        {0.5, "1/2", "1/2", "1/2"},
        {1.5, "1-1/2", "1-1/2", "1-1/2"},
        {0.0625, "1/16", "1/16", "1/16"},
        {1.4375, "1-7/16", "1-7/16", "1-7/16"},
        {2.75, "2-3/4", "2-3/4", "2-3/4"},
        {0.3, "19/64", "5/16", "5/16"},
        {0.26, "17/64", "1/4", "1/4"},
        {1.0 / 3.0, "21/64", "11/32", "5/16"},
        {3.14159, "3-9/64", "3-5/32", "3-1/8"},
        {0.95, "61/64", "15/16", "15/16"},
        {0.97, "31/32", "31/32", "1"},
        {0.01, "1/64", "0", "0"},
        {2.999, "3", "3", "3"},
        {2.9999999999999996, "3", "3", "3"},
        {12.0, "12", "12", "12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FractionToText(c.value, 64), c.at64) << c.value;
        EXPECT_EQ(FractionToText(c.value, 32), c.at32) << c.value;
        EXPECT_EQ(FractionToText(c.value, 16), c.at16) << c.value;
    }
}

// Just below a whole inch the text is the last step before it until the value is nearer the
// whole; exact half-steps go up.
TEST(FractionText, JustBelowAWholeInchTakesTheNearestStep) {
    // A coarser ruler can reach the whole inch before a finer one: 0.98437 is 31.49984
    // thirty-seconds, so 31/32, but 15.74992 sixteenths, so 1. The last row is 17.5 sixteenths
    // less a few rounding units and still goes up to 18/16, so the half-step test needs a small
    // tolerance.
    const struct {
        double value;
        const char* at64;
        const char* at32;
        const char* at16;
    } cases[] = {
        {1.958, "1-61/64", "1-31/32", "1-15/16"},
        {0.96875, "31/32", "31/32", "1"},  // 15.5 sixteenths: the half goes up
        {0.96874, "31/32", "31/32", "15/16"},
        {0.984375, "63/64", "1", "1"},  // 31.5 thirty-seconds
        {0.98437, "63/64", "31/32", "1"},
        {0.9921875, "1", "1", "1"},  // 63.5 sixty-fourths
        {0.99218, "63/64", "1", "1"},
        {2.97, "2-31/32", "2-31/32", "3"},
        {4.9999, "5", "5", "5"},
        {1.09375 - 1e-15, "1-3/32", "1-3/32", "1-1/8"},  // a hair short of a half-step
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FractionToText(c.value, 64), c.at64) << c.value;
        EXPECT_EQ(FractionToText(c.value, 32), c.at32) << c.value;
        EXPECT_EQ(FractionToText(c.value, 16), c.at16) << c.value;
    }
}

// Every thousandth of an inch up to 5 inches against the fraction found by measuring the
// distance to each candidate step: the text is never farther from the value than another step.
TEST(FractionText, IsTheNearestStepForEveryThousandth) {
    for (int denominator : {16, 32, 64}) {
        for (int k = 0; k <= 5000; ++k) {
            const double value = k / 1000.0;
            std::int64_t best = 0;
            double bestDistance = 1e9;
            // Truncation gives the step at or below the value, so this range holds both neighbours
            // and one spare step on either side.
            for (std::int64_t m = static_cast<std::int64_t>(value * denominator) - 1;
                 m <= static_cast<std::int64_t>(value * denominator) + 2; ++m) {
                const double distance = std::fabs(value - static_cast<double>(m) / denominator);
                // The 1e-12 margin treats distances that differ only by floating-point noise as
                // equal, and equal distances go to the larger step, the same half-up rule the text
                // follows.
                if (distance < bestDistance - 1e-12 ||
                    (std::fabs(distance - bestDistance) <= 1e-12 && m > best)) {
                    best = m;
                    bestDistance = distance;
                }
            }
            std::int64_t whole = 0, numerator = 0, d = 0;
            const double error = NearestFraction(value, whole, numerator, d, denominator);
            EXPECT_NEAR(error, bestDistance, 1e-12) << value << " at 1/" << denominator;
            // A denominator of 0 marks a whole number with no fraction part, so it must be checked
            // before dividing.
            const double shown =
                static_cast<double>(whole) + (d == 0 ? 0.0 : static_cast<double>(numerator) / d);
            EXPECT_NEAR(shown, static_cast<double>(best) / denominator, 1e-12)
                << value << " at 1/" << denominator;
            // Exact equality is fair here: sixteenths, thirty-seconds and sixty-fourths of this
            // size are held exactly in a double, so parsing the text must give the very same
            // number.
            EXPECT_EQ(TryParseDimension(FractionToText(value, denominator)),
                      std::optional<double>(shown))
                << value << " at 1/" << denominator;
            // A fraction that is present must be proper and in lowest terms, so 8/16 comes back as
            // 1/2 and 16/16 as a carry into the whole.
            if (d != 0) {
                EXPECT_LT(numerator, d);
                EXPECT_EQ(std::gcd(numerator, d), 1);
            }
        }
    }
}

// Left unhandled, the search on |value - trunc(value)| dropped the sign of -0.5 and carried
// -1 and -2 into 1 and 0.
TEST(FractionText, WritesTheSignOfNegativeValues) {
    // The first minus is the sign and a later one only joins whole and fraction, so -1.5 reads
    // "-1-1/2". Rounding works on the magnitude: -0.3 is 9.6 thirty-seconds, so 10/32, so "-5/16".
    // A value that rounds to zero loses its sign.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {-0.5, "-1/2"},  {-1.5, "-1-1/2"}, {-1.0, "-1"},
        {-2.0, "-2"},    {-1.99, "-2"},    {-2.9999999999999996, "-3"},
        {-0.3, "-5/16"}, {-0.001, "0"},    {-0.0, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FractionToText(c.value, 32), c.text) << c.value;
    }
}

TEST(FractionText, StaysDefinedForValuesBeyondAnyRuler) {
    // Values too large for a 64-bit integer stop at its maximum, with the same digits on the
    // negative side, and NaN reads as 0. The value 2^51 + 0.5 shows that a half survives beside a
    // very large whole part.
    EXPECT_EQ(FractionToText(kNaN, 32), "0");
    EXPECT_EQ(FractionToText(kInf, 32), "9223372036854775807");
    EXPECT_EQ(FractionToText(-kInf, 32), "-9223372036854775807");
    EXPECT_EQ(FractionToText(1e300, 16), "9223372036854775807");
    EXPECT_EQ(FractionToText(2251799813685248.5, 64), "2251799813685248-1/2");
    EXPECT_EQ(FractionToText(1e-300, 64), "0");
}

TEST(NearestFraction, GivesWholeNumeratorDenominatorAndTheError) {
    // The outputs start at -1 so that one left unwritten fails the checks. 2.3 is 36.8 sixteenths,
    // so 37/16 or 2-5/16 = 2.3125, which is 0.0125 away.
    std::int64_t whole = -1, numerator = -1, denominator = -1;
    EXPECT_NEAR(NearestFraction(2.3, whole, numerator, denominator, 16), 0.0125, 1e-12);
    EXPECT_EQ(whole, 2);
    EXPECT_EQ(numerator, 5);
    EXPECT_EQ(denominator, 16);

    EXPECT_NEAR(NearestFraction(0.95, whole, numerator, denominator, 16), 0.0125, 1e-12);
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(numerator, 15);
    EXPECT_EQ(denominator, 16);

    // 0.99 is 31.68 thirty-seconds and rounds to 32, so the whole becomes 1 and both fraction
    // outputs are set to 0.
    EXPECT_NEAR(NearestFraction(0.99, whole, numerator, denominator, 32), 0.01, 1e-12);
    EXPECT_EQ(whole, 1);
    EXPECT_EQ(numerator, 0);
    EXPECT_EQ(denominator, 0);

    // The sign sits on the whole part alone; numerator and denominator stay positive.
    NearestFraction(-1.25, whole, numerator, denominator, 32);
    EXPECT_EQ(whole, -1);
    EXPECT_EQ(numerator, 1);
    EXPECT_EQ(denominator, 4);
}

TEST(NearestFraction, NeverGoesBeyondOneTwoHundredFiftySixth) {
    std::int64_t whole = 0, numerator = 0, denominator = 0;
    // At the requested 1/1024 this value would be exactly 1/512. With the bound held to 256 it is
    // half a step, and the half goes up to 1/256.
    NearestFraction(1.0 / 512.0, whole, numerator, denominator, 1024);
    EXPECT_EQ(denominator, 256);
    EXPECT_EQ(numerator, 1);
}

// Any denominator bound, however large, must not overflow the integer search.
TEST(NearestFraction, SurvivesExtremeBounds) {
    std::int64_t whole = 0, numerator = 0, denominator = 0;
    for (double value : {0.1, 1.0 / 3.0, 0.7071067811865476, 1e-13, 0.9999999999999}) {
        // Bounds below 1 are accepted too: they must give a finite error and a numerator that is
        // not negative, and a bound of 0 must write the same text as 1.
        for (int bound : {std::numeric_limits<int>::max(), 1, 0, -5}) {
            const double error = NearestFraction(value, whole, numerator, denominator, bound);
            EXPECT_TRUE(std::isfinite(error)) << value << " " << bound;
            EXPECT_GE(numerator, 0);
        }
        EXPECT_EQ(FractionToText(value, 0), FractionToText(value, 1));
    }
}

TEST_F(DimensionText, FractionModesWriteInchesAndOutOfRangeCodesActAsThirtySeconds) {
    const struct {
        int units;
        const char* text;
    } cases[] = {{1, "19/64\""}, {2, "5/16\""}, {3, "5/16\""}, {7, "5/16\""}, {-1, "5/16\""}};
    // 0.3 tells 1/64 from the coarser modes but reads 5/16 at both 1/32 and 1/16. The value 1.958
    // in the angle test below separates those two, and shows code 7 acting as 1/32.
    for (const auto& c : cases) {
        EXPECT_EQ(Format(0.3, kOutsideDiameter, c.units), c.text) << c.units;
    }
    EXPECT_EQ(Format(1.4375, kOutsideDiameter, 3), "1-7/16\"");
    EXPECT_EQ(Format(-0.5, kOutsideDiameter, 2), "-1/2\"");
}

TEST_F(DimensionText, CountsReadTheSameInEveryMode) {
    // Code 4 is the telling one: a count treated as a length would read 304.8.
    for (int units : {0, 1, 2, 3, 4, 7}) {
        EXPECT_EQ(Format(12.0, kSegments, units), "12") << units;
    }
}

// Angles keep two decimals in every mode, millimetres too; lengths keep their mode's form.
TEST_F(DimensionText, AnglesStayDecimalDegreesWithTwoPlacesInEveryMode) {
    const struct {
        int units;
        const char* length;  // 1.958 under "Segment Edge Length"
    } modes[] = {{0, "1.96\""},    {1, "1-61/64\""}, {2, "1-31/32\""},
                 {3, "1-15/16\""}, {4, "49.7mm"},    {7, "1-31/32\""}};
    for (const auto& mode : modes) {
        for (int id : {kMiterAngle, kBladeTilt, kSlope, kCompoundSlope, kRipSawAngle}) {
            EXPECT_EQ(Format(11.25, id, mode.units), "11.25" + kDegree) << mode.units << " " << id;
            EXPECT_EQ(Format(7.5, id, mode.units), "7.5" + kDegree) << mode.units << " " << id;
            EXPECT_EQ(Format(33.333, id, mode.units), "33.33" + kDegree) << mode.units;
            EXPECT_EQ(Format(40.0, id, mode.units), "40" + kDegree) << mode.units;
        }
        EXPECT_EQ(Format(1.958, res::IDS_SEGMENT_EDGE_LENGTH, mode.units), mode.length)
            << mode.units;
        EXPECT_EQ(Format(16.0, kSegments, mode.units), "16") << mode.units;
    }
    // The complement is taken before rounding to text and keeps both decimals in millimetre mode:
    // 90 - 11.25 = 78.75.
    g_settings.m_nMiterAngleFlags = 1;
    EXPECT_EQ(Format(11.25, kMiterAngle, 4), "78.75" + kDegree);
}

TEST_F(DimensionText, AngleFlagsShowTheComplementOfTheirOwnAngleOnly) {
    // Only the miter label reacts to the miter flag; the other four angles keep their 30 degrees.
    g_settings.m_nMiterAngleFlags = 1;
    EXPECT_EQ(Format(30.0, kMiterAngle, 2), "60" + kDegree);
    EXPECT_EQ(Format(7.5, kMiterAngle, 4), "82.5" + kDegree);
    EXPECT_EQ(Format(30.0, kCompoundSlope, 2), "30" + kDegree);
    EXPECT_EQ(Format(30.0, kRipSawAngle, 2), "30" + kDegree);
    EXPECT_EQ(Format(30.0, kBladeTilt, 2), "30" + kDegree);
    EXPECT_EQ(Format(30.0, kSlope, 2), "30" + kDegree);

    g_settings.m_nMiterAngleFlags = 0;
    g_settings.m_nBladeTiltFlags = 1;
    // With every bit set, bit 0 is set too, so the slope shows its complement. The result is not
    // clamped: 90 - 100 reads -10.
    g_settings.m_nSlopeFlags = 0xFF;
    EXPECT_EQ(Format(30.0, kMiterAngle, 0), "30" + kDegree);
    EXPECT_EQ(Format(30.0, kBladeTilt, 0), "60" + kDegree);
    EXPECT_EQ(Format(100.0, kSlope, 0), "-10" + kDegree);

    g_settings.m_nSlopeFlags = 0xFE;  // only bit 0 counts
    EXPECT_EQ(Format(100.0, kSlope, 0), "100" + kDegree);
}

// A length an impossible ring has no finite value for used to read "nan", "inf" or, as a
// fraction, "0": it is now no number at all, in every mode.
TEST_F(DimensionText, ValuesThatAreNotFiniteShowNoNumber) {
    // The text is empty, without even a unit mark. FractionToText alone would give "0" for NaN, so
    // Format has to test the value before choosing a fraction mode.
    for (int units = 0; units <= 4; ++units) {
        SCOPED_TRACE(units);
        EXPECT_EQ(Format(kNaN, kOutsideDiameter, units), "");
        EXPECT_EQ(Format(kInf, kOutsideDiameter, units), "");
        EXPECT_EQ(Format(-kInf, kOutsideDiameter, units), "");
        EXPECT_EQ(Format(kNaN, kMiterAngle, units), "");
    }
    // A length whose millimetres a double cannot hold read "infmm".
    const double largest = std::numeric_limits<double>::max();
    // The value is finite in inches and overflows only when multiplied by 25.4, so the converted
    // number needs the test as well. Dividing by 26 first leaves the product just under the limit,
    // and it must still be shown.
    EXPECT_EQ(Format(largest, kOutsideDiameter, 4), "");
    EXPECT_EQ(Format(-largest, kOutsideDiameter, 4), "");
    EXPECT_NE(Format(largest / 26, kOutsideDiameter, 4), "");
}

// What the user sees is what the user may type back.
TEST_F(DimensionText, FormattedFractionsParseBackToTheirValue) {
    // These values are whole multiples of 1/64 (3.140625 is 3-9/64), so formatting loses nothing
    // and the comparison can be exact. The text still carries its inch mark, which Read must
    // accept.
    for (double value : {0.0, 0.5, 1.4375, 2.75, 3.140625, 11.96875}) {
        std::string text = Format(value, kOutsideDiameter, 1);
        EXPECT_EQ(CDimension::Read(text, kOutsideDiameter, 1), std::optional<double>(value))
            << text;
    }
}

TEST(MillimetreConversion, UsesTwentyFivePointFourPerInch) {
    // This is the inverse of the scaling used for millimetre text: 50.8 / 25.4 = 2.
    EXPECT_DOUBLE_EQ(CDimension::MillimetresToInches(50.8), 2.0);
}

}  // namespace
