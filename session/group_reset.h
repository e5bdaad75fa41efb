#pragma once
// A reset button: one group of settings back to its start-up defaults.

#include "model/model_state.h"

#include <string_view>

namespace tessivo::session {

// Puts the parameters of one settings section ("ReceptiveField", "Stimulus",
// "PSTH", "CircularStimulusExperiment", any letter case) back to their
// start-up defaults. The switch-off bin and the page on show are results and
// places, not settings, and stay. After a computation (`computed`) the
// averaging range is then held within 0 .. StimulusOffBin, as its bars hold
// it. False, with nothing changed, for a name that is no section.
bool ResetGroup(ModelState& state, std::string_view section, bool computed);

} // namespace tessivo::session
