#pragma once
// A stored parameter by the name a user types: its settings key or its
// shorter command-line name, in any letter case. The command line, the
// page's C functions and the page's scripting all look names up here, so a
// name that works in one works in all.

#include "model/parameters.h"

#include <string_view>

namespace tessivo::session {

// The parameter of that key or alias, or nullptr.
const Parameter* FindParameter(std::string_view name);

} // namespace tessivo::session
