#pragma once
// Small text helpers the lesson sources share (not for front ends).

#include "model/parameters.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessivo::session {

// Without blanks (spaces, tabs) at either end.
std::string_view TrimText(std::string_view text);

// A letter, digit or underscore (ASCII).
bool IsWordCharacter(char c);

// A number as a lesson writes it: an optional sign, digits with `separator`
// as decimal separator (digits on at least one side of it), an optional
// exponent; blanks around it allowed. None for anything else and for a value
// that is not finite.
std::optional<double> ReadPlainNumber(std::string_view text, char separator = '.');

// "0 to 600", "0.001 to 1", "0 or more" for a parameter's range.
std::string LessonRangeText(const Parameter& parameter);

// The quantities' names joined by ", ".
std::string LessonQuantityNames();

// A number for a reader: at most 4 significant digits after rounding for
// display (12, 0.4375, 31.25), with '.'; "not a number" for inf/NaN.
std::string LessonNumberText(double value);

// A quantity's value for a reader, with its unit: "12 pixels", "253.2
// spikes per second", "bin 195", "1".
std::string LessonValueText(double value, std::string_view name);

} // namespace tessivo::session
