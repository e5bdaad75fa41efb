/*
 * Checks the held tuning curves: the legend that says in few words how a held curve's parameters
 * differ from the current ones, the list that keeps up to six curves each with its own style, and
 * the CSV export. Choice finds a TuningChoice by its variable, and Held builds a HeldCurve from
 * that choice and a lambda applied to default parameters. Legends take a separator that picks the
 * decimal mark, and Hold takes a choice, a from/to/step triple, parameters and the measured
 * points.
 */
#include "session/held_curves.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessivo::session {
namespace {

using P = ModelParameters;

// Gives a default-constructed choice when no entry in TuningChoices has the variable.
TuningChoice Choice(TuningVariable variable)
{
    for (const TuningChoice& c : TuningChoices())
        if (c.variable == variable)
            return c;
    return {};
}

HeldCurve Held(TuningVariable variable, const std::function<void(P&)>& set)
{
    HeldCurve h;
    h.choice = Choice(variable);
    set(h.parameters);
    return h;
}

TEST(HeldCurves, LegendNamesWhatDifferedInFewWords)
{
    const ModelParameters current;
    struct Case {
        const char* expected;
        TuningVariable variable;
        std::function<void(P&)> set;
        char separator;
    } cases[] = {
        {"same parameters", TuningVariable::Size, [](P&) {}, '.'},
        {"OFF centre, soma distance 40", TuningVariable::Size, [](P& p) { p.DistanceToSoma = 40; }, '.'},
        {"attenuation 0.10", TuningVariable::Size, [](P& p) { p.ExponentialDecay = 0.1; }, '.'},
        {"bin length 0,50", TuningVariable::Size, [](P& p) { p.TimeScale = 0.5; }, ','},
        {"grating", TuningVariable::XPosition, [](P& p) { p.StimulusType = GratingStimulus; }, '.'},
        {"radius 20", TuningVariable::Orientation, [](P& p) { p.RadiusOfStimulus = 20; }, '.'},
        {"inverted", TuningVariable::Size, [](P& p) { p.InvertedStimulus = 1; }, '.'},
        // What the curve sets itself, and what only a computation derives.
        {"same parameters", TuningVariable::Size,
         [](P& p) {
             // For a Size curve the radius is what the curve varies, and the receptive-field
             // radius, switch-off bin and page come only from a computation, so none of them
             // counts as a difference.
             p.RadiusOfStimulus = 20;
             p.StimulusType = GratingStimulus;
             p.RadiusOfReceptiveField = 50;
             p.StimulusOffBin = 7;
             p.ActivePage = ExperimentPage;
         },
         '.'},
        {"same parameters", TuningVariable::Orientation, [](P& p) { p.StimulusRotationAngle = 45; }, '.'},
        {"X 10, Y -20 and 2 more", TuningVariable::Size,
         [](P& p) {
             // Two differences are named and the rest are counted: four changes give "X 10, Y -20
             // and 2 more".
             p.StimulusXOffset = 10;
             p.StimulusYOffset = -20;
             p.SpontaneousActivity = 5;
             p.PSTHEnd = 12;
         },
         '.'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeldCurveLegend(Held(c.variable, c.set), current, c.separator), c.expected);

    // The centre's sign, from the held curve's side.
    ModelParameters offCentre;
    offCentre.DistanceToSoma = 40;
    EXPECT_EQ(OnCentre(ModelParameters()), true);
    EXPECT_EQ(OnCentre(offCentre), false);
    HeldCurve on;
    on.choice = Choice(TuningVariable::Size);
    // The legend speaks from the held curve's side: a default curve against an off-centre current
    // model says "ON centre" with the held distance 18.
    EXPECT_EQ(HeldCurveLegend(on, offCentre), "ON centre, soma distance 18");
    // With Parameter1 at 0 OnCentre gives no answer at all, not false.
    offCentre.Parameter1 = 0;
    EXPECT_EQ(OnCentre(offCentre), std::nullopt);
}

TEST(HeldCurves, AtMostSixEachKeepingItsStyle)
{
    HeldCurves held;
    const TuningChoice size = Choice(TuningVariable::Size);
    // Six holds in turn take styles 0 to 5.
    for (int i = 0; i < 6; ++i) {
        ModelParameters p;
        p.DistanceToSoma = i;
        EXPECT_EQ(held.Hold(size, {0, 1, 1}, p, {}).style, i);
    }
    // Removing the curve at index 2 frees style 2, and the next hold takes that free style rather
    // than a new one.
    held.Remove(2);
    ModelParameters p;
    p.DistanceToSoma = 10;
    EXPECT_EQ(held.Hold(size, {0, 1, 1}, p, {}).style, 2);
    // A seventh lets go of the oldest and takes its style.
    p.DistanceToSoma = 11;
    EXPECT_EQ(held.Hold(size, {0, 1, 1}, p, {}).style, 0);
    ASSERT_EQ(held.Curves().size(), 6u);
    std::vector<double> order;
    for (const HeldCurve& c : held.Curves())
        order.push_back(c.parameters.DistanceToSoma);
    EXPECT_EQ(order, (std::vector<double>{1, 3, 4, 5, 10, 11}));
    // Another axis: the others go.
    held.Hold(Choice(TuningVariable::Orientation), {0, 180, 5}, p, {});
    EXPECT_EQ(held.Curves().size(), 1u);
    held.Clear();
    EXPECT_TRUE(held.Empty());
}

TEST(HeldCurves, CsvHasABlockPerCurve)
{
    HeldCurves held;
    ModelParameters p;
    p.ExponentialDecay = 0.1;
    // Each point is a value, an optional average and an error text; a point with no average and a
    // message is written as "# error=value: message" and an empty average cell.
    held.Hold(Choice(TuningVariable::StripeWidth), {0, 0.5, 0.25}, p,
              {{0, std::nullopt, "Floating point division by zero"}, {0.25, 31.5, ""}, {0.5, 1.0 / 3, ""}});
    held.Hold(Choice(TuningVariable::StripeWidth), {0, 0.5, 0.25}, ModelParameters(), {{0, 30.0, ""}});
    const std::string csv = HeldCurvesCsv(held, ModelParameters());
    // ExponentialDecay is written with 17 significant digits, so 0.1 reads back as the same
    // double.
    const std::string firstBlock = "# curve=1\n"
                                   "# legend=attenuation 0.10\n"
                                   "# choice=stripe_width\n"
                                   "# axis=grating stripe width\n"
                                   "# unit=pixels\n"
                                   "# from=0\n"
                                   "# to=0.5\n"
                                   "# step=0.25\n"
                                   "# RadiusOfReceptiveField=106\n"
                                   "# DistanceToSoma=18\n"
                                   "# ExponentialDecay=0.10000000000000001\n";
    EXPECT_EQ(csv.rfind("# Tessivo tuning curves", 0), 0u) << csv;
    EXPECT_NE(csv.find(firstBlock), std::string::npos) << csv;
    // The stimulus the curve was computed with, and the points.
    EXPECT_NE(csv.find("# StimulusType=2\n"), std::string::npos);
    EXPECT_NE(csv.find("# error=0: Floating point division by zero\n"
                       "value,average\n"
                       "0,\n"
                       "0.25,31.5\n"
                       "0.5,0.33333333333333331\n"
                       "\n"
                       "# curve=2\n"
                       "# legend=same parameters\n"),
              std::string::npos)
        << csv;
    // The file ends with the second curve's one point: its last 19 characters are the header and
    // the row "0,30".
    EXPECT_EQ(csv.substr(csv.size() - 19), "value,average\n0,30\n");
}

} // namespace
} // namespace tessivo::session
