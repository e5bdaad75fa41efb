/*
 * Builds one sentence, for a screen reader or caption, that describes a tuning curve. It gives the
 * title and range, the point count and how many are computed so far, the course through the
 * highest and lowest averaged points, the spontaneous rate, and then the readouts from
 * ReadTuningCurve as listed by TuningReadoutLines. Spoken carries the decimal separator and the
 * axis unit, so every number goes through SpokenNumber or RateWords. ShapeWords only sees the
 * points that have an average, and it needs at least one of them.
 */
#include "session/tuning_words.h"

#include "session/tuning_readouts.h"
#include "session/words.h"

#include <cstddef>
#include <optional>

namespace tessivo::session {

namespace {

// Axis adds a space and the unit only when the choice has a unit, so a unitless axis reads as a
// bare number.
struct Spoken {
    char separator;
    std::string unit;

    std::string Number(double value) const { return SpokenNumber(value, separator); }
    std::string Axis(double value) const { return Number(value) + (unit.empty() ? "" : " " + unit); }
    std::string Rate(double value) const { return RateWords(value, separator); }
};

// The curve's course through its highest and lowest points, in the order
// they come along the axis.
std::string ShapeWords(const std::vector<const TuningPoint*>& shown, const Spoken& say)
{
    // The strict comparisons keep the first index of equal highs or lows, so a plateau is named at
    // its start.
    size_t high = 0;
    size_t low = 0;
    for (size_t i = 1; i < shown.size(); ++i) {
        if (*shown[i]->average > *shown[high]->average)
            high = i;
        if (*shown[i]->average < *shown[low]->average)
            low = i;
    }
    // shown is never empty here, because TuningCurveWords returns earlier when no point has an
    // average.
    const double first = *shown.front()->average;
    const double last = *shown.back()->average;
    // Equal highest and lowest means every shown average is the same, which includes a single
    // point.
    if (*shown[high]->average == *shown[low]->average)
        return "flat at " + say.Rate(first);
    const std::string peak = "a peak of " + say.Rate(*shown[high]->average) + " at " + say.Axis(shown[high]->value);
    const std::string trough = "a low of " + say.Rate(*shown[low]->average) + " at " + say.Axis(shown[low]->value);
    const size_t end = shown.size() - 1;
    // An extreme is inside when it is at neither end. An inside peak reads as rising to it; an
    // inside low reads as falling to it.
    const bool highInside = high != 0 && high != end;
    const bool lowInside = low != 0 && low != end;
    // With both extremes inside, the one that comes first along the axis is said first.
    if (highInside && lowInside) {
        const bool peakFirst = high < low;
        return std::string("starts at ") + say.Rate(first) + ", "
               + (peakFirst ? "rises to " + peak : "falls to " + trough) + ", then "
               + (peakFirst ? "falls to " + trough : "rises to " + peak) + ", and ends at " + say.Rate(last);
    }
    // The start is said as a bare number so that the rate unit is not said twice before the peak:
    // "rises from 10 to a peak of 211 spikes per second".
    if (highInside)
        return "rises from " + say.Number(first) + " to " + peak + ", then falls to " + say.Rate(last);
    if (lowInside)
        return "falls from " + say.Number(first) + " to " + trough + ", then rises to " + say.Rate(last);
    // Neither extreme is inside and the curve is not flat, so one is at each end. A high at index
    // 0 means the curve ends at its low.
    if (high == 0)
        return "falls from " + say.Rate(first) + " at " + say.Axis(shown.front()->value) + " to " + say.Rate(last)
               + " at " + say.Axis(shown.back()->value);
    return "rises from " + say.Rate(first) + " at " + say.Axis(shown.front()->value) + " to " + say.Rate(last) + " at "
           + say.Axis(shown.back()->value);
}

} // namespace

std::string TuningCurveWords(const TuningChoice& choice, const TuningRange& range,
                             const std::vector<TuningPoint>& points, int count, double spontaneous,
                             char decimalSeparator)
{
    const Spoken say{decimalSeparator, choice.Unit()};
    std::string title = choice.Title();
    // Only a first letter from 'a' to 'z' is raised to a capital. Other titles are kept as they
    // are.
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z')
        title[0] = char(title[0] - 'a' + 'A');
    std::string text = title + " tuning curve from " + say.Number(range.from) + " to " + say.Axis(range.to) + ", "
                       + std::to_string(count) + (count == 1 ? " point" : " points");
    // A curve of zero points ends right after the count, with no colon and no closing full stop.
    if (count == 0)
        return text;
    if (int(points.size()) < count)
        text += ", " + std::to_string(points.size()) + " computed so far";
    std::vector<const TuningPoint*> shown;
    for (const TuningPoint& p : points)
        if (p.average)
            shown.push_back(&p);
    // With no points computed yet, only the full stop is added. With points but no averages, the
    // sentence says so.
    if (shown.empty())
        return text + (points.empty() ? "" : ": no point has an average") + ".";
    text += ": " + ShapeWords(shown, say) + "; spontaneous rate " + say.Rate(spontaneous) + ".";
    if (shown.size() < points.size())
        text += " " + std::to_string(points.size() - shown.size()) + " of the points have no average.";
    std::string readouts;
    // The readouts are computed from every point. The readouts header leaves out points without an
    // average.
    for (const TuningReadoutLine& line :
         TuningReadoutLines(ReadTuningCurve(choice.variable, points, spontaneous), choice)) {
        // The peak itself is in the shape's words already.
        if (line.name == "peak" || line.name == "peak at")
            continue;
        std::string name = line.name;
        // The first readout that is kept starts a new sentence, so its first letter is raised to a
        // capital.
        if (readouts.empty())
            name[0] = char(name[0] - 'a' + 'A');
        readouts += (readouts.empty() ? "" : ", ") + name + " " + say.Number(line.value)
                    + (line.unit.empty() ? "" : " " + line.unit);
    }
    if (!readouts.empty())
        text += " " + readouts + ".";
    return text;
}

} // namespace tessivo::session
