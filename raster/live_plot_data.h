#pragma once
// What the live response window's plots are drawn from, kept apart from the
// drawing so the model and the files can use it without a windowing
// library: the PSTH's bins with its time marks, the points of the strip
// chart, and the choice of axis ticks.

#include <cstddef>
#include <vector>

namespace tessivo {

// Tick values for an axis from `low` to `high`: steps of 1, 2 or 5 times a
// power of ten, about `wanted` of them, all inside the range. `decimals` is
// what a label needs to show the step exactly.
struct AxisTicks {
    std::vector<double> values;
    int decimals = 0;
};
AxisTicks NiceTicks(double low, double high, int wanted);

// What the live PSTH plot shows: the computed bins, each `timeScale` long,
// the stimulus on from time 0 to `stimulusOffTime`, the bins
// averageBegin .. averageEnd - 1 the average is taken over, and the
// spontaneous rate the response starts from.
struct LivePSTHPlotData {
    const double* bins = nullptr;
    std::size_t count = 0;
    double timeScale = 1;
    double stimulusOffTime = 0;
    int averageBegin = 0;
    int averageEnd = 0;
    double spontaneousRate = 0;
};

struct StripPoint {
    double seconds = 0; // when the value began to hold
    double value = 0;
    bool valid = false; // false: no average (an empty range or a failed computation)
};

} // namespace tessivo
