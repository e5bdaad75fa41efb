#pragma once
// The live response window's pictures: a PSTH plot a class reads from the
// back of the room (labelled axes with ticks and numbers, a legend, the
// stimulus-on interval and the averaged bins marked over the bars, lines at
// zero and at the spontaneous rate) and a strip chart of the average over
// the last seconds. Drawn into any size of image, text and lines growing
// with it. Any paint device takes them: the window's images, a larger image
// for a slide, a vector file.

#include "raster/live_plot_data.h"
#include "raster/plot_frame.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <optional>
#include <string>
#include <vector>

namespace tessivo {

// How large text and lines are in a live plot of this size: they grow with
// the picture, so that a window enlarged for a projector is read from the
// back of the room, and stay at a desktop's size in a small window.
struct LivePlotStyle {
    int textPixels = 11; // pixel size of numbers, titles and the legend
    int line = 1;        // width of axes, outlines and marker lines
    int tick = 4;        // length of the axis ticks
};
// `textScale` is the user's choice on top (a projector's "larger text"):
// text, lines and ticks grow by it as well, text up to a limit.
LivePlotStyle LivePlotStyleFor(int width, int height, double textScale = 1.0);

// Where a live plot put its values: the plot area and the value ranges it
// spans, and the style it was drawn in.
struct LivePlotGeometry {
    QRectF area;
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    LivePlotStyle style;

    double X(double x) const { return area.left() + (x - x0) / (x1 - x0) * area.width(); }
    double Y(double y) const { return area.bottom() - (y - y0) / (y1 - y0) * area.height(); }
};

// The colours of the live PSTH: the main window's legend colours for the
// bins while the stimulus is on (yellow) and off (grey), and the band of the
// averaged bins.
inline const QColor kLiveStimulusOnColour(255, 255, 0);
inline const QColor kLiveStimulusOffColour(192, 192, 192);
inline const QColor kLiveAveragedColour(40, 90, 220);
inline const QColor kLiveStimulusOnShading(255, 250, 205);

// The legend's entry for the averaged range: "averaged: bins A–B" (A–B the
// first and last bin), or what an empty range means.
std::string AveragedRangeText(int averageBegin, int averageEnd);

// The bins as bars across the time axis, yellow while the stimulus is on and
// grey after, with a legend above them; a light yellow shading behind the
// bars marks the stimulus-on interval and a blue band over them the
// averaged bins; a line at zero,
// a labelled dashed line at the spontaneous rate, and where the rate goes
// below zero, a note on what that means. When `error` is not empty: the axes
// and the error text instead.
LivePlotGeometry DrawLivePSTHPlot(QPaintDevice& image, const LivePSTHPlotData& data, const std::string& error,
                                  const PlotLabel& label, double textScale = 1.0);

// The values as steps over the `span` seconds up to `now`; each holds until
// the next one begins.
LivePlotGeometry DrawStripChart(QPaintDevice& image, const std::vector<StripPoint>& points, double now, double span,
                                const PlotLabel& label, double textScale = 1.0);

// One curve of a tuning plot: its points (values ascending, an average
// missing where the point has none) and how it is drawn.
struct TuningPlotCurve {
    std::vector<double> values;
    std::vector<std::optional<double>> averages;
    QColor colour;
    Qt::PenStyle line = Qt::SolidLine;
    std::string legend;
};

// The curve being computed (drawn over the others, thick, with a dot at each
// point), the curves held for comparison, the spontaneous rate, and the
// axis: its title ("Stimulus size (pixels)") and the range the curve spans,
// which the axis keeps while the points are still coming.
struct TuningPlotData {
    TuningPlotCurve current;
    std::vector<TuningPlotCurve> held;
    double spontaneousRate = 0;
    std::string axisTitle;
    std::string shortAxisTitle;
    double from = 0;
    double to = 1;
};

// The colour and line style of held curve `style` (0 .. 5): six that a
// reader tells apart in colour and, printed grey, by the line alone.
QColor TuningHeldColour(int style);
Qt::PenStyle TuningHeldLine(int style);
inline const QColor kTuningCurveColour(0, 0, 0);

// Labelled axes (the choice's value across, the average in spikes per second
// up), a legend naming each curve, the held curves, the spontaneous rate as a
// dashed line and the curve being computed.
LivePlotGeometry DrawTuningPlot(QPaintDevice& image, const TuningPlotData& data, const PlotLabel& label,
                                double textScale = 1.0);

} // namespace tessivo
