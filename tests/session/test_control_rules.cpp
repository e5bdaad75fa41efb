// A parameter set as its control sets it: the numbers the window's bars and
// fields give, for the page and the command line to give the same.

#include "model/parameter_application.h"
#include "session/control_rules.h"
#include "session/group_reset.h"
#include "session/parameter_lookup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessivo::session {
namespace {

const Parameter& Named(const char* key)
{
    const Parameter* p = FindParameter(key);
    EXPECT_NE(p, nullptr) << key;
    return *p;
}

TEST(ControlRules, ATypedValueTakesTheBarsValueWhenTheBarMovesAndKeepsItsDigitsWhenItStays)
{
    struct Case {
        const char* key;
        double before;
        double typed;
        double stored;
        bool clamped;
    } cases[] = {
        // Off the bar's grid, from the start-up values: the bar moves, and
        // its value is what the window then holds.
        {"RadiusOfStimulus", 36, 12.5, 12, false},
        {"StimulusXOffset", 0, 3.7, 3, false},
        {"StimulusYOffset", 30, -0.25, -1, false},
        {"SpontaneousActivity", 30, 12.34, 12, false},
        {"TimeScale", 0.3, 0.3333, 0.333, false},
        {"ExponentialDecay", 0.05, 0.0125, 0.012, false},
        // The bar already stands there: the typed digits stay.
        {"RadiusOfStimulus", 12, 12.5, 12.5, false},
        {"SpontaneousActivity", 12, 12.34, 12.34, false},
        {"TimeScale", 0.333, 0.3333, 0.3333, false},
        // Every digit typed stays, beyond the 15 a field writes.
        {"Parameter2", 12, 12.3456789012345678, 12.3456789012345678, false},
        {"StimulusXOffset", 0.1, 0.1 + 0.2, 0.1 + 0.2, false},
        // Beyond the range with the bar able to move: the range's end.
        {"RadiusOfStimulus", 36, 700, 600, true},
        {"ExponentialDecay", 0.05, 2, 1, true},
        {"TimeScale", 0.3, 0, 0.001, true},
        {"StimulusXOffset", 0, -1000, -250, true},
        // Whole numbers: the bar's position.
        {"PSTHEnd", 30, 12.5, 12, false},
        {"PSTHBegin", 0, 7, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " typed " + std::to_string(c.typed));
        ModelState state;
        const Parameter& p = Named(c.key);
        if (p.IsInteger())
            state.*p.integerValue = int(c.before);
        else
            state.*p.value = c.before;
        const SetOutcome out = SetFromField(p, state, false, c.typed);
        EXPECT_FALSE(out.refused) << out.message;
        EXPECT_EQ(out.stored, c.stored);
        EXPECT_EQ(p.ValueIn(state), c.stored);
        EXPECT_EQ(out.clamped, c.clamped);
        EXPECT_EQ(out.position,
                  BarPositionFor(p, c.stored, RangeNow(p, state, false).minimum, RangeNow(p, state, false).maximum));
    }
}

TEST(ControlRules, AValueTheBarCannotReachIsRefusedWithTheRangeAndChangesNothing)
{
    struct Case {
        const char* key;
        double before;
        double typed;
        bool computed;
        const char* message;
    } cases[] = {
        {"RadiusOfStimulus", 600, 700, false, "Please enter value from 0 to 600"},
        {"ExponentialDecay", 1, 1.5, false, "Please enter value from 0 to 1"},
        // The bound is said as the single-precision quotient the field has
        // always said.
        {"TimeScale", 0.001, 0.0005, false, "Please enter value from 0.001000000047 to 1"},
        {"StimulusYOffset", -250, -250.5, false, "Please enter value from -250 to 250"},
        // The averaging range after a computation that switched off at 13.
        {"PSTHEnd", 13, 30, true, "Please enter value from 0 to 13"},
        {"PSTHBegin", 0, -1, true, "Please enter value from 0 to 13"},
        {"DistanceToSoma", 18, std::nan(""), false, "Please enter value from 0 to 50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " typed " + std::to_string(c.typed));
        ModelState state;
        state.StimulusOffBin = 13;
        const Parameter& p = Named(c.key);
        if (p.IsInteger())
            state.*p.integerValue = int(c.before);
        else
            state.*p.value = c.before;
        const ModelParameters before = state;
        const SetOutcome out = SetFromField(p, state, c.computed, c.typed);
        EXPECT_TRUE(out.refused);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.stored, c.before);
        EXPECT_TRUE(ChangedParameters(before, state).empty());
    }
}

// A whole-number field whose text holds no whole number: Enter fails to
// convert it, and leaving the field reads the start-up default (begin 0,
// end 30), which the range accepts or refuses like any value.
TEST(ControlRules, AFractionTheBarDoesNotTakeFailsToConvertAndLeavingTakesTheDefault)
{
    struct Case {
        const char* key;
        int before;
        double typed;
        bool computed;
        int stored;
        int position;
        bool refused;
        const char* message;
    } cases[] = {
        // The begin converts before its bar moves, so it never moves for one.
        {"PSTHBegin", 0, 2.5, false, 0, 0, false, "\"2.5\" is an invalid integer"},
        {"PSTHBegin", 7, 7.5, false, 0, 7, false, "\"7.5\" is an invalid integer"},
        {"PSTHBegin", 7, 3e9, false, 0, 7, false, "\"3000000000\" is an invalid integer"},
        // The end moves its bar first; one already there keeps its place.
        {"PSTHEnd", 12, 12.5, false, 30, 12, false, "\"12.5\" is an invalid integer"},
        // The default beyond the switch-off bin: refused, nothing changed.
        {"PSTHEnd", 12, 12.5, true, 12, 12, true, "Please enter value from 0 to 13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " typed " + std::to_string(c.typed));
        ModelState state;
        state.StimulusOffBin = 13;
        const Parameter& p = Named(c.key);
        state.*p.integerValue = c.before;
        const SetOutcome out = SetFromField(p, state, c.computed, c.typed);
        EXPECT_TRUE(out.notConverted);
        EXPECT_EQ(out.refused, c.refused);
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.stored, c.stored);
        EXPECT_EQ(state.*p.integerValue, c.stored);
        EXPECT_EQ(out.position, c.position);
    }
}

TEST(ControlRules, ABarMoveWritesPositionOverScaleAndABarThatStaysChangesNothing)
{
    struct Case {
        const char* key;
        double before;
        int position;
        double stored;
    } cases[] = {
        {"TimeScale", 0.3, 333, 0.333},
        {"ExponentialDecay", 0.05, 125, 0.125},
        {"RadiusOfStimulus", 36.5, 40, 40},
        // Held within the range.
        {"Parameter1", 11, 99, 26},
        {"StimulusXOffset", 0, -999, -250},
        // Already there: the value keeps its digits.
        {"ExponentialDecay", 0.0505, 50, 0.0505},
        {"RadiusOfStimulus", 36.5, 36, 36.5},
        {"PSTHEnd", 30, 31, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ModelState state;
        const Parameter& p = Named(c.key);
        if (p.IsInteger())
            state.*p.integerValue = int(c.before);
        else
            state.*p.value = c.before;
        EXPECT_EQ(SetFromBar(p, state, false, c.position).stored, c.stored);
        EXPECT_EQ(p.ValueIn(state), c.stored);
    }
}

TEST(ControlRules, TheDependentRangesFollowTheLastComputation)
{
    ModelState state;
    state.BorderRadius = 87.9;
    state.StimulusOffBin = 13;
    const Parameter& field = Named("RadiusOfReceptiveField");
    const Parameter& begin = Named("PSTHBegin");
    const Parameter& end = Named("PSTHEnd");
    EXPECT_EQ(RangeNow(field, state, false).maximum, 106);
    EXPECT_EQ(RangeNow(field, state, true).maximum, 87);
    for (const Parameter* p : {&begin, &end}) {
        EXPECT_EQ(RangeNow(*p, state, false).minimum, 0);
        EXPECT_EQ(RangeNow(*p, state, false).maximum, 100);
        EXPECT_EQ(RangeNow(*p, state, true).minimum, 0);
        EXPECT_EQ(RangeNow(*p, state, true).maximum, 13);
    }
    EXPECT_EQ(SetFromBar(field, state, true, 50).stored, 50);
    EXPECT_EQ(SetFromBar(field, state, true, 200).stored, 87);

    // After the computation both ends are held within 0 .. 13.
    struct Case {
        int begin, end, heldBegin, heldEnd;
    } cases[] = {{0, 30, 0, 13}, {20, 5, 13, 5}, {-3, 13, 0, 13}, {4, 9, 4, 9}};
    for (const Case& c : cases) {
        state.PSTHBegin = c.begin;
        state.PSTHEnd = c.end;
        HoldAveragingRange(state);
        EXPECT_EQ(state.PSTHBegin, c.heldBegin);
        EXPECT_EQ(state.PSTHEnd, c.heldEnd);
    }
}

// Before a run the bars decide the order: reversed bars swap and each end
// takes its bar's new position; bars in order leave the values as they are.
TEST(ControlRules, TheAveragingRangeIsOrderedByItsBars)
{
    struct Case {
        int begin, beginBar, end, endBar;
        bool swapped;
        int orderedBegin, orderedEnd;
    } cases[] = {
        {2, 2, 10, 10, false, 2, 10}, {10, 10, 2, 2, true, 2, 10}, {7, 7, 7, 7, false, 7, 7},
        {10, 10, -5, 0, true, 0, 10}, {10, 2, 5, 5, false, 10, 5}, {2, 10, 5, 5, true, 5, 10},
    };
    for (const Case& c : cases) {
        ModelState state;
        state.PSTHBegin = c.begin;
        state.PSTHEnd = c.end;
        EXPECT_EQ(OrderAveragingRange(state, c.beginBar, c.endBar), c.swapped);
        EXPECT_EQ(state.PSTHBegin, c.orderedBegin);
        EXPECT_EQ(state.PSTHEnd, c.orderedEnd);
    }
    // Where the session's bars stand: a value beyond the range puts its bar
    // at the range's end (0 .. 13 after a computation that switched off at 13).
    ModelState state;
    state.StimulusOffBin = 13;
    state.PSTHBegin = 40;
    state.PSTHEnd = 20;
    EXPECT_FALSE(OrderAveragingRange(state, true));
    EXPECT_EQ(state.PSTHBegin, 40);
    state.PSTHEnd = 5;
    EXPECT_TRUE(OrderAveragingRange(state, true));
    EXPECT_EQ(state.PSTHBegin, 5);
    EXPECT_EQ(state.PSTHEnd, 13);
}

// After a computation an end follows its bar only where the new bounds move
// the bar; a value the bar could not show stays while the bar stays.
TEST(ControlRules, AnEndFollowsItsBarWhenTheBoundsMoveIt)
{
    struct Case {
        int begin, beginBar, end, endBar, bound, heldBegin, heldEnd;
    } cases[] = {
        {5, 5, 30, 30, 13, 5, 13},   {20, 20, 30, 30, 13, 13, 13}, {5, 5, 200, 100, 150, 5, 200},
        {5, 5, 200, 100, 13, 5, 13}, {-5, 0, 10, 10, 50, -5, 10},  {5, 5, 10, 10, -3, -3, -3},
        {4, 4, 9, 9, 13, 4, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound);
        ModelState state;
        state.PSTHBegin = c.begin;
        state.PSTHEnd = c.end;
        BoundAveragingRange(state, c.bound, c.beginBar, c.endBar);
        EXPECT_EQ(state.PSTHBegin, c.heldBegin);
        EXPECT_EQ(state.PSTHEnd, c.heldEnd);
    }
}

TEST(GroupReset, PutsBackOneSectionAndHoldsTheAveragingRange)
{
    ModelState state;
    state.RadiusOfStimulus = 90;
    state.StimulusType = GratingStimulus;
    state.SpontaneousActivity = 5;
    state.StimulusOffBin = 13;
    state.ActivePage = ExperimentPage;
    state.PSTHBegin = 2;
    state.PSTHEnd = 9;
    ASSERT_TRUE(ResetGroup(state, "stimulus", true));
    EXPECT_EQ(state.RadiusOfStimulus, DefaultRadiusOfStimulus);
    EXPECT_EQ(state.StimulusType, DefaultStimulusType);
    EXPECT_EQ(state.SpontaneousActivity, 5);
    EXPECT_FALSE(ResetGroup(state, "Stimulus ", true));

    ASSERT_TRUE(ResetGroup(state, "CircularStimulusExperiment", true));
    EXPECT_EQ(state.PSTHBegin, 0);
    EXPECT_EQ(state.PSTHEnd, 13); // the default 30 lies beyond the switch-off
    EXPECT_EQ(state.StimulusOffBin, 13);
    ASSERT_TRUE(ResetGroup(state, "CircularStimulusExperiment", false));
    EXPECT_EQ(state.PSTHEnd, DefaultPSTHEnd);
    ASSERT_TRUE(ResetGroup(state, "NeuronModelDemo", true));
    EXPECT_EQ(state.ActivePage, ExperimentPage);
}

} // namespace
} // namespace tessivo::session
