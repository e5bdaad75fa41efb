#pragma once
// The silent repairs of parameter application: values a file may hold that
// no control could produce are brought back to something computable.

namespace tessivo {

struct ModelState;

// Negative RadiusOfReceptiveField, DistanceToSoma, Parameter1, Parameter2
// become 1 (0 stays 0); SpontaneousActivity <= 0 becomes 0; TimeScale <= 0
// becomes 1; a negative RadiusOfStimulus becomes 0; a StimulusType other
// than 1 or 2 becomes 1; StimulusRotationRadians follows the angle.
void RepairParameters(ModelState& state);

} // namespace tessivo
