/*
 * Turns the model's parameters and state into the sentences the window shows and speaks.
 * SpokenNumber formats every non-integer number, and RateWords and PeakWords build on it. The
 * stimulus, receptive field, PSTH and experiment describers are put together from those.
 * ResultSentence and ResetSentence choose among the describers by enum. The live window's
 * functions read the averaging range, the plot's bins and the strip's points. Bin numbers and
 * radii go through Whole, so they are said as plain integers without a decimal separator.
 */
#include "session/words.h"

#include "model/live_model.h"
#include "model/receptive_field_zones.h"
#include "model/size_tuning.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace tessivo::session {

namespace {

std::string Whole(int value)
{
    return std::to_string(value);
}

// The highest of the bins the PSTH table lists (from bin 1), the first of
// equal ones.
int PeakBin(const ModelState& s)
{
    // Bin 0 is never a candidate. Ties keep the lowest bin, so a flat PSTH reports bin 1.
    int peak = 1;
    for (int bin = 1; bin < PSTHLength; ++bin)
        if (s.PSTH[size_t(bin)] > s.PSTH[size_t(peak)])
            peak = bin;
    return peak;
}

// The radii the experiment has computed so far, and their readouts.
int ExperimentCount(const ModelState& s)
{
    // A negative or too large ExperimentIndex is clamped into 0..ExperimentLength, so TuningOf
    // never takes more results than that.
    return std::clamp(s.ExperimentIndex, 0, ExperimentLength);
}

SizeTuning TuningOf(const ModelState& s, int count)
{
    // Only the first count results are analysed, so a stopped experiment is read over the radii it
    // reached.
    const std::vector<double> averages(s.ExperimentResults.begin(), s.ExperimentResults.begin() + count);
    return AnalyseSizeTuning(averages, s.SpontaneousActivity);
}

std::string SuppressionWords(const SizeTuning& tuning, char decimalSeparator)
{
    // AnalyseSizeTuning gives no suppression index when nothing rose above the spontaneous
    // activity, and that case gets its own wording.
    if (tuning.suppressionIndex)
        return ", suppression index " + SpokenNumber(*tuning.suppressionIndex, decimalSeparator);
    return ", no response above the spontaneous activity";
}

} // namespace

std::string SpokenNumber(double value, char decimalSeparator)
{
    if (!std::isfinite(value))
        return "not a number";
    // Zero has to return early, because log10(0) is minus infinity and would break the magnitude.
    if (value == 0)
        return "0";
    // Three significant digits, never an exponent: 211.27 reads 211,
    // 0.050123 reads 0.0501, 1234.5 reads 1230.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::max(0, 2 - magnitude);
    const double step = std::pow(10.0, 2 - magnitude);
    double rounded = std::round(value * step) / step;
    if (rounded == 0)
        rounded = 0; // no "-0"
    // Below about 1e-306 the scale overflows and the rounding gives NaN,
    // which the window has always written as "nan".
    if (std::isnan(rounded))
        return "nan";
    // to_chars: exact digits whatever the process's locale.
    char buffer[400];
    // Fixed notation with exactly decimals digits. The 400-byte buffer fits the largest double's
    // 309 integer digits and the 308 decimals of the tiny magnitudes.
    const auto written =
        std::to_chars(std::begin(buffer), std::end(buffer), rounded, std::chars_format::fixed, decimals);
    std::string text(std::begin(buffer), written.ptr);
    // Trailing zeros are trimmed only after a point, so "0.500" becomes "0.5" while "1230" keeps
    // its zero.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    // The separator is swapped last, after trimming has looked for '.'.
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

std::string RateWords(double spikesPerSecond, char decimalSeparator)
{
    return SpokenNumber(spikesPerSecond, decimalSeparator) + " spikes per second";
}

std::string PeakWords(double spikesPerSecond, const std::string& time, char decimalSeparator)
{
    return "peak " + RateWords(spikesPerSecond, decimalSeparator) + " at time " + time;
}

std::string StimulusWords(const ModelParameters& s, char decimalSeparator)
{
    auto number = [decimalSeparator](double value) { return SpokenNumber(value, decimalSeparator); };
    // Any nonzero InvertedStimulus adds the prefix.
    const std::string inverted = s.InvertedStimulus != 0 ? "inverted " : "";
    std::string text;
    if (s.StimulusType == GratingStimulus)
        text = inverted + "grating stimulus, stripes of size " + number(s.RadiusOfStimulus) + " pixels rotated by "
               + number(s.StimulusRotationAngle) + " degrees";
    else
        text = inverted + "circular stimulus of radius " + number(s.RadiusOfStimulus) + " pixels";
    // Each branch starts with a lowercase ASCII letter ("inverted", "grating", "circular"), so
    // this raises it to a capital.
    text[0] = char(text[0] - 'a' + 'A');
    return text;
}

std::string StimulusSummary(const ModelParameters& s, char decimalSeparator)
{
    std::string text = StimulusWords(s, decimalSeparator);
    // Undoes the capital that StimulusWords always sets, so the phrase can follow other words.
    text[0] = char(text[0] - 'A' + 'a');
    return text;
}

std::string StimulusPictureWords(const ModelParameters& s, char decimalSeparator)
{
    return StimulusWords(s, decimalSeparator) + ", offset " + SpokenNumber(s.StimulusXOffset, decimalSeparator)
           + " pixels horizontally and " + SpokenNumber(s.StimulusYOffset, decimalSeparator)
           + " vertically, over the receptive field";
}

std::string ReceptiveFieldWords(const ModelParameters& s, char decimalSeparator)
{
    auto number = [decimalSeparator](double value) { return SpokenNumber(value, decimalSeparator); };
    const ReceptiveFieldZones zones = ZonesOf(s, s.RadiusOfReceptiveField);
    std::string text = "Receptive field of radius " + number(s.RadiusOfReceptiveField) + " pixels";
    // Invalid zones leave only the radius, with no centre or surround.
    if (!zones.valid)
        return text;
    // ON is always green and OFF red. The surround takes the sign opposite to the centre.
    const std::string centre = zones.centreOn ? "ON centre (green)" : "OFF centre (red)";
    const std::string surround = zones.centreOn ? "OFF surround (red)" : "ON surround (green)";
    if (!zones.hasSurround)
        return text + ": " + centre + " reaching the end of the field (blue), weight " + number(zones.centreWeight)
               + " at the middle";
    return text + ": " + centre + " of radius " + number(zones.centreRadius) + " pixels, weight "
           + number(zones.centreWeight) + " at the middle; " + surround
           + " out to the end of the field (blue), strongest weight " + number(zones.surroundWeight) + " at "
           + number(zones.surroundPeakRadius) + " pixels";
}

std::string ReceptiveFieldSummary(const ModelParameters& s, double borderRadius, char decimalSeparator)
{
    auto number = [decimalSeparator](double value) { return SpokenNumber(value, decimalSeparator); };
    // Unlike ReceptiveFieldWords, the zones are taken at the border radius the caller gives, which
    // LiveFieldWords uses.
    const ReceptiveFieldZones zones = ZonesOf(s, borderRadius);
    if (!zones.valid)
        return "radius " + number(borderRadius) + " pixels";
    const std::string centre = zones.centreOn ? "ON" : "OFF";
    const std::string surround = zones.centreOn ? "OFF" : "ON";
    if (!zones.hasSurround)
        return centre + " centre to " + number(borderRadius) + " pixels";
    return centre + " centre of radius " + number(zones.centreRadius) + " pixels, " + surround + " surround to "
           + number(borderRadius) + " pixels";
}

std::string PSTHWords(const ModelState& s, const std::string& lead, char decimalSeparator)
{
    const int peak = PeakBin(s);
    // A highest listed bin of 0 takes the zero wording. Otherwise the peak's time is its bin
    // number.
    if (s.PSTH[size_t(peak)] == 0)
        return lead + ": spike frequency 0 in every time bin";
    return lead + ": " + PeakWords(s.PSTH[size_t(peak)], Whole(peak), decimalSeparator);
}

std::string PSTHPictureWords(const ModelState& s, char decimalSeparator)
{
    std::string text = PSTHWords(s, "PSTH", decimalSeparator);
    // Same test as PSTHWords, so the stimulus time is added only after a peak sentence.
    if (s.PSTH[size_t(PeakBin(s))] != 0)
        text += "; stimulus on until time " + Whole(s.StimulusOffBin);
    return text;
}

std::string ExperimentWords(const ModelState& s, char decimalSeparator)
{
    const int count = ExperimentCount(s);
    if (count == 0)
        return "Experiment not run yet";
    const SizeTuning tuning = TuningOf(s, count);
    // Radii are indices, so count results cover radii 0 to count - 1.
    return "Experiment: average spike frequency by radius of stimulus from 0 to " + Whole(count - 1)
           + "; highest response at radius " + Whole(tuning.peakIndex) + SuppressionWords(tuning, decimalSeparator);
}

std::string ExperimentSummary(const ModelState& s, char decimalSeparator)
{
    const int count = ExperimentCount(s);
    if (count == 0)
        return "no radius computed";
    const SizeTuning tuning = TuningOf(s, count);
    return "peak at radius " + Whole(tuning.peakIndex) + SuppressionWords(tuning, decimalSeparator);
}

std::string ResultSentence(Result result, const ModelState& s, char decimalSeparator)
{
    switch (result) {
    case Result::ReceptiveField:
        return "Receptive field computed: " + ReceptiveFieldSummary(s, s.RadiusOfReceptiveField, decimalSeparator);
    case Result::Stimulus:
        return "Stimulus computed: " + StimulusSummary(s, decimalSeparator);
    case Result::PSTH:
        return PSTHWords(s, "PSTH computed", decimalSeparator);
    case Result::ExperimentFinished:
        return "Experiment finished: " + ExperimentSummary(s, decimalSeparator);
    case Result::ExperimentStopped:
        // ExperimentIndex - 1 is said as the radius reached. It is 0 when the index is not
        // positive. The raw index is used here, not the clamped count.
        return "Experiment stopped at radius " + Whole(s.ExperimentIndex > 0 ? s.ExperimentIndex - 1 : 0) + ": "
               + ExperimentSummary(s, decimalSeparator);
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

std::string ResetSentence(ResetGroup group, const ModelState& s, char decimalSeparator)
{
    // The experiment reset recomputes nothing, so only the restored averaging bins are said.
    if (group == ResetGroup::Experiment)
        return "Circular experiment settings reset: averaging from bin " + Whole(s.PSTHBegin) + " to "
               + Whole(s.PSTHEnd) + "; nothing recomputed.";
    // Everything the reset computed again: the PSTH's own sentence would
    // leave out the field or the stimulus it changed.
    const std::string psth = PSTHWords(s, "PSTH computed", decimalSeparator);
    switch (group) {
    case ResetGroup::Neuron:
        return "Neuron settings reset. Receptive field computed: "
               + ReceptiveFieldSummary(s, s.RadiusOfReceptiveField, decimalSeparator) + ". " + psth;
    case ResetGroup::Stimulus:
        return "Stimulus settings reset. Stimulus computed: " + StimulusSummary(s, decimalSeparator) + ". " + psth;
    case ResetGroup::PSTH:
    // Experiment already returned above. It is listed here so that the switch covers every
    // enumerator.
    case ResetGroup::Experiment:
        break;
    }
    return "PSTH settings reset. " + psth;
}

std::string UncommittedMoveWords(const std::string& description, const std::string& control, double shownValue,
                                 const std::string& unit, double movedValue, char decimalSeparator)
{
    // An empty unit adds nothing, so there is no stray space before the full stop.
    const std::string withUnit = unit.empty() ? std::string() : " " + unit;
    return description + ". This picture is for " + control + " " + SpokenNumber(shownValue, decimalSeparator)
           + withUnit + "; press Enter on the bar to compute with " + SpokenNumber(movedValue, decimalSeparator)
           + withUnit + ".";
}

std::string LiveAverageWords(bool valid, std::optional<double> average, char decimalSeparator)
{
    const std::string lead = "Average spike frequency: ";
    // A failed computation is reported ahead of a missing average.
    if (!valid)
        return lead + "no response";
    if (!average)
        return lead + "none";
    return lead + RateWords(*average, decimalSeparator);
}

std::string LiveAverageRangeWords(bool valid, const ModelState& s, const std::string& error)
{
    if (!valid)
        return error;
    // PSTHEnd is exclusive, so an empty range of Begin 10, End 10 reads "bins 10 to 9".
    if (s.PSTHEnd <= s.PSTHBegin)
        return "The averaging range is empty: bins " + Whole(s.PSTHBegin) + " to " + Whole(s.PSTHEnd - 1);
    return "Over bins " + Whole(s.PSTHBegin) + " to " + Whole(s.PSTHEnd - 1) + " of the live PSTH";
}

std::string LivePSTHWords(bool computed, bool valid, const ModelState& s, std::optional<double> average,
                          const std::string& error, char decimalSeparator)
{
    const std::string lead = "PSTH: ";
    if (!computed)
        return lead + "not computed yet";
    if (!valid)
        return lead + "no response, " + error;
    auto number = [decimalSeparator](double value) { return SpokenNumber(value, decimalSeparator); };
    // The bins the plot shows, at the times of its axis.
    const LivePSTHPlotData shown = LivePSTHPlotInputs(s);
    std::string text;
    if (shown.count == 0) {
        text = lead + "no time bins";
    } else {
        const double* begin = shown.bins;
        const double* end = shown.bins + shown.count;
        // Both searches take the first of equal values, so the earliest peak and low are named.
        const double* highest = std::max_element(begin, end);
        const double* lowest = std::min_element(begin, end);
        if (*highest == 0 && *lowest == 0) {
            text = lead + "spike frequency 0 in every time bin";
        } else {
            // The time is the bin's index times timeScale: index 31 at 0.3 reads 9.3.
            text = lead + PeakWords(*highest, number(double(highest - begin) * shown.timeScale), decimalSeparator);
            // The lowest bin is mentioned only when it is negative.
            if (*lowest < 0)
                text += ", lowest " + RateWords(*lowest, decimalSeparator) + " at time "
                        + number(double(lowest - begin) * shown.timeScale);
        }
    }
    if (average)
        text += "; average " + RateWords(*average, decimalSeparator) + " over bins " + Whole(s.PSTHBegin) + " to "
                + Whole(s.PSTHEnd - 1);
    else
        text += "; no average, the averaging range is empty";
    text += "; stimulus on until time " + number(s.StimulusOffTime);
    return text;
}

std::string StripWords(const std::vector<StripPoint>& points, double now, double span, char decimalSeparator)
{
    const std::string lead =
        "Average spike frequency over the last " + SpokenNumber(span, decimalSeparator) + " seconds: ";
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
        // The first valid point sets both low and high. Later valid points widen them.
        low = any ? std::min(low, p->value) : p->value;
        high = any ? std::max(high, p->value) : p->value;
        any = true;
    }
    if (!any)
        return lead + "no average";
    // "now" is always the final point, not the point at `now`, and "none" when that point is
    // invalid.
    const std::string last =
        !points.empty() && points.back().valid ? RateWords(points.back().value, decimalSeparator) : "none";
    // Values that read the same are one value to the listener.
    if (SpokenNumber(low, decimalSeparator) == SpokenNumber(high, decimalSeparator))
        return lead + "steady at " + RateWords(low, decimalSeparator) + ", now " + last;
    return lead + "from " + SpokenNumber(low, decimalSeparator) + " to " + RateWords(high, decimalSeparator) + ", now "
           + last;
}

std::string LiveFieldWords(const ModelParameters& p, double borderRadius, char decimalSeparator)
{
    const std::string text = StimulusPictureWords(p, decimalSeparator);
    // A negative border radius means the field could not be computed with these parameters.
    if (borderRadius < 0)
        return text + ", which cannot be computed with these parameters";
    return text + ": " + ReceptiveFieldSummary(p, borderRadius, decimalSeparator);
}

} // namespace tessivo::session
