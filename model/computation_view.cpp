#include "model/computation_view.h"

#include <algorithm>

namespace tessivo {

namespace {
// The radius track bar's range: 0 .. ImageWidth * 6 div 5.
constexpr int kRadiusTrackBarMaximum = ImageWidth * 6 / 5;
} // namespace

int ComputationView::StimulusRadiusPosition(const ModelState& /*state*/)
{
    return radiusPosition_;
}

void ComputationView::SetStimulusRadiusPosition(ModelState& state, int position)
{
    position = std::clamp(position, 0, kRadiusTrackBarMaximum);
    if (position == radiusPosition_)
        return;
    radiusPosition_ = position;
    state.RadiusOfStimulus = position;
}

} // namespace tessivo
