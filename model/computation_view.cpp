#include "model/computation_view.h"

#include <algorithm>

namespace tessivo {

namespace {
int RadiusTrackBarMaximum()
{
    static const int maximum = ParameterOf(&ModelParameters::RadiusOfStimulus).BarMaximum();
    return maximum;
}
} // namespace

// Without a window the radius track bar is the one its value would give:
// position Floor(RadiusOfStimulus) within the bar's range, and moving it to
// another position sets the value.
int ComputationView::StimulusRadiusPosition(const ModelState& state)
{
    return std::clamp(Floor(state.RadiusOfStimulus), 0, RadiusTrackBarMaximum());
}

void ComputationView::SetStimulusRadiusPosition(ModelState& state, int position)
{
    position = std::clamp(position, 0, RadiusTrackBarMaximum());
    if (position == StimulusRadiusPosition(state))
        return;
    state.RadiusOfStimulus = position;
}

} // namespace tessivo
