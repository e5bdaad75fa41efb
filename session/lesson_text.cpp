/*
 * Helpers shared by the lesson code: trimming blanks, testing identifier bytes, reading a number
 * written with a chosen decimal separator, and writing ranges and values for a reader with a full
 * stop.
 */
#include "session/lesson_text.h"

#include "base/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tessivo::session {

std::string_view TrimText(std::string_view text)
{
    // Only spaces and tabs count as blanks; an empty or all-blank text gives an empty view, so the
    // substr below always has first <= last.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool IsWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::optional<double> ReadPlainNumber(std::string_view text, char separator)
{
    text = TrimText(text);
    std::string plain;
    std::size_t i = 0;
    // A '+' is dropped, not copied, because std::from_chars does not accept a leading plus sign.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    int digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        plain += text[i++];
        ++digits;
    }
    // The separator is rewritten as '.', so with ',' the text " -3,5e2 " becomes "-3.5e2" and
    // reads as -350; a lone separator has no digits and is refused below.
    if (i < text.size() && text[i] == separator) {
        plain += '.';
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            plain += text[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        int exponentDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            plain += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // An exponent that overflows a double makes from_chars report an error, so "1e999" gives none.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string LessonRangeText(const Parameter& parameter)
{
    if (parameter.maximum >= kUpToStimulusOffBin)
        return FormatDecimal(parameter.minimum, '.') + " or more";
    return FormatDecimal(parameter.minimum, '.') + " to " + FormatDecimal(parameter.maximum, '.');
}

std::string LessonNumberText(double value)
{
    if (!std::isfinite(value))
        return "not a number";
    if (value == 0)
        return "0";
    // Four significant digits, as a student reads a value off a table.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    // This keeps four significant digits: 0.4375 has magnitude -1 and gets 4 decimals, and 31.25
    // has magnitude 1 and gets 2.
    const int decimals = std::max(0, 3 - magnitude);
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    // From magnitude 3 up no decimals remain, so the value is rounded to a multiple of
    // 10^(magnitude-3) instead: 12345.6 has a unit of 10 and becomes 12350.
    if (decimals == 0) {
        const double unit = std::pow(10.0, magnitude - 3);
        rounded = std::round(value / unit) * unit;
    }
    return FormatDecimal(rounded, '.');
}

} // namespace tessivo::session
