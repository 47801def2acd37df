// Typed text back into values: the reading side of the dimension text.
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "model/dimension.h"
#include "model/model_text.h"
#include "model/number_text.h"
#include "model/settings.h"
#include "resources/string_ids.h"

namespace {

std::atomic<char> g_decimalSeparator{'.'};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSeparator(char c) {
    return c == '.' || c == ',';
}

// The text with its no-break spaces (U+00A0, and U+202F, which some locales group digits
// with) as plain blanks: a number copied from elsewhere may carry them beside its unit.
std::string WithPlainBlanks(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "\xC2\xA0") {
            plain += ' ';
            i += 1;
        } else if (text.substr(i, 3) == "\xE2\x80\xAF") {
            plain += ' ';
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// Digits from i on; i moves past them.
std::string_view TakeDigits(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    return text.substr(start, i - start);
}

// The value of whole.fraction (either part possibly empty but not both); infinity for digits
// beyond what a double holds.
double DecimalValue(std::string_view whole, std::string_view fraction) {
    std::string text(whole.empty() ? std::string_view("0") : whole);
    if (!fraction.empty()) {
        text += '.';
        text += fraction;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too many digits after a zero whole part read as nothing at all.
        return whole.find_first_not_of('0') == std::string_view::npos
                   ? 0.0
                   : std::numeric_limits<double>::infinity();
    }
    return value;
}

// "1,000" where the point is the decimal, "1.000" where the comma is: one to three digits, not
// led by 0, and the other separator before exactly three more.
bool IsThousandsGroup(std::string_view whole, std::string_view group, char separator,
                      char decimal) {
    return separator != decimal && group.size() == 3 && !whole.empty() && whole.size() <= 3 &&
           whole.front() != '0';
}

}  // namespace

char SetTypedDecimalSeparator(char separator) {
    return g_decimalSeparator.exchange(separator == ',' ? ',' : '.');
}

char TypedDecimalSeparator() {
    return g_decimalSeparator.load();
}

std::optional<double> TryParseDimension(std::string_view typed, ReadFault* fault) {
    const auto refuse = [fault](ReadFault why) -> std::optional<double> {
        if (fault != nullptr) {
            *fault = why;
        }
        return std::nullopt;
    };
    if (fault != nullptr) {
        *fault = ReadFault::None;
    }
    const std::string plain = WithPlainBlanks(typed);
    std::string_view text = plain;
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    std::size_t end = text.size();
    while (end > i && IsBlank(text[end - 1])) {
        --end;
    }
    text = text.substr(0, end);

    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::string_view first = TakeDigits(text, i);
    double value = 0.0;
    if (i < text.size() && IsSeparator(text[i])) {
        // A decimal number; a comma is a decimal separator only between digits.
        const char separator = text[i];
        const bool comma = separator == ',';
        ++i;
        const std::string_view fraction = TakeDigits(text, i);
        // A group of thousands is refused before it is read on ("1.000,5", "1,000,000").
        if (IsThousandsGroup(first, fraction, separator, TypedDecimalSeparator()) &&
            (i == text.size() || IsSeparator(text[i]))) {
            return refuse(ReadFault::ThousandsGroup);
        }
        if (i != text.size() || (first.empty() && fraction.empty()) ||
            (comma && (first.empty() || fraction.empty()))) {
            return refuse(ReadFault::NoNumber);
        }
        value = DecimalValue(first, fraction);
    } else if (first.empty()) {
        return refuse(ReadFault::NoNumber);
    } else if (i == text.size()) {
        value = DecimalValue(first, {});
    } else {
        // A fraction, alone or after a whole number and blanks or one hyphen.
        std::string_view whole;
        std::string_view numerator = first;
        if (text[i] != '/') {
            if (text[i] == '-') {
                ++i;
            } else {
                while (i < text.size() && IsBlank(text[i])) {
                    ++i;
                }
            }
            whole = first;
            numerator = TakeDigits(text, i);
        }
        if (numerator.empty() || i >= text.size() || text[i] != '/') {
            return refuse(ReadFault::NoNumber);
        }
        ++i;
        const std::string_view denominator = TakeDigits(text, i);
        if (denominator.empty() || i != text.size()) {
            return refuse(ReadFault::NoNumber);
        }
        const double w = whole.empty() ? 0.0 : DecimalValue(whole, {});
        const double n = DecimalValue(numerator, {});
        const double d = DecimalValue(denominator, {});
        // A denominator out of reach would make its fraction read as nothing.
        if (w > kLargestTypedNumber || n > kLargestTypedNumber || d > kLargestTypedNumber) {
            return refuse(ReadFault::BeyondReach);
        }
        if (d == 0.0) {
            return refuse(ReadFault::NoNumber);
        }
        value = w + n / d;
    }
    if (!(value <= kLargestTypedNumber)) {
        return refuse(ReadFault::BeyondReach);
    }
    return negative ? -value : value;
}

TypedUnit SplitTypedUnit(std::string_view text, std::string_view& number) {
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) {
        --end;
    }
    std::size_t start = end;
    if (start > 0 && text[start - 1] == '"') {
        --start;
    } else {
        while (start > 0 && IsAsciiLetter(text[start - 1])) {
            --start;
        }
    }
    const std::string_view word = text.substr(start, end - start);
    TypedUnit unit = TypedUnit::Unknown;
    if (word.empty()) {
        unit = TypedUnit::None;
    } else if (word == "\"" || EqualsIgnoringCase(word, "in") || EqualsIgnoringCase(word, "inch") ||
               EqualsIgnoringCase(word, "inches")) {
        unit = TypedUnit::Inch;
    } else if (EqualsIgnoringCase(word, "mm")) {
        unit = TypedUnit::Millimetre;
    } else if (EqualsIgnoringCase(word, "cm")) {
        unit = TypedUnit::Centimetre;
    }
    number = unit == TypedUnit::None ? text : text.substr(0, start);
    return unit;
}

std::optional<double> CDimension::Read(std::string_view text, int labelId, ReadFault* fault) {
    return Read(text, labelId, g_settings.m_nDisplayUnits, fault);
}

std::optional<double> CDimension::Read(std::string_view text, int labelId, int displayUnits,
                                       ReadFault* fault) {
    const auto refuse = [fault](ReadFault why) -> std::optional<double> {
        if (fault != nullptr) {
            *fault = why;
        }
        return std::nullopt;
    };
    if (fault != nullptr) {
        *fault = ReadFault::None;
    }
    const bool length = GetUnitSuffix(labelId) == kUnitSuffixInch;
    const std::string plain = WithPlainBlanks(text);
    std::string_view number;
    const TypedUnit unit = SplitTypedUnit(plain, number);
    if (unit == TypedUnit::None && GetUnitSuffix(labelId) == kUnitSuffixDegree) {
        // An angle may carry its degree sign.
        std::size_t end = number.size();
        while (end > 0 && IsBlank(number[end - 1])) {
            --end;
        }
        if (number.substr(0, end).ends_with(kDegreeSignText)) {
            number = number.substr(0, end - kDegreeSignText.size());
        }
    }
    // Whatever is not one number and a unit it knows makes the text unreadable: read up to the
    // first stray mark, "7 Zoll" would be 7 of whatever the display shows, "1e308" an absurd
    // length and "4..5" 4.
    bool letters = unit != TypedUnit::None;
    bool stray = unit == TypedUnit::Unknown;
    for (const char c : number) {
        if (IsAsciiLetter(c)) {
            letters = stray = true;
        } else if (!IsDigit(c) && !IsBlank(c) && c != '.' && c != ',' && c != '/' && c != '-' &&
                   c != '+') {
            stray = true;
        }
    }
    if (letters && !length) {
        return refuse(ReadFault::UnitNotTaken);
    }
    if (stray) {
        return refuse(letters ? ReadFault::UnknownWord : ReadFault::NoNumber);
    }
    const std::optional<double> value = TryParseDimension(number, fault);
    if (!value) {
        return std::nullopt;
    }
    if (GetUnitSuffix(labelId) == kUnitSuffixNone && *value != std::trunc(*value)) {
        return refuse(ReadFault::NotWhole);
    }
    if (!length) {
        return value;
    }
    switch (unit) {
        case TypedUnit::Millimetre:
            return MillimetresToInches(*value);
        case TypedUnit::Centimetre:
            return MillimetresToInches(*value * 10.0);
        case TypedUnit::None:
            return displayUnits == 4 ? MillimetresToInches(*value) : *value;
        default:
            return value;
    }
}

std::optional<double> ReadTypedSize(std::string_view text, bool zeroAllowed, ReadFault* fault) {
    ReadFault why = ReadFault::None;
    std::optional<double> size = CDimension::Read(text, res::IDS_OUTSIDE_DIAMETER, &why);
    if (size && *size < 0.0) {
        why = ReadFault::Negative;
        size.reset();
    } else if (size && *size == 0.0 && !zeroAllowed) {
        why = ReadFault::Zero;
        size.reset();
    }
    if (fault != nullptr) {
        *fault = why;
    }
    return size;
}

std::string RefusedTextMessage(std::string_view typed, ReadFault fault) {
    // The status bar shows its message beside four panes: in the narrowest main window some 35
    // characters fit, so a long text is quoted only as far as it begins.
    constexpr std::size_t kShownCharacters = 6;
    std::size_t cut = 0;
    std::size_t characters = 0;
    while (cut < typed.size() && characters < kShownCharacters) {
        ++cut;
        while (cut < typed.size() && (static_cast<unsigned char>(typed[cut]) & 0xC0) == 0x80) {
            ++cut;
        }
        ++characters;
    }
    std::string quoted(typed.substr(0, cut));
    if (cut < typed.size()) {
        quoted += "\xE2\x80\xA6";  // an ellipsis
    }
    const std::string_view why = ReadFaultReason(fault);
    return "\"" + quoted + "\": " + std::string(why) + "; value kept";
}

std::string_view ReadFaultReason(ReadFault fault) {
    switch (fault) {
        case ReadFault::UnknownWord:
            return "unknown unit";
        case ReadFault::UnitNotTaken:
            return "takes no unit";
        case ReadFault::ThousandsGroup:
            return "thousands group?";
        case ReadFault::Negative:
            return "below 0";
        case ReadFault::Zero:
            return "no size";
        case ReadFault::NotWhole:
            return "not a whole number";
        case ReadFault::BeyondReach:
            return "too large";
        default:
            return "not a number";
    }
}
