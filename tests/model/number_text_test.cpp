// Numbers the user sees and the store holds must not follow the C library's locale: these
// helpers replace printf, atof and strtoll for them.
#include "model/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace {

using numtext::FormatFixed;
using numtext::ParseLeadingDouble;
using numtext::ParseLeadingInt64;
using numtext::TryParseLeadingDouble;
using numtext::TryParseLeadingInt64;

// Checks formatting and parsing against printf's own output, tables of fixed cases, and a run
// under a locale with a decimal comma. Each parser table drives two forms: the Try form gives
// nullopt where no number leads the text, and the plain form gives 0 for the same text. The printf
// comparisons need a decimal point from the C library, so the locale test puts back the locale it
// found.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

std::string Printf(double value, int decimals) {
    // A null buffer of size 0 makes snprintf only measure, so even a text of thousands of digits
    // gets a buffer that fits.
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    // The extra character is room for the terminator snprintf writes; pop_back removes it again so
    // that the string compares equal.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    text.pop_back();
    return text;
}

TEST(FormatFixed, MatchesPrintfInTheCLocale) {
    std::mt19937_64 random(20240531);
    std::uniform_real_distribution<double> magnitude(-8.0, 8.0);
    std::uniform_int_distribution<int> decimals(0, 8);
    for (int i = 0; i < 2000; ++i) {
        // The random number is the exponent, so small and large magnitudes from 1e-8 to 1e8 come
        // up equally often. Odd rounds are negative.
        const double value = std::pow(10.0, magnitude(random)) * (i % 2 == 0 ? 1.0 : -1.0);
        const int places = decimals(random);
        ASSERT_EQ(FormatFixed(value, places), Printf(value, places)) << value << " " << places;
    }
}

TEST(FormatFixed, WritesTheCasesTheProgramRelies) {
    // A negative count of decimals acts as 0, and the tie 2.5 then goes to the even "2". A value
    // that rounds to zero keeps its sign, so -0.001 gives "-0.00", and 1e21 is written out without
    // an exponent.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.0625, 6, "0.062500"},
        {0.125, 6, "0.125000"},
        {-0.001, 2, "-0.00"},
        {1.4375, 2, "1.44"},
        {0.0, 1, "0.0"},
        {1e21, 1, "1000000000000000000000.0"},
        {2.5, -3, "2"},
        {std::numeric_limits<double>::infinity(), 2, "inf"},
        {-std::numeric_limits<double>::infinity(), 2, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
    }
}

TEST(FormatFixed, HandlesExtremeValuesAndPrecisions) {
    EXPECT_EQ(FormatFixed(kMax, 2), Printf(kMax, 2));
    EXPECT_EQ(FormatFixed(-kMax, 0), Printf(-kMax, 0));
    const double tiny = std::numeric_limits<double>::denorm_min();
    // The smallest denormal has 1074 decimals, so 1200 places show all its digits and then zeros.
    EXPECT_EQ(FormatFixed(tiny, 1200), Printf(tiny, 1200));
    EXPECT_EQ(FormatFixed(-1.0, 5000), Printf(-1.0, 5000));
}

TEST(ParseLeadingDouble, ReadsLikeAtof) {
    // An exponent without digits is left unread, so "2e-" is 2. Unlike atof, "0x10" stops at the x
    // and gives 0, and "inf" and "nan" are no numbers at all.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1.5", 1.5},          {"  12.5mm", 12.5},    {"\t\n7", 7.0},        {"+3", 3.0},
        {"-.5", -0.5},         {"5.", 5.0},           {"1e3", 1000.0},       {"1.5E+2x", 150.0},
        {"2e", 2.0},           {"2e-", 2.0},          {"0x10", 0.0},         {"0.0625", 0.0625},
        {"", std::nullopt},    {"   ", std::nullopt}, {".", std::nullopt},   {"abc", std::nullopt},
        {"- 5", std::nullopt}, {"--5", std::nullopt}, {"+-5", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TryParseLeadingDouble(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(ParseLeadingDouble(c.text), c.value.value_or(0.0)) << '"' << c.text << '"';
    }
}

TEST(ParseLeadingDouble, KeepsOutOfRangeNumbersFinite) {
    EXPECT_EQ(ParseLeadingDouble("1e400"), kMax);
    EXPECT_EQ(ParseLeadingDouble("-1e400"), -kMax);
    // Overflow must also be caught without an exponent: 400 nines are about 1e400, far above the
    // largest double.
    EXPECT_EQ(ParseLeadingDouble(std::string(400, '9')), kMax);
    EXPECT_EQ(ParseLeadingDouble("1e-400"), 0.0);
    EXPECT_EQ(ParseLeadingDouble("0." + std::string(400, '0') + "1"), 0.0);
    // Here the exponent itself does not fit in 64 bits, so reading it must not wrap round to a
    // small or negative one.
    EXPECT_EQ(ParseLeadingDouble("1e99999999999999999999"), kMax);
}

TEST(ParseLeadingInt64, ReadsLikeStrtollAndSaturates) {
    // The limits are tried on both sides: 9223372036854775808 is one too many and saturates, while
    // the same digits with a minus are exactly the minimum.
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"42", 42},
        {" 42abc", 42},
        {"+7", 7},
        {"-7\"", -7},
        {"1.9", 1},
        {"007", 7},
        {"9223372036854775807", kInt64Max},
        {"9223372036854775808", kInt64Max},
        {"-9223372036854775808", kInt64Min},
        {"-99999999999999999999", kInt64Min},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+-7", std::nullopt},
        {"x1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TryParseLeadingInt64(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(ParseLeadingInt64(c.text), c.value.value_or(0)) << '"' << c.text << '"';
    }
}

// The program runs with the user's locale in force; a decimal comma must not creep in.
TEST(NumberText, IgnoresTheLocaleOfTheCLibrary) {
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* commaLocale = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            commaLocale = name;
            break;
        }
    }
    // A setlocale call that fails changes nothing, so there is no locale to restore before
    // skipping.
    if (commaLocale == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // Both results are taken while the comma locale is in force and compared only after it has
    // been put back.
    const std::string text = FormatFixed(0.0625, 6);
    const double value = ParseLeadingDouble("1.5");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, "0.062500");
    EXPECT_EQ(value, 1.5);
}

}  // namespace
