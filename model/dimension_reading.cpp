// Typed text back into values: the reading side of the dimension text.
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "model/dimension.h"
#include "model/model_text.h"
#include "model/number_text.h"
#include "model/settings.h"
#include "resources/string_ids.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits from i on; i moves past them.
std::string_view TakeDigits(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    return text.substr(start, i - start);
}

// The value of a run of digits (with at most one point); nothing when a double cannot hold it.
std::optional<double> DigitsValue(std::string_view digits) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// whole.fraction, either part possibly empty but not both.
std::optional<double> DecimalValue(std::string_view whole, std::string_view fraction) {
    std::string text(whole.empty() ? std::string_view("0") : whole);
    if (!fraction.empty()) {
        text += '.';
        text += fraction;
    }
    return DigitsValue(text);
}

// "1,000" is a thousand where commas group digits and one where the comma is the decimal point.
bool IsThousandsLike(std::string_view whole, std::string_view fraction) {
    return fraction.size() == 3 && !whole.empty() && whole.size() <= 3 && whole.front() != '0';
}

}  // namespace

std::optional<double> TryParseDimension(std::string_view text, ReadFault* fault) {
    const auto refuse = [fault](ReadFault why) -> std::optional<double> {
        if (fault != nullptr) {
            *fault = why;
        }
        return std::nullopt;
    };
    if (fault != nullptr) {
        *fault = ReadFault::None;
    }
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
    std::optional<double> value;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        // A decimal number; a comma is the decimal point only between digits.
        const bool comma = text[i] == ',';
        ++i;
        const std::string_view fraction = TakeDigits(text, i);
        if (i != text.size() || (first.empty() && fraction.empty()) ||
            (comma && (first.empty() || fraction.empty()))) {
            return refuse(ReadFault::NoNumber);
        }
        if (comma && IsThousandsLike(first, fraction)) {
            return refuse(ReadFault::ThousandsComma);
        }
        value = DecimalValue(first, fraction);
    } else if (first.empty()) {
        return refuse(ReadFault::NoNumber);
    } else if (i == text.size()) {
        value = DigitsValue(first);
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
        const std::optional<double> w =
            whole.empty() ? std::optional<double>(0.0) : DigitsValue(whole);
        const std::optional<double> n = DigitsValue(numerator);
        const std::optional<double> d = DigitsValue(denominator);
        if (!w || !n || !d || *d == 0.0) {
            return refuse(ReadFault::NoNumber);
        }
        value = *w + *n / *d;
    }
    if (!value || !std::isfinite(*value)) {
        return refuse(ReadFault::NoNumber);
    }
    return negative ? -*value : *value;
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
    std::string_view number;
    const TypedUnit unit = SplitTypedUnit(text, number);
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
    const char* why = "not a number";
    switch (fault) {
        case ReadFault::UnknownWord:
            why = "unknown unit";
            break;
        case ReadFault::UnitNotTaken:
            why = "takes no unit";
            break;
        case ReadFault::ThousandsComma:
            why = "thousands comma?";
            break;
        case ReadFault::Negative:
            why = "below 0";
            break;
        case ReadFault::Zero:
            why = "no size";
            break;
        default:
            break;
    }
    return "\"" + quoted + "\": " + why + "; value kept";
}
