#include "session/tuning_readouts.h"

#include "model/size_tuning.h"

#include <algorithm>
#include <cmath>

namespace tessivo::session {

namespace {

// The x where the straight line from (x0, y0) to (x1, y1) meets `level`;
// y0 and y1 lie on either side of it (or y0 on it).
double Crossing(double x0, double y0, double x1, double y1, double level)
{
    if (y0 == level || y1 == y0)
        return x0;
    return x0 + (level - y0) / (y1 - y0) * (x1 - x0);
}

struct Curve {
    std::vector<double> x;
    std::vector<double> y;
};

// The half-height edges on both sides of the peak.
void ReadBand(const Curve& c, size_t peak, double level, TuningReadouts& r)
{
    for (size_t i = peak; i-- > 0;) {
        if (c.y[i] <= level) {
            r.halfHeightLow = Crossing(c.x[i], c.y[i], c.x[i + 1], c.y[i + 1], level);
            break;
        }
    }
    for (size_t i = peak + 1; i < c.x.size(); ++i) {
        if (c.y[i] <= level) {
            r.halfHeightHigh = Crossing(c.x[i], c.y[i], c.x[i - 1], c.y[i - 1], level);
            break;
        }
    }
}

// The centre's and the surround's edge on one side of point `centre`,
// walking by `direction` (-1 or +1); deviations from the spontaneous rate
// are `d`, of sign `sign` in the centre.
void ReadEdges(const Curve& c, const std::vector<double>& d, long centre, long direction, double sign,
               std::optional<double>& inner, std::optional<double>& outer)
{
    const long n = long(c.x.size());
    long i = centre + direction;
    while (i >= 0 && i < n && sign * d[size_t(i)] > 0)
        i += direction;
    if (i < 0 || i >= n)
        return;
    const size_t a = size_t(i - direction);
    inner = Crossing(c.x[size_t(i)], d[size_t(i)], c.x[a], d[a], 0);
    // The surround answers with the other sign from here on, until the
    // curve is back at the spontaneous rate.
    if (!(sign * d[size_t(i)] < 0))
        return;
    long j = i;
    while (j >= 0 && j < n && sign * d[size_t(j)] < 0)
        j += direction;
    if (j < 0 || j >= n)
        return;
    const size_t b = size_t(j - direction);
    outer = Crossing(c.x[size_t(j)], d[size_t(j)], c.x[b], d[b], 0);
}

void ReadPosition(const Curve& c, double spontaneous, TuningReadouts& r)
{
    // Deviations too small to tell from rounding count as none: a stimulus
    // outside the field gives the spontaneous rate, give or take the last
    // digit of the average.
    double largest = 0;
    for (const double y : c.y)
        largest = std::max(largest, std::fabs(y - spontaneous));
    const double noise = 1e-9 * std::max({1.0, std::fabs(spontaneous), largest});
    std::vector<double> d;
    size_t centre = 0;
    for (size_t i = 0; i < c.y.size(); ++i) {
        const double deviation = c.y[i] - spontaneous;
        d.push_back(std::fabs(deviation) <= noise ? 0.0 : deviation);
        // The largest answer; of equal ones, the one nearest position 0,
        // where the field's centre is.
        if (std::fabs(d[i]) > std::fabs(d[centre])
            || (std::fabs(d[i]) == std::fabs(d[centre]) && std::fabs(c.x[i]) < std::fabs(c.x[centre])))
            centre = i;
    }
    if (d.empty() || d[centre] == 0)
        return;
    const double sign = d[centre] > 0 ? 1 : -1;
    std::optional<double> innerLow, innerHigh, outerLow, outerHigh;
    ReadEdges(c, d, long(centre), -1, sign, innerLow, outerLow);
    ReadEdges(c, d, long(centre), +1, sign, innerHigh, outerHigh);
    if (innerLow && innerHigh)
        r.centreWidth = *innerHigh - *innerLow;
    if (outerLow && outerHigh)
        r.surroundWidth = *outerHigh - *outerLow;
}

} // namespace

TuningReadouts ReadTuningCurve(TuningVariable variable, const std::vector<double>& values,
                               const std::vector<std::optional<double>>& averages, double spontaneous)
{
    TuningReadouts r;
    Curve c;
    for (size_t i = 0; i < values.size() && i < averages.size(); ++i) {
        if (averages[i]) {
            c.x.push_back(values[i]);
            c.y.push_back(*averages[i]);
        }
    }
    if (c.y.empty())
        return r;
    const auto low = std::min_element(c.y.begin(), c.y.end());
    const auto high = std::max_element(c.y.begin(), c.y.end());
    const size_t peak = size_t(high - c.y.begin());
    const bool flat = *low == *high;
    r.peakAverage = *high;
    if (!flat)
        r.peakValue = c.x[peak];
    const double height = *high - spontaneous;

    switch (variable) {
    case TuningVariable::Size: {
        const SizeTuning t = AnalyseSizeTuning(c.y, spontaneous);
        r.peakResponse = t.peakResponse;
        if (!flat)
            r.peakRadius = c.x[size_t(t.peakIndex)];
        r.suppressionIndex = t.suppressionIndex;
        break;
    }
    case TuningVariable::StripeWidth:
        if (!flat && height > 0) {
            r.preferredWidth = c.x[peak];
            ReadBand(c, peak, spontaneous + height / 2, r);
        }
        break;
    case TuningVariable::XPosition:
    case TuningVariable::YPosition:
        ReadPosition(c, spontaneous, r);
        break;
    case TuningVariable::Orientation:
        if (*high > 0 && *low >= 0)
            r.orientationRatio = *low / *high;
        break;
    case TuningVariable::Other:
        break;
    }
    return r;
}

TuningReadouts ReadTuningCurve(TuningVariable variable, const std::vector<TuningPoint>& points, double spontaneous)
{
    std::vector<double> values;
    std::vector<std::optional<double>> averages;
    for (const TuningPoint& p : points) {
        values.push_back(p.value);
        averages.push_back(p.average);
    }
    return ReadTuningCurve(variable, values, averages, spontaneous);
}

std::vector<TuningReadoutLine> TuningReadoutLines(const TuningReadouts& r, const TuningChoice& choice)
{
    std::vector<TuningReadoutLine> lines;
    const std::string unit = choice.Unit();
    auto add = [&](const char* name, const std::optional<double>& value, const std::string& itsUnit) {
        if (value)
            lines.push_back({name, *value, itsUnit});
    };
    add("peak", r.peakAverage, kSpikesPerSecond);
    if (choice.variable != TuningVariable::Size)
        add("peak at", r.peakValue, unit);
    add("peak above the spontaneous rate", r.peakResponse, kSpikesPerSecond);
    add("radius of the peak", r.peakRadius, unit);
    add("suppression index", r.suppressionIndex, "");
    add("preferred stripe width", r.preferredWidth, unit);
    add("half-height band from", r.halfHeightLow, unit);
    add("half-height band to", r.halfHeightHigh, unit);
    add("centre width", r.centreWidth, unit);
    add("surround width", r.surroundWidth, unit);
    add("smallest to largest answer", r.orientationRatio, "");
    return lines;
}

} // namespace tessivo::session
