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
        {"2.5cm", 1.0 / 1.016, 1.0 / 1.016},
        {"25 cm", 250 / 25.4, 250 / 25.4},
        {"12,5 CM", 125 / 25.4, 125 / 25.4},
        {"8 Inch", 8.0, 8.0},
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

// A unit of length after a count or an angle used to be dropped: "16mm" gave 16 segments.
TEST(DimensionRead, CountsAndAnglesTakeNoUnit) {
    EXPECT_DOUBLE_EQ(*CDimension::Read("16", res::IDS_SEGMENTS, 4), 16.0);
    EXPECT_DOUBLE_EQ(*CDimension::Read("11.25\xC2\xB0", res::IDS_DESIRED_COMPOUND_SLOPE, 4), 11.25);
    EXPECT_DOUBLE_EQ(*CDimension::Read("40 \xC2\xB0 ", res::IDS_DESIRED_COMPOUND_SLOPE, 0), 40.0);
    for (const char* text : {"16mm", "16 in", "16\"", "16 pieces"}) {
        ReadFault fault = ReadFault::None;
        EXPECT_FALSE(CDimension::Read(text, res::IDS_SEGMENTS, 0, &fault)) << text;
        EXPECT_EQ(fault, ReadFault::UnitNotTaken) << text;
    }
    ReadFault fault = ReadFault::None;
    EXPECT_FALSE(CDimension::Read("40 mm", res::IDS_DESIRED_COMPOUND_SLOPE, 0, &fault));
    EXPECT_EQ(fault, ReadFault::UnitNotTaken);
    // The degree sign is an angle's, not a length's.
    EXPECT_FALSE(CDimension::Read("4\xC2\xB0", kOutsideDiameter, 0, &fault));
    EXPECT_EQ(fault, ReadFault::NoNumber);
}

TEST(DimensionRead, TextWithoutANumberIsNothing) {
    for (const char* text : {"", " ", "mm", "\"", "5/0 in", ",", ",5", "5#", "cm"}) {
        for (int units : {0, 4}) {
            ReadFault fault = ReadFault::None;
            EXPECT_FALSE(CDimension::Read(text, kOutsideDiameter, units, &fault).has_value())
                << text;
            EXPECT_EQ(fault, ReadFault::NoNumber) << text;
        }
    }
}

// Reading stopped at the first stray letter: "7 Zoll" was 7 of whatever the display showed,
// "1e308" an absurd length, and once the panel had dropped its letters "1308".
TEST(DimensionRead, AnyOtherWordOrStrayLetterMakesALengthUnreadableInEveryMode) {
    for (const char* text : {"7 Zoll", "1e308", "1E3", "7 m", "1.5m", "2 ft", "3x5", "x1", "abc",
                             "abc mm", "5 cms", "0x10", "inf", "nan", "3 in 1/2", "8 inchs"}) {
        for (int units = 0; units <= 4; ++units) {
            ReadFault fault = ReadFault::None;
            EXPECT_FALSE(CDimension::Read(text, kOutsideDiameter, units, &fault).has_value())
                << text << " in mode " << units;
            EXPECT_EQ(fault, ReadFault::UnknownWord) << text << " in mode " << units;
        }
    }
    ReadFault fault = ReadFault::UnknownWord;
    EXPECT_TRUE(CDimension::Read("3 1/2 in", kOutsideDiameter, 0, &fault));
    EXPECT_EQ(fault, ReadFault::None);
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
