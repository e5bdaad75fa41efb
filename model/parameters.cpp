#include "model/parameters.h"

#include "model/model_state.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tessivo {

namespace {
// The bar's maximum is the range's maximum times the scale.
constexpr int kFromRange = INT_MIN;
} // namespace

int Parameter::BarMinimum() const
{
    return Floor(minimum * scale);
}

int Parameter::BarMaximum() const
{
    return startupBarMaximum != kFromRange ? startupBarMaximum : Floor(maximum * scale);
}

const std::vector<Parameter>& Parameters()
{
    using namespace ini;
    using P = ModelParameters;
    constexpr double halfWidth = ImageWidth / 2;
    constexpr double halfHeight = ImageHeight / 2;
    // clang-format off
    static const std::vector<Parameter> table = {
        // section, key, decimal member, integer member, start-up default,
        //   minimum, maximum, bar scale, ticks, bar maximum at start-up, sweep order, alias
        {kReceptiveField, kRadiusOfReceptiveField, &P::RadiusOfReceptiveField, nullptr, DefaultRadiusOfReceptiveField,
         0, kUnbounded, 1, 1, 150, 0, nullptr},
        {kReceptiveField, kDistanceToSoma, &P::DistanceToSoma, nullptr, DefaultDistanceToSoma,
         0, 50, 1, 1, kFromRange, 5, nullptr},
        {kReceptiveField, kExponentialDecay, &P::ExponentialDecay, nullptr, DefaultExponentialDecay,
         0, 1, 1000, 50, kFromRange, 8, nullptr},
        {kReceptiveField, kParameter1, &P::Parameter1, nullptr, DefaultParameter1,
         0, 26, 1, 1, kFromRange, 6, nullptr},
        {kReceptiveField, kParameter2, &P::Parameter2, nullptr, DefaultParameter2,
         0, 15, 1, 1, kFromRange, 7, nullptr},
        // Up to 6/5 of the image's width, so a spot can cover all of it.
        {kStimulus, kRadiusOfStimulus, &P::RadiusOfStimulus, nullptr, DefaultRadiusOfStimulus,
         0, ImageWidth * 6 / 5, 1, 10, kFromRange, 1, nullptr},
        {kStimulus, kStimulusXOffset, &P::StimulusXOffset, nullptr, DefaultStimulusXOffset,
         -halfWidth, halfWidth, 1, 10, kFromRange, 3, nullptr},
        {kStimulus, kStimulusYOffset, &P::StimulusYOffset, nullptr, DefaultStimulusYOffset,
         -halfHeight, halfHeight, 1, 10, kFromRange, 4, nullptr},
        {kStimulus, kStimulusType, nullptr, &P::StimulusType, DefaultStimulusType,
         CircularStimulus, GratingStimulus, 0, 0, kFromRange, 0, nullptr},
        {kStimulus, kStimulusRotationAngle, &P::StimulusRotationAngle, nullptr, DefaultStimulusRotationAngle,
         0, 180, 1, 10, kFromRange, 2, nullptr},
        {kStimulus, kInvertedStimulus, nullptr, &P::InvertedStimulus, DefaultInvertedStimulus,
         0, 1, 0, 0, kFromRange, 0, nullptr},
        {kNeuronModelDemo, kActivePage, nullptr, &P::ActivePage, DefaultActivePage,
         1, 4, 0, 0, kFromRange, 0, nullptr},
        {kPSTH, kSpontaneousActivity, &P::SpontaneousActivity, nullptr, DefaultSpontaneousActivity,
         0, 100, 1, 1, kFromRange, 9, nullptr},
        {kPSTH, kTimeScale, &P::TimeScale, nullptr, DefaultTimeScale,
         0.001, 1, 1000, 50, kFromRange, 10, nullptr},
        {kCircularStimulusExperiment, kStimulusOffBin, nullptr, &P::StimulusOffBin, DefaultStimulusOffBin,
         0, kUnbounded, 0, 0, kFromRange, 0, nullptr},
        {kCircularStimulusExperiment, kPSTHBegin, nullptr, &P::PSTHBegin, DefaultPSTHBegin,
         0, kUpToStimulusOffBin, 1, 1, 100, 0, "PSTHBegin"},
        {kCircularStimulusExperiment, kPSTHEnd, nullptr, &P::PSTHEnd, DefaultPSTHEnd,
         0, kUpToStimulusOffBin, 1, 1, 100, 0, "PSTHEnd"},
    };
    // clang-format on
    return table;
}

const Parameter& ParameterOf(double ModelParameters::*member)
{
    for (const Parameter& p : Parameters())
        if (p.value == member)
            return p;
    throw std::logic_error("not a stored parameter");
}

const Parameter& ParameterOf(int ModelParameters::*member)
{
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
    std::sort(sweepable.begin(), sweepable.end(),
              [](const Parameter* a, const Parameter* b) { return a->sweepOrder < b->sweepOrder; });
    return sweepable;
}

void ResetParameters(ModelParameters& parameters)
{
    parameters = ModelParameters();
}

void RepairParameters(ModelParameters& s)
{
    for (double* value : {&s.RadiusOfReceptiveField, &s.DistanceToSoma, &s.Parameter1, &s.Parameter2})
        if (*value < 0)
            *value = 1;
    if (s.SpontaneousActivity <= 0)
        s.SpontaneousActivity = 0;
    if (s.TimeScale <= 0)
        s.TimeScale = 1;
    if (s.RadiusOfStimulus < 0)
        s.RadiusOfStimulus = 0;
    if (s.StimulusType < 1 || s.StimulusType > 2)
        s.StimulusType = 1;
}

BarStand StartupBarStand(const Parameter& p)
{
    BarStand bar{p.BarMinimum(), p.BarMaximum(), 0};
    if (p.value == &ModelParameters::RadiusOfReceptiveField)
        bar.maximum = Floor(DefaultRadiusOfReceptiveField);
    bar.position = BarPositionFor(p, p.startupDefault, bar.minimum, bar.maximum);
    return bar;
}

int BarPositionFor(const Parameter& p, double value, int barMinimum, int barMaximum)
{
    return std::clamp(Floor(value * p.scale), barMinimum, std::max(barMinimum, barMaximum));
}

std::vector<AppliedChange> ApplyThroughTrackBars(ModelParameters& parameters,
                                                 const std::function<BarStand(const Parameter&)>& barOf)
{
    const ModelParameters before = parameters;
    RepairParameters(parameters);
    for (const Parameter& p : Parameters()) {
        if (!p.HasTrackBar() || !p.value)
            continue; // the averaging range is an integer held by its own bounds
        const BarStand bar = barOf(p);
        const int position = BarPositionFor(p, parameters.*(p.value), bar.minimum, bar.maximum);
        if (position != bar.position)
            parameters.*(p.value) = double(position) / p.scale;
    }
    std::vector<AppliedChange> changes;
    for (const Parameter& p : Parameters()) {
        const double was = p.ValueIn(before);
        const double is = p.ValueIn(parameters);
        // Bit for bit: NaN made a number, and -0 made 0, count too.
        if (std::memcmp(&was, &is, sizeof was) != 0)
            changes.push_back({&p, was, is});
    }
    return changes;
}

} // namespace tessivo
