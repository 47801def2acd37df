/*
 * Turns numbers into text and back with std::to_chars and std::from_chars, which ignore the C
 * library's locale. The parsers skip blanks, deal with a leading '+' and check that a digit
 * follows before calling from_chars, which accepts neither blanks nor a '+'. When a number is out
 * of range from_chars stores no value, so the parsers choose a limit or zero themselves. The plain
 * variants wrap the Try ones and turn nothing into 0.
 */
#include "model/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace numtext {

namespace {

// The characters isspace() accepts in the C locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t SkipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    return i;
}

// For a decimal number that a double cannot hold: true when it is too large rather than too
// small. Decides by the decimal position of its first significant digit.
bool IsBeyondLargest(std::string_view number) {
    std::size_t i = 0;
    long order = 0;
    bool found = false;
    long integerDigits = 0;
    while (i < number.size() && IsDigit(number[i])) {
        if (found || number[i] != '0') {
            found = true;
            ++integerDigits;
        }
        ++i;
    }
    if (found) {
        // The first significant digit of "250" stands for hundreds, so three digits give order 2.
        order = integerDigits - 1;
    } else if (i < number.size() && number[i] == '.') {
        ++i;
        long position = 0;
        while (i < number.size() && IsDigit(number[i])) {
            // Counting down before the digit is tested includes the digit that ends the loop:
            // "0.004" gives -3.
            --position;
            if (number[i] != '0') {
                break;
            }
            ++i;
        }
        order = position;
    }
    while (i < number.size() && number[i] != 'e' && number[i] != 'E') {
        ++i;
    }
    if (i < number.size()) {
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
            negative = number[i] == '-';
            ++i;
        }
        long exponent = 0;
        while (i < number.size() && IsDigit(number[i])) {
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000L);
            ++i;
        }
        // For "0.001e400" the order becomes -3 + 400 = 397, so the number is too large despite its
        // leading zeros.
        order += negative ? -exponent : exponent;
    }
    // Comparing with 0 is enough because the caller asks only about numbers outside a double's
    // range, whose orders lie hundreds away on either side.
    return order > 0;
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
    // Past 1100 decimals every digit of a double is 0; those are appended rather than formatted.
    constexpr int kMaxFormatted = 1100;
    const int wanted = std::max(decimals, 0);
    const int formatted = std::min(wanted, kMaxFormatted);
    // The 330 covers a sign, the point and the 309 integer digits of the largest double, so
    // to_chars cannot run out of room.
    std::string text(static_cast<std::size_t>(330 + formatted), '\0');
    auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                std::chars_format::fixed, formatted);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    // Without the finite test, zeros would be appended to "inf" or "nan".
    if (wanted > formatted && std::isfinite(value)) {
        text.append(static_cast<std::size_t>(wanted - formatted), '0');
    }
    return text;
}

std::optional<double> TryParseLeadingDouble(std::string_view text) {
    std::size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string_view rest = text.substr(i);
    // from_chars would also read "inf" and "nan", so a digit, or a point and a digit, must come
    // first. This also refuses a second sign, as in "+-5".
    const bool startsNumber =
        !rest.empty() &&
        (IsDigit(rest[0]) || (rest[0] == '.' && rest.size() > 1 && IsDigit(rest[1])));
    if (!startsNumber) {
        return std::nullopt;
    }
    double value = 0.0;
    auto [ptr, ec] =
        std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
    if (ec == std::errc::invalid_argument) {
        return std::nullopt;
    }
    if (ec == std::errc::result_out_of_range) {
        // Only the characters that from_chars matched are examined, so text after the number
        // cannot sway the choice.
        value = IsBeyondLargest(rest.substr(0, static_cast<std::size_t>(ptr - rest.data())))
                    ? std::numeric_limits<double>::max()
                    : 0.0;
    }
    return negative ? -value : value;
}

double ParseLeadingDouble(std::string_view text) {
    return TryParseLeadingDouble(text).value_or(0.0);
}

std::optional<std::int64_t> TryParseLeadingInt64(std::string_view text) {
    std::size_t i = SkipBlanks(text);
    if (i < text.size() && text[i] == '+') {
        ++i;
        // Without this test "+-5" would pass the check below and read as -5.
        if (i >= text.size() || !IsDigit(text[i])) {
            return std::nullopt;
        }
    }
    std::string_view rest = text.substr(i);
    // The minus stays in the text for from_chars, so the lowest 64-bit value, which has no
    // positive counterpart, is read directly.
    const bool startsNumber =
        !rest.empty() &&
        (IsDigit(rest[0]) || (rest[0] == '-' && rest.size() > 1 && IsDigit(rest[1])));
    if (!startsNumber) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value, 10);
    if (ec == std::errc::result_out_of_range) {
        return rest[0] == '-' ? std::numeric_limits<std::int64_t>::min()
                              : std::numeric_limits<std::int64_t>::max();
    }
    if (ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

std::int64_t ParseLeadingInt64(std::string_view text) {
    return TryParseLeadingInt64(text).value_or(0);
}

}  // namespace numtext
