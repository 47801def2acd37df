#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers to and from text that the user sees or the program stores. These never follow the
// user's locale: the decimal separator is always '.', whatever the C library is set to.
namespace numtext {

// The value with a fixed number of decimals, as "%.*f" prints it in the C locale ("nan" and
// "inf" for the values that are not finite). A negative count counts as 0.
std::string FormatFixed(double value, int decimals);

// The decimal number at the start of the text, read the way atof reads it: leading blanks, an
// optional sign, digits with an optional point and exponent; reading stops at the first other
// character. Infinity, NaN and hexadecimal forms are not read. A number too large for a double
// gives the largest finite double of its sign, one too small gives zero. Nothing when no
// number starts the text.
std::optional<double> TryParseLeadingDouble(std::string_view text);

// As TryParseLeadingDouble, with 0 when nothing can be read.
double ParseLeadingDouble(std::string_view text);

// The base-10 integer at the start of the text, read the way strtoll reads it: leading blanks,
// an optional sign, digits. A value out of range gives the nearest 64-bit limit.
std::optional<std::int64_t> TryParseLeadingInt64(std::string_view text);

// As TryParseLeadingInt64, with 0 when nothing can be read.
std::int64_t ParseLeadingInt64(std::string_view text);

}  // namespace numtext
