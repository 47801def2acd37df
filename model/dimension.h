#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The marks GetUnitSuffix gives, as character codes of the program's first 8-bit texts.
inline constexpr int kUnitSuffixNone = 0;
inline constexpr int kUnitSuffixDegree = 176;
inline constexpr int kUnitSuffixInch = '"';

// The degree sign as the program's texts hold it (UTF-8).
inline constexpr std::string_view kDegreeSignText = "\xC2\xB0";

inline constexpr double kMillimetresPerInch = 25.4;

// Why typed text gave no value.
enum class ReadFault {
    None,
    NoNumber,        // no number, more than one, a zero denominator, or stray marks
    UnknownWord,     // letters that are no unit of length the program knows
    UnitNotTaken,    // a unit or other letters after a count or an angle
    ThousandsGroup,  // "1,000" (or "1.000" where the comma is the decimal): digits grouped
    Negative,        // a size below 0
    Zero,            // 0 where only a size above 0 makes sense
    NotWhole,        // a count with a fraction ("2.5", "1 5/4")
    BeyondReach,     // a number larger than any length, count or angle ("1" and 308 zeros)
};

// The largest number typed text may hold, whole part, numerator or denominator alike. No
// length, count or angle of a turning comes near it, in any unit; a longer string of digits is
// a slip of the keyboard, and numbers up to it keep every product of the ring's formulas finite.
inline constexpr double kLargestTypedNumber = 1e9;

// The decimal separator of the user's locale, '.' or ',', by which typed numbers are read: the
// program sets it from the locale at start-up; until then it is '.'. Any other character counts
// as '.'. Returns the separator it replaces.
char SetTypedDecimalSeparator(char separator);
char TypedDecimalSeparator();

// Why typed text was refused, in a few words ("not a number"): every field says the same for
// the same fault.
std::string_view ReadFaultReason(ReadFault fault);

// What the user is told when typed text is refused: the text (cut short when long), why, and
// that the value stays; short enough for the status bar of the smallest main window.
std::string RefusedTextMessage(std::string_view typed, ReadFault fault);

// A length in inches, an angle in degrees or a plain count, written the way the user has
// chosen to see it (g_settings.m_nDisplayUnits, read at each call).
class CDimension {
public:
    CDimension() = default;
    explicit CDimension(double value) : m_dValue(value) {}

    // The display text of the value under that label id: decimal inches, a fraction of an inch,
    // or millimetres, with the label's unit mark; angles always in decimal degrees. A value that
    // is not finite gives the empty text.
    std::string Format(int labelId) const;

    // kUnitSuffixNone, kUnitSuffixDegree or kUnitSuffixInch.
    static int GetUnitSuffix(int labelId);

    // Reads typed text back into a value for that label id, the other way from Format. A length
    // may carry its own unit ("3mm", "12 mm", "2.5 cm", "1/8\"", "0.125in", "8 inches"), and is
    // then read in it whatever the display units; without one it is in the display units. An
    // angle may carry its degree sign; counts and angles take no other unit. The number is read
    // by TryParseDimension, and a count must be whole. The result is in inches (degrees, a
    // count) with the sign as typed; nothing when the text holds anything beyond one number and
    // a known unit ("7 Zoll", "1e308", "2 3") or a count is not whole ("2.5"), fault then
    // telling why.
    static std::optional<double> Read(std::string_view text, int labelId,
                                      ReadFault* fault = nullptr);
    // The same in the given display units rather than g_settings'.
    static std::optional<double> Read(std::string_view text, int labelId, int displayUnits,
                                      ReadFault* fault = nullptr);

    static double MillimetresToInches(double millimetres) {
        return millimetres / kMillimetresPerInch;
    }

    double m_dValue = 0.0;
};

// A size typed into a dialog (a picture's width, the overlay's height): a length read by
// CDimension::Read in the display units or the unit typed, in inches; refused below 0, and at 0
// unless zeroAllowed.
std::optional<double> ReadTypedSize(std::string_view text, bool zeroAllowed,
                                    ReadFault* fault = nullptr);

// Fraction text of a value: "0", the whole part alone, "n/d" or "w-n/d", with a leading '-'
// for a negative value that does not round to 0.
std::string FractionToText(double value, int maxDenominator);

// Rounds a value to the nearest multiple of 1/maxDenominator (capped at 256), halves rounded up,
// as a whole part and a fraction in lowest terms; a fraction that rounds to a whole carries into
// the whole part. The whole part carries the value's sign and the numerator is never negative;
// denominator 0 means no fraction. Returns the distance between the value and the result.
// Values beyond the 64-bit range saturate; NaN gives 0.
double NearestFraction(double value, std::int64_t& whole, std::int64_t& numerator,
                       std::int64_t& denominator, int maxDenominator);

// One number typed alone, blanks around it allowed (a no-break space is a blank): an optional
// sign, then digits with at most one decimal separator ("2.5", "2,5", ".5"), a fraction ("3/4")
// or a whole number and a fraction ("1 1/2", "1-1/2"). The locale's decimal separator
// (TypedDecimalSeparator) is the decimal; the other one before exactly three digits groups
// thousands ("1,000" where the point is the decimal, "1.000" where the comma is) and is
// refused, as it reads as a thousand or as one depending on where the user learnt to write
// numbers; elsewhere it is a decimal too ("0,625", "1000,000"). Nothing for anything else
// ("4..5", "3/4 5", "2 3", "1.5.5", "5/0", "1e3") or for a number beyond kLargestTypedNumber,
// fault then telling why.
std::optional<double> TryParseDimension(std::string_view text, ReadFault* fault = nullptr);

// The unit word a typed length may end with; Unknown for a word that is none.
enum class TypedUnit { None, Inch, Millimetre, Centimetre, Unknown };

// Splits off the word that a typed text ends with: '"', "in", "inch", "inches", "mm" or "cm", in
// any case, blanks allowed around it, or any other run of letters (Unknown). number receives the
// text before the word, or the whole text when it ends with none.
TypedUnit SplitTypedUnit(std::string_view text, std::string_view& number);
