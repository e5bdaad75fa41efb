#include "model/computation_view.h"

#include <algorithm>

namespace tessivo {

namespace {
// The radius track bar's range: 0 .. ImageWidth * 6 div 5.
constexpr int kRadiusTrackBarMaximum = ImageWidth * 6 / 5;
} // namespace

// Without a window the radius track bar is the one its value would give:
// position Floor(RadiusOfStimulus) within the bar's range, and moving it to
// another position sets the value.
int ComputationView::StimulusRadiusPosition(const ModelState& state)
{
    return std::clamp(Floor(state.RadiusOfStimulus), 0, kRadiusTrackBarMaximum);
}

void ComputationView::SetStimulusRadiusPosition(ModelState& state, int position)
{
    position = std::clamp(position, 0, kRadiusTrackBarMaximum);
    if (position == StimulusRadiusPosition(state))
        return;
    state.RadiusOfStimulus = position;
}

} // namespace tessivo
