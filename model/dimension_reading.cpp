// Typed text back into values: the reading side of the dimension text.
#include <string>

#include "model/dimension.h"
#include "model/model_text.h"
#include "model/number_text.h"
#include "model/settings.h"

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

// Desktops in much of Europe type a decimal comma. A length has no thousands separators, so a
// comma between two digits can only be the decimal point.
std::string WithDecimalPoints(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 1; i + 1 < out.size(); ++i) {
        if (out[i] == ',' && IsDigit(out[i - 1]) && IsDigit(out[i + 1])) {
            out[i] = '.';
        }
    }
    return out;
}

}  // namespace

std::optional<double> TryParseDimension(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        if (!numtext::TryParseLeadingDouble(text)) {
            return std::nullopt;
        }
    } else {
        const auto denominator = numtext::TryParseLeadingInt64(text.substr(slash + 1));
        if (!denominator || *denominator == 0 ||
            !numtext::TryParseLeadingDouble(text.substr(0, slash))) {
            return std::nullopt;
        }
    }
    return ParseDimension(text);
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
    const std::string typed = WithDecimalPoints(text);
    std::string_view number;
    const TypedUnit unit = SplitTypedUnit(typed, number);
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
    // Whatever is not a number, a fraction or a unit it knows makes the text unreadable: read up
    // to the first stray letter, "7 Zoll" would be 7 of whatever the display shows and "1e308"
    // an absurd length.
    bool letters = unit != TypedUnit::None;
    bool stray = unit == TypedUnit::Unknown;
    for (const char c : number) {
        if (IsAsciiLetter(c)) {
            letters = stray = true;
        } else if (!IsDigit(c) && !IsBlank(c) && c != '.' && c != '/' && c != '-' && c != '+') {
            stray = true;
        }
    }
    if (letters && !length) {
        return refuse(ReadFault::UnitNotTaken);
    }
    if (stray) {
        return refuse(letters ? ReadFault::UnknownWord : ReadFault::NoNumber);
    }
    const std::optional<double> value = TryParseDimension(number);
    if (!value) {
        return refuse(ReadFault::NoNumber);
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
