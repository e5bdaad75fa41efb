#pragma once
// The live response window's pictures: a PSTH plot a reader understands
// without a legend (labelled axes with ticks and numbers, the stimulus-on
// interval shaded, the averaged bins marked) and a strip chart of the
// average over the last seconds. Drawn into any size of image.

#include "raster/live_plot_data.h"
#include "raster/plot_frame.h"

#include <QImage>

#include <string>
#include <vector>

namespace tessivo {

// The bins across the time axis, or, when `error` is not empty, the axes and
// the error text instead.
void DrawLivePSTHPlot(QImage& image, const LivePSTHPlotData& data, const std::string& error,
                      const PlotLabel& label);

// The values as steps over the `span` seconds up to `now`; each holds until
// the next one begins.
void DrawStripChart(QImage& image, const std::vector<StripPoint>& points, double now, double span,
                    const PlotLabel& label);

} // namespace tessivo
