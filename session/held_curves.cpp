/*
 * Holds up to kMaximum tuning curves, each with the choice, range, parameters, points and style it
 * was computed with, and turns them into legends and CSV. Hold is the only way curves enter: it
 * drops curves of another choice, drops the oldest when full, and gives the new curve the lowest
 * style no held curve uses. HeldCurveLegend walks the Parameters() table, skipping what Counts
 * rules out, and names what differs from the current parameters. HeldCurvesCsv writes one block
 * per held curve from that legend and Exact numbers.
 */
#include "session/held_curves.h"

#include "base/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tessivo::session {

namespace {

using P = ModelParameters;

// Exact numbers with a point, whatever the user's separator, as the command
// line's CSV files write them.
std::string Exact(double value)
{
    char buffer[64];
    // General format with 17 significant digits does not depend on the locale, so 0.1 is written
    // 0.10000000000000001 and reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
}

// The parameters that change a curve's numbers, other than what the choice
// sets itself.
bool Counts(const Parameter& p, const TuningChoice& choice)
{
    // The axis parameter varies along the curve, so a difference in it tells nothing about the
    // curve.
    if (&p == choice.parameter)
        return false;
    // A choice that forces a stimulus type replaced StimulusType for the computation, so the
    // stored value is not compared.
    if (p.integerValue == &P::StimulusType && choice.ForcedStimulusType() != 0)
        return false;
    return p.value != &P::RadiusOfReceptiveField && p.integerValue != &P::StimulusOffBin
           && p.integerValue != &P::ActivePage && p.integerValue != &P::LinuxGraphicsEngine;
}

bool Same(double a, double b)
{
    // a != a is true only for NaN, so two NaNs count as equal and give no legend item.
    return a == b || (a != a && b != b);
}

// A value as the legend writes it: the track bar's thousandths (attenuation,
// bin length) with at least two decimals, so "0.10" reads as the setting it
// is.
std::string LegendNumber(const Parameter& p, double value, char separator)
{
    std::string text = FormatDecimal(value, separator);
    // Values with a scale below 100, and exponent forms, stay as FormatDecimal wrote them.
    if (p.scale < 100 || text.find('E') != std::string::npos)
        return text;
    size_t point = text.find(separator);
    // A whole number gains a separator first, then zeros pad it to two decimals: "1" becomes
    // "1.00", "0.1" becomes "0.10", and "0.125" stays as it is.
    if (point == std::string::npos) {
        text += separator;
        point = text.size() - 1;
    }
    while (text.size() - point - 1 < 2)
        text += '0';
    return text;
}

std::string Item(const Parameter& p, double value, char separator)
{
    if (p.integerValue == &P::StimulusType)
        return value == GratingStimulus ? "grating" : "spot";
    if (p.integerValue == &P::InvertedStimulus)
        return value != 0 ? "inverted" : "not inverted";
    return ShortParameterName(p) + " " + LegendNumber(p, value, separator);
}

} // namespace

const HeldCurve& HeldCurves::Hold(const TuningCurve& curve)
{
    return Hold(curve.Choice(), curve.Range(), curve.Parameters(), curve.Points());
}

const HeldCurve& HeldCurves::Hold(const TuningChoice& choice, const TuningRange& range,
                                  const ModelParameters& parameters, const std::vector<TuningPoint>& points)
{
    // Checking the front is enough, because every held curve shares one choice.
    if (!curves_.empty() && curves_.front().choice != choice)
        curves_.clear();
    // At kMaximum the oldest curve leaves before the new one enters, so the count never exceeds
    // kMaximum.
    if (int(curves_.size()) == kMaximum)
        curves_.erase(curves_.begin());
    // The first style no held curve has.
    int style = 0;
    // With at most kMaximum - 1 curves left, a free style below kMaximum always exists; for
    // example, held styles 0 and 2 give 1.
    while (std::any_of(curves_.begin(), curves_.end(), [style](const HeldCurve& c) { return c.style == style; }))
        ++style;
    curves_.push_back({choice, range, parameters, points, style});
    return curves_.back();
}

void HeldCurves::Remove(int index)
{
    // Indexes outside Curves(), negatives included, change nothing.
    if (index >= 0 && index < int(curves_.size()))
        curves_.erase(curves_.begin() + index);
}

std::optional<bool> OnCentre(const ModelParameters& p)
{
    // The weight at the field's centre: its sign is that of the cosine of
    // the soma's distance on the field's wave.
    const double wavelength = p.Parameter1 * p.Parameter2;
    // A zero or non-finite wavelength gives no sign.
    if (wavelength == 0 || !std::isfinite(wavelength))
        return std::nullopt;
    // A soma distance of 0 gives cos 0 = 1, an ON centre; half a wavelength gives cos π = -1, an
    // OFF centre.
    const double c = std::cos(6.283185307179586 / wavelength * std::fabs(p.DistanceToSoma));
    if (c == 0 || !std::isfinite(c))
        return std::nullopt;
    return c > 0;
}

std::string HeldCurveLegend(const HeldCurve& held, const ModelParameters& current, char separator)
{
    std::vector<std::string> items;
    const std::optional<bool> heldCentre = OnCentre(held.parameters);
    // Only a held curve that has a sign gets the item, and only when the current parameters have
    // the other sign or none.
    if (heldCentre && OnCentre(current) != heldCentre)
        items.push_back(*heldCentre ? "ON centre" : "OFF centre");
    for (const Parameter& p : Parameters()) {
        if (!Counts(p, held.choice))
            continue;
        const double value = p.ValueIn(held.parameters);
        if (!Same(value, p.ValueIn(current)))
            items.push_back(Item(p, value, separator));
    }
    if (items.empty())
        return "same parameters";
    std::string legend;
    // Four or more items show the first two and a count, so four items read "a, b and 2 more"; up
    // to three are all listed.
    const size_t shown = items.size() > 3 ? 2 : items.size();
    for (size_t i = 0; i < shown; ++i)
        legend += (i > 0 ? ", " : "") + items[i];
    if (shown < items.size())
        legend += " and " + std::to_string(items.size() - shown) + " more";
    return legend;
}

std::string HeldCurvesCsv(const HeldCurves& held, const ModelParameters& current)
{
    std::string csv = "# Tessivo tuning curves: a block per curve, its description in \"# key=value\" lines\n";
    int number = 0;
    for (const HeldCurve& c : held.Curves()) {
        if (number > 0)
            csv += '\n';
        csv += "# curve=" + std::to_string(++number) + '\n';
        csv += "# legend=" + HeldCurveLegend(c, current) + '\n';
        csv += "# choice=" + c.choice.Name() + '\n';
        csv += "# axis=" + c.choice.Title() + '\n';
        csv += "# unit=" + c.choice.Unit() + '\n';
        csv += "# from=" + Exact(c.range.from) + '\n';
        csv += "# to=" + Exact(c.range.to) + '\n';
        csv += "# step=" + Exact(c.range.step) + '\n';
        // The parameters as computed: with the stimulus the choice needs.
        ModelParameters computed = c.parameters;
        // A ForcedStimulusType of 0 forces nothing, so the stored type stays.
        if (const int type = c.choice.ForcedStimulusType())
            computed.StimulusType = type;
        for (const Parameter& p : Parameters())
            csv += std::string("# ") + p.key + '='
                   + (p.IsInteger() ? std::to_string(computed.*(p.integerValue)) : Exact(computed.*(p.value))) + '\n';
        for (const TuningPoint& point : c.points)
            if (!point.average)
                csv += "# error=" + Exact(point.value) + ": " + point.error + '\n';
        csv += "value,average\n";
        for (const TuningPoint& point : c.points)
            csv += Exact(point.value) + ',' + (point.average ? Exact(*point.average) : std::string()) + '\n';
    }
    return csv;
}

} // namespace tessivo::session
