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

// One number, in any of the forms the program writes or a person types, and nothing else:
// reading up to the first stray mark stored 4 for "4..5", 3/4 for "3/4 5" and 2 for "2 3".
TEST(TryParseDimension, ReadsOneNumberAndRefusesEverythingElse) {
    const struct {
        const char* text;
        double value;
    } numbers[] = {
        {"0", 0.0},       {"12", 12.0},       {" 2 ", 2.0},     {"1.5", 1.5},
        {".5", 0.5},      {"5.", 5.0},        {"2,5", 2.5},     {"0,625", 0.625},
        {"12,5", 12.5},   {"1234,5", 1234.5}, {"1.000", 1.0},   {"3/4", 0.75},
        {"13/8", 1.625},  {"1 1/2", 1.5},     {"1-1/2", 1.5},   {"2   3/16", 2.1875},
        {"1\t1/2", 1.5},  {"-1/2", -0.5},     {"-1 1/2", -1.5}, {"-1-1/2", -1.5},
        {"+1 1/4", 1.25}, {"0 1/2", 0.5},     {"1 5/4", 2.25},  {"-3", -3.0},
    };
    for (const auto& c : numbers) {
        const std::string text = c.text;
        ReadFault fault = ReadFault::UnknownWord;
        const std::optional<double> value = TryParseDimension(text, &fault);
        ASSERT_TRUE(value.has_value()) << '"' << text << '"';
        EXPECT_DOUBLE_EQ(*value, c.value) << '"' << text << '"';
        EXPECT_EQ(fault, ReadFault::None) << '"' << text << '"';
    }
    for (const char* text :
         {"",        "  ",    "4..5",  "3/4 5",   "2 3",     "1.5.5", "1,5,5", "1.5,5", "1 1/2 3",
          "1 1/2/3", "3/4/5", "1.5/2", "1/2.5",   "1 1.5/2", "5/0",   "1 1/0", "/",     "/8",
          "3/",      "1 /2",  "1/ 2",  "1 - 1/2", "1--1/2",  "--1",   "- 3",   "+-1",   "1-",
          "1 -",     "-",     ".",     ",5",      "5,",      "1.,5",  "x1",    "1x",    "1e3",
          "0x10",    "inf",   "nan",   "1'",      "\"",      "12.5mm"}) {
        ReadFault fault = ReadFault::None;
        EXPECT_FALSE(TryParseDimension(text, &fault).has_value()) << '"' << text << '"';
        EXPECT_EQ(fault, ReadFault::NoNumber) << '"' << text << '"';
    }
    // Digits beyond what a double holds are no number either.
    EXPECT_FALSE(TryParseDimension(std::string(400, '9')));
    EXPECT_FALSE(TryParseDimension("1/" + std::string(400, '9')));
    EXPECT_FALSE(TryParseDimension(std::string(400, '9') + "/1"));
}

// A comma before three digits groups thousands in some places and is the decimal point in
// others: "1,000" is one or a thousand, so it is neither.
TEST(TryParseDimension, RefusesACommaThatMayGroupThousands) {
    for (const char* text : {"1,000", "2,500", "999,999", "-1,000"}) {
        ReadFault fault = ReadFault::None;
        EXPECT_FALSE(TryParseDimension(text, &fault).has_value()) << text;
        EXPECT_EQ(fault, ReadFault::ThousandsComma) << text;
    }
    for (const auto& [text, value] : {std::pair{"0,625", 0.625}, std::pair{"1,25", 1.25},
                                      std::pair{"1,2500", 1.25}, std::pair{"1000,000", 1000.0}}) {
        EXPECT_EQ(TryParseDimension(text), std::optional<double>(value)) << text;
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

// The number before a unit, a degree sign or nothing is held to the same form, for lengths,
// counts and angles alike.
TEST(DimensionRead, TheNumberBeforeAnyUnitIsOneNumber) {
    const struct {
        const char* text;
        int label;
        ReadFault fault;
    } cases[] = {
        {"4..5", kOutsideDiameter, ReadFault::NoNumber},
        {"3/4 5", kOutsideDiameter, ReadFault::NoNumber},
        {"2 3", kOutsideDiameter, ReadFault::NoNumber},
        {"1.5.5", kOutsideDiameter, ReadFault::NoNumber},
        {"1,000", kOutsideDiameter, ReadFault::ThousandsComma},
        {"4..5 mm", kOutsideDiameter, ReadFault::NoNumber},
        {"2 3 in", kOutsideDiameter, ReadFault::NoNumber},
        {"1.5.5\"", kOutsideDiameter, ReadFault::NoNumber},
        {"1,000 mm", kOutsideDiameter, ReadFault::ThousandsComma},
        {"3 mm mm", kOutsideDiameter, ReadFault::UnknownWord},
        {"2 3", res::IDS_SEGMENTS, ReadFault::NoNumber},
        {"1,000", res::IDS_SEGMENTS, ReadFault::ThousandsComma},
        {"12..", res::IDS_SEGMENTS, ReadFault::NoNumber},
        {"4..5\xC2\xB0", res::IDS_DESIRED_COMPOUND_SLOPE, ReadFault::NoNumber},
        {"30 45", res::IDS_DESIRED_COMPOUND_SLOPE, ReadFault::NoNumber},
    };
    for (const auto& c : cases) {
        for (int units : {0, 4}) {
            ReadFault fault = ReadFault::None;
            EXPECT_FALSE(CDimension::Read(c.text, c.label, units, &fault)) << c.text;
            EXPECT_EQ(fault, c.fault) << c.text;
        }
    }
}

// The refusal names the text and why; a long text is cut, never inside a character, so the
// message stays short enough to show whole.
TEST(RefusedTextMessage, NamesTheTextAndWhyAndStaysShort) {
    EXPECT_EQ(RefusedTextMessage("4..5", ReadFault::NoNumber),
              "\"4..5\": not a number; value kept");
    EXPECT_EQ(RefusedTextMessage("7 Zoll", ReadFault::UnknownWord),
              "\"7 Zoll\": unknown unit; value kept");
    EXPECT_EQ(RefusedTextMessage("16mm", ReadFault::UnitNotTaken),
              "\"16mm\": takes no unit; value kept");
    EXPECT_EQ(RefusedTextMessage("1,000", ReadFault::ThousandsComma),
              "\"1,000\": thousands comma?; value kept");
    EXPECT_EQ(RefusedTextMessage("-2", ReadFault::Negative), "\"-2\": below 0; value kept");
    EXPECT_EQ(RefusedTextMessage("0", ReadFault::Zero), "\"0\": no size; value kept");
    EXPECT_EQ(RefusedTextMessage(std::string(500, '9'), ReadFault::NoNumber),
              "\"999999\xE2\x80\xA6\": not a number; value kept");
    // Two-byte letters: cut after the sixth, whole.
    std::string umlauts;
    for (int i = 0; i < 20; ++i) {
        umlauts += "\xC3\xBC";
    }
    EXPECT_EQ(RefusedTextMessage(umlauts, ReadFault::UnknownWord),
              "\"" + umlauts.substr(0, 12) + "\xE2\x80\xA6\": unknown unit; value kept");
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
