#pragma once
// The live response window's pictures: a PSTH plot a reader understands
// without a legend (labelled axes with ticks and numbers, the stimulus-on
// interval shaded, the averaged bins marked) and a strip chart of the
// average over the last seconds. Drawn into any size of image.

#include "raster/plot_frame.h"

#include <QImage>

#include <cstddef>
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

// What the live PSTH plot shows: the computed bins, each `timeScale` long,
// the stimulus on from time 0 to `stimulusOffTime`, and the bins
// averageBegin .. averageEnd - 1 the average is taken over.
struct LivePSTHPlotData {
    const double* bins = nullptr;
    std::size_t count = 0;
    double timeScale = 1;
    double stimulusOffTime = 0;
    int averageBegin = 0;
    int averageEnd = 0;
};

// The bins across the time axis, or, when `error` is not empty, the axes and
// the error text instead.
void DrawLivePSTHPlot(QImage& image, const LivePSTHPlotData& data, const std::string& error,
                      const PlotLabel& label);

struct StripPoint {
    double seconds = 0; // when the value began to hold
    double value = 0;
    bool valid = false; // false: no average (an empty range or a failed computation)
};

// The values as steps over the `span` seconds up to `now`; each holds until
// the next one begins.
void DrawStripChart(QImage& image, const std::vector<StripPoint>& points, double now, double span,
                    const PlotLabel& label);

} // namespace tessivo
