// The live response window's plots: marks and text that grow with the
// picture, what a failed computation shows.

#include "paint/live_plots.h"
#include "base/decimal_text.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tessivo;

// A response known bin by bin: 100 bins of one time unit, the stimulus on
// for the first 50, the rate below zero while it is on and above the
// spontaneous rate after.
struct KnownResponse {
    std::vector<double> bins;
    LivePSTHPlotData data;
    KnownResponse()
    {
        for (int j = 0; j < 100; ++j)
            bins.push_back(j < 50 ? -10 : 25);
        data = LivePSTHPlotData{bins.data(), bins.size(), 1.0, 50.0, 10, 30, 15.0};
    }
};

bool Dark(QColor c)
{
    return c.red() < 90 && c.green() < 90 && c.blue() < 90;
}

// Rows holding dark pixels between columns x0 and x1 and rows y0 and y1:
// the height of what is written there.
int InkHeight(const QImage& image, int x0, int x1, int y0, int y1)
{
    int first = -1, last = -1;
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
            if (Dark(image.pixelColor(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

TEST(LivePlot, MarksAndTextThatGrowWithThePicture)
{
    const KnownResponse known;
    int numberHeight[2] = {};
    const QSize sizes[2] = {QSize(480, 260), QSize(1800, 620)};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        QImage image(sizes[k], QImage::Format_RGB32);
        const LivePlotGeometry f = DrawLivePSTHPlot(image, known.data, "", RoundedDecimalLabels('.'));
        auto at = [&](double x, double y) {
            return image.pixelColor(int(std::lround(f.X(x))), int(std::lround(f.Y(y))));
        };
        // Bars in the main window's legend colours: yellow on, grey off.
        EXPECT_EQ(at(25.5, -5), kLiveStimulusOnColour);
        EXPECT_EQ(at(75.5, 12), kLiveStimulusOffColour);
        // The zero line through the bars, inside the plot.
        EXPECT_GT(f.Y(0), f.area.top() + 10);
        EXPECT_LT(f.Y(0), f.area.bottom() - 10);
        auto lineAt = [&](double x, double y) {
            const int row = int(std::lround(f.Y(y)));
            for (int dy = -1; dy <= 1; ++dy)
                if (Dark(image.pixelColor(int(std::lround(f.X(x))), row + dy)))
                    return true;
            return false;
        };
        EXPECT_TRUE(lineAt(75.5, 0));
        EXPECT_TRUE(lineAt(25.5, 0));
        // The spontaneous rate: a dashed line, so some of its row is its
        // colour and some is not.
        int dashed = 0, across = 0;
        for (double x = 52; x < 70; x += 0.25, ++across)
            dashed += at(x, 15) == QColor(150, 30, 30);
        EXPECT_GT(dashed, across / 5);
        EXPECT_LT(dashed, across * 4 / 5);
        // The stimulus-on interval over the bars: yellow just above the
        // plot area over the first half, none over the second.
        auto yellowAbove = [&](double x) {
            for (int y = int(f.area.top()) - 1; y > f.area.top() - f.style.textPixels - 4; --y)
                if (image.pixelColor(int(f.X(x)), y) == kLiveStimulusOnColour)
                    return true;
            return false;
        };
        EXPECT_TRUE(yellowAbove(20));
        EXPECT_FALSE(yellowAbove(80));
        // The rate below zero: the note, in its own dark red.
        int noted = 0;
        for (int y = int(f.area.top()); y < f.area.bottom(); ++y)
            for (int x = int(f.area.left()); x < f.area.right(); ++x)
                noted += image.pixelColor(x, y) == QColor(110, 20, 20);
        EXPECT_GT(noted, 5);
        // The numbers under the time axis.
        numberHeight[k] =
            InkHeight(image, int(f.area.left()), int(f.area.right()), int(f.area.bottom()) + f.style.tick + 1,
                      int(f.area.bottom()) + f.style.tick + f.style.textPixels + 4);
        EXPECT_GT(numberHeight[k], 5);
    }
    EXPECT_GE(numberHeight[1], numberHeight[0] * 2);
}

TEST(LivePlot, AxisTitlesWholeAtTheSmallestSize)
{
    const KnownResponse known;
    for (const QSize size : {QSize(420, 220), QSize(420, 150), QSize(900, 220), QSize(250, 220)}) {
        SCOPED_TRACE(size.width() * 10000 + size.height());
        QImage image(size, QImage::Format_RGB32);
        const LivePlotGeometry f = DrawLivePSTHPlot(image, known.data, "", RoundedDecimalLabels('.'));
        // The value axis's title runs up the left edge: ink there, with white
        // above and below it.
        const int strip = f.style.textPixels + 4;
        int first = -1, last = -1;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < strip; ++x)
                if (Dark(image.pixelColor(x, y))) {
                    first = first < 0 ? y : first;
                    last = y;
                }
        EXPECT_GT(first, 0);
        EXPECT_LT(last, size.height() - 1);
        // The time axis's title along the bottom, not touching the edge.
        const int bottomInk = InkHeight(image, 0, size.width(), size.height() - 2, size.height());
        EXPECT_EQ(bottomInk, 0);
        EXPECT_GT(InkHeight(image, int(f.area.left()), int(f.area.right()), size.height() - f.style.textPixels - 6,
                            size.height()),
                  4);
    }
}

TEST(LivePlot, FailedComputationShowsItsMessageWithoutMarks)
{
    const KnownResponse known;
    QImage image(600, 300, QImage::Format_RGB32);
    const LivePlotGeometry f =
        DrawLivePSTHPlot(image, known.data, "Floating point division by zero", RoundedDecimalLabels('.'));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixelColor(x, y), kLiveStimulusOnColour) << x << "," << y;
    EXPECT_GT(InkHeight(image, int(f.area.left()), int(f.area.right()), int(f.area.top()), int(f.area.bottom())), 0);
}

TEST(LivePlot, AveragedRangeNamesItsBins)
{
    EXPECT_EQ(AveragedRangeText(0, 30), "averaged: bins 0\u201329");
    EXPECT_EQ(AveragedRangeText(7, 8), "averaged: bin 7");
    EXPECT_EQ(AveragedRangeText(8, 8), "averaged: no bins (the range is empty)");
}

TEST(LivePlot, StyleGrowsWithTheSmallerSide)
{
    EXPECT_EQ(LivePlotStyleFor(420, 220).textPixels, 11);
    EXPECT_EQ(LivePlotStyleFor(300, 100).textPixels, 11) << "never below a desktop's size";
    EXPECT_EQ(LivePlotStyleFor(4200, 220).textPixels, 11) << "a wide strip stays as tall";
    EXPECT_EQ(LivePlotStyleFor(840, 440).textPixels, 22);
    EXPECT_GE(LivePlotStyleFor(840, 440).line, 2);
}

// The stimulus-on interval is shaded behind the bars, top to bottom of the
// plot, and nowhere after it; the note on rates below zero goes where no
// bar runs.
TEST(LivePlot, StimulusOnShadedAndTheNoteClearOfTheBars)
{
    const KnownResponse known;
    QImage image(900, 500, QImage::Format_RGB32);
    const LivePlotGeometry f = DrawLivePSTHPlot(image, known.data, "", RoundedDecimalLabels('.'));
    // Above the bars (which reach 25 at most), inside and after the on time.
    const int above = int(f.Y(f.y1)) + 3;
    EXPECT_EQ(image.pixelColor(int(f.X(20)), above), kLiveStimulusOnShading);
    EXPECT_EQ(image.pixelColor(int(f.X(20)), int(f.Y(-5))).rgb(), kLiveStimulusOnColour.rgb()) << "the bar over it";
    EXPECT_EQ(image.pixelColor(int(f.X(80)), above), QColor(Qt::white));
    // The note is dark red text; none of it over a bar's colour means it
    // stands where no bar runs: the bars below zero fill the left half
    // under the zero line, so it must be elsewhere.
    const QColor note(110, 20, 20);
    int noteInk = 0;
    for (int y = int(f.area.top()); y < int(f.area.bottom()); ++y)
        for (int x = int(f.area.left()); x < int(f.area.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == note) {
                ++noteInk;
                const double t = (x - f.area.left()) / f.area.width() * (f.x1 - f.x0) + f.x0;
                const bool underZero = y > f.Y(0) && y < f.Y(-10);
                EXPECT_FALSE(t < 50 && underZero) << "note ink over a bar at " << x << "," << y;
            }
        }
    EXPECT_GT(noteInk, 0);
}

TEST(LivePlot, TextScaleOnTopOfTheWindowsGrowth)
{
    EXPECT_EQ(LivePlotStyleFor(420, 220, 2.0).textPixels, 22);
    EXPECT_EQ(LivePlotStyleFor(840, 440, 1.5).textPixels, 33);
    EXPECT_EQ(LivePlotStyleFor(420, 220, 100.0).textPixels, 44) << "held at four times";
    EXPECT_EQ(LivePlotStyleFor(420, 220, 0.8).textPixels, 9) << "smaller on the user's word";
    EXPECT_EQ(LivePlotStyleFor(420, 220, -1.0).textPixels, 8) << "held at half, and readable";
}
