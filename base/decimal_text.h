#pragma once
// Numbers as the user reads and types them: the shortest general form with at
// most 15 significant digits, the user's decimal separator, no thousands
// separator. Reading accepts exactly that form and nothing else, so a file
// written under a comma locale does not silently misread under a point one.

#include <optional>
#include <string>
#include <string_view>

namespace tessivo {

// "0.05", "106", "-3.5", "1E20", "1.5E-7" (with '.' replaced by the separator).
std::string FormatDecimal(double value, char decimalSeparator);

// Plain decimal integer text.
std::string FormatInteger(long long value);

// The number the text holds, or nothing when the text is not in the form
// FormatDecimal writes (surrounding blanks are allowed). Never inf or NaN.
std::optional<double> ParseDecimal(std::string_view text, char decimalSeparator);

// A signed 32-bit decimal integer, or nothing.
std::optional<int> ParseInteger(std::string_view text);

// As above, raising ConversionError ("\"abc\" is an invalid float",
// "\"12.5\" is an invalid integer") when the text does not convert.
double ParseDecimalOrThrow(std::string_view text, char decimalSeparator);
int ParseIntegerOrThrow(std::string_view text);

// Rounds to the given number of decimals, ties to the even neighbour, as the
// plot labels show their values.
double RoundToDecimals(double value, int decimals);

// The labels of the plots: the value rounded to the given number of
// decimals, written with the separator.
inline auto RoundedDecimalLabels(char decimalSeparator)
{
    return [decimalSeparator](double value, int decimals) {
        return FormatDecimal(RoundToDecimals(value, decimals), decimalSeparator);
    };
}

} // namespace tessivo
