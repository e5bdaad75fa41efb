/*
 * Checks tuning curves, where a TuningChoice names the parameter a curve varies and a TuningRange
 * gives its from, to and step. ComputeTuningCurve, or a TuningCurve advanced a few points per
 * call, yields one TuningPoint per range value, holding either an average or an error message. The
 * reference for every point is SingleComputation: a fresh Simulation runs CalculatePSTH with
 * PointParameters for that value, and the two must agree bit for bit under SameBits. Further tests
 * cover how a range counts its points, CheckTuningRange's refusals, default ranges, finding a
 * choice by name and the note about a forced stimulus.
 */
#include "session/tuning.h"

#include "base/error.h"
#include "base/same_bits.h"
#include "model/psth.h"
#include "model/simulation.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessivo::session {
namespace {

using P = ModelParameters;

// For TuningVariable::Other several choices share the variable, so member tells them apart by the
// double that each one's parameter points at. When nothing matches, the test fails and an empty
// choice is returned.
TuningChoice Choice(TuningVariable variable, double ModelParameters::*member = nullptr)
{
    for (const TuningChoice& c : TuningChoices())
        if (c.variable == variable && (!member || c.parameter->value == member))
            return c;
    ADD_FAILURE() << "no such choice";
    return {};
}

// What one full computation with these parameters gives, on a model made
// for it: the PSTH with stimulus and field, then the average of bins
// PSTHBegin .. PSTHEnd - 1.
struct Expected {
    std::optional<double> average;
    std::string error;
};

// Each call builds a new state, images and simulation, so nothing carries over from an earlier
// computation.
Expected SingleComputation(const ModelParameters& parameters)
{
    ModelState state;
    ModelImages images;
    Simulation simulation(state, images);
    state.CopyParametersFrom(parameters);
    state.PSTHDisplayMode = true;
    try {
        simulation.CalculatePSTH();
        return {AverageOverRange(state), {}};
    } catch (const TessivoError& e) {
        return {std::nullopt, e.what()};
    }
}

struct CurveCase {
    const char* name;
    TuningChoice choice;
    // Changes the start-up parameters before the curve is computed.
    std::function<void(ModelParameters&)> set;
    TuningRange range;
};

// Each point of a curve is the average a single computation with that
// value gives, bit for bit, or fails with its message. (The command line's
// --sweep runs the same steps; tests/batch compares the two.)
TEST(TuningCurve, EveryPointIsASingleComputationBitForBit)
{
    // These cases cover a range starting at 0, a decimal step of 0.3 and ranges through negative
    // positions. "speed through 0" starts at Parameter1 = 0, the value that fails in the next
    // test, and the empty averaging range makes every point an error. The last case changes only a
    // page, the drawing path and a derived radius, so its points must still match single
    // computations.
    const CurveCase cases[] = {
        {"size, spot off the centre", Choice(TuningVariable::Size), [](P&) {}, {0, 24, 3}},
        {"size, centred, beyond the field",
         Choice(TuningVariable::Size),
         [](P& p) { p.StimulusYOffset = 0; },
         {0, 140, 20}},
        {"size of a grating's parameters, inverted",
         Choice(TuningVariable::Size),
         [](P& p) {
             p.StimulusType = GratingStimulus;
             p.InvertedStimulus = 1;
         },
         {10, 50, 20}},
        {"stripe width from 0", Choice(TuningVariable::StripeWidth), [](P&) {}, {0, 90, 15}},
        {"stripe width, decimal step",
         Choice(TuningVariable::StripeWidth),
         [](P& p) { p.StimulusRotationAngle = 30; },
         {0.3, 1.2, 0.3}},
        {"orientation", Choice(TuningVariable::Orientation), [](P& p) { p.RadiusOfStimulus = 12; }, {0, 180, 36}},
        {"X position, spot", Choice(TuningVariable::XPosition), [](P& p) { p.RadiusOfStimulus = 10; }, {-150, 150, 50}},
        {"Y position, grating",
         Choice(TuningVariable::YPosition),
         [](P& p) {
             p.StimulusType = GratingStimulus;
             p.RadiusOfStimulus = 20;
             p.StimulusRotationAngle = 90;
         },
         {-40, 40, 20}},
        {"soma distance", Choice(TuningVariable::Other, &P::DistanceToSoma), [](P&) {}, {0, 50, 12.5}},
        {"attenuation", Choice(TuningVariable::Other, &P::ExponentialDecay), [](P&) {}, {0, 0.2, 0.05}},
        {"speed through 0", Choice(TuningVariable::Other, &P::Parameter1), [](P&) {}, {0, 20, 5}},
        {"period", Choice(TuningVariable::Other, &P::Parameter2), [](P&) {}, {1, 15, 7}},
        {"spontaneous rate", Choice(TuningVariable::Other, &P::SpontaneousActivity), [](P&) {}, {0, 100, 50}},
        {"bin length", Choice(TuningVariable::Other, &P::TimeScale), [](P& p) { p.PSTHEnd = 200; }, {0.05, 1, 0.3}},
        {"empty averaging range",
         Choice(TuningVariable::Size),
         [](P& p) {
             p.PSTHBegin = 5;
             p.PSTHEnd = 5;
         },
         {0, 20, 10}},
        {"a page, the pixel path and a stale field radius that change nothing",
         Choice(TuningVariable::XPosition),
         [](P& p) {
             p.ActivePage = StimulusPage;
             p.LinuxGraphicsEngine = CanvasPixelPath;
             p.RadiusOfReceptiveField = 3;
         },
         {-20, 20, 20}},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelParameters parameters;
        c.set(parameters);
        // Every range must pass the same check a user's range would.
        ASSERT_EQ(CheckTuningRange(c.choice, c.range), std::nullopt);
        const std::vector<TuningPoint> points = ComputeTuningCurve(parameters, c.choice, c.range);
        ASSERT_EQ(int(points.size()), c.range.Count());
        for (int i = 0; i < int(points.size()); ++i) {
            const double value = c.range.ValueAt(i);
            SCOPED_TRACE("at " + std::to_string(value));
            // A point's value is ValueAt(i) exactly, and not a sum built up step by step.
            EXPECT_TRUE(SameBits(points[size_t(i)].value, value));
            const Expected expected = SingleComputation(PointParameters(c.choice, parameters, value));
            // An error in a single computation must also be an error at that point, and never
            // silently replaced by a number.
            ASSERT_EQ(points[size_t(i)].average.has_value(), expected.average.has_value()) << points[size_t(i)].error;
            if (expected.average) {
                EXPECT_TRUE(SameBits(*points[size_t(i)].average, *expected.average))
                    << *points[size_t(i)].average << " against " << *expected.average;
            }
            EXPECT_EQ(points[size_t(i)].error, expected.error);
        }
    }
}

TEST(TuningCurve, ErrorsStayWithTheirPoints)
{
    const std::vector<TuningPoint> width =
        ComputeTuningCurve(ModelParameters(), Choice(TuningVariable::StripeWidth), {0, 20, 10});
    ASSERT_EQ(width.size(), 3u);
    EXPECT_FALSE(width[0].average);
    EXPECT_FALSE(width[0].error.empty());
    EXPECT_TRUE(width[1].average && width[2].average);

    const std::vector<TuningPoint> speed =
        ComputeTuningCurve(ModelParameters(), Choice(TuningVariable::Other, &P::Parameter1), {0, 2, 1});
    ASSERT_EQ(speed.size(), 3u);
    // A speed of 0 fails with the division message, and speeds 1 and 2 still succeed.
    EXPECT_EQ(speed[0].error, "Floating point division by zero");
    EXPECT_TRUE(speed[1].average && speed[2].average);

    // A rate so large that its average overflows is an error too, not an
    // infinity on the plot.
    ModelParameters huge;
    huge.SpontaneousActivity = 1e308;
    const std::vector<TuningPoint> overflow = ComputeTuningCurve(huge, Choice(TuningVariable::Size), {0, 1, 1});
    ASSERT_EQ(overflow.size(), 2u);
    for (const TuningPoint& point : overflow) {
        EXPECT_FALSE(point.average);
        // Both points carry the same not-finite message, and neither holds an infinite average.
        EXPECT_EQ(point.error, kNotFiniteAverageMessage);
    }
}

// However the points are spread over calls, and whatever came before a new
// start, the curve is the same.
TEST(TuningCurve, ProgressiveAndRestartedCurvesEqualOneGo)
{
    const TuningChoice size = Choice(TuningVariable::Size);
    // From 0 to 40 in steps of 2 gives 21 points.
    const TuningRange range{0, 40, 2};
    ModelParameters a;
    ModelParameters b;
    b.DistanceToSoma = 40;
    const std::vector<TuningPoint> wholeB = ComputeTuningCurve(b, size, range);

    TuningCurve curve;
    curve.Start(a, size, range);
    EXPECT_EQ(curve.Count(), 21);
    // Advance returns how many points it computed, at most the number asked for.
    EXPECT_EQ(curve.Advance(1), 1);
    EXPECT_EQ(curve.Advance(3), 3);
    // A budget already spent still computes one point.
    EXPECT_EQ(curve.Advance(100, std::chrono::microseconds(0)), 1);
    // 1 + 3 + 1 points have been computed so far.
    EXPECT_EQ(curve.Points().size(), 5u);
    EXPECT_FALSE(curve.Complete());

    // Different parameters make Follow restart the curve, throwing away the five points and
    // returning true.
    EXPECT_TRUE(curve.Follow(b, size, range));
    EXPECT_TRUE(curve.Points().empty());
    while (!curve.Complete())
        curve.Advance(4);
    // A complete curve computes nothing more.
    EXPECT_EQ(curve.Advance(4), 0);
    ASSERT_EQ(curve.Points().size(), wholeB.size());
    for (size_t i = 0; i < wholeB.size(); ++i)
        EXPECT_TRUE(SameBits(*curve.Points()[i].average, *wholeB[i].average)) << i;
    EXPECT_EQ(curve.Parameters().DistanceToSoma, 40);
}

// The range from 0 to 10 in steps of 1 gives 11 points.
TEST(TuningCurve, FollowStartsAgainOnlyWhenThePointsWouldChange)
{
    const TuningChoice size = Choice(TuningVariable::Size);
    const TuningRange range{0, 10, 1};
    TuningCurve curve;
    ModelParameters p;
    EXPECT_TRUE(curve.Follow(p, size, range));
    curve.Finish();

    ModelParameters same = p;
    same.RadiusOfStimulus = 80;          // the axis itself
    same.StimulusType = GratingStimulus; // the size curve uses a spot anyway
    same.ActivePage = ExperimentPage;    // what is shown
    same.RadiusOfReceptiveField = 12;    // derived
    // None of these changes alters any point, so Follow keeps the finished curve and returns
    // false.
    EXPECT_FALSE(curve.Follow(same, size, range));
    EXPECT_TRUE(curve.Complete());

    ModelParameters other = p;
    other.StimulusXOffset = 3;
    EXPECT_TRUE(curve.Follow(other, size, range));
    curve.Finish();
    // A step of 2 gives the points 0, 2, …, 10, which is 6 points.
    EXPECT_TRUE(curve.Follow(other, size, TuningRange{0, 10, 2}));
    curve.Finish();
    EXPECT_TRUE(curve.Follow(other, Choice(TuningVariable::StripeWidth), TuningRange{0, 10, 2}));
    // Computations counts the points computed across restarts: 11 for p, 11 for other and 6 for
    // the step of 2. The final Follow adds none, because Follow starts a curve without computing
    // it.
    EXPECT_EQ(curve.Computations(), 11 + 11 + 6);
}

TEST(TuningRange, CountsAndValuesAsTheSweep)
{
    struct Case {
        TuningRange range;
        int count;
        double last;
    } cases[] = {
        {{0, 1, 0.1}, 11, 1},                          // the slack keeps the last decimal step
        {{0, 10, 3}, 4, 9},                            // TO itself only when a step lands on it
        {{5, 5, 1}, 1, 5},                             // one point
        {{0, 180, 5}, 37, 180},                        //
        {{-106, 106, 2}, 107, 106}, {{1, 0, 1}, 0, 0}, // backwards
        {{0, 1, 0}, 0, 0},                             // no step
        {{0, 1e6, 1}, 0, 0},                           // too many points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.range.from) + ":" + std::to_string(c.range.to) + ":"
                     + std::to_string(c.range.step));
        EXPECT_EQ(c.range.Count(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(c.range.ValueAt(c.count - 1), c.last);
        }
    }
    // A stripe width range stores the values a RadiusOfStimulus sweep over
    // half of it takes.
    const TuningChoice width = Choice(TuningVariable::StripeWidth);
    const TuningRange w{0.3, 7.1, 0.7};
    // StoredValue halves a stripe width into the RadiusOfStimulus it is stored as, and halving
    // from, to and step must give the same values bit for bit.
    const TuningRange r{0.3 / 2, 7.1 / 2, 0.7 / 2};
    ASSERT_EQ(w.Count(), r.Count());
    for (int i = 0; i < w.Count(); ++i)
        EXPECT_TRUE(SameBits(width.StoredValue(w.ValueAt(i)), r.ValueAt(i))) << i;
}

TEST(TuningRange, RefusalsSayWhy)
{
    const TuningChoice orientation = Choice(TuningVariable::Orientation);
    EXPECT_EQ(CheckTuningRange(orientation, {0, 180, 5}), std::nullopt);
    EXPECT_EQ(CheckTuningRange(orientation, {0, 200, 5}),
              "The orientation goes from 0 to 180 degrees, and 200 is outside");
    // The numbers in this message are whole, so the comma separator does not show.
    EXPECT_EQ(CheckTuningRange(Choice(TuningVariable::StripeWidth), {0, 1300, 5}, ','),
              "The grating stripe width goes from 0 to 1200 pixels, and 1300 is outside");
    EXPECT_EQ(CheckTuningRange(orientation, {0, 180, 0}), "The curve's step must be above 0");
    EXPECT_EQ(CheckTuningRange(orientation, {90, 10, 5}), "The curve's end must not lie below its start");
    // From -250 to 250 in steps of 0.01 is 50001 points.
    EXPECT_EQ(CheckTuningRange(Choice(TuningVariable::XPosition), {-250, 250, 0.01}),
              "A curve has at most 10000 points");
    EXPECT_EQ(CheckTuningRange(TuningChoice{}, {0, 1, 1}), "No parameter is chosen for the curve");
}

TEST(TuningRange, DefaultsFitTheChoice)
{
    ModelParameters p; // a computed start-up field has radius 106
    p.RadiusOfReceptiveField = 106;
    // The experiment's radii.
    EXPECT_EQ(DefaultTuningRange(Choice(TuningVariable::Size), p), (TuningRange{0, 105, 1}));
    EXPECT_EQ(DefaultTuningRange(Choice(TuningVariable::Orientation), p), (TuningRange{0, 180, 5}));
    // Field and spot radius: 106 + 36.
    EXPECT_EQ(DefaultTuningRange(Choice(TuningVariable::XPosition), p), (TuningRange{-142, 142, 2}));
    const TuningRange width = DefaultTuningRange(Choice(TuningVariable::StripeWidth), p);
    EXPECT_GT(width.from, 0);
    // 212 is twice the field radius of 106.
    EXPECT_GE(width.to, 212);
    EXPECT_LE(width.Count(), 60);
    EXPECT_GE(width.Count(), 30);
    // Even for a zero, fractional or huge field, each default range passes its own check and has
    // at most 601 points.
    for (double radius : {0.0, 0.5, 106.0, 300.0, 1e300}) {
        p.RadiusOfReceptiveField = radius;
        for (const TuningChoice& c : TuningChoices()) {
            const TuningRange r = DefaultTuningRange(c, p);
            EXPECT_EQ(CheckTuningRange(c, r), std::nullopt) << c.Name() << " for a field of radius " << radius;
            EXPECT_LE(r.Count(), 601) << c.Name();
        }
    }
}

TEST(TuningChoice, NamesAndForcedStimuli)
{
    EXPECT_EQ(TuningChoices().size(), 11u);
    for (const TuningChoice& c : TuningChoices()) {
        // A choice is found by its Name and by its Title.
        EXPECT_EQ(FindTuningChoice(c.Name()), c) << c.Name();
        EXPECT_EQ(FindTuningChoice(c.Title()), c) << c.Title();
    }
    // A parameter key, written in any case, also finds its choice.
    EXPECT_EQ(FindTuningChoice("RadiusOfStimulus"), Choice(TuningVariable::Size));
    EXPECT_EQ(FindTuningChoice("stimulusrotationangle"), Choice(TuningVariable::Orientation));
    EXPECT_EQ(FindTuningChoice("TimeScale"), Choice(TuningVariable::Other, &P::TimeScale));
    EXPECT_EQ(FindTuningChoice("PSTHBegin"), std::nullopt); // no sweep varies it
    EXPECT_EQ(FindTuningChoice("colour"), std::nullopt);

    ModelParameters spot;
    ModelParameters grating;
    grating.StimulusType = GratingStimulus;
    EXPECT_EQ(ForcedStimulusNote(Choice(TuningVariable::Size), spot), std::nullopt);
    // Each size point uses a spot, so a grating gives a note.
    EXPECT_NE(ForcedStimulusNote(Choice(TuningVariable::Size), grating), std::nullopt);
    // Each orientation point uses a grating, so a spot gives a note.
    EXPECT_NE(ForcedStimulusNote(Choice(TuningVariable::Orientation), spot), std::nullopt);
    EXPECT_EQ(ForcedStimulusNote(Choice(TuningVariable::StripeWidth), grating), std::nullopt);
    // A position curve keeps the current stimulus, so no note is given.
    EXPECT_EQ(ForcedStimulusNote(Choice(TuningVariable::XPosition), grating), std::nullopt);

    const ModelParameters point = PointParameters(Choice(TuningVariable::StripeWidth), spot, 30);
    EXPECT_EQ(point.StimulusType, GratingStimulus);
    // The width of 30 forces a grating and is stored as half, 15.
    EXPECT_EQ(point.RadiusOfStimulus, 15);
}

} // namespace
} // namespace tessivo::session
