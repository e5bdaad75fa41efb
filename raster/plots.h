#pragma once
// The three plots the program draws on a white page: the PSTH, the
// variable-radius experiment and a sweep's tuning curve.

#include "raster/plot_frame.h"

#include <cstddef>
#include <vector>

namespace tessivo {

class ImageBuffer;

// What the PSTH plot shows: the bins and where the stimulus goes off and the
// computed bins end (in bins and in time).
struct PSTHPlotData {
    const double* bins;
    std::size_t count;
    double timeScale;
    double stimulusOffTime;
    int stimulusOffBin;
    double duration;
    int computedBinCount;
};

// One bar per bin from bin 1, yellow while the stimulus is on and gray after,
// with its outline, the switch-off and end markers with their times, the
// axes and the value labels. Returns the x of bin 0.
int DrawPSTHPlot(ImageBuffer& image, const PSTHPlotData& data, const PlotLabel& label);

// The averages by radius 1, 2, ... as a line, radius i at
// kPlotAxisX + Floor(i * width / fieldRadius), the field's radius labelled at
// the right end of the axis.
void DrawExperimentPlot(ImageBuffer& image, const double* averages, std::size_t count, double fieldRadius,
                        const PlotLabel& label);

// In the manner of the experiment plot: averages against the swept values,
// the first and last value labelled under the axis.
void DrawSweepPlot(ImageBuffer& image, const std::vector<double>& values, const std::vector<double>& averages,
                   const PlotLabel& label);

} // namespace tessivo
