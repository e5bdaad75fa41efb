#include "paint/live_plots.h"

#include <QPainter>
#include <QPainterPath>

#include <initializer_list>

#include <algorithm>
#include <cmath>

namespace tessivo {

namespace {

const QColor kGridLine(225, 225, 225);
const QColor kOutline(60, 60, 60);
const QColor kSpontaneousLine(150, 30, 30);
const QColor kNoteText(110, 20, 20);

// The smallest picture the live window draws into (its plots' minimum size):
// there the text has a desktop's size, and it grows with the picture.
constexpr double kBaseWidth = 420;
constexpr double kBaseHeight = 220;
constexpr int kBaseTextPixels = 11;
constexpr int kLargestTextPixels = 64;
constexpr int kSmallestTextPixels = 8;

QString Number(double value, int decimals, const PlotLabel& label)
{
    return QString::fromStdString(label(value, decimals));
}

QFont FontOf(int pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(std::max(1, pixels));
    font.setBold(bold);
    return font;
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

// The longest of the titles that fits in `room` pixels in this font, or the
// shortest: a small window keeps a whole title rather than a cut one.
QString TitleThatFits(const QFontMetrics& metrics, std::initializer_list<const char*> titles, double room)
{
    QString chosen;
    for (const char* title : titles) {
        chosen = QString::fromUtf8(title);
        if (metrics.horizontalAdvance(chosen) <= room)
            break;
    }
    return chosen;
}

// One entry of a legend: a swatch (a filled square, or a line) and its text.
struct LegendEntry {
    enum Kind { Fill, Line, DashedLine } kind;
    QColor colour;
    QString text;
    // The line's style, for a Line entry.
    Qt::PenStyle pen = Qt::SolidLine;
    // How many swatches wide the swatch is: a dotted or dashed line needs
    // room to be told apart.
    int swatches = 1;
};

// Lays the entries out in rows across `width` from `left`, `top`; draws them
// when `painter` is given. Returns the height taken.
int LayOutLegend(QPainter* painter, const std::vector<LegendEntry>& entries, int left, int top, int width,
                 const LivePlotStyle& style)
{
    const QFont font = FontOf(style.textPixels);
    const QFontMetrics metrics(font);
    const int swatch = metrics.ascent();
    const int gap = std::max(4, style.textPixels / 2);
    const int rowHeight = metrics.height();
    int x = left;
    int y = top;
    for (const LegendEntry& e : entries) {
        const int swatchWidth = swatch * std::max(1, e.swatches);
        const int w = swatchWidth + gap / 2 + metrics.horizontalAdvance(e.text);
        if (x > left && x + w > left + width) {
            x = left;
            y += rowHeight;
        }
        if (painter) {
            const QRect box(x, y + (rowHeight - swatch) / 2, swatchWidth, swatch);
            if (e.kind == LegendEntry::Fill) {
                painter->fillRect(box, e.colour);
                painter->setPen(QPen(kOutline, 1));
                painter->drawRect(box.adjusted(0, 0, -1, -1));
            } else {
                painter->setPen(
                    QPen(e.colour, style.line, e.kind == LegendEntry::DashedLine ? Qt::DashLine : e.pen, Qt::FlatCap));
                painter->drawLine(QPointF(box.left(), box.center().y() + 0.5),
                                  QPointF(box.right() + 1, box.center().y() + 0.5));
            }
            painter->setPen(Qt::black);
            painter->setFont(font);
            painter->drawText(QPointF(x + swatchWidth + gap / 2, y + metrics.ascent()), e.text);
        }
        x += w + gap * 2;
    }
    return y - top + rowHeight;
}

// Margins around the plot area with room for the tick numbers and the axis
// titles in this style, whatever the numbers.
struct Margins {
    int left, right, top, bottom;
};

Margins AxisMargins(const LivePlotStyle& style, const QFontMetrics& metrics, const AxisTicks& yTicks,
                    const PlotLabel& label)
{
    int widest = metrics.horizontalAdvance(QStringLiteral("0"));
    for (double y : yTicks.values)
        widest = std::max(widest, metrics.horizontalAdvance(Number(y, yTicks.decimals, label)));
    const int pad = std::max(3, style.textPixels / 3);
    Margins m{};
    m.left = pad + metrics.height() + pad + widest + style.tick + pad;
    m.right = std::max(14, metrics.horizontalAdvance(QStringLiteral("000")) / 2 + pad);
    m.bottom = style.tick + pad + metrics.height() + pad + metrics.height() + pad;
    m.top = pad;
    return m;
}

void DrawAxes(QPainter& p, const LivePlotGeometry& f, const AxisTicks& xTicks, const AxisTicks& yTicks,
              std::initializer_list<const char*> xTitles, std::initializer_list<const char*> yTitles,
              const PlotLabel& label)
{
    const LivePlotStyle& style = f.style;
    p.setFont(FontOf(style.textPixels));
    const QFontMetrics metrics(p.font());
    const int pad = std::max(3, style.textPixels / 3);
    p.setPen(QPen(kGridLine, std::max(1, style.line / 2)));
    for (double y : yTicks.values)
        p.drawLine(QPointF(f.area.left(), f.Y(y)), QPointF(f.area.right(), f.Y(y)));

    p.setPen(QPen(Qt::black, style.line, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(f.area.bottomLeft(), f.area.bottomRight());
    p.drawLine(f.area.bottomLeft(), f.area.topLeft());
    for (double x : xTicks.values) {
        const double px = f.X(x);
        p.drawLine(QPointF(px, f.area.bottom()), QPointF(px, f.area.bottom() + style.tick));
        const QString text = Number(x, xTicks.decimals, label);
        p.drawText(
            QPointF(px - metrics.horizontalAdvance(text) / 2.0, f.area.bottom() + style.tick + pad + metrics.ascent()),
            text);
    }
    for (double y : yTicks.values) {
        const double py = f.Y(y);
        p.drawLine(QPointF(f.area.left() - style.tick, py), QPointF(f.area.left(), py));
        const QString text = Number(y, yTicks.decimals, label);
        p.drawText(QPointF(f.area.left() - style.tick - pad - metrics.horizontalAdvance(text),
                           py + (metrics.ascent() - metrics.descent()) / 2.0),
                   text);
    }
    // Axis titles: below the time axis, and up the value axis, each the
    // longest that fits whole.
    const QString xTitle = TitleThatFits(metrics, xTitles, f.area.width());
    p.drawText(QRectF(f.area.left(), f.area.bottom() + style.tick + 2 * pad + metrics.height(), f.area.width(),
                      metrics.height()),
               Qt::AlignHCenter | Qt::AlignTop, xTitle);
    const double room = f.area.height() + f.area.top();
    const QString yTitle = TitleThatFits(metrics, yTitles, room);
    const double middle = std::max(f.area.center().y(), metrics.horizontalAdvance(yTitle) / 2.0);
    p.save();
    p.translate(pad, middle);
    p.rotate(-90);
    p.drawText(QRectF(-room / 2, 0, room, metrics.height()), Qt::AlignHCenter | Qt::AlignTop, yTitle);
    p.restore();
}

} // namespace

LivePlotStyle LivePlotStyleFor(int width, int height, double textScale)
{
    const double scale = std::isfinite(textScale) ? std::clamp(textScale, 0.5, 4.0) : 1.0;
    const double grow = std::max(1.0, std::min(width / kBaseWidth, height / kBaseHeight)) * scale;
    LivePlotStyle style;
    // Made smaller by the user, it stays readable on a screen.
    style.textPixels = std::clamp(int(std::lround(kBaseTextPixels * grow)), kSmallestTextPixels, kLargestTextPixels);
    style.line = std::max(1, int(std::lround(grow)));
    style.tick = std::max(4, style.textPixels / 3);
    return style;
}

std::string AveragedRangeText(int averageBegin, int averageEnd)
{
    if (averageEnd <= averageBegin)
        return "averaged: no bins (the range is empty)";
    if (averageEnd - 1 == averageBegin)
        return "averaged: bin " + std::to_string(averageBegin);
    return "averaged: bins " + std::to_string(averageBegin) + "\u2013" + std::to_string(averageEnd - 1);
}

LivePlotGeometry DrawLivePSTHPlot(QPaintDevice& image, const LivePSTHPlotData& data, const std::string& error,
                                  const PlotLabel& label, double textScale)
{
    QPainter p(&image);
    p.fillRect(QRect(0, 0, image.width(), image.height()), Qt::white);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    LivePlotGeometry f;
    f.style = LivePlotStyleFor(image.width(), image.height(), textScale);
    const LivePlotStyle& style = f.style;
    const QFont font = FontOf(style.textPixels);
    p.setFont(font);
    const QFontMetrics metrics(font);

    const bool valid = error.empty();
    const int bins = valid && data.bins ? int(data.count) : 0;
    const double timeScale = data.timeScale > 0 ? data.timeScale : 1;
    const double x1 = bins > 0 ? bins * timeScale : 1;
    // The range shows zero and the spontaneous rate, and every bin, also
    // those below zero.
    double low = 0, high = 0;
    for (int j = 0; j < bins; ++j) {
        low = std::min(low, data.bins[j]);
        high = std::max(high, data.bins[j]);
    }
    if (valid && std::isfinite(data.spontaneousRate))
        high = std::max(high, data.spontaneousRate);
    if (!(high > low))
        high = low + 1;
    high += (high - low) * 0.05;
    if (low < 0)
        low -= (high - low) * 0.03;
    Widen(low, high);
    const AxisTicks xTicks = NiceTicks(0, x1, std::max(4, int(image.width() / (style.textPixels * 7))));
    const AxisTicks yTicks = NiceTicks(low, high, 5);

    // The legend on top, then two bands: the stimulus-on interval and the
    // averaged bins, drawn above the bars so that no bar hides them.
    const int begin = std::clamp(data.averageBegin, 0, bins);
    const int end = std::clamp(data.averageEnd, 0, bins);
    std::vector<LegendEntry> legend;
    if (valid) {
        legend = {
            {LegendEntry::Fill, kLiveStimulusOnColour, QStringLiteral("stimulus on")},
            {LegendEntry::Fill, kLiveStimulusOffColour, QStringLiteral("stimulus off")},
            {LegendEntry::Fill, kLiveAveragedColour,
             QString::fromStdString(AveragedRangeText(data.averageBegin, data.averageEnd))},
            {LegendEntry::DashedLine, kSpontaneousLine, QStringLiteral("spontaneous rate")},
            {LegendEntry::Line, Qt::black, QStringLiteral("zero")},
        };
    }
    Margins m = AxisMargins(style, metrics, yTicks, label);
    const int band = std::max(4, style.textPixels / 2);
    const int legendHeight =
        legend.empty() ? 0 : LayOutLegend(nullptr, legend, m.left, m.top, image.width() - m.left - m.right, style);
    const int areaTop = m.top + legendHeight + (valid ? m.top + 2 * band + 2 : 0) + m.top;
    f.area = QRectF(m.left, areaTop, std::max(10, image.width() - m.left - m.right),
                    std::max(10, image.height() - areaTop - m.bottom));
    f.x0 = 0;
    f.x1 = x1;
    f.y0 = low;
    f.y1 = high;

    DrawAxes(p, f, xTicks, yTicks, {"Time (model time units)", "Time", "t"},
             {"Spike frequency (spikes/s)", "Rate (spikes/s)", "spikes/s"}, label);
    if (!valid) {
        p.setPen(Qt::darkRed);
        p.drawText(f.area, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(error));
        return f;
    }
    LayOutLegend(&p, legend, m.left, m.top, image.width() - m.left - m.right, style);

    // Bin j holds from j x TimeScale to the next bin: a bar from zero to its
    // value, yellow while the stimulus is on and grey after, as in the main
    // window's PSTH; then the outline of the steps.
    const double zero = f.Y(0);
    // The stimulus-on interval shaded behind the bars, top to bottom.
    const double on = std::clamp(data.stimulusOffTime, 0.0, x1);
    p.fillRect(QRectF(QPointF(f.X(0), f.area.top()), QPointF(f.X(on), f.area.bottom())), kLiveStimulusOnShading);
    for (int j = 0; j < bins; ++j) {
        const double t = j * timeScale;
        const QColor colour = t <= data.stimulusOffTime ? kLiveStimulusOnColour : kLiveStimulusOffColour;
        const double left = f.X(t);
        const double right = f.X((j + 1) * timeScale);
        const double y = f.Y(data.bins[j]);
        p.fillRect(QRectF(QPointF(left, std::min(y, zero)), QPointF(right, std::max(y, zero))), colour);
    }
    QPainterPath outline;
    outline.moveTo(f.X(0), zero);
    for (int j = 0; j < bins; ++j) {
        const double y = f.Y(data.bins[j]);
        outline.lineTo(f.X(j * timeScale), y);
        outline.lineTo(f.X((j + 1) * timeScale), y);
    }
    outline.lineTo(f.X(bins * timeScale), zero);
    p.setPen(QPen(kOutline, style.line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(outline);

    // The line at zero, across the whole time axis.
    p.setPen(QPen(Qt::black, style.line, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(f.area.left(), zero), QPointF(f.area.right(), zero));

    // The spontaneous rate: dashed, labelled at its right end.
    QRectF spontaneousLabel;
    if (std::isfinite(data.spontaneousRate)) {
        const double ys = f.Y(data.spontaneousRate);
        p.setPen(QPen(kSpontaneousLine, style.line, Qt::DashLine, Qt::FlatCap));
        p.drawLine(QPointF(f.area.left(), ys), QPointF(f.area.right(), ys));
        const QString text = QStringLiteral("spontaneous ") + Number(data.spontaneousRate, 2, label);
        const QRectF box(f.area.right() - metrics.horizontalAdvance(text) - 6, ys - metrics.height() - 2,
                         metrics.horizontalAdvance(text) + 4, metrics.height());
        spontaneousLabel = box;
        p.fillRect(box, QColor(255, 255, 255, 200));
        p.setPen(kSpontaneousLine);
        p.drawText(box, Qt::AlignCenter, text);
    }

    // The bands over the bars: the stimulus on, and the averaged bins.
    const double bandTop = f.area.top() - 2 * band - 2;
    p.fillRect(QRectF(QPointF(f.X(0), bandTop), QPointF(f.X(on), bandTop + band)), kLiveStimulusOnColour);
    p.setPen(QPen(kOutline, 1));
    p.drawRect(QRectF(QPointF(f.X(0), bandTop), QPointF(f.X(on), bandTop + band)));
    if (end > begin) {
        const QRectF averaged(QPointF(f.X(begin * timeScale), bandTop + band + 1),
                              QPointF(f.X(end * timeScale), bandTop + 2 * band + 1));
        p.fillRect(averaged, kLiveAveragedColour);
        // Its ends down through the bars.
        p.setPen(QPen(kLiveAveragedColour, std::max(1, style.line / 2), Qt::DotLine));
        p.drawLine(QPointF(averaged.left(), f.area.top()), QPointF(averaged.left(), f.area.bottom()));
        p.drawLine(QPointF(averaged.right(), f.area.top()), QPointF(averaged.right(), f.area.bottom()));
    }

    // Below zero: what a real cell would not do. In the right half under
    // the zero line, where it covers the fewest bars, without a box that
    // would hide them.
    if (low < 0 && bins > 0) {
        const QString note =
            QStringLiteral("Below 0: the model's inhibition goes below zero; a real cell's rate stops at 0.");
        // Where no bar runs: of the places the note may take (either half
        // under the zero line, either half under the top), the first that
        // meets no bar, else the one that meets the fewest.
        const double half = f.area.width() / 2 - style.textPixels / 2.0;
        const double below = std::max(0.0, f.area.bottom() - zero - style.line - 4);
        const double margin = style.textPixels / 2.0;
        const QRectF places[] = {
            QRectF(f.area.center().x(), zero + style.line + 2, half, below),
            QRectF(f.area.left() + margin, zero + style.line + 2, half, below),
            QRectF(f.area.center().x(), f.area.top() + 2, half, std::max(0.0, zero - f.area.top() - 4)),
            QRectF(f.area.left() + margin, f.area.top() + 2, half, std::max(0.0, zero - f.area.top() - 4)),
            // Narrower, in the middle, where a peak at the start and the
            // label at the end leave room.
            QRectF(f.area.left() + f.area.width() / 3, f.area.top() + 2, f.area.width() / 3,
                   std::max(0.0, zero - f.area.top() - 4)),
            QRectF(f.area.left() + f.area.width() / 3, zero + style.line + 2, f.area.width() / 3, below),
        };
        auto barsMet = [&](const QRectF& box) {
            // The spontaneous rate's label counts as many bars.
            int met = spontaneousLabel.intersects(box) ? bins + 1 : 0;
            for (int j = 0; j < bins; ++j) {
                const double y = f.Y(data.bins[j]);
                const QRectF bar(QPointF(f.X(j * timeScale), std::min(y, zero)),
                                 QPointF(f.X((j + 1) * timeScale), std::max(y, zero)));
                if (bar.intersects(box))
                    ++met;
            }
            return met;
        };
        QRectF best;
        int bestAlign = Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap;
        int fewest = -1;
        for (const QRectF& room : places) {
            const bool right = room.right() >= f.area.right() - margin;
            const int align = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap;
            const QRectF needed = metrics.boundingRect(room.toRect(), align, note);
            if (needed.height() > room.height() || room.isEmpty())
                continue;
            const int met = barsMet(needed);
            if (fewest < 0 || met < fewest) {
                fewest = met;
                best = needed;
                bestAlign = align;
            }
            if (met == 0)
                break;
        }
        if (fewest < 0) // no room anywhere: at the top right, as small plots had it
            best = metrics.boundingRect(places[2].toRect(), Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, note);
        p.setPen(kNoteText);
        p.drawText(best, bestAlign, note);
    }
    return f;
}

LivePlotGeometry DrawStripChart(QPaintDevice& image, const std::vector<StripPoint>& points, double now, double span,
                                const PlotLabel& label, double textScale)
{
    QPainter p(&image);
    p.fillRect(QRect(0, 0, image.width(), image.height()), Qt::white);
    p.setRenderHint(QPainter::TextAntialiasing, true);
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

    LivePlotGeometry f;
    f.style = LivePlotStyleFor(image.width(), image.height(), textScale);
    const QFontMetrics metrics(FontOf(f.style.textPixels));
    const AxisTicks xTicks = NiceTicks(-span, 0, 4);
    const AxisTicks yTicks = NiceTicks(low, high, 4);
    const Margins m = AxisMargins(f.style, metrics, yTicks, label);
    const int top = std::max(m.top, metrics.height() / 2);
    f.area = QRectF(m.left, top, std::max(10, image.width() - m.left - m.right),
                    std::max(10, image.height() - top - m.bottom));
    f.x0 = -span;
    f.x1 = 0;
    f.y0 = low;
    f.y1 = high;
    DrawAxes(p, f, xTicks, yTicks, {"Time (seconds before now)", "Seconds before now", "s"},
             {"Average (spikes/s)", "Average", "spikes/s"}, label);

    p.setClipRect(f.area.adjusted(0, -2 * f.style.line, 0, 2 * f.style.line));
    if (low < 0 && high > 0) {
        p.setPen(QPen(Qt::black, f.style.line, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(f.area.left(), f.Y(0)), QPointF(f.area.right(), f.Y(0)));
    }
    p.setPen(QPen(QColor(200, 40, 40), 2 * f.style.line, Qt::SolidLine, Qt::FlatCap));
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
    return f;
}

QColor TuningHeldColour(int style)
{
    static const QColor colours[] = {QColor(0, 114, 178),   QColor(213, 94, 0),  QColor(0, 158, 115),
                                     QColor(204, 121, 167), QColor(230, 159, 0), QColor(86, 180, 233)};
    return colours[std::clamp(style, 0, 5)];
}

Qt::PenStyle TuningHeldLine(int style)
{
    static const Qt::PenStyle lines[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                         Qt::DashDotLine, Qt::DashDotDotLine, Qt::SolidLine};
    return lines[std::clamp(style, 0, 5)];
}

LivePlotGeometry DrawTuningPlot(QPaintDevice& image, const TuningPlotData& data, const PlotLabel& label,
                                double textScale)
{
    QPainter p(&image);
    p.fillRect(QRect(0, 0, image.width(), image.height()), Qt::white);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::Antialiasing, true);

    LivePlotGeometry f;
    f.style = LivePlotStyleFor(image.width(), image.height(), textScale);
    const LivePlotStyle& style = f.style;
    const QFontMetrics metrics(FontOf(style.textPixels));

    // The value range shows zero, the spontaneous rate and every point of
    // every curve.
    double low = 0, high = 0;
    const bool spontaneous = std::isfinite(data.spontaneousRate);
    if (spontaneous) {
        low = std::min(low, data.spontaneousRate);
        high = std::max(high, data.spontaneousRate);
    }
    auto include = [&](const TuningPlotCurve& curve) {
        for (const std::optional<double>& average : curve.averages) {
            if (average && std::isfinite(*average)) {
                low = std::min(low, *average);
                high = std::max(high, *average);
            }
        }
    };
    include(data.current);
    for (const TuningPlotCurve& held : data.held)
        include(held);
    if (!(high > low))
        high = low + 1;
    high += (high - low) * 0.05;
    if (low < 0)
        low -= (high - low) * 0.03;
    Widen(low, high);
    double from = std::isfinite(data.from) ? data.from : 0;
    double to = std::isfinite(data.to) ? data.to : 1;
    Widen(from, to);
    const AxisTicks xTicks = NiceTicks(from, to, std::max(4, int(image.width() / (style.textPixels * 7))));
    const AxisTicks yTicks = NiceTicks(low, high, 5);

    std::vector<LegendEntry> legend;
    legend.push_back({LegendEntry::Line, data.current.colour, QString::fromStdString(data.current.legend)});
    for (const TuningPlotCurve& held : data.held) {
        LegendEntry entry{LegendEntry::Line, held.colour, QString::fromStdString(held.legend)};
        entry.pen = held.line;
        entry.swatches = 3;
        legend.push_back(entry);
    }
    if (spontaneous)
        legend.push_back({LegendEntry::DashedLine, kSpontaneousLine, QStringLiteral("spontaneous rate")});
    const Margins m = AxisMargins(style, metrics, yTicks, label);
    const int legendHeight = LayOutLegend(nullptr, legend, m.left, m.top, image.width() - m.left - m.right, style);
    const int areaTop = m.top + legendHeight + 2 * m.top;
    f.area = QRectF(m.left, areaTop, std::max(10, image.width() - m.left - m.right),
                    std::max(10, image.height() - areaTop - m.bottom));
    f.x0 = from;
    f.x1 = to;
    f.y0 = low;
    f.y1 = high;
    const std::string shortTitle = data.shortAxisTitle.empty() ? data.axisTitle : data.shortAxisTitle;
    DrawAxes(p, f, xTicks, yTicks, {data.axisTitle.c_str(), shortTitle.c_str()},
             {"Average (spikes/s)", "Average", "spikes/s"}, label);
    LayOutLegend(&p, legend, m.left, m.top, image.width() - m.left - m.right, style);

    p.setClipRect(f.area.adjusted(-3 * style.line, -3 * style.line, 3 * style.line, 3 * style.line));
    if (low < 0 && high > 0) {
        p.setPen(QPen(Qt::black, style.line, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(f.area.left(), f.Y(0)), QPointF(f.area.right(), f.Y(0)));
    }
    if (spontaneous) {
        p.setPen(QPen(kSpontaneousLine, style.line, Qt::DashLine, Qt::FlatCap));
        p.drawLine(QPointF(f.area.left(), f.Y(data.spontaneousRate)),
                   QPointF(f.area.right(), f.Y(data.spontaneousRate)));
    }
    // A curve is broken where a point has no average.
    auto draw = [&](const TuningPlotCurve& curve, int width, bool dots) {
        p.setPen(QPen(curve.colour, width, curve.line, Qt::FlatCap, Qt::RoundJoin));
        QPainterPath path;
        bool open = false;
        const size_t n = std::min(curve.values.size(), curve.averages.size());
        for (size_t i = 0; i < n; ++i) {
            if (!curve.averages[i] || !std::isfinite(*curve.averages[i])) {
                open = false;
                continue;
            }
            const QPointF at(f.X(curve.values[i]), f.Y(*curve.averages[i]));
            if (open)
                path.lineTo(at);
            else
                path.moveTo(at);
            open = true;
        }
        p.drawPath(path);
        // Dots only where they stand apart: a dense curve is a line.
        const double spacing = n > 1 ? f.area.width() / double(n - 1) : f.area.width();
        if (dots && spacing >= 6.0 * width) {
            p.setPen(Qt::NoPen);
            p.setBrush(curve.colour);
            const double r = 1.5 * width;
            for (size_t i = 0; i < n; ++i) {
                if (curve.averages[i] && std::isfinite(*curve.averages[i]))
                    p.drawEllipse(QPointF(f.X(curve.values[i]), f.Y(*curve.averages[i])), r, r);
            }
            p.setBrush(Qt::NoBrush);
        }
    };
    for (const TuningPlotCurve& held : data.held)
        draw(held, 2 * style.line, false);
    draw(data.current, 2 * style.line, true);
    return f;
}

} // namespace tessivo
