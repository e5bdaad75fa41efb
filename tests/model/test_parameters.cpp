// The table of stored parameters and the repairs beside it.

#include "model/model_state.h"
#include "model/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace tessivo;

namespace {

// A default outside its own range would be refused by the command line and
// by the field that shows it at start-up.
TEST(ParameterTable, EveryDefaultLiesWithinItsRangeAndOnItsBar)
{
    const ModelParameters defaults;
    for (const Parameter& p : Parameters()) {
        SCOPED_TRACE(p.key);
        const double value = p.ValueIn(defaults);
        EXPECT_EQ(value, p.startupDefault);
        EXPECT_LE(p.minimum, value);
        EXPECT_LE(value, p.maximum);
        if (p.HasTrackBar()) {
            EXPECT_LE(p.BarMinimum(), Floor(value * p.scale));
            EXPECT_LE(Floor(value * p.scale), p.BarMaximum());
        }
        EXPECT_EQ(p.value == nullptr, p.integerValue != nullptr);
    }
}

TEST(ParameterTable, ResetGivesBackEveryDefault)
{
    ModelState state;
    for (const Parameter& p : Parameters()) {
        if (p.value)
            state.*(p.value) = p.startupDefault + 3.5;
        else
            state.*(p.integerValue) = int(p.startupDefault) + 3;
    }
    ResetParameters(state);
    for (const Parameter& p : Parameters())
        EXPECT_EQ(p.ValueIn(state), p.startupDefault) << p.key;
}

struct RepairCase {
    const char* name;
    double ModelParameters::*member;
    double value;
    double repaired;
};

// Values a file may hold that no control could produce come back
// computable; the others stay as they are.
TEST(ParameterRepairs, DecimalsComeBackComputable)
{
    using P = ModelParameters;
    const RepairCase cases[] = {
        {"negative field radius", &P::RadiusOfReceptiveField, -3, 1},
        {"zero field radius stays", &P::RadiusOfReceptiveField, 0, 0},
        {"negative distance", &P::DistanceToSoma, -0.5, 1},
        {"negative parameter 1", &P::Parameter1, -11, 1},
        {"zero parameter 2 stays", &P::Parameter2, 0, 0},
        {"negative spontaneous activity", &P::SpontaneousActivity, -4, 0},
        {"zero time scale", &P::TimeScale, 0, 1},
        {"negative time scale", &P::TimeScale, -0.2, 1},
        {"small time scale stays", &P::TimeScale, 0.0005, 0.0005},
        {"negative stimulus radius", &P::RadiusOfStimulus, -1, 0},
        {"negative offset stays", &P::StimulusXOffset, -400, -400},
        {"large angle stays", &P::StimulusRotationAngle, 720, 720},
    };
    for (const RepairCase& c : cases) {
        ModelParameters p;
        p.*(c.member) = c.value;
        RepairParameters(p);
        EXPECT_EQ(p.*(c.member), c.repaired) << c.name;
    }
}

TEST(ParameterRepairs, UnknownStimulusTypeBecomesTheSpot)
{
    for (const int type : {-1, 0, 3, 99}) {
        ModelParameters p;
        p.StimulusType = type;
        RepairParameters(p);
        EXPECT_EQ(p.StimulusType, CircularStimulus) << type;
    }
    ModelParameters grating;
    grating.StimulusType = GratingStimulus;
    RepairParameters(grating);
    EXPECT_EQ(grating.StimulusType, GratingStimulus);
}

TEST(ParameterTable, RotationInRadiansFollowsTheAngle)
{
    ModelParameters p;
    for (const double angle : {0.0, 30.0, 45.5, 180.0}) {
        p.StimulusRotationAngle = angle;
        EXPECT_EQ(p.StimulusRotationRadians(), angle * 3.141592653589793 / 180) << angle;
    }
}

} // namespace

namespace {

// People read what each parameter is from the table: the window's
// descriptions and the browser page take these words.
TEST(ParameterTable, EveryParameterSaysWhatItIs)
{
    for (const Parameter& p : Parameters()) {
        SCOPED_TRACE(p.key);
        ASSERT_NE(p.meaning, nullptr);
        ASSERT_NE(p.unit, nullptr);
        EXPECT_GT(std::string(p.meaning).size(), 10u);
        // A value with a track bar is a quantity: it has a unit.
        if (p.HasTrackBar()) {
            EXPECT_FALSE(std::string(p.unit).empty());
        }
        // A control's caption, shown by the window and (with its unit) by
        // the page, for each parameter that has one.
        EXPECT_EQ(p.caption != nullptr, p.HasTrackBar());
        EXPECT_EQ(p.captionWithUnit != nullptr, p.HasTrackBar());
    }
    // The wave parameters are shown under neutral names.
    EXPECT_EQ(std::string(ParameterOf(&ModelParameters::Parameter1).caption), "Parameter #1");
    EXPECT_EQ(std::string(ParameterOf(&ModelParameters::Parameter1).captionWithUnit), "Parameter #1 (speed)");
    EXPECT_EQ(std::string(ParameterOf(&ModelParameters::Parameter1).meaning), "propagation speed of the signal");
    EXPECT_EQ(std::string(ParameterOf(&ModelParameters::Parameter1).unit), "pixels per time unit");
}

} // namespace

namespace {

// A row's places in the save and in the application: each taken once, so
// that the orders the files and the load follow are those of the table, and
// every field with a bar shown by a load (the averaging range's ends are
// shown with their bounds, after the PSTH).
TEST(ParameterTable, SaveAndApplicationPlacesAreEachTakenOnce)
{
    std::set<int> saveOrders;
    std::set<std::pair<int, int>> texts, bars;
    for (const Parameter& p : Parameters()) {
        SCOPED_TRACE(p.key);
        if (p.saveOrder > 0) {
            EXPECT_TRUE(saveOrders.insert(p.saveOrder).second);
        }
        if (p.text.round != 0) {
            EXPECT_TRUE(texts.insert({p.text.round, p.text.order}).second);
        }
        if (p.bar.round != 0) {
            EXPECT_TRUE(bars.insert({p.bar.round, p.bar.order}).second);
        }
        const bool averagingRange =
            p.integerValue == &ModelParameters::PSTHBegin || p.integerValue == &ModelParameters::PSTHEnd;
        EXPECT_EQ(p.text.round != 0, p.HasTrackBar() && !averagingRange);
        EXPECT_EQ(p.bar.round != 0, p.HasTrackBar() && !averagingRange);
        EXPECT_TRUE(p.choiceKeys == nullptr || (p.IsInteger() && !p.HasTrackBar()));
    }
    // The switch-off bin is found by every computation, never saved.
    EXPECT_FALSE(ParameterOf(&ModelParameters::StimulusOffBin).IsSaved());
    EXPECT_EQ(ControlEntryParameters().size(), saveOrders.size());
    EXPECT_EQ(ApplicationTexts(1).size() + ApplicationTexts(2).size(), texts.size());
    EXPECT_EQ(ApplicationBars(1).size() + ApplicationBars(2).size(), bars.size());
}

} // namespace
