// A 60-point tuning curve computed again after a parameter changed (the
// neuron's, so the field changes too), for each kind of curve: the curve's
// own method against the plain one, a full computation per point, in the
// same run.

#include "reference_model.h"

#include "model/simulation.h"
#include "session/tuning.h"

#include <benchmark/benchmark.h>

using namespace tessivo;
using session::TuningChoice;
using session::TuningRange;
using session::TuningVariable;

namespace {

// Finds the listed tuning choice for the variable; a default TuningChoice comes back when none
// matches.
TuningChoice ChoiceOf(TuningVariable variable)
{
    for (const TuningChoice& c : session::TuningChoices())
        if (c.variable == variable)
            return c;
    return {};
}

// Sixty points each, across the values a user would look at.
TuningRange RangeOf(TuningVariable variable)
{
    // Each range holds 60 values counting both ends: 4 to 240 in steps of 4 gives (240-4)/4+1 =
    // 60, and -118 to 118 in steps of 4 gives the same.
    switch (variable) {
    case TuningVariable::Size:
        return {0, 59, 1};
    case TuningVariable::StripeWidth:
        return {4, 240, 4};
    case TuningVariable::Orientation:
        return {0, 177, 3};
    case TuningVariable::XPosition:
    case TuningVariable::YPosition:
        return {-118, 118, 4};
    case TuningVariable::Other:
        break;
    }
    // Other falls through to here; 0 to 0.118 in steps of 0.002 is also 60 values.
    return {0, 0.118, 0.002}; // the attenuation
}

TuningChoice BenchChoice(TuningVariable variable)
{
    // Other is looked up by name instead, and the result is dereferenced unchecked, so the
    // "ExponentialDecay" choice must exist.
    if (variable != TuningVariable::Other)
        return ChoiceOf(variable);
    return *session::FindTuningChoice("ExponentialDecay");
}

// The neuron changes between curves: the first point rebuilds the field.
ModelParameters Changed(int iteration)
{
    ModelParameters p;
    // The value alternates between 18 and 19, so no two consecutive iterations use the same
    // neuron.
    p.DistanceToSoma = 18 + iteration % 2;
    return p;
}

void TuningCurve60(benchmark::State& bench, TuningVariable variable)
{
    const TuningChoice choice = BenchChoice(variable);
    const TuningRange range = RangeOf(variable);
    // The curve object lives across iterations, so each Start meets a neuron that differs from the
    // one before.
    session::TuningCurve curve;
    int i = 0;
    for (auto _ : bench) {
        // The whole curve is computed inside the timed loop; reading the last point keeps the work
        // from being optimised away.
        curve.Start(Changed(i++), choice, range);
        curve.Finish();
        benchmark::DoNotOptimize(curve.Points().back().average);
    }
    bench.counters["points"] = double(range.Count());
}

void PlainTuningCurve60(benchmark::State& bench, TuningVariable variable)
{
    const TuningChoice choice = BenchChoice(variable);
    const TuningRange range = RangeOf(variable);
    // The state and images are reused; each point copies its own parameters in.
    ModelState state;
    ModelImages images;
    int i = 0;
    for (auto _ : bench) {
        const ModelParameters parameters = Changed(i++);
        double last = 0;
        for (int k = 0; k < range.Count(); ++k) {
            // Each point sets the chosen variable to the range value and computes a single
            // experiment (index 0, PSTH display off) from scratch with the reference model.
            state.CopyParametersFrom(session::PointParameters(choice, parameters, range.ValueAt(k)));
            state.PSTHDisplayMode = false;
            state.ExperimentIndex = 0;
            reference::CalculatePSTH(state, images.ReceptiveFieldImage, images.StimulusImage);
            last = state.ExperimentResults[0];
        }
        benchmark::DoNotOptimize(last);
    }
    bench.counters["points"] = double(range.Count());
}

// Registers both methods for one variable with the same settings, so their times can be compared:
// milliseconds, five repetitions, and only the aggregate statistics reported.
#define TESSIVO_TUNING_BENCHMARKS(name, variable)                                                                      \
    BENCHMARK_CAPTURE(TuningCurve60, name, variable)                                                                   \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Repetitions(5)                                                                                               \
        ->ReportAggregatesOnly(true);                                                                                  \
    BENCHMARK_CAPTURE(PlainTuningCurve60, name, variable)                                                              \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Repetitions(5)                                                                                               \
        ->ReportAggregatesOnly(true)

TESSIVO_TUNING_BENCHMARKS(size, TuningVariable::Size);
TESSIVO_TUNING_BENCHMARKS(stripe_width, TuningVariable::StripeWidth);
TESSIVO_TUNING_BENCHMARKS(orientation, TuningVariable::Orientation);
TESSIVO_TUNING_BENCHMARKS(x_position, TuningVariable::XPosition);
TESSIVO_TUNING_BENCHMARKS(attenuation, TuningVariable::Other);

} // namespace
