/*
 * Works out a plot's value range and pixel scale and draws the white page, the axes and the value
 * labels that the plots share. ScalePlot comes first: its baseline feeds DrawPlotAxes and its
 * PlotScale feeds DrawPlotValueLabels. BeginPlot opens the image's update, which the caller ends
 * after drawing.
 */
#include "raster/plot_frame.h"

#include "raster/image_buffer.h"

#include <limits>

namespace tessivo {

PlotScale ScalePlot(const double* values, std::size_t count, int imageHeight)
{
    PlotScale plot;
    constexpr double largest = std::numeric_limits<double>::max();
    plot.max = -largest;
    plot.min = largest;
    for (std::size_t i = 0; i < count; ++i) {
        if (values[i] > plot.max)
            plot.max = values[i];
        if (values[i] < plot.min)
            plot.min = values[i];
    }
    // With no values, max and min still hold the opposite extremes; this sets both to 0.
    if (count == 0)
        plot.max = plot.min = 0;
    // The minimum never lies above 0, so the baseline of value 0 falls inside the range.
    if (plot.min > 0)
        plot.min = 0;
    // A margin of kPlotAxisX (35) above and below leaves plotHeight for the range.
    const int plotHeight = imageHeight - 2 * kPlotAxisX;
    const double range = plot.max - plot.min;
    if (range > 1e-10) {
        plot.scale = plotHeight / range;
        // Max 10, min 0 and height 270 give plotHeight 200, scale 20 and baseline 235, so the
        // value 10 lands at y 35.
        plot.baseline = Floor(plot.scale * plot.max) + kPlotAxisX;
    } else {
        plot.scale = 1;
        // A range of 1e-10 or less would divide by almost nothing.
        plot.baseline = imageHeight - 40;
    }
    return plot;
}

void BeginPlot(ImageBuffer& image)
{
    image.BeginUpdate(true);
    image.SetPenColor(kWhite);
    image.SetBrushColor(kWhite);
    image.SetBrushSolid(true);
    image.FillRect(0, 0, image.Width(), image.Height());
}

void DrawPlotAxes(ImageBuffer& image, int baseline)
{
    const int right = image.Width();
    image.SetPenWidth(2);
    image.SetPenColor(kBlack);
    image.MoveTo(kPlotAxisX, baseline);
    image.LineTo(right, baseline);
    image.MoveTo(right, baseline);
    image.LineTo(right - 20, baseline + 5);
    image.MoveTo(right, baseline);
    image.LineTo(right - 20, baseline - 5);
    image.MoveTo(kPlotAxisX, 0);
    image.LineTo(kPlotAxisX, image.Height());
    image.MoveTo(kPlotAxisX, 0);
    image.LineTo(kPlotAxisX - 5, 20);
    image.MoveTo(kPlotAxisX, 0);
    image.LineTo(kPlotAxisX + 5, 20);
}

void DrawPlotValueLabels(ImageBuffer& image, const PlotScale& plot, const PlotLabel& label)
{
    image.SetFontColor(kBlack);
    image.SetBrushSolid(true);
    image.SetBrushColor(kWhite);
    image.TextOut(25, plot.baseline - 15, "0");
    // The maximum, then the minimum, each labelled at x 5 with a tick from x 30 to 40 across the
    // value axis at 35.
    for (double value : {plot.max, plot.min}) {
        const int y = plot.Y(value);
        image.TextOut(5, y - 15, label(value, 4));
        image.SetPenColor(kBlack);
        image.MoveTo(30, y);
        image.LineTo(40, y);
    }
}

} // namespace tessivo
