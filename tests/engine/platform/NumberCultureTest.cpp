/*
 * Pins how numbers are turned into text for the player. One formatter gives a fixed number of
 * decimals with grouped thousands, the other the shortest form within seven significant digits.
 * Both take their separators from a NumberCulture, which is either invariant, chosen by language
 * code, or derived from the locale variables of the environment.
 */
#include "engine/platform/NumberCulture.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/platform/ScopedEnvironment.h"

namespace {

using engine::FormatGeneralFloat;
using engine::FormatGroupedFixed;
using engine::NumberCulture;

TEST(NumberCulture, GroupedFixedRoundsHalfAwayFromZeroOnTheExactValue) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    const NumberCulture& invariant = NumberCulture::Invariant();
    for (const Case& c : {
             // Rounding can lengthen the whole part, so grouping has to follow it: 999.996 becomes
             // 1000.00 and only then 1,000.00.
             Case{1234.5678, 2, "1,234.57"}, Case{5, 0, "5"},
             Case{0.125, 2, "0.13"},  // exact tie: away from zero
             Case{-0.125, 2, "-0.13"}, Case{2.5, 0, "3"}, Case{-2.5, 0, "-3"},
             Case{1.005, 2, "1.00"},  // 1.00499999... in binary
             Case{999.996, 2, "1,000.00"}, Case{999999.5, 0, "1,000,000"},
             Case{1234567, 0, "1,234,567"}, Case{123, 3, "123.000"}, Case{-1234.5, 1, "-1,234.5"},
             Case{-0.001, 2, "0.00"},              // rounds to zero: no minus sign
             Case{0, 0, "0"}, Case{12, -3, "12"},  // negative decimals count as none
         }) {
        EXPECT_EQ(FormatGroupedFixed(c.value, c.decimals, invariant), c.expected) << c.value;
    }
    // Values that are not finite come out as words, without decimals or grouping.
    EXPECT_EQ(FormatGroupedFixed(std::numeric_limits<double>::quiet_NaN(), 2, invariant), "NaN");
    EXPECT_EQ(FormatGroupedFixed(-std::numeric_limits<double>::infinity(), 0, invariant),
              "-Infinity");
    // The largest float has 39 digits before the point; (39 - 1) / 3 gives 12 separators, so 51
    // characters and no exponent.
    EXPECT_EQ(FormatGroupedFixed(3.4028234663852886e38, 0, invariant).size(), 39u + 12u);
}

TEST(NumberCulture, SeparatorsFollowTheCulture) {
    EXPECT_EQ(FormatGroupedFixed(1234567.891, 2, NumberCulture::ForLanguage("en")), "1,234,567.89");
    EXPECT_EQ(FormatGroupedFixed(1234567.891, 2, NumberCulture::ForLanguage("es")), "1.234.567,89");
    EXPECT_EQ(FormatGroupedFixed(1234567.891, 2, NumberCulture::ForLanguage("ja")), "1,234,567.89");
    EXPECT_EQ(FormatGeneralFloat(12.5f, NumberCulture::ForLanguage("es")), "12,5");
}

TEST(NumberCulture, CurrentComesFromTheSystemLanguage) {
    // Clears the locale variables first, so the check below sees the default whatever the machine
    // is set to.
    testsupport::ScopedEnvironment environment;
    EXPECT_EQ(NumberCulture::Current().decimalSeparator, ".");
    environment.Set("LANG", "es_ES.UTF-8");
    // The same test saw the default before, so Current must follow a change of LANG within one
    // process.
    EXPECT_EQ(NumberCulture::Current().name, "es");
    EXPECT_EQ(NumberCulture::Current().decimalSeparator, ",");
}

TEST(NumberCulture, GeneralFloatKeepsSevenSignificantDigits) {
    struct Case {
        float value;
        const char* expected;
    };
    const NumberCulture& invariant = NumberCulture::Invariant();
    // Eight digits no longer fit, so 12345678 is rounded to 1.234568 with an exponent. On the
    // small side 0.0001 stays plain and 0.00001 switches, with an exponent of at least two digits.
    for (const Case& c : {
             Case{999.0f, "999"},
             Case{12.5f, "12.5"},
             Case{-4000.0f, "-4000"},
             Case{0.1f, "0.1"},
             Case{1234567.0f, "1234567"},
             Case{12345678.0f, "1.234568E+07"},
             Case{0.0001f, "0.0001"},
             Case{0.00001f, "1E-05"},
             Case{0.0f, "0"},
         }) {
        EXPECT_EQ(FormatGeneralFloat(c.value, invariant), c.expected) << c.value;
    }
}

}  // namespace
