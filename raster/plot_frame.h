#pragma once
// What the PSTH plot, the experiment plot and the tuning plots share: the
// value range and scale, a white page, the two axes with their arrow heads
// and the "0", maximum and minimum labels with their ticks.

#include "base/math.h"

#include <cstddef>
#include <functional>
#include <string>

namespace tessivo {

class ImageBuffer;

// How the plots write a number: the value rounded to `decimals` places, in
// the reader's format. The caller decides; the images know no number format.
using PlotLabel = std::function<std::string(double value, int decimals)>;

// x of the value axis; also the left margin of every plotted x.
constexpr int kPlotAxisX = 35;

struct PlotScale {
    double max = 0; // largest value
    double min = 0; // smallest value, or 0 when all are positive
    double scale = 1;
    int baseline = 0; // y of the value 0

    int Y(double value) const { return baseline - Floor(value * scale); }
};

// The values fill the image's height less a 70-pixel margin; a range of
// (nearly) nothing draws at scale 1 on a baseline 40 above the bottom.
PlotScale ScalePlot(const double* values, std::size_t count, int imageHeight);

// Opens a canvas update of the image and paints it white.
void BeginPlot(ImageBuffer& image);

// Time (or radius) axis along the baseline and value axis at kPlotAxisX,
// pen width 2.
void DrawPlotAxes(ImageBuffer& image, int baseline);

// "0" at the baseline, and the maximum and minimum rounded to 4 decimals,
// each on a white box with a tick on the value axis (the pen keeps its width).
void DrawPlotValueLabels(ImageBuffer& image, const PlotScale& plot, const PlotLabel& label);

} // namespace tessivo
