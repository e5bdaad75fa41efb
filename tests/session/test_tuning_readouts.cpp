/*
 * Checks ReadTuningCurve, which turns a curve of stimulus values with an optional average at each,
 * plus the spontaneous rate, into readouts: the peak and where it lies, then the size, stripe
 * width, position or orientation readouts for the chosen variable. Hand-made curves are compared
 * field by field with answers worked out on paper. TuningReadoutLines is checked for which lines
 * it keeps and their units. The curves ComputeTuningCurve gives over DefaultTuningRange for
 * default parameters are checked to yield every readout.
 */
#include "session/tuning_readouts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessivo::session {
namespace {

using V = TuningVariable;
using O = std::optional<double>;
constexpr std::nullopt_t none = std::nullopt;

// Builds count evenly spaced values, so Steps(10, 10, 5) gives 10, 20, 30, 40, 50; a count of 0
// gives an empty vector.
std::vector<double> Steps(double from, double step, size_t count)
{
    std::vector<double> values;
    for (size_t i = 0; i < count; ++i)
        values.push_back(from + double(i) * step);
    return values;
}

// Wraps each plain average as a present optional; rows with a missing point spell their optionals
// out instead.
std::vector<O> Averages(std::initializer_list<double> values)
{
    return std::vector<O>(values.begin(), values.end());
}

// Fails when only one side has a readout, then compares present values within 1e-12; the ASSERT
// returns from this helper only, so the case's remaining readouts are still compared.
void ExpectReadout(const char* name, const O& got, const O& expected)
{
    ASSERT_EQ(got.has_value(), expected.has_value()) << name;
    if (expected) {
        EXPECT_NEAR(*got, *expected, 1e-12) << name;
    }
}

// Small hand-made curves against what a reader would work out on paper.
TEST(TuningReadouts, HandMadeCurves)
{
    // Worked from the first row: the peak 50 lies at size 2, the peak response 20 is 50 minus the
    // spontaneous 30, and the index 0.75 matches (50 − 35) / (50 − 30), with 35 the last average.
    struct Case {
        const char* name;
        V variable;
        std::vector<double> values;
        std::vector<O> averages;
        // In the band-between-points row the expected edges match straight-line crossings of 40,
        // halfway between 30 and the peak 50: 20 + 10 × (40 − 34) / (50 − 34) = 23.75 rising and
        // 40 + 10 × (45 − 40) / (45 − 35) = 45 falling.
        double spontaneous;
        // peak, where, and the readout(s) of the variable in the order of
        // TuningReadouts
        O peak, where;
        // Listed in the order the switch below reads them, so each row needs three for size and
        // stripe width, two for position and one for orientation.
        std::vector<O> own;
    } cases[] = {
        {"size: rise and fall", V::Size, Steps(0, 1, 6), Averages({30, 40, 50, 45, 40, 35}), 30, 50, 2, {20, 2, 0.75}},
        {"size: flat", V::Size, Steps(0, 1, 3), Averages({30, 30, 30}), 30, 30, none, {0, none, none}},
        {"size: peak at the end", V::Size, Steps(0, 2, 3), Averages({30, 35, 40}), 30, 40, 4, {10, 4, 0}},
        {"size: below the spontaneous rate", V::Size, Steps(0, 1, 2), Averages({20, 10}), 30, 20, 0, {-10, 0, none}},
        {"size: a point without an average is left out",
         V::Size,
         Steps(0, 1, 4),
         {40, none, 36, 31},
         30,
         40,
         0,
         {10, 0, 0.9}},
        {"stripe width: band between points",
         V::StripeWidth,
         Steps(10, 10, 5),
         Averages({30, 34, 50, 45, 35}),
         30,
         50,
         30,
         {30, 23.75, 45}},
        {"stripe width: band edge on a point",
         V::StripeWidth,
         Steps(10, 10, 5),
         Averages({30, 40, 50, 40, 30}),
         30,
         50,
         30,
         {30, 20, 40}},
        {"stripe width: peak at the end",
         V::StripeWidth,
         Steps(10, 10, 3),
         Averages({30, 40, 50}),
         30,
         50,
         30,
         {30, 20, none}},
        {"stripe width: never down to half height",
         V::StripeWidth,
         Steps(10, 10, 3),
         Averages({45, 50, 46}),
         30,
         50,
         20,
         {20, none, none}},
        {"stripe width: flat",
         V::StripeWidth,
         Steps(10, 10, 3),
         Averages({40, 40, 40}),
         30,
         40,
         none,
         {none, none, none}},
        {"stripe width: peak below the spontaneous rate",
         V::StripeWidth,
         Steps(10, 10, 3),
         Averages({20, 25, 20}),
         30,
         25,
         20,
         {none, none, none}},
        {"position: ON centre and its surround",
         V::XPosition,
         Steps(-4, 1, 9),
         Averages({30, 30, 20, 10, 50, 10, 20, 30, 30}),
         30,
         50,
         0,
         {1, 6}},
        {"position: OFF centre, edges between points",
         V::YPosition,
         Steps(-8, 2, 9),
         Averages({24, 36, 33, 40, 0, 40, 34, 32, 30.000000000000004}),
         30,
         40,
         -2,
         {3, 15}},
        {"position: the surround runs off the range",
         V::XPosition,
         Steps(-2, 1, 5),
         Averages({20, 10, 50, 10, 20}),
         30,
         50,
         0,
         {1, none}},
        {"position: no crossing at all",
         V::XPosition,
         Steps(-2, 1, 5),
         Averages({31, 35, 40, 35, 31}),
         30,
         40,
         0,
         {none, none}},
        {"position: equal answers of both signs, the one nearest 0 is the centre",
         V::XPosition,
         Steps(-1, 1, 4),
         Averages({40, 20, 40, 30}),
         30,
         40,
         -1,
         {1, none}},
        {"position: flat at the spontaneous rate",
         V::XPosition,
         Steps(-2, 1, 3),
         Averages({30, 30, 30}),
         30,
         30,
         none,
         {none, none}},
        {"orientation: tuned", V::Orientation, Steps(0, 45, 3), Averages({40, 50, 45}), 30, 50, 45, {0.8}},
        {"orientation: flat", V::Orientation, Steps(0, 45, 3), Averages({42, 42, 42}), 30, 42, none, {1}},
        {"orientation: a negative answer", V::Orientation, Steps(0, 45, 2), Averages({-1, 5}), 0, 5, 45, {none}},
        {"orientation: nothing above 0", V::Orientation, Steps(0, 45, 2), Averages({0, 0}), 0, 0, none, {none}},
        {"no point with an average", V::Size, Steps(0, 1, 2), {none, none}, 30, none, none, {none, none, none}},
    };
    // In the ON centre row the curve meets the spontaneous 30 at −0.5 and 0.5 around the peak, a
    // centre of 1, and returns to 30 at −3 and 3, a surround of 6. The tuned orientation ratio 0.8
    // matches the average 40 at 0 over the peak 50.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TuningReadouts r = ReadTuningCurve(c.variable, c.values, c.averages, c.spontaneous);
        ExpectReadout("peak", r.peakAverage, c.peak);
        ExpectReadout("where", r.peakValue, c.where);
        std::vector<std::pair<const char*, O>> own;
        // Orientation falls under default, so any variable not listed here is compared against the
        // orientation ratio.
        switch (c.variable) {
        case V::Size:
            own = {{"peak response", r.peakResponse},
                   {"radius of the peak", r.peakRadius},
                   {"suppression index", r.suppressionIndex}};
            break;
        case V::StripeWidth:
            own = {{"preferred width", r.preferredWidth}, {"low", r.halfHeightLow}, {"high", r.halfHeightHigh}};
            break;
        case V::XPosition:
        case V::YPosition:
            own = {{"centre", r.centreWidth}, {"surround", r.surroundWidth}};
            break;
        default:
            own = {{"ratio", r.orientationRatio}};
        }
        // A count mismatch returns from the whole test body, so later rows are not checked.
        ASSERT_EQ(own.size(), c.own.size());
        for (size_t i = 0; i < own.size(); ++i)
            ExpectReadout(own[i].first, own[i].second, c.own[i]);
        // Nothing of another variable is read.
        if (c.variable != V::Size) {
            EXPECT_FALSE(r.suppressionIndex || r.peakRadius);
        }
        if (c.variable != V::Orientation) {
            EXPECT_FALSE(r.orientationRatio);
        }
    }
}

TEST(TuningReadouts, LinesCarryUnitsAndOnlyWhatIsThere)
{
    // Takes the stripe-width choice from TuningChoices; if several match, the last wins, and if
    // none does, the test stops.
    const TuningChoice* width = nullptr;
    for (const TuningChoice& c : TuningChoices())
        if (c.variable == V::StripeWidth)
            width = &c;
    ASSERT_NE(width, nullptr);
    const TuningReadouts r =
        ReadTuningCurve(V::StripeWidth, Steps(10, 10, 3), Averages({30, 40, 50}), 30); // no upper band edge
    // With the peak at the last value 30 there is no upper band edge, so that line is left out
    // rather than shown as a non-finite value; the low edge 20 is where 30, 40, 50 reaches the
    // half height 40.
    const std::vector<TuningReadoutLine> lines = TuningReadoutLines(r, *width);
    std::vector<std::string> names;
    for (const TuningReadoutLine& line : lines) {
        names.push_back(line.name);
        EXPECT_TRUE(std::isfinite(line.value));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"peak", "peak at", "preferred stripe width", "half-height band from"}));
    EXPECT_EQ(lines[0].unit, kSpikesPerSecond);
    EXPECT_EQ(lines[1].unit, "pixels");
    EXPECT_EQ(lines[3].value, 20);
}

// The default ranges are wide enough for their readouts: on the start-up
// neuron every readout of the size, stripe width, position and orientation
// curves is there.
TEST(TuningReadouts, TheStartupNeuronsCurvesShowEveryReadout)
{
    // Other parameters stay at their defaults; DefaultTuningRange takes p, so each choice's range
    // follows from these values.
    ModelParameters p;
    p.RadiusOfReceptiveField = 106; // as computed
    for (const TuningChoice& c : TuningChoices()) {
        if (c.variable == V::Other)
            continue;
        SCOPED_TRACE(c.Name());
        const std::vector<TuningPoint> points = ComputeTuningCurve(p, c, DefaultTuningRange(c, p));
        for (const TuningPoint& point : points)
            EXPECT_TRUE(point.average) << point.value << ": " << point.error;
        // This overload reads the points directly instead of separate value and average lists.
        const TuningReadouts r = ReadTuningCurve(c.variable, points, p.SpontaneousActivity);
        EXPECT_TRUE(r.peakAverage && r.peakValue);
        switch (c.variable) {
        case V::Size:
            EXPECT_TRUE(r.peakRadius && r.suppressionIndex);
            EXPECT_GT(*r.suppressionIndex, 0.5); // an ON centre with a strong surround
            break;
        case V::StripeWidth:
            ASSERT_TRUE(r.preferredWidth && r.halfHeightLow && r.halfHeightHigh);
            EXPECT_LT(*r.halfHeightLow, *r.preferredWidth);
            EXPECT_GT(*r.halfHeightHigh, *r.preferredWidth);
            break;
        case V::XPosition:
        case V::YPosition:
            ASSERT_TRUE(r.centreWidth && r.surroundWidth);
            EXPECT_LT(*r.centreWidth, *r.surroundWidth);
            break;
        default:
            EXPECT_TRUE(r.orientationRatio);
        }
    }
}

} // namespace
} // namespace tessivo::session
