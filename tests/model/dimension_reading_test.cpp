// Typed text back into values.
//
// Faults guarded: a length typed with its own unit was read in the display units ("3mm" in inch
// mode became 3 inches), and text without a number read as 0, which callers then stored as if
// the user had typed it. Where the comma is the decimal, "1.000" (a German's thousand) was read
// as 1 and "2,125" refused as a thousands comma; a number with a no-break space before its unit
// was refused, a "1" and 308 zeros read, and "2.5" segments taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <variant>

#include "model/dimension.h"
#include "model/number_text.h"
#include "model/settings.h"
#include "resources/string_ids.h"

namespace {

constexpr int kOutsideDiameter = res::IDS_OUTSIDE_DIAMETER;

// Numbers are read by this decimal separator while it lives.
class DecimalSeparator {
public:
    explicit DecimalSeparator(char separator) : m_before(SetTypedDecimalSeparator(separator)) {}
    ~DecimalSeparator() { SetTypedDecimalSeparator(m_before); }
    DecimalSeparator(const DecimalSeparator&) = delete;
    DecimalSeparator& operator=(const DecimalSeparator&) = delete;

private:
    char m_before;
};

const std::string kNoBreakSpace = "\xC2\xA0";
const std::string kNarrowNoBreakSpace = "\xE2\x80\xAF";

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
        EXPECT_EQ(fault, ReadFault::ThousandsGroup) << text;
    }
    for (const auto& [text, value] : {std::pair{"0,625", 0.625}, std::pair{"1,25", 1.25},
                                      std::pair{"1,2500", 1.25}, std::pair{"1000,000", 1000.0}}) {
        EXPECT_EQ(TryParseDimension(text), std::optional<double>(value)) << text;
    }
}

// The locale's decimal separator is the decimal; the other one before three digits is a group
// of thousands and refused, and elsewhere a decimal too. No-break spaces are blanks; digits
// beyond any length are no length; a count is whole.
TEST(TryParseDimension, ReadsNumbersAsTheLocaleWritesThem) {
    using Outcome = std::variant<double, ReadFault>;
    const std::string thousandDigits = "1" + std::string(308, '0');
    const struct {
        std::string text;
        Outcome point;  // where the point is the decimal
        Outcome comma;  // where the comma is
    } cases[] = {
        // Thousands groups.
        {"1,000", ReadFault::ThousandsGroup, 1.0},
        {"1.000", 1.0, ReadFault::ThousandsGroup},
        {"2,125", ReadFault::ThousandsGroup, 2.125},
        {"2.125", 2.125, ReadFault::ThousandsGroup},
        {"-999.999", -999.999, ReadFault::ThousandsGroup},
        {"1,000.5", ReadFault::ThousandsGroup, ReadFault::NoNumber},
        {"1.000,5", ReadFault::NoNumber, ReadFault::ThousandsGroup},
        {"1,000,000", ReadFault::ThousandsGroup, ReadFault::NoNumber},
        {"1.000.000", ReadFault::NoNumber, ReadFault::ThousandsGroup},
        // The other separator where it cannot group thousands is a decimal.
        {"0,625", 0.625, 0.625},
        {"0.625", 0.625, 0.625},
        {"12,5", 12.5, 12.5},
        {"12.5", 12.5, 12.5},
        {"1000,000", 1000.0, 1000.0},
        {"1000.000", 1000.0, 1000.0},
        {"1,2500", 1.25, 1.25},
        {"1.2500", 1.25, 1.25},
        {".5", 0.5, 0.5},
        {",5", ReadFault::NoNumber, ReadFault::NoNumber},
        // No-break spaces are blanks.
        {kNoBreakSpace + "12" + kNoBreakSpace, 12.0, 12.0},
        {"1" + kNoBreakSpace + "1/2", 1.5, 1.5},
        {"3" + kNarrowNoBreakSpace + "3/4", 3.75, 3.75},
        {"1" + kNoBreakSpace + "000", ReadFault::NoNumber, ReadFault::NoNumber},
        {"1" + kNarrowNoBreakSpace + "000", ReadFault::NoNumber, ReadFault::NoNumber},
        {"\xC2", ReadFault::NoNumber, ReadFault::NoNumber},
        // Digits beyond any length's reach.
        {"1000000000", 1e9, 1e9},
        {"1000000001", ReadFault::BeyondReach, ReadFault::BeyondReach},
        {"-1000000000.5", ReadFault::BeyondReach, ReadFault::BeyondReach},
        {thousandDigits, ReadFault::BeyondReach, ReadFault::BeyondReach},
        {thousandDigits + ".5", ReadFault::BeyondReach, ReadFault::BeyondReach},
        {std::string(400, '9'), ReadFault::BeyondReach, ReadFault::BeyondReach},
        {"1/" + thousandDigits, ReadFault::BeyondReach, ReadFault::BeyondReach},
        {thousandDigits + "/" + thousandDigits, ReadFault::BeyondReach, ReadFault::BeyondReach},
        {"999999999 3/2", ReadFault::BeyondReach, ReadFault::BeyondReach},
        {"0." + std::string(400, '0') + "1", 0.0, 0.0},
        {"0," + std::string(400, '0') + "1", 0.0, 0.0},
    };
    for (const char decimal : {'.', ','}) {
        const DecimalSeparator locale(decimal);
        for (const auto& c : cases) {
            SCOPED_TRACE("\"" + c.text.substr(0, 40) + "\" with the decimal " + decimal);
            const Outcome& expected = decimal == '.' ? c.point : c.comma;
            ReadFault fault = ReadFault::UnknownWord;
            const std::optional<double> value = TryParseDimension(c.text, &fault);
            if (const double* number = std::get_if<double>(&expected)) {
                ASSERT_TRUE(value.has_value()) << static_cast<int>(fault);
                EXPECT_DOUBLE_EQ(*value, *number);
                EXPECT_EQ(fault, ReadFault::None);
            } else {
                EXPECT_FALSE(value.has_value()) << *value;
                EXPECT_EQ(fault, std::get<ReadFault>(expected));
            }
        }
    }
}

// The separator the program was told decides, never the C library's locale: the toolkit sets
// that to the user's, and the program gives its numbers back to "C" only after start-up.
TEST(TryParseDimension, IgnoresTheLocaleOfTheCLibrary) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* commaLocale = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            commaLocale = name;
            break;
        }
    }
    if (commaLocale == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    std::optional<double> point;
    std::optional<double> comma;
    {
        const DecimalSeparator locale('.');
        point = TryParseDimension("2.125");
        comma = TryParseDimension("2,125");
    }
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(point, std::optional<double>(2.125));
    EXPECT_EQ(comma, std::nullopt);
}

// What a typed count, length or angle goes through adds the units and the count's wholeness
// to the number, the same in both locales.
TEST(DimensionRead, ReadsCountsWholeAndUnitsAfterANoBreakSpaceInBothLocales) {
    constexpr int kSegments = res::IDS_SEGMENTS;
    constexpr int kSlope = res::IDS_DESIRED_COMPOUND_SLOPE;
    const struct {
        std::string text;
        int label;
        std::optional<double> value;  // in decimal-inch display
        ReadFault fault;
    } cases[] = {
        {"12", kSegments, 12.0, ReadFault::None},
        {"12" + kNoBreakSpace, kSegments, 12.0, ReadFault::None},
        {"-3", kSegments, -3.0, ReadFault::None},
        {"8/2", kSegments, 4.0, ReadFault::None},
        {"2.5", kSegments, std::nullopt, ReadFault::NotWhole},
        {"2,5", kSegments, std::nullopt, ReadFault::NotWhole},
        {"1 5/4", kSegments, std::nullopt, ReadFault::NotWhole},
        {"-3 1/2", kSegments, std::nullopt, ReadFault::NotWhole},
        {"1/3", kSegments, std::nullopt, ReadFault::NotWhole},
        {"12" + kNoBreakSpace + "mm", kSegments, std::nullopt, ReadFault::UnitNotTaken},
        {"2000000000", kSegments, std::nullopt, ReadFault::BeyondReach},
        {"12" + kNoBreakSpace + "mm", kOutsideDiameter, 12 / 25.4, ReadFault::None},
        {"3" + kNarrowNoBreakSpace + "cm", kOutsideDiameter, 30 / 25.4, ReadFault::None},
        {"2.5" + kNoBreakSpace + "\"", kOutsideDiameter, 2.5, ReadFault::None},
        {"1" + kNoBreakSpace + "000 mm", kOutsideDiameter, std::nullopt, ReadFault::NoNumber},
        {"\xC3\xB8 120", kOutsideDiameter, std::nullopt, ReadFault::NoNumber},
        {"40" + kNoBreakSpace + "\xC2\xB0", kSlope, 40.0, ReadFault::None},
        {"7.5", kSlope, 7.5, ReadFault::None},
    };
    for (const char decimal : {'.', ','}) {
        const DecimalSeparator locale(decimal);
        for (const auto& c : cases) {
            SCOPED_TRACE("\"" + c.text + "\" with the decimal " + decimal);
            ReadFault fault = ReadFault::UnknownWord;
            const std::optional<double> value = CDimension::Read(c.text, c.label, 0, &fault);
            EXPECT_EQ(value.has_value(), c.value.has_value());
            if (value && c.value) {
                EXPECT_DOUBLE_EQ(*value, *c.value);
            }
            EXPECT_EQ(fault, c.fault);
        }
    }
}

// Any number written the way either locale writes it reads back to itself; any text at all is
// either refused with a reason or read as a finite number within reach.
TEST(TryParseDimension, ReadsBackEveryNumberEachLocaleWritesAndNeverMore) {
    std::mt19937_64 random(20261218);
    for (const char decimal : {'.', ','}) {
        const DecimalSeparator locale(decimal);
        for (int n = 0; n < 20000; ++n) {
            const int decimals = static_cast<int>(random() % 7);
            const double scale = std::pow(10.0, static_cast<double>(random() % 10));
            const double drawn = std::uniform_real_distribution<double>(0.0, 1.0)(random) * scale;
            std::string text = numtext::FormatFixed(drawn, decimals);
            if (random() % 2 == 0) {
                text.insert(0, "-");
            }
            for (char& c : text) {
                c = c == '.' ? decimal : c;
            }
            std::string dotted = text;
            std::replace(dotted.begin(), dotted.end(), ',', '.');
            const double expected = numtext::ParseLeadingDouble(dotted);
            ReadFault fault = ReadFault::UnknownWord;
            const std::optional<double> value = TryParseDimension(text, &fault);
            ASSERT_TRUE(value.has_value()) << text << " fault " << static_cast<int>(fault);
            EXPECT_EQ(*value, expected) << text;
        }
    }
    const std::string alphabet[] = {"0",
                                    "1",
                                    "7",
                                    "9",
                                    ".",
                                    ",",
                                    "/",
                                    "-",
                                    "+",
                                    " ",
                                    "\t",
                                    kNoBreakSpace,
                                    kNarrowNoBreakSpace,
                                    "\xC2",
                                    "\xA0",
                                    "e",
                                    "m",
                                    "\"",
                                    "000",
                                    "999999"};
    for (const char decimal : {'.', ','}) {
        const DecimalSeparator locale(decimal);
        for (int n = 0; n < 50000; ++n) {
            std::string text;
            const std::size_t length = random() % 16;
            for (std::size_t k = 0; k < length; ++k) {
                text += alphabet[random() % std::size(alphabet)];
            }
            ReadFault fault = ReadFault::None;
            const std::optional<double> value = TryParseDimension(text, &fault);
            if (value) {
                EXPECT_TRUE(std::isfinite(*value) && std::fabs(*value) <= kLargestTypedNumber)
                    << text << " read as " << *value;
                EXPECT_EQ(fault, ReadFault::None) << text;
            } else {
                EXPECT_NE(fault, ReadFault::None) << text;
            }
            const std::optional<double> count = CDimension::Read(text, res::IDS_SEGMENTS, 0);
            if (count) {
                EXPECT_EQ(*count, std::trunc(*count)) << text;
            }
        }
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
        {"1,000", kOutsideDiameter, ReadFault::ThousandsGroup},
        {"4..5 mm", kOutsideDiameter, ReadFault::NoNumber},
        {"2 3 in", kOutsideDiameter, ReadFault::NoNumber},
        {"1.5.5\"", kOutsideDiameter, ReadFault::NoNumber},
        {"1,000 mm", kOutsideDiameter, ReadFault::ThousandsGroup},
        {"3 mm mm", kOutsideDiameter, ReadFault::UnknownWord},
        {"2 3", res::IDS_SEGMENTS, ReadFault::NoNumber},
        {"1,000", res::IDS_SEGMENTS, ReadFault::ThousandsGroup},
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
    EXPECT_EQ(RefusedTextMessage("1,000", ReadFault::ThousandsGroup),
              "\"1,000\": thousands group?; value kept");
    EXPECT_EQ(RefusedTextMessage("-2", ReadFault::Negative), "\"-2\": below 0; value kept");
    EXPECT_EQ(RefusedTextMessage("0", ReadFault::Zero), "\"0\": no size; value kept");
    EXPECT_EQ(RefusedTextMessage("2.5", ReadFault::NotWhole),
              "\"2.5\": not a whole number; value kept");
    EXPECT_EQ(RefusedTextMessage("1e308", ReadFault::BeyondReach),
              "\"1e308\": too large; value kept");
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
