#include "paint/live_plots.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tessivo {

namespace {

const QColor kStimulusOnShade(255, 244, 170);
const QColor kAveragedShade(170, 200, 255, 110);
const QColor kResponseFill(105, 145, 215);
const QColor kGridLine(225, 225, 225);

// Room for the tick numbers and the axis titles around the plot area.
constexpr int kLeftMargin = 64;
constexpr int kRightMargin = 14;
constexpr int kTopMargin = 24;
constexpr int kBottomMargin = 46;

QString Number(double value, int decimals, const PlotLabel& label)
{
    return QString::fromStdString(label(value, decimals));
}

// Maps values to pixels inside the plot area.
struct Frame {
    QRectF area;
    double x0, x1, y0, y1;

    double X(double x) const { return area.left() + (x - x0) / (x1 - x0) * area.width(); }
    double Y(double y) const { return area.bottom() - (y - y0) / (y1 - y0) * area.height(); }
};

Frame MakeFrame(const QImage& image, double x0, double x1, double y0, double y1)
{
    const QRectF area(kLeftMargin, kTopMargin, std::max(10, image.width() - kLeftMargin - kRightMargin),
                      std::max(10, image.height() - kTopMargin - kBottomMargin));
    return Frame{area, x0, x1, y0, y1};
}

// A value range with something to show: one too narrow for readable tick
// labels (a value that stayed the same, give or take rounding) is widened
// around its value.
void Widen(double& low, double& high)
{
    if (!(high - low > 1e-6 * std::max(1.0, std::fabs(low)))) {
        const double middle = low;
        const double half = std::max(1.0, std::fabs(middle) * 0.1);
        low = middle - half;
        high = middle + half;
    }
}

void DrawAxes(QPainter& p, const Frame& f, const AxisTicks& xTicks, const AxisTicks& yTicks,
              const QString& xTitle, const QString& yTitle, const PlotLabel& label)
{
    const QFontMetrics metrics(p.font());
    p.setPen(QPen(kGridLine, 1));
    for (double y : yTicks.values)
        p.drawLine(QPointF(f.area.left(), f.Y(y)), QPointF(f.area.right(), f.Y(y)));

    p.setPen(QPen(Qt::black, 1));
    p.drawLine(f.area.bottomLeft(), f.area.bottomRight());
    p.drawLine(f.area.bottomLeft(), f.area.topLeft());
    for (double x : xTicks.values) {
        const double px = f.X(x);
        p.drawLine(QPointF(px, f.area.bottom()), QPointF(px, f.area.bottom() + 4));
        const QString text = Number(x, xTicks.decimals, label);
        p.drawText(QPointF(px - metrics.horizontalAdvance(text) / 2.0, f.area.bottom() + 5 + metrics.ascent()),
                   text);
    }
    for (double y : yTicks.values) {
        const double py = f.Y(y);
        p.drawLine(QPointF(f.area.left() - 4, py), QPointF(f.area.left(), py));
        const QString text = Number(y, yTicks.decimals, label);
        p.drawText(QPointF(f.area.left() - 7 - metrics.horizontalAdvance(text), py + metrics.ascent() / 2.0 - 1),
                   text);
    }
    // Axis titles: below the time axis, and up the value axis.
    p.drawText(QRectF(f.area.left(), f.area.bottom() + 6 + metrics.height(), f.area.width(), metrics.height()),
               Qt::AlignHCenter | Qt::AlignTop, xTitle);
    p.save();
    p.translate(4, f.area.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-f.area.height() / 2, 0, f.area.height(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
               yTitle);
    p.restore();
}

} // namespace

void DrawLivePSTHPlot(QImage& image, const LivePSTHPlotData& data, const std::string& error,
                      const PlotLabel& label)
{
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);

    const bool valid = error.empty();
    const int bins = valid && data.bins ? int(data.count) : 0;
    const double timeScale = data.timeScale > 0 ? data.timeScale : 1;
    double x1 = bins > 0 ? bins * timeScale : 1;
    double low = 0, high = 0;
    for (int j = 0; j < bins; ++j) {
        low = std::min(low, data.bins[j]);
        high = std::max(high, data.bins[j]);
    }
    if (!(high > low))
        high = low + 1;
    high += (high - low) * 0.05;
    Widen(low, high);
    const AxisTicks xTicks = NiceTicks(0, x1, 8);
    const AxisTicks yTicks = NiceTicks(low, high, 5);
    const Frame f = MakeFrame(image, 0, x1, low, high);

    if (valid) {
        // Stimulus on from 0 to the switch-off, shaded across the full height.
        const double on = std::clamp(data.stimulusOffTime, 0.0, x1);
        p.fillRect(QRectF(QPointF(f.X(0), f.area.top()), QPointF(f.X(on), f.area.bottom())), kStimulusOnShade);
        // The bins the average is taken over.
        const int begin = std::clamp(data.averageBegin, 0, bins);
        const int end = std::clamp(data.averageEnd, 0, bins);
        if (end > begin)
            p.fillRect(QRectF(QPointF(f.X(begin * timeScale), f.area.top()),
                              QPointF(f.X(end * timeScale), f.area.bottom())),
                       kAveragedShade);
    }
    DrawAxes(p, f, xTicks, yTicks, QStringLiteral("Time (model time units)"),
             QStringLiteral("Spike frequency (spikes/s)"), label);

    const QFontMetrics metrics(p.font());
    if (!valid) {
        p.setPen(Qt::darkRed);
        p.drawText(f.area, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(error));
        return;
    }
    p.setPen(QColor(120, 100, 0));
    p.drawText(QPointF(f.area.left() + 4, f.area.top() - 6), QStringLiteral("stimulus on"));

    // Bin j holds from j x TimeScale to the next bin: a step outline, filled
    // down to the zero line.
    QPainterPath path;
    const double zero = f.Y(0);
    path.moveTo(f.X(0), zero);
    for (int j = 0; j < bins; ++j) {
        const double y = f.Y(data.bins[j]);
        path.lineTo(f.X(j * timeScale), y);
        path.lineTo(f.X((j + 1) * timeScale), y);
    }
    path.lineTo(f.X(bins * timeScale), zero);
    path.closeSubpath();
    p.fillPath(path, kResponseFill);
    p.setPen(QPen(kResponseFill.darker(140), 1));
    p.drawPath(path);
    if (low < 0) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawLine(QPointF(f.area.left(), zero), QPointF(f.area.right(), zero));
    }
}

void DrawStripChart(QImage& image, const std::vector<StripPoint>& points, double now, double span,
                    const PlotLabel& label)
{
    image.fill(Qt::white);
    QPainter p(&image);
    const double from = now - span;

    // The values on show: those beginning inside the span, and the one
    // holding at its start.
    double low = 0, high = 0;
    bool any = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const bool holdsIntoSpan = i + 1 == points.size() || points[i + 1].seconds > from;
        if (!points[i].valid || !holdsIntoSpan)
            continue;
        low = any ? std::min(low, points[i].value) : points[i].value;
        high = any ? std::max(high, points[i].value) : points[i].value;
        any = true;
    }
    if (!any) {
        low = 0;
        high = 1;
    }
    Widen(low, high);
    const double pad = (high - low) * 0.1;
    low -= pad;
    high += pad;
    const AxisTicks xTicks = NiceTicks(-span, 0, 4);
    const AxisTicks yTicks = NiceTicks(low, high, 4);
    const Frame f = MakeFrame(image, -span, 0, low, high);
    DrawAxes(p, f, xTicks, yTicks, QStringLiteral("Time (seconds before now)"),
             QStringLiteral("Average (spikes/s)"), label);

    p.setClipRect(f.area.adjusted(0, -2, 0, 2));
    p.setPen(QPen(QColor(200, 40, 40), 2));
    for (size_t i = 0; i < points.size(); ++i) {
        const double start = std::max(points[i].seconds, from) - now;
        const double stop = (i + 1 < points.size() ? std::min(points[i + 1].seconds, now) : now) - now;
        if (!points[i].valid || stop < -span || start > 0)
            continue;
        const double y = f.Y(points[i].value);
        p.drawLine(QPointF(f.X(start), y), QPointF(f.X(stop), y));
        // The rise or fall to the next value.
        if (i + 1 < points.size() && points[i + 1].valid && points[i + 1].seconds <= now)
            p.drawLine(QPointF(f.X(stop), y), QPointF(f.X(stop), f.Y(points[i + 1].value)));
    }
}

} // namespace tessivo
