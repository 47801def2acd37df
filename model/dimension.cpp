#include "model/dimension.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "model/number_text.h"
#include "model/settings.h"
#include "platform/gdi/gdi_types.h"
#include "resources/string_ids.h"

namespace {

constexpr double kTolerance = 1e-14;
constexpr int kLargestDenominator = 256;
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr double kTwoTo63 = 9223372036854775808.0;

struct Fraction {
    std::int64_t whole = 0;  // of the magnitude
    std::int64_t numerator = 0;
    std::int64_t denominator = 0;
};

// The nearest multiple of 1/D, halves rounded up, in lowest terms; a fraction that rounds to a
// whole carries into the whole part. A value within the tolerance of a half-step counts as the
// half-step, so a length computed a hair short of 1-3/32 still shows 1-1/8 at 1/16.
Fraction NearestMagnitude(double magnitude, int maxDenominator) {
    const int largest = std::clamp(maxDenominator, 1, kLargestDenominator);
    Fraction result;
    const double whole = std::floor(magnitude);
    result.whole = Trunc<std::int64_t>(whole);
    const double steps = (magnitude - whole) * largest;
    std::int64_t n = Trunc<std::int64_t>(std::floor(steps));
    if (steps - static_cast<double>(n) + kTolerance * largest >= 0.5) {
        ++n;
    }
    std::int64_t d = largest;
    if (n >= d) {
        if (result.whole < kInt64Max) {
            ++result.whole;
        }
        n = 0;
    }
    if (n == 0) {
        d = 0;
    } else {
        const std::int64_t common = std::gcd(n, d);
        n /= common;
        d /= common;
    }
    result.numerator = n;
    result.denominator = d;
    return result;
}

double MagnitudeOf(const Fraction& fraction) {
    double value = static_cast<double>(fraction.whole);
    if (fraction.denominator != 0) {
        value +=
            static_cast<double>(fraction.numerator) / static_cast<double>(fraction.denominator);
    }
    return value;
}

// Works on the magnitude so that a negative value rounds the same way as its positive twin;
// the whole part then takes the sign.
template <typename Search>
double SignedFraction(double value, std::int64_t& whole, std::int64_t& numerator,
                      std::int64_t& denominator, Search search) {
    whole = 0;
    numerator = 0;
    denominator = 0;
    if (std::isnan(value)) {
        return 0.0;
    }
    const double magnitude = std::fabs(value);
    Fraction fraction;
    if (magnitude >= kTwoTo63) {
        fraction.whole = kInt64Max;
    } else {
        fraction = search(magnitude);
    }
    whole = value < 0 ? -fraction.whole : fraction.whole;
    numerator = fraction.numerator;
    denominator = fraction.denominator;
    return std::fabs(magnitude - MagnitudeOf(fraction));
}

int AngleFlagKind(int labelId) {
    switch (labelId) {
        case res::IDS_MITER_ANGLE:
            return 0;
        case res::IDS_BLADE_TILT_ANGLE:
            return 1;
        case res::IDS_SLOPE:
            return 2;
        default:
            return -1;
    }
}

// "%3.*f": right-aligned in at least three characters.
std::string FormatDecimal(double value, int decimals) {
    std::string text = numtext::FormatFixed(value, decimals);
    if (text.size() < 3) {
        text.insert(0, 3 - text.size(), ' ');
    }
    return text;
}

// Drops trailing zeros, and the point too when nothing is left after it.
void TrimTrailingZeros(std::string& text) {
    while (!text.empty()) {
        const char last = text.back();
        if (last == '0') {
            text.pop_back();
        } else {
            if (last == '.') {
                text.pop_back();
            }
            break;
        }
    }
}

}  // namespace

double NearestFraction(double value, std::int64_t& whole, std::int64_t& numerator,
                       std::int64_t& denominator, int maxDenominator) {
    return SignedFraction(value, whole, numerator, denominator, [&](double magnitude) {
        return NearestMagnitude(magnitude, maxDenominator);
    });
}

std::string FractionToText(double value, int maxDenominator) {
    std::int64_t whole = 0;
    std::int64_t numerator = 0;
    std::int64_t denominator = 0;
    NearestFraction(value, whole, numerator, denominator, maxDenominator);
    if (whole == 0 && denominator == 0) {
        return "0";
    }
    std::string text;
    if (value < 0) {
        text += '-';
    }
    if (whole != 0) {
        text += std::to_string(whole < 0 ? -whole : whole);
    }
    if (denominator != 0) {
        if (whole != 0) {
            text += '-';
        }
        text += std::to_string(numerator);
        text += '/';
        text += std::to_string(denominator);
    }
    return text;
}

int CDimension::GetUnitSuffix(int labelId) {
    switch (labelId) {
        case res::IDS_SEGMENTS:
            return kUnitSuffixNone;
        case res::IDS_DESIRED_COMPOUND_SLOPE:
        case res::IDS_MITER_ANGLE:
        case res::IDS_BLADE_TILT_ANGLE:
        case res::IDS_BOARD_RIP_SAW_ANGLE:
        case res::IDS_SLOPE:
            return kUnitSuffixDegree;
        default:
            return kUnitSuffixInch;
    }
}

std::string CDimension::Format(int labelId) const {
    // An impossible ring has lengths with no finite value: they show as no number at all.
    if (!std::isfinite(m_dValue)) {
        return std::string();
    }
    const int units = g_settings.m_nDisplayUnits;
    const int suffix = GetUnitSuffix(labelId);
    double value = m_dValue;
    bool millimetres = false;
    int largestDenominator = 32;
    switch (units) {
        case 0:
            largestDenominator = 0;
            break;
        case 1:
            largestDenominator = 64;
            break;
        case 3:
            largestDenominator = 16;
            break;
        case 4:
            largestDenominator = 0;
            if (suffix == kUnitSuffixInch) {
                value *= kMillimetresPerInch;
                millimetres = true;
            }
            break;
        default:
            break;
    }
    // A length near the largest double has no millimetre form: it shows as no number, as one
    // that is not finite does.
    if (!std::isfinite(value)) {
        return std::string();
    }
    if (suffix == kUnitSuffixDegree) {
        largestDenominator = 0;
    }
    if (const int kind = AngleFlagKind(labelId);
        kind >= 0 && (g_settings.GetAngleFlags(kind) & 1) != 0) {
        value = 90.0 - value;
    }

    std::string text;
    if (largestDenominator != 0) {
        text = FractionToText(value, largestDenominator);
    } else {
        // Millimetres take one decimal; an angle keeps two in every mode, since a tenth of a
        // degree on every face of a ring adds up to a visible gap.
        const bool oneDecimal = units == 4 && suffix != kUnitSuffixDegree;
        text = FormatDecimal(value, oneDecimal ? 1 : 2);
        TrimTrailingZeros(text);
    }

    if (millimetres) {
        text += "mm";
    } else if (suffix == kUnitSuffixDegree) {
        text += kDegreeSignText;
    } else if (suffix == kUnitSuffixInch) {
        text += '"';
    }
    return text;
}
