#pragma once
// The live response window's pictures: a PSTH plot a reader understands
// without a legend (labelled axes with ticks and numbers, the stimulus-on
// interval shaded, the averaged bins marked) and a strip chart of the
// average over the last seconds. Drawn into any size of image.

#include "model/model_state.h"

#include <QImage>

#include <string>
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

// The PSTH of the state (bins 0 .. ComputedBinCount - 1 across the time
// axis), or, when `error` is not empty, the axes and the error text instead.
void DrawLivePSTHPlot(QImage& image, const ModelState& state, const std::string& error, char decimalSeparator);

struct StripPoint {
    double seconds = 0; // when the value began to hold
    double value = 0;
    bool valid = false; // false: no average (an empty range or a failed computation)
};

// The values as steps over the `span` seconds up to `now`; each holds until
// the next one begins.
void DrawStripChart(QImage& image, const std::vector<StripPoint>& points, double now, double span,
                    char decimalSeparator);

} // namespace tessivo
