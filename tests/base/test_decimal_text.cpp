// Numbers as text: what the edits, tables, INI files and exports show.
#include "base/decimal_text.h"
#include "base/error.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace tessivo {
namespace {

// FormatDecimal writes at most 15 significant digits with the separator it is given. It switches
// to a capital-E exponent at 1e15 and above and below 1e-4, and writes Nan, Inf and -Inf.
TEST(DecimalText, FormatsShortestGeneralFormWithTheGivenSeparator)
{
    struct Case {
        double value;
        const char* point;
        const char* comma;
    };
    // The limits are shown by pairs: 123456789012345 stays plain while 1e15 becomes "1E15", and
    // 0.0001 stays plain while 0.00001 becomes "1E-5". Negative zero prints as "0".
    const Case cases[] = {
        {0.0, "0", "0"},
        {-0.0, "0", "0"},
        {106, "106", "106"},
        {0.05, "0.05", "0,05"},
        {-3.5, "-3.5", "-3,5"},
        {0.1 + 0.2, "0.3", "0,3"}, // 15 digits hide the binary noise
        {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
        {2.0 / 3.0, "0.666666666666667", "0,666666666666667"},
        {123456789012345.0, "123456789012345", "123456789012345"},
        {1e15, "1E15", "1E15"},
        {1234567890123456.0, "1.23456789012346E15", "1,23456789012346E15"},
        {1e20, "1E20", "1E20"},
        {0.0001, "0.0001", "0,0001"},
        {0.00001, "1E-5", "1E-5"},
        {1.5e-7, "1.5E-7", "1,5E-7"},
        {-2.5e-300, "-2.5E-300", "-2,5E-300"},
        {std::numeric_limits<double>::max(), "1.79769313486231E308", "1,79769313486231E308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324", "4,94065645841247E-324"},
        {std::nan(""), "Nan", "Nan"},
        {std::numeric_limits<double>::infinity(), "Inf", "Inf"},
        {-std::numeric_limits<double>::infinity(), "-Inf", "-Inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDecimal(c.value, '.'), c.point) << c.point;
        EXPECT_EQ(FormatDecimal(c.value, ','), c.comma) << c.point;
    }
    // The most negative 32-bit value is passed as long long and prints in full.
    EXPECT_EQ(FormatInteger(-2147483648LL), "-2147483648");
    EXPECT_EQ(FormatInteger(0), "0");
}

TEST(DecimalText, EveryFormattedNumberReadsBack)
{
    // Values of up to 15 significant digits come back exactly; any other
    // double comes back as a value that formats to the same text.
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<std::uint64_t> bits;
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-320, 300);
    for (const char separator : {'.', ','}) {
        for (int i = 0; i < 20000; ++i) {
            double value;
            // Even iterations use random bit patterns, skipping inf and NaN. Odd ones spread
            // values over exponents -320 to 300, which reaches subnormals.
            if (i % 2 == 0) {
                const std::uint64_t raw = bits(random);
                std::memcpy(&value, &raw, sizeof value);
                if (!std::isfinite(value))
                    continue;
            } else {
                value = unit(random) * std::pow(10.0, exponent(random));
            }
            // The property checked is that format, parse and format again gives the same text.
            const std::string text = FormatDecimal(value, separator);
            const auto back = ParseDecimal(text, separator);
            ASSERT_TRUE(back.has_value()) << text;
            EXPECT_EQ(FormatDecimal(*back, separator), text);
        }
        // The ends of the doubles: near the largest, 15 digits would round
        // beyond it, so those are written rounded toward zero.
        const double largest = std::numeric_limits<double>::max();
        // Covers the largest double and its negation, its predecessor, a 14-digit value just under
        // it, the smallest subnormal and the smallest normal.
        for (const double end : {largest, -largest, std::nextafter(largest, 0.0), 1.7976931348623e308,
                                 std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min()}) {
            const std::string text = FormatDecimal(end, separator);
            const auto back = ParseDecimal(text, separator);
            ASSERT_TRUE(back.has_value()) << text;
            EXPECT_EQ(FormatDecimal(*back, separator), text);
            // A parsed value never exceeds the original in magnitude, so the text of the largest
            // double cannot parse as overflow.
            EXPECT_LE(std::abs(*back), std::abs(end));
        }
        // The 15-digit text of the largest double ends in 1 rather than rounding up past it.
        EXPECT_EQ(FormatDecimal(largest, '.'), "1.79769313486231E308");
        EXPECT_EQ(FormatDecimal(1.7976931348623e308, '.'), "1.7976931348623E308");
        // Values of 15 significant digits or fewer come back as the identical double.
        for (const double exact :
             {0.05, 0.3, 106.0, -36.5, 12.625, 0.001, 1e-5, 123456789012345.0, 9.87654321012345e-100}) {
            EXPECT_EQ(ParseDecimal(FormatDecimal(exact, separator), separator), exact);
        }
    }
}

TEST(DecimalText, ReadsOnlyTheFormItWrites)
{
    struct Case {
        const char* text;
        char separator;
        std::optional<double> expected;
    };
    // Surrounding whitespace, a sign, a bare leading or trailing point, and e or E are accepted.
    // The other separator, digit grouping, hex, inf and NaN words, and exponents beyond the double
    // range (1e400, 1e-400) are rejected.
    const Case cases[] = {
        {"12.5", '.', 12.5},
        {" 12.5\t", '.', 12.5},
        {"12,5", ',', 12.5},
        {"+3", '.', 3.0},
        {"-0", '.', 0.0},
        {".5", '.', 0.5},
        {"5.", '.', 5.0},
        {"1E5", '.', 1e5},
        {"-1.5e-3", '.', -1.5e-3},
        {"4.94065645841247E-324", '.', std::numeric_limits<double>::denorm_min()},
        // A point under a comma locale and thousands separators do not convert.
        {"0.05", ',', std::nullopt},
        {"1,5", '.', std::nullopt},
        {"1,000.5", '.', std::nullopt},
        {"1.000,5", ',', std::nullopt},
        {"1 000", '.', std::nullopt},
        {"", '.', std::nullopt},
        {" ", '.', std::nullopt},
        {"abc", '.', std::nullopt},
        {"12abc", '.', std::nullopt},
        {".", '.', std::nullopt},
        {"-", '.', std::nullopt},
        {"--1", '.', std::nullopt},
        {"+-1", '.', std::nullopt},
        {"1.2.3", '.', std::nullopt},
        {"1e", '.', std::nullopt},
        {"e5", '.', std::nullopt},
        {"0x10", '.', std::nullopt},
        {"inf", '.', std::nullopt},
        {"Nan", '.', std::nullopt},
        {"1e400", '.', std::nullopt},
        {"1e-400", '.', std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDecimal(c.text, c.separator), c.expected) << '"' << c.text << "\" with '" << c.separator << '\'';

    // A 100000-digit integer overflows a double and must be rejected.
    EXPECT_FALSE(ParseDecimal(std::string(100000, '1'), '.').has_value());
}

TEST(DecimalText, ReadsSigned32BitIntegers)
{
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    // The minimum is written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
    const Case cases[] = {
        {"12", 12},
        {" -7 ", -7},
        {"+5", 5},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"12.5", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"0x1F", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseInteger(c.text), c.expected) << '"' << c.text << '"';
}

TEST(DecimalText, ConversionErrorsQuoteTheText)
{
    try {
        ParseDecimalOrThrow("abc", '.');
        FAIL() << "no error";
    } catch (const ConversionError& error) {
        // The message quotes the text exactly as given.
        EXPECT_STREQ(error.what(), "\"abc\" is an invalid float");
    }
    try {
        ParseIntegerOrThrow("12.5");
        FAIL() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_STREQ(error.what(), "\"12.5\" is an invalid integer");
    }
    // On success the throwing form returns the value, here read with a comma.
    EXPECT_EQ(ParseDecimalOrThrow("0,05", ','), 0.05);
}

TEST(DecimalText, RoundsTiesToEven)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // Ties go to the even digit: 2.5 gives 2, 3.5 gives 4, and 0.125 to 2 decimals gives 0.12.
    // Negative decimals round left of the point: 25 gives 20 and 1250 gives 1200.
    const Case cases[] = {
        {2.5, 0, 2},      {3.5, 0, 4},         {-2.5, 0, -2},    {0.5, 0, 0},  {1.5, 0, 2},
        {2.6, 0, 3},      {-2.6, 0, -3},       {25, -1, 20},     {35, -1, 40}, {0.125, 2, 0.12},
        {0.375, 2, 0.38}, {12.3456, 2, 12.35}, {1250, -2, 1200},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

// The application object sets the C library's numeric locale from the
// environment; a comma locale there must not leak into the text.
TEST(DecimalText, IgnoresTheCLibraryNumericLocale)
{
    // Copied into a string, because later setlocale calls may overwrite the returned text.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* commaLocale = nullptr;
    // Several names are tried, since installed locales differ. The test is skipped when none of
    // them sets.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            commaLocale = name;
            break;
        }
    }
    if (!commaLocale)
        GTEST_SKIP() << "no comma locale installed";
    const std::string formatted = FormatDecimal(0.05, '.');
    const auto parsed = ParseDecimal("12.5", '.');
    const auto parsedComma = ParseDecimal("12,5", ',');
    // Restored before the expectations are checked, so the tests after this one run under the
    // previous locale.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(formatted, "0.05") << commaLocale;
    EXPECT_EQ(parsed, 12.5) << commaLocale;
    EXPECT_EQ(parsedComma, 12.5) << commaLocale;
}

} // namespace
} // namespace tessivo
