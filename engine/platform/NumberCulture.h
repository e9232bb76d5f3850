#pragma once
// Culture-aware number text. The separators come from a small built-in table (English,
// Spanish and the invariant form) rather than from the C++ locales, which are not generated
// on every machine. The grouped fixed-point form is the one counters and labels show:
// "1,234.57" in English, "1.234,57" in Spanish.

#include <string>
#include <string_view>

namespace engine {

struct NumberCulture {
    std::string_view name;  // "en", "es", or "" for the invariant form
    std::string_view groupSeparator;
    std::string_view decimalSeparator;
    std::string_view negativeSign;

    static const NumberCulture& Invariant();
    // The culture of a language code; the invariant form for a language not in the table.
    static const NumberCulture& ForLanguage(std::string_view languageCode);
    // The culture of the system language (read from the environment on every call).
    static const NumberCulture& Current();
};

// `value` with a minus sign when negative, the integer part grouped by threes, and, when
// `decimals` > 0, the decimal separator and exactly `decimals` digits. The exact binary value
// is rounded half away from zero at the last digit, so 0.125 with 2 decimals gives "0.13".
// A value that rounds to zero has no minus sign. Not-a-number gives "NaN" and the infinities
// "Infinity" and "-Infinity". `decimals` is clamped to 0..99.
std::string FormatGroupedFixed(double value, int decimals, const NumberCulture& culture);

// The general form of a float: at most 7 significant digits, a decimal part only when there
// is one, exponent form ("1.234568E+07") when the integer part needs more than 7 digits or
// the value is below 0.0001.
std::string FormatGeneralFloat(float value, const NumberCulture& culture);

}  // namespace engine
