/*
 * Holds the one table that describes every stored parameter: its ini section and key, its member,
 * default, range, track-bar scale, and its places in sweeps, saving and the stepwise application.
 * The lookup functions filter the table and sort it by one of those orders. The bar helpers turn a
 * value into a clamped track-bar position. The table is a function-local static, built on the
 * first call and shared by every caller.
 */
#include "model/parameters.h"

#include <algorithm>
#include <stdexcept>

namespace tessivo {

namespace {
// The bar's maximum is the range's maximum times the scale.
constexpr int kFromRange = INT_MIN;
} // namespace

int Parameter::BarMinimum() const
{
    // A bar spans the range times the scale, floored. For example, ExponentialDecay's range of 0
    // to 1 at scale 1000 gives a bar from 0 to 1000.
    return Floor(minimum * scale);
}

int Parameter::BarMaximum() const
{
    // kFromRange in the table's bar-maximum column means the range decides. Any other entry, such
    // as 150 for the receptive-field radius (whose range is unbounded), sets the start-up maximum
    // itself.
    return startupBarMaximum != kFromRange ? startupBarMaximum : Floor(maximum * scale);
}

const std::vector<Parameter>& Parameters()
{
    using namespace ini;
    using P = ModelParameters;
    // The offset ranges are half the grid each way, computed by integer division before they
    // become double.
    constexpr double halfWidth = ImageWidth / 2;
    constexpr double halfHeight = ImageHeight / 2;
    // The stimulus type's two radio buttons, saved as one boolean each.
    static const char* const kStimulusTypeKeys[] = {kCircularStimulus, kGratingStimulus};
    // clang-format off
    static const std::vector<Parameter> table = {
        // section, key, decimal member, integer member, start-up default,
        //   minimum, maximum, bar scale, ticks, bar maximum at start-up, sweep order, alias,
        //   meaning, unit,
        //   caption in the window, caption with its unit,
        //   save order, key among the controls' entries, the buttons' keys,
        //   application's round and order of its text, of its bar
        {kReceptiveField, kRadiusOfReceptiveField, &P::RadiusOfReceptiveField, nullptr, DefaultRadiusOfReceptiveField,
         0, kUnbounded, 1, 1, 150, 0, nullptr,
         "radius of the receptive field, computed from the other neuron parameters", "pixels",
         "Radius of receptive field", "Radius of receptive field (pixels)",
         1, nullptr, nullptr, {1, 1}, {1, 1}},
        {kReceptiveField, kDistanceToSoma, &P::DistanceToSoma, nullptr, DefaultDistanceToSoma,
         0, 50, 1, 1, kFromRange, 5, nullptr,
         "distance of the soma from the plane of the receptive field", "pixels",
         "Distance to soma", "Distance to soma (pixels)",
         3, nullptr, nullptr, {1, 2}, {1, 2}},
        {kReceptiveField, kExponentialDecay, &P::ExponentialDecay, nullptr, DefaultExponentialDecay,
         0, 1, 1000, 50, kFromRange, 8, nullptr,
         "dendritic attenuation constant", "per pixel of path length",
         "Dendritic attenuation (exponential decay constant)", "Dendritic attenuation (exponential decay constant)",
         2, nullptr, nullptr, {1, 5}, {2, 5}},
        {kReceptiveField, kParameter1, &P::Parameter1, nullptr, DefaultParameter1,
         0, 26, 1, 1, kFromRange, 6, nullptr,
         "propagation speed of the signal", "pixels per time unit",
         "Parameter #1", "Parameter #1 (speed)",
         4, nullptr, nullptr, {1, 3}, {1, 3}},
        {kReceptiveField, kParameter2, &P::Parameter2, nullptr, DefaultParameter2,
         0, 15, 1, 1, kFromRange, 7, nullptr,
         "period of the spatial oscillation", "time units",
         "Parameter #2", "Parameter #2 (period)",
         5, nullptr, nullptr, {1, 4}, {1, 4}},
        // Up to 6/5 of the image's width, so a spot can cover all of it.
        {kStimulus, kRadiusOfStimulus, &P::RadiusOfStimulus, nullptr, DefaultRadiusOfStimulus,
         0, ImageWidth * 6 / 5, 1, 10, kFromRange, 1, nullptr,
         "radius of the circular stimulus, or half the width of a grating stripe", "pixels",
         "Size of stimulus", "Size of stimulus (radius, pixels)",
         7, nullptr, nullptr, {2, 2}, {2, 1}},
        {kStimulus, kStimulusXOffset, &P::StimulusXOffset, nullptr, DefaultStimulusXOffset,
         -halfWidth, halfWidth, 1, 10, kFromRange, 3, nullptr,
         "horizontal offset of the stimulus centre, positive to the right", "pixels",
         "Stimulus X offset", "Stimulus X offset (pixels, right)",
         8, nullptr, nullptr, {2, 3}, {2, 2}},
        {kStimulus, kStimulusYOffset, &P::StimulusYOffset, nullptr, DefaultStimulusYOffset,
         -halfHeight, halfHeight, 1, 10, kFromRange, 4, nullptr,
         "vertical offset of the stimulus centre, positive upwards", "pixels",
         "Stimulus Y offset", "Stimulus Y offset (pixels, up)",
         9, nullptr, nullptr, {2, 4}, {2, 3}},
        {kStimulus, kStimulusType, nullptr, &P::StimulusType, DefaultStimulusType,
         CircularStimulus, GratingStimulus, 0, 0, kFromRange, 0, nullptr,
         "type of the stimulus, 1 a circular spot, 2 a grating", "",
         nullptr, nullptr,
         6, nullptr, kStimulusTypeKeys, {}, {}},
        {kStimulus, kStimulusRotationAngle, &P::StimulusRotationAngle, nullptr, DefaultStimulusRotationAngle,
         0, 180, 1, 10, kFromRange, 2, nullptr,
         "orientation of the grating", "degrees",
         "Rotation of stimulus (degrees)", "Rotation of stimulus (degrees)",
         10, kRotationOfStimulus, nullptr, {2, 1}, {2, 4}},
        {kStimulus, kInvertedStimulus, nullptr, &P::InvertedStimulus, DefaultInvertedStimulus,
         0, 1, 0, 0, kFromRange, 0, nullptr,
         "whether lit and dark areas of the stimulus are swapped, 0 no, 1 yes", "",
         nullptr, nullptr,
         11, nullptr, nullptr, {}, {}},
        {kNeuronModelDemo, kActivePage, nullptr, &P::ActivePage, DefaultActivePage,
         1, 4, 0, 0, kFromRange, 0, nullptr,
         "result on show, 1 receptive field, 2 stimulus, 3 PSTH, 4 experiment", "",
         nullptr, nullptr,
         0, nullptr, nullptr, {}, {}},
        {kPSTH, kSpontaneousActivity, &P::SpontaneousActivity, nullptr, DefaultSpontaneousActivity,
         0, 100, 1, 1, kFromRange, 9, nullptr,
         "spike frequency added to every PSTH bin", "spikes per second",
         "Spontaneous activity", "Spontaneous activity (spikes/s)",
         12, nullptr, nullptr, {2, 5}, {2, 7}},
        {kPSTH, kTimeScale, &P::TimeScale, nullptr, DefaultTimeScale,
         0.001, 1, 1000, 50, kFromRange, 10, nullptr,
         "length of one PSTH bin", "time units",
         "Time scale", "Time scale (time units per bin)",
         13, nullptr, nullptr, {2, 6}, {2, 6}},
        {kCircularStimulusExperiment, kStimulusOffBin, nullptr, &P::StimulusOffBin, DefaultStimulusOffBin,
         0, kUnbounded, 0, 0, kFromRange, 0, nullptr,
         "PSTH bin at which the stimulus is switched off", "bins",
         nullptr, nullptr,
         kNotSaved, nullptr, nullptr, {}, {}},
        {kCircularStimulusExperiment, kPSTHBegin, nullptr, &P::PSTHBegin, DefaultPSTHBegin,
         0, kUpToStimulusOffBin, 1, 1, 100, 0, "PSTHBegin",
         "first PSTH bin the experiment averages", "bins",
         "begin from (PSTH output starting point)", "Averaging range: begin from bin",
         0, nullptr, nullptr, {}, {}},
        {kCircularStimulusExperiment, kPSTHEnd, nullptr, &P::PSTHEnd, DefaultPSTHEnd,
         0, kUpToStimulusOffBin, 1, 1, 100, 0, "PSTHEnd",
         "last PSTH bin the experiment averages", "bins",
         "end at (PSTH output ending point)", "Averaging range: end at bin",
         0, nullptr, nullptr, {}, {}},
    };
    // clang-format on
    return table;
}

const Parameter& ParameterOf(double ModelParameters::*member)
{
    // This is a linear search by member pointer. A member with no table entry throws logic_error.
    for (const Parameter& p : Parameters())
        if (p.value == member)
            return p;
    throw std::logic_error("not a stored parameter");
}

const Parameter& ParameterOf(int ModelParameters::*member)
{
    // Entries with a decimal member have a null integerValue, so only the integer entries can
    // match here.
    for (const Parameter& p : Parameters())
        if (p.integerValue == member)
            return p;
    throw std::logic_error("not a stored parameter");
}

std::vector<const Parameter*> SweepParameters()
{
    std::vector<const Parameter*> sweepable;
    for (const Parameter& p : Parameters())
        if (p.sweepOrder > 0)
            sweepable.push_back(&p);
    // The sweep orders in the table are distinct, so the order is fixed: stimulus size (1) comes
    // first, then rotation (2), and time scale (10) comes last.
    std::sort(sweepable.begin(), sweepable.end(),
              [](const Parameter* a, const Parameter* b) { return a->sweepOrder < b->sweepOrder; });
    return sweepable;
}

std::vector<const Parameter*> ControlEntryParameters()
{
    std::vector<const Parameter*> entries;
    for (const Parameter& p : Parameters())
        if (p.saveOrder > 0)
            entries.push_back(&p);
    std::sort(entries.begin(), entries.end(),
              [](const Parameter* a, const Parameter* b) { return a->saveOrder < b->saveOrder; });
    return entries;
}

namespace {

// Collects one round of the application from either the text place or the bar place, chosen by
// member pointer, so one routine serves both ApplicationTexts and ApplicationBars.
std::vector<const Parameter*> InRound(ApplicationPlace Parameter::*place, int round)
{
    std::vector<const Parameter*> shown;
    for (const Parameter& p : Parameters())
        if ((p.*place).round == round)
            shown.push_back(&p);
    // Sorted by order within the round. In round 1 the texts run field radius, distance to soma,
    // parameter #1, parameter #2, then decay.
    std::sort(shown.begin(), shown.end(),
              [place](const Parameter* a, const Parameter* b) { return (a->*place).order < (b->*place).order; });
    return shown;
}

} // namespace

std::vector<const Parameter*> ApplicationTexts(int round)
{
    return InRound(&Parameter::text, round);
}

std::vector<const Parameter*> ApplicationBars(int round)
{
    // A parameter's text and its bar can fall in different rounds. The decay's text is shown in
    // round 1, but its bar moves only in round 2, after the receptive-field bars.
    return InRound(&Parameter::bar, round);
}

void ResetParameters(ModelParameters& parameters)
{
    // Assigning a default-constructed set puts every parameter back to the value a fresh
    // ModelParameters holds.
    parameters = ModelParameters();
}

void RepairParameters(ModelParameters& s)
{
    // Negative values become 1, not 0, and zero is kept. A NaN passes every check in this function
    // unchanged, because each comparison with NaN is false.
    for (double* value : {&s.RadiusOfReceptiveField, &s.DistanceToSoma, &s.Parameter1, &s.Parameter2})
        if (*value < 0)
            *value = 1;
    // Exactly 0 is rewritten as well, which turns -0 into +0.
    if (s.SpontaneousActivity <= 0)
        s.SpontaneousActivity = 0;
    // A time scale of zero or below, for example -0.5, becomes 1.
    if (s.TimeScale <= 0)
        s.TimeScale = 1;
    if (s.RadiusOfStimulus < 0)
        s.RadiusOfStimulus = 0;
    // Any type other than 1 or 2 falls back to 1.
    if (s.StimulusType < 1 || s.StimulusType > 2)
        s.StimulusType = 1;
}

BarStand StartupBarStand(const Parameter& p)
{
    BarStand bar{p.BarMinimum(), p.BarMaximum(), 0};
    // The field-radius bar's maximum starts at the floored default radius, in place of the table's
    // 150.
    if (p.value == &ModelParameters::RadiusOfReceptiveField)
        bar.maximum = Floor(DefaultRadiusOfReceptiveField);
    // The start-up default is placed on the bar just built, clamped within its bounds.
    bar.position = BarPositionFor(p, p.startupDefault, bar.minimum, bar.maximum);
    return bar;
}

int BarPositionFor(const Parameter& p, double value, int barMinimum, int barMaximum)
{
    // std::max stops the clamp's upper bound from falling below its lower one, so a bar whose
    // maximum is under its minimum stands at its minimum. For example, scale 1000 and value 0.0125
    // give Floor(12.5), which is 12.
    return std::clamp(Floor(value * p.scale), barMinimum, std::max(barMinimum, barMaximum));
}

} // namespace tessivo
