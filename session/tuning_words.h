#pragma once
// A tuning curve in words, for a screen reader and for a caption: what it
// varies and over what, its shape (where it rises, peaks, falls), its peak
// and its readouts, numbers spoken as every description speaks them.

#include "session/tuning.h"

#include <string>
#include <vector>

namespace tessivo::session {

// "Stimulus size tuning curve from 0 to 60 pixels, 61 points: rises from
// 10 to a peak of 211 spikes per second at 12 pixels, then falls to 40
// spikes per second; spontaneous rate 10 spikes per second. Radius of the
// peak 12 pixels, suppression index 0.81." `points` are those computed so
// far of the `count` the curve has; a curve not complete says how far it
// has got.
std::string TuningCurveWords(const TuningChoice& choice, const TuningRange& range,
                             const std::vector<TuningPoint>& points, int count, double spontaneous,
                             char decimalSeparator);

} // namespace tessivo::session
