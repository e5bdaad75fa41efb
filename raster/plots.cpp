/*
 * Draws the PSTH, the variable-radius experiment curve and the sweep tuning curve. Each plot
 * follows the same order: ScalePlot, BeginPlot, the data, the axes drawn over the data, the value
 * labels on white boxes on top, then EndUpdate. Every x is measured from kPlotAxisX, and every
 * value's y comes from PlotScale::Y.
 */
#include "raster/plots.h"

#include "raster/image_buffer.h"

#include <algorithm>
#include <cmath>

namespace tessivo {

namespace {

// Far beyond the image every coordinate draws the same (nothing), and the
// painter is spared coordinates near the integer limits.
int ClampCoordinate(double value)
{
    // Values beyond ±100000 are held at those bounds before rounding down.
    return Floor(std::clamp(value, -100000.0, 100000.0));
}

} // namespace

int DrawPSTHPlot(ImageBuffer& image, const PSTHPlotData& data, const PlotLabel& label)
{
    const int width = image.Width();
    const int height = image.Height();
    const PlotScale plot = ScalePlot(data.bins, data.count, height);
    const int baseline = plot.baseline;
    BeginPlot(image);

    // One bar per bin, yellow while the stimulus is on, with the outline.
    image.SetPenWidth(1);
    // The first outline segment rises from the baseline.
    int previous = baseline;
    // Bins 1 to width - 1 are read, one pixel column each at x = 35 + j, whatever `count` is.
    for (int j = 1; j <= width - 1; ++j) {
        const int y = plot.Y(data.bins[j]);
        const int x = kPlotAxisX + j;
        const double t = j * data.timeScale;
        // A bin whose start time j * timeScale is at or before the switch-off time is yellow;
        // later bins are gray.
        image.SetPenColor(t <= data.stimulusOffTime ? kYellow : kGray);
        image.MoveTo(x, baseline);
        image.LineTo(x, y);
        image.SetPenColor(kBlack);
        // The outline joins the previous column's top to this one.
        image.MoveTo(x - 1, previous);
        image.LineTo(x, y);
        previous = y;
    }

    // Switch-off and end markers.
    image.SetPenWidth(1);
    image.SetPenColor(kSilver);
    image.SetFontColor(kBlack);
    image.SetBrushSolid(false);
    // The switch-off marker stands at its bin, clamped; the end marker below is not clamped.
    const int offX = ClampCoordinate(double(kPlotAxisX) + data.stimulusOffBin);
    image.MoveTo(offX, 0);
    image.LineTo(offX, height);
    image.TextOut(offX - 15, baseline + 5, label(data.stimulusOffTime, 2));
    const int endX = kPlotAxisX + data.computedBinCount;
    image.MoveTo(endX, 0);
    image.LineTo(endX, height);
    image.TextOut(endX - 15, baseline + 5, label(data.duration, 2));

    DrawPlotAxes(image, baseline);
    DrawPlotValueLabels(image, plot, label);
    image.EndUpdate();
    // The x of bin 0, for a caller to place the bins against.
    return kPlotAxisX;
}

void DrawExperimentPlot(ImageBuffer& image, const double* averages, std::size_t count, double fieldRadius,
                        const PlotLabel& label)
{
    const int width = image.Width();
    const PlotScale plot = ScalePlot(averages, count, image.Height());
    const int baseline = plot.baseline;
    BeginPlot(image);

    // Radius i at x = 35 + Floor(i * 500 / field radius); radii near the
    // border fall beyond the image.
    image.SetPenWidth(1);
    image.SetPenColor(kBlack);
    // Pixels per radius unit: width 500 and radius 100 give 5. A radius of 1e-5 or less falls back
    // to 1.
    const double xstep = fieldRadius > 1e-5 ? width / fieldRadius : 1;
    // Each segment starts `segment` pixels left of its end (6 for a step of 5) at the previous y.
    const int segment = ClampCoordinate(xstep) + 1;
    int previous = baseline;
    for (int i = 1; i <= width - 1; ++i) {
        const int y = plot.Y(averages[i]);
        const int x = ClampCoordinate(std::floor(i * xstep) + kPlotAxisX);
        // Segments whose start lies past the right edge are skipped, but `previous` still follows
        // them.
        if (x - segment <= width) {
            image.MoveTo(x - segment, previous);
            image.LineTo(x, y);
        }
        previous = y;
    }

    DrawPlotAxes(image, baseline);
    image.SetPenWidth(1);
    image.SetFontColor(kBlack);
    image.SetBrushSolid(false);
    image.TextOut(width - 25, baseline + 5, label(fieldRadius, 2));
    DrawPlotValueLabels(image, plot, label);
    image.EndUpdate();
}

void DrawSweepPlot(ImageBuffer& image, const std::vector<double>& values, const std::vector<double>& averages,
                   const PlotLabel& label)
{
    constexpr int lastX = 470; // room for the last label and the arrow head
    const PlotScale plot = ScalePlot(averages.data(), averages.size(), image.Height());
    // Indices are spread evenly from 35 to 470: four averages sit at 35, 180, 325 and 470; a
    // single one sits at 35.
    auto xOf = [&](size_t i) {
        return averages.size() > 1 ? kPlotAxisX + Floor(double(i) * (lastX - kPlotAxisX) / double(averages.size() - 1))
                                   : kPlotAxisX;
    };

    BeginPlot(image);
    image.SetPenWidth(1);
    image.SetPenColor(kBlack);
    // Joins consecutive averages; fewer than two draw no line.
    for (size_t i = 1; i < averages.size(); ++i) {
        image.MoveTo(xOf(i - 1), plot.Y(averages[i - 1]));
        image.LineTo(xOf(i), plot.Y(averages[i]));
    }
    DrawPlotAxes(image, plot.baseline);

    // The first and last swept value under the axis.
    image.SetPenWidth(1);
    image.SetFontColor(kBlack);
    image.SetBrushSolid(false);
    if (!values.empty()) {
        image.TextOut(kPlotAxisX, plot.baseline + 5, label(values.front(), 4));
        if (values.size() > 1)
            image.TextOut(xOf(values.size() - 1) - 15, plot.baseline + 5, label(values.back(), 4));
    }
    DrawPlotValueLabels(image, plot, label);
    image.EndUpdate();
}

} // namespace tessivo
