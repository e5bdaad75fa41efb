#include "base/decimal_text.h"

#include "base/error.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace tessivo {

std::string FormatDecimal(double value, char decimalSeparator)
{
    if (std::isnan(value))
        return "Nan";
    if (std::isinf(value))
        return value > 0 ? "Inf" : "-Inf";
    if (value == 0.0)
        return "0";

    // General form with 15 significant digits, trailing zeros dropped, the
    // same as printf's %.15g: exponent form below 1e-4 and from 1e15 on,
    // where a plain form would need more than 15 digits. to_chars rather than
    // printf, because the application object sets the C library's numeric
    // locale from the environment, and under a comma locale printf would
    // already write a comma.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::general, 15);
    *written.ptr = '\0';
    // Within a few units of the largest double, 15 digits round up beyond
    // it ("1.79769313486232E308"), to a text no reader takes back as a
    // number. Such a value is written rounded toward zero instead, so that
    // every text written reads back.
    double readBack = 0;
    if (std::from_chars(buffer, written.ptr, readBack).ec == std::errc::result_out_of_range && std::abs(value) > 1) {
        const char* mantissaEnd = std::strchr(buffer, 'e');
        for (char* digit = const_cast<char*>(mantissaEnd) - 1; digit >= buffer; --digit) {
            if (*digit == '.')
                continue;
            if (*digit > '0') {
                --*digit;
                break;
            }
            *digit = '9';
        }
    }

    std::string text;
    const char* exponent = std::strchr(buffer, 'e');
    const size_t mantissaLength = exponent ? size_t(exponent - buffer) : std::strlen(buffer);
    for (size_t i = 0; i < mantissaLength; ++i)
        text += buffer[i] == '.' ? decimalSeparator : buffer[i];
    if (exponent) {
        // "e+20" -> "E20", "e-07" -> "E-7"
        const int power = std::atoi(exponent + 1);
        text += 'E';
        text += std::to_string(power);
    }
    return text;
}

std::string FormatInteger(long long value)
{
    return std::to_string(value);
}

namespace {

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<double> ParseDecimal(std::string_view text, char decimalSeparator)
{
    text = Trim(text);
    // Generous for any number the writer produces, small enough that a
    // hostile line of megabytes is refused at once.
    if (text.empty() || text.size() > 400)
        return std::nullopt;

    std::string normalised;
    normalised.reserve(text.size());
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-')
        normalised += text[i++];
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        normalised += text[i++];
        ++digits;
    }
    if (i < text.size() && text[i] == decimalSeparator) {
        normalised += '.';
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            normalised += text[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normalised += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            normalised += text[i++];
        size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            normalised += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;

    // from_chars ignores the C library's locale, which the application
    // object sets from the environment. It takes no plus sign, and reports
    // overflow and underflow alike as out of range: neither is a number the
    // writer produces, so both yield the caller's default.
    const char* first = normalised.c_str();
    const char* last = first + normalised.size();
    if (*first == '+')
        ++first;
    double value = 0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> ParseInteger(std::string_view text)
{
    text = Trim(text);
    if (text.empty() || text.size() > 12)
        return std::nullopt;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < -2147483648LL || value > 2147483647LL)
        return std::nullopt;
    return int(value);
}

double ParseDecimalOrThrow(std::string_view text, char decimalSeparator)
{
    if (auto value = ParseDecimal(text, decimalSeparator))
        return *value;
    throw ConversionError("\"" + std::string(text) + "\" is an invalid float");
}

int ParseIntegerOrThrow(std::string_view text)
{
    if (auto value = ParseInteger(text))
        return *value;
    throw ConversionError("\"" + std::string(text) + "\" is an invalid integer");
}

double RoundToDecimals(double value, int decimals)
{
    // x / 10^-n, rounded half to even, times 10^-n.
    const double unit = std::pow(10.0, -decimals);
    return std::nearbyint(value / unit) * unit;
}

} // namespace tessivo
