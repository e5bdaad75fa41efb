#pragma once
// The text a save writes, from values.

#include "model/parameters.h"

#include <string>

namespace tessivo::session {

// The parameter file the save command writes for these values: the
// fourteen entries of the controls, each as its field shows it, then the
// keys the load reads for what those do not say. Give it the values the last
// computation used, so the file loads back to what was computed; the
// averaging range and the page on show are taken as `values` hold them (a
// page outside 1 .. 4 saves as the start-up page).
std::string ParameterFileText(const ModelParameters& values, char decimalSeparator);

} // namespace tessivo::session
