// The PSTH computation and the variable-radius experiment: worked numbers,
// edge cases, and the fast computation against the plain one.

#include "reference_model.h"
#include "simulation_fixture.h"

#include "base/decimal_text.h"
#include "model/errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace tessivo;
using tessivo::testing::SameBytes;
using tessivo::testing::SimulationFixture;

using PSTH = SimulationFixture;

// With the defaults (TimeScale 0.3), one computation yields a stimulus switch-off at 58.65 time
// units and a PSTH duration of 117.29, twice that. It also leaves every stale flag cleared, fills
// the PSTH table once and reports no coverage message.
TEST_F(PSTH, DefaultTimesAndLabels)
{
    simulation.CalculatePSTH();
    EXPECT_NEAR(state.MaxDelay, 9.7743, 1e-4);
    EXPECT_NEAR(state.StimulusOffTime, 58.6459, 1e-4);
    EXPECT_EQ(state.StimulusOffBin, 195);
    // The bins follow from the times and the time scale: 58.6459 / 0.3 = 195.49 gives off bin 195,
    // and 117.29 / 0.3 = 390.97 gives 390 computed bins.
    EXPECT_EQ(state.ComputedBinCount, 390);
    EXPECT_EQ(FormatDecimal(RoundToDecimals(state.StimulusOffTime, 2), '.'), "58.65");
    EXPECT_EQ(FormatDecimal(RoundToDecimals(state.PSTHDuration, 2), '.'), "117.29");
    EXPECT_EQ(images.PSTHAxisX, 35);
    EXPECT_FALSE(state.PSTHInProgress);
    EXPECT_FALSE(state.PSTHStale);
    EXPECT_FALSE(state.StimulusStale);
    EXPECT_FALSE(state.ReceptiveFieldStale);
    EXPECT_TRUE(state.DelayOrderValid);
    // The view is told the averaging range's upper bound exactly once per computation, and with
    // the defaults it equals the off bin.
    EXPECT_EQ(view.averagingMaximum, std::vector<int>{195});
    EXPECT_EQ(view.psthTableFills, 1);
    EXPECT_TRUE(view.noCoverMessages.empty());
}

TEST_F(PSTH, TimeScaleSetsTheBins)
{
    struct Case {
        double timeScale;
        int offBin;
        int binCount;
    };
    // Traced: at scale 1, 58.6459 gives bin 58 and 117.29 gives 117 bins. At scale 0.001 the off
    // bin reaches 58645 while the bin count stops at 1024. The reused state shows that a change of
    // TimeScale alone is enough to recompute the bins.
    for (Case c : {Case{1.0, 58, 117}, Case{0.001, 58645, 1024}, Case{0.3, 195, 390}}) {
        state.TimeScale = c.timeScale;
        simulation.CalculatePSTH();
        EXPECT_EQ(state.StimulusOffBin, c.offBin) << c.timeScale;
        EXPECT_EQ(state.ComputedBinCount, c.binCount) << c.timeScale;
    }
}

TEST_F(PSTH, FineTimeScaleDrawsNoGrayBar)
{
    // At this scale the off bin lies far beyond the computed bins, so no pixel of the plot may be
    // gray. The PSTH page being shown means the plot is the one image handed to the view.
    state.TimeScale = 0.001;
    simulation.SetShownPage(PSTHPage);
    simulation.CalculatePSTH();
    const ImageBuffer& image = images.PSTHImage;
    for (int y = 0; y < ImageHeight; ++y)
        for (int x = 0; x < ImageWidth; ++x)
            ASSERT_NE(image.Pixel(x, y), kGray) << x << "," << y;
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown.back(), &images.PSTHImage);
}

// Bin 0 and every bin from ComputedBinCount up to PSTHLength hold the spontaneous activity
// unchanged. Bin 100 lies inside the computed range and, with the default stimulus, must differ
// from it.
TEST_F(PSTH, BinsOutsideTheComputedRangeHoldTheSpontaneousActivity)
{
    state.SpontaneousActivity = 12.25;
    simulation.CalculatePSTH();
    EXPECT_EQ(state.PSTH[0], 12.25);
    for (int j = state.ComputedBinCount; j < PSTHLength; ++j)
        ASSERT_EQ(state.PSTH[size_t(j)], 12.25) << j;
    EXPECT_NE(state.PSTH[100], 12.25);
}

// A radius of 600 with the stimulus centred lights every pixel, so once every delay has passed,
// each bin up to the off bin adds all the weights.
TEST_F(PSTH, WholeFieldStimulusReachesTheSumOfAllWeights)
{
    state.RadiusOfStimulus = 600;
    state.StimulusYOffset = 0;
    simulation.CalculatePSTH();
    // The exact equality below depends on adding in the same order as the computation. That order
    // is delay order, starting at FirstPositiveDelayIndex.
    double sum = 0; // in delay order, as the bins add them
    for (int k = state.FirstPositiveDelayIndex; k < PixelCount; ++k)
        sum += state.SortedStimulusWeight[size_t(k)];
    // This is the first bin whose time has passed every delay: with the defaults, 9.7743 / 0.3 =
    // 32.58 rounds up to bin 33.
    const int firstFull = int(std::ceil(state.MaxDelay / state.TimeScale));
    for (int j = firstFull; j <= state.StimulusOffBin; ++j)
        ASSERT_EQ(state.PSTH[size_t(j)], sum + state.SpontaneousActivity) << j;
    // Back at the spontaneous activity once every delay has passed again.
    EXPECT_NEAR(state.PSTH[size_t(state.ComputedBinCount - 1)], state.SpontaneousActivity, 1e-9);
}

TEST_F(PSTH, OffZoneOnlyGoesNegative)
{
    // With the defaults the centre lobe (positive weights) ends below
    // distance 31; an inverted spot of that radius lights the surround (and
    // the border ring, whose few weights are tiny).
    state.InvertedStimulus = 1;
    state.RadiusOfStimulus = 31;
    state.StimulusYOffset = 0;
    state.SpontaneousActivity = 0;
    simulation.CalculatePSTH();
    // Inverted, the centre pixel of the grid receives no stimulus. The response can then only come
    // from the surround, and both the minimum and the off bin fall below zero.
    EXPECT_EQ(state.Stimulus[size_t(PixelIndex(250, 250))], 0.0);
    const double min = *std::min_element(state.PSTH.begin(), state.PSTH.end());
    EXPECT_LT(min, 0);
    EXPECT_LT(state.PSTH[size_t(state.StimulusOffBin)], 0);
}

// A small spot placed at (-250, 250) lies outside the field. The computation then shows the
// coverage error and leaves every bin at the spontaneous activity with MinLitDelay 0.
TEST_F(PSTH, StimulusMissingTheFieldReportsOncePerComputation)
{
    state.StimulusXOffset = -250;
    state.StimulusYOffset = 250;
    state.RadiusOfStimulus = 10;
    simulation.CalculatePSTH();
    ASSERT_EQ(view.noCoverMessages.size(), 1u);
    EXPECT_EQ(view.noCoverMessages[0], "Error: stimulus does not cover the receptive field of neuron.\r\n"
                                       "Please create new stimulus which covers the receptive field of neuron.");
    EXPECT_EQ(state.MinLitDelay, 0);
    for (double bin : state.PSTH)
        ASSERT_EQ(bin, state.SpontaneousActivity);
    // The message is not remembered between calls: a second computation of the same miss adds a
    // second message.
    simulation.CalculatePSTH();
    EXPECT_EQ(view.noCoverMessages.size(), 2u);
}

// With no lit pixel and no spontaneous activity every bin is zero, and the plot falls back to its
// default baseline instead of scaling to the data.
TEST_F(PSTH, FlatZeroPSTHUsesTheDefaultBaseline)
{
    state.StimulusXOffset = -250;
    state.StimulusYOffset = 250;
    state.RadiusOfStimulus = 10;
    state.SpontaneousActivity = 0;
    simulation.CalculatePSTH();
    // Baseline at 460: the time axis (pen width 2) is black there.
    EXPECT_EQ(images.PSTHImage.Pixel(250, 460), kBlack);
    // Above the baseline the plot stays blank, so a zero PSTH draws no curve there.
    EXPECT_EQ(images.PSTHImage.Pixel(250, 300), kWhite);
}

// The computation must not depend on what the previous call left in the state, so two runs agree
// bin for bin.
TEST_F(PSTH, TwoCallsGiveIdenticalBins)
{
    simulation.CalculatePSTH();
    const std::vector<double> first = state.PSTH;
    simulation.CalculatePSTH();
    EXPECT_EQ(state.PSTH, first);
}

// A grating with radius 0 has a stripe width of 0, so stimulus generation throws MathError before
// the bins are written. The PSTH keeps the previous result.
TEST_F(PSTH, GeneratorFailureStopsTheComputation)
{
    simulation.CalculatePSTH();
    const std::vector<double> before = state.PSTH;
    state.StimulusType = GratingStimulus;
    state.RadiusOfStimulus = 0;
    EXPECT_THROW(simulation.CalculatePSTH(), MathError);
    EXPECT_EQ(state.PSTH, before);
    // The in-progress flag stays set after the throw and is cleared only by a later computation
    // that finishes.
    EXPECT_TRUE(state.PSTHInProgress);
    state.RadiusOfStimulus = 36;
    simulation.CalculatePSTH();
    EXPECT_FALSE(state.PSTHInProgress);
}

// With display mode off the computation measures instead of drawing. It stores the mean of bins
// PSTHBegin up to but not including PSTHEnd at ExperimentResults[ExperimentIndex]: here bins
// 10..39, divided by 30, go to entry 7.
TEST_F(PSTH, ExperimentModeStoresTheAverageAndDrawsNothing)
{
    state.PSTHDisplayMode = false;
    state.ExperimentIndex = 7;
    state.PSTHBegin = 10;
    state.PSTHEnd = 40;
    simulation.SetShownPage(PSTHPage);
    simulation.CalculatePSTH();
    double sum = 0;
    for (int k = 10; k < 40; ++k)
        sum += state.PSTH[size_t(k)];
    EXPECT_EQ(state.ExperimentResults[7], sum / 30);
    EXPECT_TRUE(view.shown.empty());
    EXPECT_EQ(view.psthTableFills, 0);

    state.PSTHEnd = 10; // an empty range has no average
    EXPECT_THROW(simulation.CalculatePSTH(), MathError);
}

// ---------------------------------------------------------------------------
// The fast computation against the plain one.

namespace {

// One named row of the comparison table. Every field starts at the model's default, so each row
// states only what it changes.
struct ParameterSet {
    const char* name;
    double distanceToSoma = DefaultDistanceToSoma;
    double decay = DefaultExponentialDecay;
    double speed = DefaultParameter1;
    double period = DefaultParameter2;
    double radius = DefaultRadiusOfStimulus;
    double xOffset = DefaultStimulusXOffset;
    double yOffset = DefaultStimulusYOffset;
    int type = CircularStimulus;
    double angle = 0;
    int inverted = 0;
    double spontaneous = DefaultSpontaneousActivity;
    double timeScale = DefaultTimeScale;

    // Copies the row onto a state; both the fast and the plain state receive the same values
    // before either computes.
    void ApplyTo(ModelState& s) const
    {
        s.DistanceToSoma = distanceToSoma;
        s.ExponentialDecay = decay;
        s.Parameter1 = speed;
        s.Parameter2 = period;
        s.RadiusOfStimulus = radius;
        s.StimulusXOffset = xOffset;
        s.StimulusYOffset = yOffset;
        s.StimulusType = type;
        s.StimulusRotationAngle = angle;
        s.InvertedStimulus = inverted;
        s.SpontaneousActivity = spontaneous;
        s.TimeScale = timeScale;
    }
};

// Lets the in-sequence assertions print the row's name after a failure.
std::ostream& operator<<(std::ostream& out, const ParameterSet& p)
{
    return out << p.name;
}

ParameterSet Make(const char* name)
{
    ParameterSet p;
    p.name = name;
    return p;
}

// The defaults row comes first. Each later row is a fresh default row with one lambda's changes
// applied, in the order listed.
std::vector<ParameterSet> ParameterTable()
{
    std::vector<ParameterSet> table;
    table.push_back(Make("defaults"));
    // The generic lambda parameter lets each row pass its own closure type without wrapping it in
    // a std::function.
    auto add = [&](const char* name, auto change) {
        ParameterSet p = Make(name);
        change(p);
        table.push_back(p);
    };
    add("fine_time_scale", [](ParameterSet& p) { p.timeScale = 0.001; });
    add("coarse_time_scale", [](ParameterSet& p) { p.timeScale = 1; });
    // Grating rows keep a nonzero radius, since a grating with radius 0 throws.
    add("grating_0", [](ParameterSet& p) {
        p.type = GratingStimulus;
        p.radius = 20;
    });
    add("grating_30", [](ParameterSet& p) {
        p.type = GratingStimulus;
        p.angle = 30;
        p.radius = 7.5;
    });
    add("grating_45_inverted", [](ParameterSet& p) {
        p.type = GratingStimulus;
        p.angle = 45;
        p.inverted = 1;
    });
    add("grating_90", [](ParameterSet& p) {
        p.type = GratingStimulus;
        p.angle = 90;
        p.radius = 3;
    });
    add("grating_137_offset", [](ParameterSet& p) {
        p.type = GratingStimulus;
        p.angle = 137;
        p.xOffset = -17.5;
        p.yOffset = 41;
    });
    add("inverted_spot", [](ParameterSet& p) { p.inverted = 1; });
    add("off_zone_only", [](ParameterSet& p) {
        p.inverted = 1;
        p.radius = 31;
        p.yOffset = 0;
        p.spontaneous = 0;
    });
    // The same miss as the coverage test, so the comparison also covers the no-coverage path.
    add("misses_the_field", [](ParameterSet& p) {
        p.xOffset = -250;
        p.yOffset = 250;
        p.radius = 10;
    });
    add("no_spontaneous_activity", [](ParameterSet& p) { p.spontaneous = 0; });
    add("far_soma", [](ParameterSet& p) {
        p.distanceToSoma = 50;
        p.radius = 120;
    });
    add("soma_in_the_plane", [](ParameterSet& p) {
        p.distanceToSoma = 0;
        p.radius = 5;
        p.yOffset = 0;
    });
    add("one_lobe_only", [](ParameterSet& p) {
        p.speed = 26;
        p.period = 15;
    });
    add("one_lobe_soma_in_the_plane", [](ParameterSet& p) {
        p.speed = 26;
        p.period = 15;
        p.distanceToSoma = 0;
        p.yOffset = 0;
    });
    add("no_decay", [](ParameterSet& p) {
        p.decay = 0;
        p.speed = 3.7;
        p.period = 9.25;
    });
    add("strong_decay_slow", [](ParameterSet& p) {
        p.decay = 0.9;
        p.speed = 0.5;
        p.period = 40;
    });
    // The largest stimulus, with a time scale finer than the default.
    add("whole_grid", [](ParameterSet& p) {
        p.radius = 600;
        p.timeScale = 0.05;
    });
    return table;
}

struct FastAgainstPlain : ::testing::TestWithParam<ParameterSet> { };

} // namespace

// Each row runs once through the recording simulation and once through the reference model, each
// on a fresh state. All derived arrays, the off bin, the bin count and both images must then match
// exactly.
TEST_P(FastAgainstPlain, SameArraysImagesAndBins)
{
    const ParameterSet& p = GetParam();
    ModelState fast, plain;
    ModelImages fastImages, plainImages;
    tessivo::testing::RecordingView view;
    tessivo::testing::RecordingSimulation simulation(fast, fastImages, view);
    p.ApplyTo(fast);
    p.ApplyTo(plain);

    simulation.CalculatePSTH();
    const bool plainCovers =
        reference::CalculatePSTH(plain, plainImages.ReceptiveFieldImage, plainImages.StimulusImage);

    // The reference reports coverage as its return value; the fast side must show the message
    // exactly when the reference says the stimulus misses.
    EXPECT_EQ(view.noCoverMessages.empty(), plainCovers);
    EXPECT_EQ(fast.BorderRadius, plain.BorderRadius);
    EXPECT_EQ(fast.MaxDelay, plain.MaxDelay);
    EXPECT_EQ(fast.RadialProfile, plain.RadialProfile);
    EXPECT_EQ(fast.Weight, plain.Weight);
    EXPECT_EQ(fast.SecondWeight, plain.SecondWeight);
    EXPECT_EQ(fast.SomaDistance, plain.SomaDistance);
    EXPECT_EQ(fast.Stimulus, plain.Stimulus);
    // After a full computation Delay holds the delays in sorted order, not pixel order.
    EXPECT_EQ(fast.Delay, plain.Delay) << "the sorted delays";
    EXPECT_EQ(fast.FirstPositiveDelayIndex, plain.FirstPositiveDelayIndex);
    EXPECT_EQ(fast.MinLitDelay, plain.MinLitDelay);
    EXPECT_EQ(fast.StimulusOffBin, plain.StimulusOffBin);
    EXPECT_EQ(fast.ComputedBinCount, plain.ComputedBinCount);
    EXPECT_TRUE(SameBytes(fastImages.ReceptiveFieldImage, plainImages.ReceptiveFieldImage));
    EXPECT_TRUE(SameBytes(fastImages.StimulusImage, plainImages.StimulusImage));

    // The delay order is a permutation that sorts the delays, and the sorted
    // arrays follow it.
    std::vector<int> seen(PixelCount, 0);
    // Checks three things: each entry of DelayOrder is an index in range, none repeats (the
    // post-increment counts a second visit as a failure), and each sorted array is the pixel-order
    // array read through that index.
    for (int k = 0; k < PixelCount; ++k) {
        const int o = fast.DelayOrder[size_t(k)];
        ASSERT_TRUE(o >= 0 && o < PixelCount && !seen[size_t(o)]++) << k;
        ASSERT_EQ(fast.SortedStimulus[size_t(k)], fast.Stimulus[size_t(o)]) << k;
        ASSERT_EQ(fast.SortedStimulusWeight[size_t(k)], fast.Weight[size_t(o)] * fast.Stimulus[size_t(o)]);
        ASSERT_EQ(fast.SortedStimulusSecondWeight[size_t(k)], fast.SecondWeight[size_t(o)] * fast.Stimulus[size_t(o)]);
    }

    // Equal delays may be added in another order, which can move the last
    // bits; nothing else may differ.
    double scale = 1;
    // The tolerance grows with the total weight magnitude; the leading 1 keeps it above zero when
    // every weight is zero.
    for (double w : fast.Weight)
        scale += std::fabs(w);
    for (int j = 0; j < PSTHLength; ++j)
        ASSERT_NEAR(fast.PSTH[size_t(j)], plain.PSTH[size_t(j)], 1e-12 * scale) << "bin " << j;
}

TEST(FastAgainstPlainInSequence, KeptTablesAndImagesStayExact)
{
    // One simulation through the whole table and back, so that every run
    // after the first starts from what the previous one kept.
    ModelState fast;
    ModelImages fastImages;
    Simulation simulation(fast, fastImages);
    // With the table's 19 rows, the sequence is 38 runs. The last forward row and the first
    // reversed row are the same, so one run also repeats its predecessor's parameters unchanged.
    std::vector<ParameterSet> sequence = ParameterTable();
    const std::vector<ParameterSet> forward = sequence;
    // The copy in forward is needed because inserting a range taken from the vector being grown is
    // undefined behaviour.
    sequence.insert(sequence.end(), forward.rbegin(), forward.rend());
    for (const ParameterSet& p : sequence) {
        // The plain side starts from nothing at each step, while fast carries whatever the
        // previous run kept, so any stale table or image shows up as a mismatch.
        ModelState plain;
        ModelImages plainImages;
        p.ApplyTo(fast);
        p.ApplyTo(plain);
        simulation.CalculatePSTH();
        reference::CalculatePSTH(plain, plainImages.ReceptiveFieldImage, plainImages.StimulusImage);
        ASSERT_EQ(fast.Weight, plain.Weight) << p;
        ASSERT_EQ(fast.SecondWeight, plain.SecondWeight) << p;
        ASSERT_EQ(fast.SomaDistance, plain.SomaDistance) << p;
        ASSERT_EQ(fast.Delay, plain.Delay) << p;
        ASSERT_EQ(fast.Stimulus, plain.Stimulus) << p;
        ASSERT_TRUE(SameBytes(fastImages.ReceptiveFieldImage, plainImages.ReceptiveFieldImage)) << p;
        ASSERT_TRUE(SameBytes(fastImages.StimulusImage, plainImages.StimulusImage)) << p;
        // A lone field generation puts the delays back in pixel order.
        simulation.CreateNeuron();
        reference::CreateNeuron(plain, plainImages.ReceptiveFieldImage);
        ASSERT_EQ(fast.Delay, plain.Delay) << p;
    }
    // Arrays wiped by a re-initialisation are filled again.
    fast.Initialise();
    // A new plain state with default parameters serves as the reference for the re-initialised
    // fast state.
    ModelState plain;
    ModelImages plainImages;
    simulation.CreateNeuron();
    reference::CreateNeuron(plain, plainImages.ReceptiveFieldImage);
    EXPECT_EQ(fast.Weight, plain.Weight);
    EXPECT_EQ(fast.SomaDistance, plain.SomaDistance);
}

// The row's name becomes the test name, so names may only hold letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, FastAgainstPlain, ::testing::ValuesIn(ParameterTable()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// ---------------------------------------------------------------------------
// Experiment

// The window's state gets its arrays from its initialisation, allocated
// zeroed once; a state initialised again after a computation has them
// zeroed by hand; the window prepares its simulation while it waits for the
// first tick, and may prepare it again at any time. Each computes byte for
// byte what a state made whole computes, and preparing changes nothing.
TEST(ModelStateArrays, AllocatedByInitialiseZeroedAgainOrPreparedComputeTheSame)
{
    // The outputs of one computation: ten real arrays, the delay order and the three images, so
    // that different states can be compared after the fact.
    struct Run {
        std::vector<std::vector<double>> reals;
        std::vector<std::int32_t> order;
        ModelImages images;
    };
    // A prepared run calls Prepare before computing and once more afterwards. The second call must
    // leave the PSTH, the weights and the drawn plot unchanged.
    auto compute = [](ModelState& state, Run& run, bool prepared = false) {
        Simulation simulation(state, run.images);
        if (prepared)
            simulation.Prepare();
        simulation.SetShownPage(PSTHPage);
        simulation.CalculatePSTH();
        if (prepared) {
            const std::vector<double> psth = state.PSTH;
            const std::vector<double> weights(state.Weight.begin(), state.Weight.end());
            // The plot is copied before the second Prepare so that any redraw it made would be
            // detected.
            ImageBuffer plot(ImageWidth, ImageHeight);
            plot.Assign(run.images.PSTHImage);
            simulation.Prepare();
            EXPECT_EQ(state.PSTH, psth);
            EXPECT_TRUE(std::equal(weights.begin(), weights.end(), state.Weight.begin()));
            EXPECT_TRUE(SameBytes(run.images.PSTHImage, plot));
        }
        // The arrays are compared by position against the same list taken from the default run;
        // SCOPED_TRACE(i) reports the position.
        run.reals = {state.PSTH,
                     state.RadialProfile,
                     {state.SomaDistance.begin(), state.SomaDistance.end()},
                     {state.Delay.begin(), state.Delay.end()},
                     {state.Weight.begin(), state.Weight.end()},
                     {state.SecondWeight.begin(), state.SecondWeight.end()},
                     {state.Stimulus.begin(), state.Stimulus.end()},
                     {state.SortedStimulusWeight.begin(), state.SortedStimulusWeight.end()},
                     {state.SortedStimulusSecondWeight.begin(), state.SortedStimulusSecondWeight.end()},
                     {state.SortedStimulus.begin(), state.SortedStimulus.end()}};
        run.order.assign(state.DelayOrder.begin(), state.DelayOrder.end());
    };

    ModelState whole;
    Run expected;
    compute(whole, expected);

    // With this tag the parameters take their defaults but the arrays stay empty until Initialise
    // sizes them to PixelCount and PSTHLength.
    ModelState later{ModelState::ArraysOnInitialise{}};
    EXPECT_TRUE(later.Delay.empty());
    EXPECT_EQ(later.RadiusOfStimulus, DefaultRadiusOfStimulus);
    later.Initialise();
    ASSERT_EQ(later.Delay.size(), size_t(PixelCount));
    ASSERT_EQ(later.PSTH.size(), size_t(PSTHLength));

    // The inner scope computes a rotated grating and then discards its simulation and images, so
    // only the state carries values into the re-initialisation.
    ModelState again;
    {
        ModelImages images;
        Simulation simulation(again, images);
        again.StimulusType = GratingStimulus;
        again.StimulusRotationAngle = 30;
        simulation.SetShownPage(PSTHPage);
        simulation.CalculatePSTH();
    }
    // Re-initialising a state that already has arrays counts one reset and zeroes the arrays in
    // place; Weight and PSTH are checked as samples.
    const auto resets = again.ArraysResets;
    again.Initialise();
    EXPECT_EQ(again.ArraysResets, resets + 1);
    EXPECT_TRUE(std::all_of(again.Weight.begin(), again.Weight.end(), [](double w) { return w == 0; }));
    EXPECT_TRUE(std::all_of(again.PSTH.begin(), again.PSTH.end(), [](double v) { return v == 0; }));

    ModelState prepared;
    for (ModelState* state : {&later, &again, &prepared}) {
        Run run;
        compute(*state, run, state == &prepared);
        ASSERT_EQ(run.reals.size(), expected.reals.size());
        for (size_t i = 0; i < run.reals.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(run.reals[i].size(), expected.reals[i].size());
            // memcmp compares bit patterns, so it also catches differences that == would accept,
            // such as 0.0 against -0.0.
            EXPECT_EQ(std::memcmp(run.reals[i].data(), expected.reals[i].data(), run.reals[i].size() * sizeof(double)),
                      0);
        }
        EXPECT_EQ(run.order, expected.order);
        EXPECT_TRUE(SameBytes(run.images.PSTHImage, expected.images.PSTHImage));
        EXPECT_TRUE(SameBytes(run.images.StimulusImage, expected.images.StimulusImage));
        EXPECT_TRUE(SameBytes(run.images.ReceptiveFieldImage, expected.images.ReceptiveFieldImage));
    }
}

using Experiment = SimulationFixture;

// The default run measures radii 0 through 105, one step and one event round each, and leaves
// entry 106 untouched at zero.
TEST_F(Experiment, DefaultRunMeasuresEveryRadiusBelowTheField)
{
    simulation.SetShownPage(ExperimentPage);
    simulation.CalculatePSTH();
    simulation.RunExperiment();

    EXPECT_EQ(view.experimentLastRow, 105);
    // Progress is reported once at the start, once per step and once at the end: 106 steps give
    // 108 reports.
    ASSERT_EQ(view.progress.size(), 106u + 2);
    EXPECT_EQ(view.progress.front(), 0);
    for (int r = 0; r <= 105; ++r)
        EXPECT_EQ(view.progress[size_t(r) + 1], r * 100 / 106) << r;
    EXPECT_EQ(view.progress.back(), 100);
    EXPECT_EQ(view.eventRounds, 106);
    for (int r = 0; r <= 105; ++r)
        EXPECT_NE(state.ExperimentResults[size_t(r)], 0) << r;
    EXPECT_EQ(state.ExperimentResults[106], 0);
    EXPECT_TRUE(state.PSTHDisplayMode);
    EXPECT_FALSE(view.stopRequested);
    EXPECT_EQ(state.StimulusXOffset, 0);
    EXPECT_EQ(state.StimulusYOffset, 0);
    // The run centres the stimulus and leaves the radius one past the last measured one.
    EXPECT_EQ(state.RadiusOfStimulus, 106) << "the radius after the last measured one";
    EXPECT_EQ(view.shown.back(), &images.ExperimentImage);

    // Each average is the one a plain computation at that radius gives, and
    // what is left behind is the last measured radius's computation.
    ModelState plain;
    ModelImages plainImages;
    // The reference experiment must also take 106 steps. Its arrays and images must equal those
    // left by the fast run, with small tolerances on the averages and bins.
    const int steps = reference::RunExperiment(plain, plainImages.ReceptiveFieldImage, plainImages.StimulusImage);
    EXPECT_EQ(steps, 106);
    for (int r = 0; r < ExperimentLength; ++r)
        ASSERT_NEAR(state.ExperimentResults[size_t(r)], plain.ExperimentResults[size_t(r)], 1e-11) << r;
    EXPECT_EQ(state.Stimulus, plain.Stimulus);
    EXPECT_EQ(state.Delay, plain.Delay);
    EXPECT_TRUE(SameBytes(images.StimulusImage, plainImages.StimulusImage));
    for (int j = 0; j < PSTHLength; ++j)
        ASSERT_NEAR(state.PSTH[size_t(j)], plain.PSTH[size_t(j)], 1e-9) << j;
    EXPECT_FALSE(state.PSTHStale);
    EXPECT_TRUE(state.DelayOrderValid);
}

TEST_F(Experiment, StopLeavesLaterEntriesZero)
{
    simulation.SetShownPage(ExperimentPage);
    view.onEvents = [&] {
        // Event rounds are counted from 1, so round r + 1 belongs to radius r.
        if (view.eventRounds == 5) // during the step for radius 4
            view.stopRequested = true;
    };
    simulation.RunExperiment();
    for (int r = 0; r <= 4; ++r)
        EXPECT_NE(state.ExperimentResults[size_t(r)], 0) << r;
    // A stop keeps the averages already stored and writes nothing further. The run still ends in
    // display mode with the stop request cleared and progress at 100.
    for (int r = 5; r < ExperimentLength; ++r)
        ASSERT_EQ(state.ExperimentResults[size_t(r)], 0) << r;
    EXPECT_EQ(view.experimentLastRow, 105);
    EXPECT_FALSE(view.stopRequested);
    EXPECT_TRUE(state.PSTHDisplayMode);
    EXPECT_EQ(view.progress.back(), 100);
    // The arrays are those of radius 4.
    EXPECT_EQ(state.Stimulus[size_t(PixelIndex(254, 250))], 1.0);
    // Radius 4 around the centre pixel 250 lights x = 254 but not x = 255.
    EXPECT_EQ(state.Stimulus[size_t(PixelIndex(255, 250))], 0.0);
}

TEST_F(Experiment, ParameterChangedBetweenStepsIsSeenByTheNextStep)
{
    simulation.SetShownPage(ExperimentPage);
    view.onEvents = [&] {
        if (view.eventRounds == 10)
            state.SpontaneousActivity = 1000;
    };
    simulation.RunExperiment();
    // The change made during round 10 (radius 9) is not seen by that step's average but is seen by
    // the next one.
    EXPECT_LT(state.ExperimentResults[9], 1000);
    EXPECT_GT(state.ExperimentResults[10], 1000);
}

TEST(ExperimentPaths, EveryPageGivesTheSameAverages)
{
    // On the first page every step shows the field, on the second every step
    // needs the full computation, elsewhere steps take the short way; all
    // must measure alike. Halfway the stimulus turns into a rotated grating
    // (a grating cannot start the run: radius 0 is a stripe width of 0).
    std::vector<double> results[3];
    // On each page, the switch to the grating happens at round 40, so entry 39 is the last spot
    // average and entry 40 the first grating average. All three pages must produce identical
    // result vectors.
    const int pages[3] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        ModelState s;
        ModelImages im;
        tessivo::testing::RecordingView v;
        tessivo::testing::RecordingSimulation sim(s, im, v);
        sim.SetShownPage(pages[i]);
        s.InvertedStimulus = 1;
        s.PSTHBegin = 5;
        s.PSTHEnd = 60;
        v.onEvents = [&] {
            if (v.eventRounds == 40) {
                s.StimulusType = GratingStimulus;
                s.StimulusRotationAngle = 30;
            }
        };
        sim.RunExperiment();
        results[i].assign(s.ExperimentResults.begin(), s.ExperimentResults.end());
        EXPECT_NE(results[i][39], 0);
        EXPECT_NE(results[i][40], 0);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
}

// These wave parameters yield a field of radius zero once the neuron is created; the experiment
// then runs no step, reports last row -1 and stores nothing.
TEST_F(Experiment, FieldOfRadiusZeroRunsNoStep)
{
    state.Parameter1 = 26;
    state.Parameter2 = 15;
    simulation.CreateNeuron();
    simulation.RunExperiment();
    EXPECT_EQ(view.eventRounds, 0);
    EXPECT_EQ(view.experimentLastRow, -1);
    for (double r : state.ExperimentResults)
        ASSERT_EQ(r, 0);
}

// The first step uses radius 0, which a grating cannot have. The exception propagates, but the run
// still leaves display mode on and no stop pending.
TEST_F(Experiment, FailingStepEndsTheRunInDisplayMode)
{
    state.StimulusType = GratingStimulus; // radius 0 is a stripe width of 0
    EXPECT_THROW(simulation.RunExperiment(), MathError);
    EXPECT_TRUE(state.PSTHDisplayMode);
    EXPECT_FALSE(view.stopRequested);
}

// A step measured from the tables is completed before anything looks at the
// arrays; the window saw that step already, so completing it leaves the
// step's report as it was, and leaves what the full computation of that
// step leaves.
TEST_F(Experiment, CompletingAPendingStepLeavesTheReportAlone)
{
    // Repeated for each shown page, since the short measuring path may differ from page to page;
    // the state is reused across pages.
    for (const int page : {ReceptiveFieldPage, PSTHPage, ExperimentPage}) {
        SCOPED_TRACE(page);
        simulation.SetShownPage(page);
        state.RadiusOfStimulus = 20;
        state.StimulusXOffset = 7;
        simulation.CalculatePSTH();
        // MeasureAverage measures a step from the kept tables and leaves the remaining array work
        // pending.
        const double average = simulation.MeasureAverage();

        // Kept as a copy, because after refers to the same report, which CompletePendingWork may
        // update.
        const ComputationReport reported = simulation.Report();
        simulation.CompletePendingWork();
        const ComputationReport& after = simulation.Report();
        EXPECT_EQ(after.fieldComputed, reported.fieldComputed);
        EXPECT_EQ(after.generatorImage, reported.generatorImage);
        EXPECT_EQ(after.psthCleared, reported.psthCleared);
        EXPECT_EQ(after.stimulusDoesNotCover, reported.stimulusDoesNotCover);
        EXPECT_EQ(after.binsComputed, reported.binsComputed);
        EXPECT_EQ(after.psthDrawn, reported.psthDrawn);
        EXPECT_EQ(after.psthImage, reported.psthImage);
        EXPECT_EQ(after.averageStored, reported.averageStored);
        EXPECT_EQ(after.experimentPlotDrawn, reported.experimentPlotDrawn);

        // The same bins and arrays as the step computed in full.
        ModelState full;
        ModelImages fullImages;
        Simulation fullSimulation(full, fullImages);
        full.CopyParametersFrom(state);
        // The full computation runs outside display mode with the same parameters, which is how a
        // measured step runs.
        full.PSTHDisplayMode = false;
        fullSimulation.CalculatePSTH();
        EXPECT_EQ(state.PSTH, full.PSTH);
        EXPECT_EQ(state.SortedStimulus, full.SortedStimulus);
        // The measured average is the one stored in entry 0.
        EXPECT_EQ(state.ExperimentResults[0], average);
        EXPECT_TRUE(SameBytes(images.StimulusImage, fullImages.StimulusImage));
    }
}
