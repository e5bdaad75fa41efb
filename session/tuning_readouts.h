#pragma once
// The numbers a tuning curve is read by, each fitting what the curve varies:
// its peak and where it lies for every curve; the suppression index and the
// radius of the peak for the size; the preferred width and the half-height
// band for the stripe width; the widths of the centre and of the surround
// for a position; the ratio of the smallest to the largest answer for the
// orientation. A readout the curve does not show (a flat curve has no peak
// position, a curve that never falls to half height has no band edge) is
// absent, never a made-up number. Points without an average are left out.

#include "session/tuning.h"

#include <optional>
#include <string>
#include <vector>

namespace tessivo::session {

struct TuningReadouts {
    // The largest average (spikes per second) and its axis value (the first
    // of equal ones); no value when every point gives the same average.
    std::optional<double> peakAverage;
    std::optional<double> peakValue;

    // Size: the peak's height above the spontaneous rate, its radius, and
    // (peak - last) / peak, when the peak is above the spontaneous rate.
    std::optional<double> peakResponse;
    std::optional<double> peakRadius;
    std::optional<double> suppressionIndex;

    // Stripe width: the width of the peak, when it is above the spontaneous
    // rate, and the widths on either side where the curve falls to half the
    // peak's height above the spontaneous rate (linear between points).
    std::optional<double> preferredWidth;
    std::optional<double> halfHeightLow;
    std::optional<double> halfHeightHigh;

    // Position: from the point farthest from the spontaneous rate outwards,
    // where the curve first crosses the spontaneous rate on each side (the
    // centre's edges), and where, beyond those, the answer of the opposite
    // sign ends on each side (the surround's outer edges); the widths are
    // the distances between the two edges of each pair.
    std::optional<double> centreWidth;
    std::optional<double> surroundWidth;

    // Orientation: smallest / largest average, when the largest is above 0
    // and the smallest not below.
    std::optional<double> orientationRatio;
};

// Readouts of a curve of `variable` whose points are (values[i],
// averages[i]), values ascending; `spontaneous` is the spontaneous rate.
TuningReadouts ReadTuningCurve(TuningVariable variable, const std::vector<double>& values,
                               const std::vector<std::optional<double>>& averages, double spontaneous);

// The same for the points of a curve.
TuningReadouts ReadTuningCurve(TuningVariable variable, const std::vector<TuningPoint>& points, double spontaneous);

// One readout for people: "peak", 42.5, "spikes per second".
struct TuningReadoutLine {
    std::string name;
    double value = 0;
    std::string unit;
};

// The readouts that are present, in the order a front end lists them, with
// the axis unit of the choice where they are axis values.
std::vector<TuningReadoutLine> TuningReadoutLines(const TuningReadouts& readouts, const TuningChoice& choice);

inline const char* const kSpikesPerSecond = "spikes per second";

} // namespace tessivo::session
