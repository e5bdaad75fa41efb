// The live response beneath its window: the model of its own and the spike
// train it plays.

#include "base/same_bits.h"
#include "model/live_model.h"
#include "model/psth.h"
#include "model/simulation.h"
#include "model/spike_train.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace tessivo;

namespace {

// The PSTH the window computes for these parameters.
struct WindowModel {
    ModelState state;
    ModelImages images;
    // Members are initialised in declaration order, so state and images exist before the
    // simulation is bound to them.
    Simulation simulation{state, images};

    explicit WindowModel(const ModelParameters& p)
    {
        state.CopyParametersFrom(p);
        // The full window computation, used as the reference the live model must match.
        simulation.CalculatePSTH();
    }
};

ModelParameters Defaults()
{
    return ModelParameters();
}

// A spot centred on the ON centre of the default field.
ModelParameters CentredSpot(double radius)
{
    ModelParameters p;
    // Zero offsets put the spot on the field centre; only the radius varies.
    p.StimulusXOffset = 0;
    p.StimulusYOffset = 0;
    p.RadiusOfStimulus = radius;
    return p;
}

ModelParameters With(std::function<void(ModelParameters&)> change)
{
    // Starts from default parameters and applies one edit, so each case differs from the defaults
    // only in what the lambda sets.
    ModelParameters p;
    change(p);
    return p;
}

SpikeRates RatesFor(const ModelParameters& p)
{
    // A failed computation is reported without stopping the test, and rates are still built from
    // whatever state the model holds.
    LiveModel model;
    EXPECT_TRUE(model.Compute(p)) << model.Error();
    return SpikeRates::FromState(model.State());
}

// Expected spikes between model times a and b of one cycle: the rate
// integrated bin by bin, in seconds.
double ExpectedSpikes(const SpikeRates& r, double a, double b)
{
    double sum = 0;
    // A midpoint sum with 64 steps per time unit, so a time scale of 0.3 gives steps of 0.0046875.
    // The last step is clipped to b - t, and the product is converted to seconds.
    const double step = r.TimeScale / 64;
    for (double t = a; t < b; t += step)
        sum += r.RateAt(t + step / 2) * std::min(step, b - t) * kSoundSecondsPerTimeUnit;
    return sum;
}

} // namespace

// ---------------------------------------------------------------- the live model

struct LiveCase {
    const char* name;
    ModelParameters parameters;
};

class LiveModelMatchesTheWindow : public ::testing::TestWithParam<LiveCase> { };

TEST_P(LiveModelMatchesTheWindow, BinsTimesAndAverage)
{
    const ModelParameters p = GetParam().parameters;
    WindowModel window(p);
    LiveModel live;
    ASSERT_TRUE(live.Compute(p)) << live.Error();
    const ModelState& s = live.State();
    // Bins are compared bit for bit with SameBits, so even differences that == would miss fail the
    // test. The off time, off bin, bin count and average must also match exactly.
    EXPECT_TRUE(std::equal(s.PSTH.begin(), s.PSTH.end(), window.state.PSTH.begin(), SameBits));
    EXPECT_EQ(s.StimulusOffTime, window.state.StimulusOffTime);
    EXPECT_EQ(s.StimulusOffBin, window.state.StimulusOffBin);
    EXPECT_EQ(s.ComputedBinCount, window.state.ComputedBinCount);
    ASSERT_TRUE(live.Average().has_value());
    EXPECT_EQ(*live.Average(), AverageOverRange(window.state));
}

// The cases cover moved, grating, inverted and oversized stimuli, other neurons, fine time scales
// and a one-pixel field.
INSTANTIATE_TEST_SUITE_P(
    Parameters, LiveModelMatchesTheWindow,
    ::testing::Values(LiveCase{"defaults", Defaults()}, LiveCase{"moved spot", With([](ModelParameters& p) {
                                                                     p.StimulusXOffset = -41;
                                                                     p.StimulusYOffset = 7;
                                                                 })},
                      LiveCase{"grating", With([](ModelParameters& p) {
                                   p.StimulusType = GratingStimulus;
                                   p.StimulusRotationAngle = 35;
                                   p.RadiusOfStimulus = 12;
                               })},
                      LiveCase{"inverted", With([](ModelParameters& p) { p.InvertedStimulus = 1; })},
                      LiveCase{"other neuron", With([](ModelParameters& p) {
                                   p.DistanceToSoma = 40;
                                   p.Parameter1 = 7;
                                   p.ExponentialDecay = 0.02;
                               })},
                      LiveCase{"fine time scale", With([](ModelParameters& p) {
                                   p.TimeScale = 0.01;
                                   p.PSTHBegin = 5;
                                   p.PSTHEnd = 400;
                               })},
                      LiveCase{"finest time scale", With([](ModelParameters& p) { p.TimeScale = 0.001; })},
                      LiveCase{"soma in the plane", With([](ModelParameters& p) { p.DistanceToSoma = 0; })},
                      LiveCase{"spot beside the field", With([](ModelParameters& p) {
                                   p.StimulusXOffset = 200;
                                   p.RadiusOfStimulus = 20;
                               })},
                      LiveCase{"horizontal inverted grating", With([](ModelParameters& p) {
                                   p.StimulusType = GratingStimulus;
                                   p.StimulusRotationAngle = 90;
                                   p.InvertedStimulus = 1;
                                   p.StimulusYOffset = -13.5;
                               })},
                      LiveCase{"field of one pixel", With([](ModelParameters& p) {
                                   p.Parameter1 = 26;
                                   p.Parameter2 = 15;
                               })},
                      LiveCase{"huge spot", With([](ModelParameters& p) {
                                   p.RadiusOfStimulus = 600;
                                   p.SpontaneousActivity = 0;
                               })}),
    [](const ::testing::TestParamInfo<LiveCase>& testCase) {
        std::string name = testCase.param.name;
        // Each character that is not alphanumeric becomes an underscore, so "moved spot" becomes
        // the test name "moved_spot".
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(LiveModel, FollowsEveryChangeWithoutKeepingTheLastOne)
{
    // The same model computing a sequence gives what a fresh model gives
    // for each step: nothing of one computation leaks into the next.
    LiveModel live;
    // The sequence returns to 0 at the end, so a model holding on to an earlier result would show
    // it there. The counter must reach one per call, 4.
    for (double x : {0.0, 60.0, -60.0, 0.0}) {
        ModelParameters p = CentredSpot(20);
        p.StimulusXOffset = x;
        ASSERT_TRUE(live.Compute(p));
        WindowModel fresh(p);
        EXPECT_TRUE(std::equal(live.State().PSTH.begin(), live.State().PSTH.end(), fresh.state.PSTH.begin(), SameBits))
            << "x offset " << x;
        EXPECT_EQ(live.ComputedWith().StimulusXOffset, x);
    }
    EXPECT_EQ(live.Computations(), 4);
}

TEST(LiveModel, FailuresAndEmptyRangesGiveNoAverage)
{
    LiveModel live;
    ModelParameters p;
    // A zero second parameter fails the computation: the model becomes invalid, keeps the error
    // text and has no average.
    p.Parameter2 = 0;
    EXPECT_FALSE(live.Compute(p));
    EXPECT_FALSE(live.Valid());
    EXPECT_EQ(live.Error(), "Floating point division by zero");
    EXPECT_FALSE(live.Average().has_value());

    // Back to good parameters: valid again.
    p.Parameter2 = 13;
    EXPECT_TRUE(live.Compute(p));
    EXPECT_TRUE(live.Average().has_value());

    // An empty or reversed range: the PSTH stands, the average does not.
    for (auto [begin, end] : {std::pair{10, 10}, std::pair{20, 5}}) {
        p.PSTHBegin = begin;
        p.PSTHEnd = end;
        EXPECT_TRUE(live.Compute(p));
        EXPECT_TRUE(live.Valid());
        EXPECT_FALSE(live.Average().has_value()) << begin << ".." << end;
    }
}

TEST(LiveModel, WhatCountsAsAChange)
{
    struct Row {
        const char* what;
        std::function<void(ModelParameters&)> change;
        bool same;
    };
    // Each row makes one edit to the defaults. The page, the stored switch-off bin and the derived
    // field radius do not count as a change, while even a quarter-pixel change of radius does.
    const Row rows[] = {
        {"nothing", [](ModelParameters&) {}, true},
        {"page shown", [](ModelParameters& p) { p.ActivePage = 3; }, true},
        {"stored switch-off bin", [](ModelParameters& p) { p.StimulusOffBin = 195; }, true},
        {"derived field radius", [](ModelParameters& p) { p.RadiusOfReceptiveField = 80; }, true},
        {"x offset", [](ModelParameters& p) { p.StimulusXOffset += 1; }, false},
        {"radius by a fraction", [](ModelParameters& p) { p.RadiusOfStimulus += 0.25; }, false},
        {"distance to soma", [](ModelParameters& p) { p.DistanceToSoma = 19; }, false},
        {"rotation", [](ModelParameters& p) { p.StimulusRotationAngle = 10; }, false},
        {"inversion", [](ModelParameters& p) { p.InvertedStimulus = 1; }, false},
        {"spontaneous activity", [](ModelParameters& p) { p.SpontaneousActivity = 31; }, false},
        {"time scale", [](ModelParameters& p) { p.TimeScale = 0.301; }, false},
        {"range end", [](ModelParameters& p) { p.PSTHEnd = 31; }, false},
    };
    for (const Row& row : rows) {
        ModelParameters changed;
        row.change(changed);
        EXPECT_EQ(SameResponseInputs(ModelParameters(), changed), row.same) << row.what;
    }
    ModelParameters nan;
    nan.TimeScale = std::nan("");
    // A NaN time scale matches itself here, which a plain == on that value would not give.
    EXPECT_TRUE(SameResponseInputs(nan, nan));
}

// ---------------------------------------------------------------- spike train

TEST(SpikeTrain, CountsMatchTheResponseIntegral)
{
    // Over many cycles the number of spikes is Poisson with the integrated
    // rate as its mean: within five standard deviations, by phase.
    struct Row {
        const char* what;
        ModelParameters parameters;
    };
    const Row rows[] = {
        {"defaults", Defaults()},
        {"on-centre spot", CentredSpot(30)},
        {"coarse bins", With([](ModelParameters& p) { p.TimeScale = 1; })},
        {"off surround lit", With([](ModelParameters& p) {
             p.InvertedStimulus = 1;
             p.StimulusYOffset = 0;
             p.RadiusOfStimulus = 30;
         })},
    };
    // With fixed seeds each run is deterministic. Over 40 cycles each phase's spike count is
    // checked against its integrated rate, within five standard deviations plus one so that an
    // expected count of zero still allows a stray spike.
    constexpr int kCycles = 40;
    for (const Row& row : rows) {
        const SpikeRates rates = RatesFor(row.parameters);
        const double cycle = rates.CycleTime();
        ASSERT_GT(cycle, 0) << row.what;
        SpikeTrain train(12345);
        train.SetRates(rates);
        // The sample count is cycles times cycle length in model time, times seconds per unit,
        // times the sample rate.
        const long long samples = std::llround(kCycles * cycle * kSoundSecondsPerTimeUnit * kSpikeSoundSampleRate);
        std::vector<std::int16_t> sound(static_cast<size_t>(samples));
        std::vector<long long> spikes;
        train.Render(sound.data(), int(samples), &spikes);

        // Model time per sample: it turns each spike's sample index back into model time, and fmod
        // by the cycle gives its phase.
        const double sampleUnits = 1.0 / (kSpikeSoundSampleRate * kSoundSecondsPerTimeUnit);
        double onCount = 0, offCount = 0;
        for (long long at : spikes) {
            const double t = std::fmod(double(at) * sampleUnits, cycle);
            (t < rates.StimulusOffTime ? onCount : offCount) += 1;
        }
        const double onExpected = kCycles * ExpectedSpikes(rates, 0, rates.StimulusOffTime);
        const double offExpected = kCycles * ExpectedSpikes(rates, rates.StimulusOffTime, cycle);
        EXPECT_NEAR(onCount, onExpected, 5 * std::sqrt(onExpected) + 1) << row.what << " (on)";
        EXPECT_NEAR(offCount, offExpected, 5 * std::sqrt(offExpected) + 1) << row.what << " (off)";
    }
}

TEST(SpikeTrain, AnOnCentreSpotClicksMoreWhileTheStimulusIsOn)
{
    // A spot of radius 30 on the centre must push the rate above 30 at 90 % of the on period.
    const SpikeRates rates = RatesFor(CentredSpot(30));
    // The field's centre is excitatory: the response rises above the
    // spontaneous activity while the spot is on.
    ASSERT_GT(rates.RateAt(rates.StimulusOffTime * 0.9), 30);
    SpikeTrain train(7);
    train.SetRates(rates);
    const double cycle = rates.CycleTime();
    const int perCycle = int(std::lround(cycle * kSoundSecondsPerTimeUnit * kSpikeSoundSampleRate));
    std::vector<std::int16_t> sound(size_t(perCycle) * 30);
    std::vector<long long> spikes;
    train.Render(sound.data(), int(sound.size()), &spikes);
    int on = 0, off = 0;
    for (long long at : spikes)
        ++((at % perCycle) < perCycle / 2 ? on : off);
    EXPECT_GT(on, off * 1.3) << on << " on, " << off << " off";

    // And the clicks are where the spikes are: silence elsewhere.
    std::vector<bool> click(sound.size(), false);
    // Marks kClickSamples samples from each spike, clipped at the buffer's end; every sample left
    // unmarked must be 0.
    for (long long at : spikes)
        for (int k = 0; k < kClickSamples && at + k < (long long)sound.size(); ++k)
            click[size_t(at + k)] = true;
    for (size_t i = 0; i < sound.size(); ++i) {
        if (!click[i]) {
            ASSERT_EQ(sound[i], 0) << "sample " << i;
        }
    }
}

TEST(SpikeTrain, SeedsAndRateChanges)
{
    const SpikeRates rates = RatesFor(Defaults());
    // The same seed gives the same sound and a different seed a different one. Two seconds give 2
    // × kSpikeSoundSampleRate samples.
    EXPECT_EQ(RenderSpikeSound(rates, 2, 99), RenderSpikeSound(rates, 2, 99));
    EXPECT_NE(RenderSpikeSound(rates, 2, 99), RenderSpikeSound(rates, 2, 100));
    EXPECT_EQ(RenderSpikeSound(rates, 2, 99).size(), size_t(2 * kSpikeSoundSampleRate));

    // Rendering in small blocks is the same sound as in one go.
    SpikeTrain blocks(99);
    blocks.SetRates(rates);
    std::vector<std::int16_t> pieces(size_t(2 * kSpikeSoundSampleRate));
    // Blocks of 441 samples, the last one shortened by min. The result matches a single render, so
    // the train carries its state across calls.
    for (size_t at = 0; at < pieces.size(); at += 441)
        blocks.Render(pieces.data() + at, int(std::min<size_t>(441, pieces.size() - at)));
    EXPECT_EQ(pieces, RenderSpikeSound(rates, 2, 99));

    // A new rate holds from the very next sample: silence, then clicks at
    // once, then silence again once the last click has died away.
    SpikeRates silent;
    SpikeRates busy;
    // Default-constructed rates make no spikes, while a rate of 2000 in every bin makes many.
    busy.bins.assign(PSTHLength, 2000.0);
    busy.TimeScale = 0.3;
    busy.StimulusOffTime = 50;
    SpikeTrain train(3);
    std::vector<std::int16_t> block(4410);
    std::vector<long long> spikes;
    train.SetRates(silent);
    EXPECT_EQ(train.Render(block.data(), int(block.size()), &spikes), 0);
    train.SetRates(busy);
    EXPECT_GT(train.Render(block.data(), int(block.size()), &spikes), 100);
    // Spike positions count on across calls; the silent first block added none, so the first spike
    // lies within 100 samples of the busy block's start at 4410.
    EXPECT_LT(spikes.front(), 4410 + 100);
    train.SetRates(silent);
    EXPECT_EQ(train.Render(block.data(), int(block.size())), 0);
    // The first kClickSamples samples may still hold the tail of a click from the busy block;
    // every later sample must be silent.
    for (size_t i = kClickSamples; i < block.size(); ++i) {
        ASSERT_EQ(block[i], 0) << "sample " << i;
    }
}
