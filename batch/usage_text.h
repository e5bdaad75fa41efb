#pragma once
// The command-line tool's --help text: the options, then the keys --set
// takes with their ranges and the keys a sweep may vary, both from the
// parameter table.

#include <string>

namespace tessivo {
struct Parameter;
}

namespace tessivo::batch {

std::string UsageText();

// A parameter's range as --help and the refusals say it.
std::string RangeText(const Parameter& parameter);

} // namespace tessivo::batch
