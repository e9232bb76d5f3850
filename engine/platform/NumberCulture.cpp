/*
 * Turns numbers into text with the separators and minus sign of a language. FormatGroupedFixed
 * works on strings of digits: it prints the exact decimal expansion, cuts it at the wanted place,
 * rounds by hand and then groups the integer part. FormatGeneralFloat leaves the rounding to
 * printf and only swaps in the culture's decimal separator and sign. Both give fixed words for
 * values that are not finite.
 */
#include "engine/platform/NumberCulture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/platform/SystemLanguage.h"

namespace engine {

namespace {

constexpr NumberCulture kInvariant{"", ",", ".", "-"};
constexpr std::array<NumberCulture, 2> kCultures{{
    {"en", ",", ".", "-"},
    {"es", ".", ",", "-"},
}};

// Far below kExactFractionDigits, so the exact expansion has a digit after the last kept one to
// round on.
constexpr int kMaxDecimals = 99;
// Enough fraction digits to write any double exactly (its smallest step is 2^-1074).
constexpr int kExactFractionDigits = 1075;

std::string NonFiniteText(double value) {
    // NaN has to be tested first: it compares false with 0 and would otherwise come out as
    // "Infinity".
    if (std::isnan(value))
        return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// The exact decimal digits of |value|: integer part and fraction part.
void ExactDigits(double magnitude, std::string& integerDigits, std::string& fractionDigits) {
    // The integer part of a double has at most 309 digits.
    std::vector<char> buffer(kExactFractionDigits + 320);
    int length =
        std::snprintf(buffer.data(), buffer.size(), "%.*f", kExactFractionDigits, magnitude);
    // Should printing fail or not fit, the value is treated as 0 with no fraction.
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        integerDigits = "0";
        fractionDigits.clear();
        return;
    }
    std::string text(buffer.data(), static_cast<std::size_t>(length));
    std::size_t point = text.find('.');
    integerDigits = text.substr(0, point);
    fractionDigits = point == std::string::npos ? std::string() : text.substr(point + 1);
}

// Adds one unit at the last digit of `digits` (a string of '0'..'9'); returns the carry.
bool IncrementDigits(std::string& digits) {
    // Runs from the last digit and stops at the first that is not 9: "199" becomes "200" without a
    // carry, "999" becomes "000" with one. An empty string carries at once, which is how rounding
    // to 0 decimals reaches the integer part.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

std::string Grouped(const std::string& integerDigits, std::string_view separator) {
    std::string out;
    std::size_t count = integerDigits.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A separator goes in wherever the digits left are a multiple of three: in "1234567"
        // before the 2 (6 left) and the 5 (3 left).
        if (i > 0 && (count - i) % 3 == 0)
            out += separator;
        out += integerDigits[i];
    }
    return out;
}

}  // namespace

const NumberCulture& NumberCulture::Invariant() {
    return kInvariant;
}

const NumberCulture& NumberCulture::ForLanguage(std::string_view languageCode) {
    for (const NumberCulture& culture : kCultures) {
        // The code must match exactly; any other gets the invariant culture, so callers always
        // have one to use.
        if (culture.name == languageCode)
            return culture;
    }
    return kInvariant;
}

const NumberCulture& NumberCulture::Current() {
    return ForLanguage(SystemLanguageCode());
}

std::string FormatGroupedFixed(double value, int decimals, const NumberCulture& culture) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    decimals = std::clamp(decimals, 0, kMaxDecimals);

    std::string integerDigits;
    std::string fractionDigits;
    // Rounding on exact digits takes halves away from zero: 2.5 with 0 decimals gives 3, but 1.005
    // with 2 gives 1.00, because the stored double lies just below 1.005.
    ExactDigits(std::fabs(value), integerDigits, fractionDigits);
    // Pads with zeros so that the rounding digit read below exists even when the fraction is
    // empty.
    if (fractionDigits.size() <= static_cast<std::size_t>(decimals)) {
        fractionDigits.resize(static_cast<std::size_t>(decimals) + 1, '0');
    }

    std::string kept = fractionDigits.substr(0, static_cast<std::size_t>(decimals));
    bool roundUp = fractionDigits[static_cast<std::size_t>(decimals)] >= '5';
    // Each step runs only if the one before carried: 999.996 with 2 decimals turns "99" into "00",
    // then "999" into "000", and the inserted 1 makes 1000.
    if (roundUp && IncrementDigits(kept) && IncrementDigits(integerDigits)) {
        integerDigits.insert(integerDigits.begin(), '1');
    }

    // Decided after rounding, so that -0.001 with 2 decimals reads 0.00 without a minus sign.
    bool isZero =
        std::all_of(integerDigits.begin(), integerDigits.end(), [](char c) { return c == '0'; }) &&
        std::all_of(kept.begin(), kept.end(), [](char c) { return c == '0'; });
    std::string out;
    if (value < 0 && !isZero)
        out += culture.negativeSign;
    out += Grouped(integerDigits, culture.groupSeparator);
    if (decimals > 0) {
        out += culture.decimalSeparator;
        out += kept;
    }
    return out;
}

std::string FormatGeneralFloat(float value, const NumberCulture& culture) {
    if (!std::isfinite(value))
        return NonFiniteText(value);
    char buffer[48];
    // Seven significant digits without trailing zeros; large values switch to an exponent, so
    // 12345678 becomes 1.234568E+07.
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    std::string out;
    for (const char* c = buffer; *c != '\0'; ++c) {
        if (*c == '.') {
            out += culture.decimalSeparator;
        } else if (*c == '-' && c == buffer) {
            // Only a leading minus is the number's own sign; one inside an exponent, as in 1E-05,
            // is copied unchanged.
            out += culture.negativeSign;
        } else {
            out += *c;
        }
    }
    return out;
}

}  // namespace engine
