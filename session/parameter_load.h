#pragma once
// Loading a parameter file, for every front end: a text that is no
// parameter file is refused with a message and changes nothing; a parameter
// file gives its values (missing or unreadable ones their start-up
// defaults) and is then put through the one parameter application, as the
// window's load does it.

#include "files/ini_store.h"
#include "model/parameter_application.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessivo {
class Simulation;
struct ModelState;
} // namespace tessivo

namespace tessivo::session {

// Why the text is not a parameter file, or nothing when it is one. A
// parameter file is plain text of [section] lines, key=value lines,
// comments and blank lines, with at least one of the sections the program
// writes (ReceptiveField, Stimulus, PSTH, CircularStimulusExperiment,
// NeuronModelDemo). Each message starts "This is not a parameter file: ".
std::optional<std::string> ParameterTextRefusal(std::string_view content);

// A parameter file read into the state's values.
struct ReadParameterFile {
    IniStore store;
    // The separator its decimals were read with.
    char separator = '.';
    // Each value that did not read (it took its start-up default), said as
    // UnreadValueNotices says it.
    std::vector<std::string> unread;
};

// Refuses the text (the message; the state is not touched) or reads its
// values into the state. `shown` writes a value's text for the notices.
struct ReadOutcome {
    std::optional<std::string> refusal;
    ReadParameterFile file;
};
ReadOutcome ReadParameterText(const std::string& content, ModelState& state, char userSeparator,
                              const std::function<std::string(const std::string&)>& shown);

// The values read, through the parameter application with the controls
// standing as `stands` says, computing the PSTH on its way. Raises the
// computation's error.
void ApplyParameters(Simulation& simulation, ModelState& state, char decimalSeparator, ControlStands stands);

// The controls of a front end that shows the state's values with the
// session's ranges (RangeNow): each bar where its value puts it, the
// stimulus type and the inversion as set.
ControlStands StandsOf(const ModelState& state, bool computed);

} // namespace tessivo::session
