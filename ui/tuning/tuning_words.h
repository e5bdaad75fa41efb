#pragma once
// The tuning window's words: the choice's title as a heading, and the curve
// described for a screen reader (what it varies, its shape, its peak and
// its readouts).

#include "model/parameters.h"
#include "session/tuning.h"

#include <cstddef>
#include <string>

namespace tessivo::ui {

// The choice's title with a capital first letter ("Stimulus size").
std::string CapitalisedTitle(const session::TuningChoice& choice);

// Whether every stored parameter is the same in both.
bool SameParameters(const ModelParameters& a, const ModelParameters& b);

// "Tuning curve of stimulus size from 0 to 40 pixels, 41 points: rises from
// 10 to a peak of 42.5 spikes per second at 12 pixels, then falls to 20.1
// spikes per second. Spontaneous rate 10 spikes per second. Suppression
// index 0.527. 2 curves held." While points are still coming: how many of
// how many are done.
std::string DescribeTuningCurve(const session::TuningCurve& curve, std::size_t heldCurves, char decimalSeparator);

} // namespace tessivo::ui
