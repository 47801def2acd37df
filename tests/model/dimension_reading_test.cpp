// Typed text back into values.
//
// Faults guarded: a length typed with its own unit was read in the display units ("3mm" in inch
// mode became 3 inches), and text without a number read as 0, which callers then stored as if
// the user had typed it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "model/dimension.h"
#include "model/settings.h"
#include "resources/string_ids.h"

namespace {

constexpr int kOutsideDiameter = res::IDS_OUTSIDE_DIAMETER;

TEST(TryParseDimension, TellsTextWithoutANumberFromZero) {
    for (const char* text : {"", "  ", "abc", "mm", "\"", "/", "/8", "5/0", "1 1/0", "x1"}) {
        EXPECT_FALSE(TryParseDimension(text).has_value()) << '"' << text << '"';
    }
    for (const char* text : {"0", "1.5", "3/4", "1 1/2", "1-1/2", "-1/2", "12.5mm", ".5"}) {
        const std::optional<double> value = TryParseDimension(text);
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_DOUBLE_EQ(*value, ParseDimension(text)) << text;
    }
}

// The unit typed wins in every display mode; without one the display units decide.
TEST(DimensionRead, ReadsALengthInTheUnitTypedWithItInEveryDisplayMode) {
    const struct {
        const char* text;
        double inches;    // in the inch modes 0 ... 3
        double inMmMode;  // in millimetre mode
    } cases[] = {
        {"3mm", 3 / 25.4, 3 / 25.4},
        {"12 mm", 12 / 25.4, 12 / 25.4},
        {"12 MM ", 12 / 25.4, 12 / 25.4},
        {"1/8\"", 0.125, 0.125},
        {"0.125in", 0.125, 0.125},
        {"3 1/2 in", 3.5, 3.5},
        {"2 inches", 2.0, 2.0},
        {"4.5\"", 4.5, 4.5},
        {"3", 3.0, 3 / 25.4},
        {"3 1/2", 3.5, 3.5 / 25.4},
        {"3.125", 3.125, 3.125 / 25.4},
        {"1.5m", 1.5, 1.5 / 25.4},  // a lone m is no unit
        {"-3mm", -3 / 25.4, -3 / 25.4},
        // A decimal comma must not end the number ("0,625" read as 0).
        {"0,625", 0.625, 0.625 / 25.4},
        {"114,3mm", 114.3 / 25.4, 114.3 / 25.4},
        {"1,5 in", 1.5, 1.5},
        {"2,25\"", 2.25, 2.25},
    };
    for (int units = 0; units <= 4; ++units) {
        for (const auto& c : cases) {
            const std::optional<double> value = CDimension::Read(c.text, kOutsideDiameter, units);
            ASSERT_TRUE(value.has_value()) << c.text << " in mode " << units;
            EXPECT_DOUBLE_EQ(*value, units == 4 ? c.inMmMode : c.inches)
                << c.text << " in mode " << units;
        }
    }
}

TEST(DimensionRead, CountsAndAnglesTakeNoUnit) {
    EXPECT_DOUBLE_EQ(*CDimension::Read("16", res::IDS_SEGMENTS, 4), 16.0);
    EXPECT_DOUBLE_EQ(*CDimension::Read("16mm", res::IDS_SEGMENTS, 0), 16.0);
    EXPECT_DOUBLE_EQ(*CDimension::Read("11.25\xC2\xB0", res::IDS_DESIRED_COMPOUND_SLOPE, 4), 11.25);
}

TEST(DimensionRead, TextWithoutANumberIsNothing) {
    for (const char* text : {"", " ", "x", "mm", "in", "\"", "abc mm", "5/0 in", ",", ",5"}) {
        EXPECT_FALSE(CDimension::Read(text, kOutsideDiameter, 0).has_value()) << text;
        EXPECT_FALSE(CDimension::Read(text, kOutsideDiameter, 4).has_value()) << text;
    }
}

// Whatever Format shows reads back to the value shown, in every mode.
TEST(DimensionRead, TheDisplayTextReadsBack) {
    const int units = g_settings.m_nDisplayUnits;
    for (int mode = 0; mode <= 4; ++mode) {
        g_settings.m_nDisplayUnits = mode;
        for (double value : {0.0, 0.5, 1.4375, 4.5}) {
            const std::string text = CDimension(value).Format(kOutsideDiameter);
            const std::optional<double> read = CDimension::Read(text, kOutsideDiameter);
            ASSERT_TRUE(read.has_value()) << text;
            EXPECT_NEAR(*read, value, mode == 4 ? 0.05 / 25.4 : 0.005) << text;
        }
    }
    g_settings.m_nDisplayUnits = units;
}

}  // namespace
