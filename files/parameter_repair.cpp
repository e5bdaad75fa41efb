/*
 * Brings loaded model parameters back to computable values in place, and derives the stimulus
 * rotation in radians from its angle.
 */
#include "files/parameter_repair.h"

#include "model/model_state.h"

namespace tessivo {

void RepairParameters(ModelState& s)
{
    // Zero is kept; only a negative value becomes 1.
    for (double* value : {&s.RadiusOfReceptiveField, &s.DistanceToSoma, &s.Parameter1, &s.Parameter2})
        if (*value < 0)
            *value = 1;
    s.StimulusRotationRadians = DegreesToRadians(s.StimulusRotationAngle);
    if (s.SpontaneousActivity <= 0)
        s.SpontaneousActivity = 0;
    if (s.TimeScale <= 0)
        s.TimeScale = 1;
    if (s.RadiusOfStimulus < 0)
        s.RadiusOfStimulus = 0;
    if (s.StimulusType < 1 || s.StimulusType > 2)
        s.StimulusType = 1;
}

} // namespace tessivo
