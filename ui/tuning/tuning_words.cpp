/*
 * Turns a tuning curve into words for the window and a screen reader. CapitalisedTitle and
 * SameParameters are small helpers. DescribeTuningCurve first names the choice, range and point
 * count. A curve that has not started or is still computing ends there; a finished one is read for
 * its highest and lowest averages, and their places pick the shape that is said. It then adds the
 * spontaneous rate, the readouts that fit the choice and how many curves are held. Every number
 * goes through Phrase, rounded to three decimals with the separator given.
 */
#include "ui/tuning/tuning_words.h"

#include "base/decimal_text.h"
#include "session/tuning_readouts.h"

#include <cctype>
#include <optional>
#include <vector>

namespace tessivo::ui {

std::string CapitalisedTitle(const session::TuningChoice& choice)
{
    std::string title = choice.Title();
    if (!title.empty())
        title[0] = char(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

bool SameParameters(const ModelParameters& a, const ModelParameters& b)
{
    for (const Parameter& p : Parameters()) {
        // Each table entry names its field through a member pointer, a double, an integer or both;
        // an entry with neither is skipped, so it never makes two sets differ.
        if (p.value && !(a.*(p.value) == b.*(p.value)))
            return false;
        if (p.integerValue && a.*(p.integerValue) != b.*(p.integerValue))
            return false;
    }
    return true;
}

namespace {

struct Phrase {
    char separator;
    // Rounding first keeps the words short: 0.52734 is said as 0.527.
    std::string operator()(double value) const { return FormatDecimal(RoundToDecimals(value, 3), separator); }
};

} // namespace

std::string DescribeTuningCurve(const session::TuningCurve& curve, std::size_t heldCurves, char decimalSeparator)
{
    const Phrase number{decimalSeparator};
    const session::TuningChoice& choice = curve.Choice();
    const session::TuningRange& range = curve.Range();
    const std::string unit = choice.Unit();
    const std::string rate = std::string(" ") + session::kSpikesPerSecond;
    std::string words = "Tuning curve of " + choice.Title() + " from " + number(range.from) + " to " + number(range.to)
                        + " " + unit + ", " + std::to_string(curve.Count()) + " points";
    // A curve with no points has nothing to compute, which is said the same way as one that never
    // started.
    if (!curve.Started() || curve.Count() == 0)
        return words + ": none can be computed.";
    if (!curve.Complete())
        return words + ": computing, " + std::to_string(curve.Points().size()) + " done.";

    // The shape from the points that have an average.
    std::vector<double> values, averages;
    for (const session::TuningPoint& point : curve.Points()) {
        if (point.average) {
            values.push_back(point.value);
            averages.push_back(*point.average);
        }
    }
    const std::size_t missing = curve.Points().size() - values.size();
    if (values.empty()) {
        words += ": no point has an average.";
    } else {
        std::size_t top = 0, bottom = 0;
        // Strict comparisons keep the first of equal averages, so for 10, 30, 30 the top is index
        // 1.
        for (std::size_t i = 1; i < averages.size(); ++i) {
            if (averages[i] > averages[top])
                top = i;
            if (averages[i] < averages[bottom])
                bottom = i;
        }
        const std::size_t last = averages.size() - 1;
        const auto at = [&](std::size_t i) {
            return number(averages[i]) + rate + " at " + number(values[i]) + " " + unit;
        };
        // The highest equal to the lowest means every kept average is the same.
        if (averages[top] == averages[bottom]) {
            words += ": flat at " + number(averages[0]) + rate + ".";
        } else if (top == 0 && bottom == last) {
            words += ": falls from " + at(0) + " to " + at(last) + ".";
        } else if (bottom == 0 && top == last) {
            words += ": rises from " + at(0) + " to " + at(last) + ".";
        } else if (top != 0 && top != last) {
            words += ": rises from " + number(averages[0]) + rate + " to a peak of " + at(top) + ", then falls to "
                     + number(averages[last]) + rate + ".";
        } else {
            words += ": dips from " + number(averages[0]) + rate + " to a lowest " + at(bottom)
                     + ", then comes back to " + number(averages[last]) + rate + "; highest " + at(top) + ".";
        }
    }
    if (missing > 0)
        words += " " + std::to_string(missing) + " points have no average.";
    words += " Spontaneous rate " + number(curve.Parameters().SpontaneousActivity) + rate + ".";
    // The readouts are taken from all the curve's points, those without an average included, with
    // the spontaneous rate the curve was computed with.
    for (const session::TuningReadoutLine& line : session::TuningReadoutLines(
             session::ReadTuningCurve(choice.variable, curve.Points(), curve.Parameters().SpontaneousActivity),
             choice)) {
        std::string name = line.name;
        if (!name.empty())
            name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
        words += " " + name + " " + number(line.value) + (line.unit.empty() ? "" : " " + line.unit) + ".";
    }
    if (heldCurves > 0)
        words += " " + std::to_string(heldCurves) + (heldCurves == 1 ? " curve held." : " curves held.");
    return words;
}

} // namespace tessivo::ui
