#include "ui/live/live_window_words.h"

#include "model/live_model.h"
#include "ui/access/accessibility.h"

#include <QTimer>

#include <algorithm>

namespace tessivo::ui {

QString LiveAverageWords(bool valid, std::optional<double> average, char decimalSeparator)
{
    const QString lead = QStringLiteral("Average spike frequency: ");
    if (!valid)
        return lead + QStringLiteral("no response");
    if (!average)
        return lead + QStringLiteral("none");
    return lead + RateWords(*average, decimalSeparator);
}

QString LiveAverageRangeWords(bool valid, const tessivo::ModelState& s, const std::string& error)
{
    if (!valid)
        return QString::fromStdString(error);
    if (s.PSTHEnd <= s.PSTHBegin)
        return QStringLiteral("The averaging range is empty: bins %1 to %2").arg(s.PSTHBegin).arg(s.PSTHEnd - 1);
    return QStringLiteral("Over bins %1 to %2 of the live PSTH").arg(s.PSTHBegin).arg(s.PSTHEnd - 1);
}

QString LivePSTHWords(bool computed, bool valid, const tessivo::ModelState& s, std::optional<double> average,
                      const std::string& error, char decimalSeparator)
{
    const QString lead = QStringLiteral("PSTH: ");
    if (!computed)
        return lead + QStringLiteral("not computed yet");
    if (!valid)
        return lead + QStringLiteral("no response, ") + QString::fromStdString(error);
    auto number = [decimalSeparator](double value) { return SpokenNumber(value, decimalSeparator); };
    // The bins the plot shows, at the times of its axis.
    const tessivo::LivePSTHPlotData shown = tessivo::LivePSTHPlotInputs(s);
    QString text;
    if (shown.count == 0) {
        text = lead + QStringLiteral("no time bins");
    } else {
        const double* begin = shown.bins;
        const double* end = shown.bins + shown.count;
        const double* highest = std::max_element(begin, end);
        const double* lowest = std::min_element(begin, end);
        if (*highest == 0 && *lowest == 0) {
            text = lead + QStringLiteral("spike frequency 0 in every time bin");
        } else {
            text = lead + PeakWords(*highest, number(double(highest - begin) * shown.timeScale), decimalSeparator);
            if (*lowest < 0)
                text +=
                    QStringLiteral(", lowest %1 at time %2")
                        .arg(RateWords(*lowest, decimalSeparator), number(double(lowest - begin) * shown.timeScale));
        }
    }
    if (average)
        text += QStringLiteral("; average %1 over bins %2 to %3")
                    .arg(RateWords(*average, decimalSeparator))
                    .arg(s.PSTHBegin)
                    .arg(s.PSTHEnd - 1);
    else
        text += QStringLiteral("; no average, the averaging range is empty");
    text += QStringLiteral("; stimulus on until time %1").arg(number(s.StimulusOffTime));
    return text;
}

QString StripWords(const std::vector<StripPoint>& points, double now, double span, char decimalSeparator)
{
    const QString lead =
        QStringLiteral("Average spike frequency over the last %1 seconds: ").arg(SpokenNumber(span, decimalSeparator));
    // The point holding when the span begins, and every one after.
    const double from = now - span;
    auto first = std::find_if(points.begin(), points.end(), [from](const StripPoint& p) { return p.seconds > from; });
    if (first != points.begin())
        --first;
    double low = 0;
    double high = 0;
    bool any = false;
    for (auto p = first; p != points.end(); ++p) {
        if (!p->valid)
            continue;
        low = any ? std::min(low, p->value) : p->value;
        high = any ? std::max(high, p->value) : p->value;
        any = true;
    }
    if (!any)
        return lead + QStringLiteral("no average");
    const QString last = !points.empty() && points.back().valid ? RateWords(points.back().value, decimalSeparator)
                                                                : QStringLiteral("none");
    // Values that read the same are one value to the listener.
    if (SpokenNumber(low, decimalSeparator) == SpokenNumber(high, decimalSeparator))
        return lead + QStringLiteral("steady at %1, now %2").arg(RateWords(low, decimalSeparator), last);
    return lead
           + QStringLiteral("from %1 to %2, now %3")
                 .arg(SpokenNumber(low, decimalSeparator), RateWords(high, decimalSeparator), last);
}

QString LiveFieldWords(const tessivo::ModelParameters& p, double borderRadius, char decimalSeparator)
{
    auto number = [decimalSeparator](double value) { return SpokenNumber(value, decimalSeparator); };
    QString text = StimulusWords(p, decimalSeparator)
                   + QStringLiteral(", offset %1 pixels horizontally and %2 vertically, over the receptive field")
                         .arg(number(p.StimulusXOffset), number(p.StimulusYOffset));
    if (borderRadius < 0)
        return text + QStringLiteral(", which cannot be computed with these parameters");
    return text + QStringLiteral(": ") + ReceptiveFieldSummary(p, borderRadius, decimalSeparator);
}

ThrottledCall::ThrottledCall(QObject* owner, int milliseconds, std::function<void()> call)
    : timer_(new QTimer(owner))
    , call_(std::move(call))
{
    timer_->setSingleShot(true);
    timer_->setInterval(milliseconds);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
        if (waiting_)
            Run();
    });
}

ThrottledCall::~ThrottledCall()
{
    delete timer_;
}

void ThrottledCall::Request()
{
    if (timer_->isActive()) {
        waiting_ = true;
        return;
    }
    Run();
}

void ThrottledCall::Run()
{
    waiting_ = false;
    // Quiet for an interval from now; a request in it waits for its end.
    timer_->start();
    call_();
}

} // namespace tessivo::ui
