// The experiment stepped one call at a time gives the numbers of the run
// made in one go, stops where asked and commits its result at the end.

#include "model/parameter_application.h"
#include "model/simulation.h"
#include "session/experiment_run.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tessivo::session {
namespace {

// Bundles a state, its images and a simulation that works on both; members are built in
// declaration order, so state and images already exist when the simulation takes them. The
// constructor copies the given parameters in and computes the PSTH once, so both runs in a test
// start from the same computed model.
struct Model {
    ModelState state;
    ModelImages images;
    Simulation simulation{state, images};

    explicit Model(const ModelParameters& parameters)
    {
        // Assigns through the ModelParameters base only, so whatever else ModelState holds stays
        // as default-constructed.
        static_cast<ModelParameters&>(state) = parameters;
        simulation.CalculatePSTH();
    }
};

// Compares bit for bit rather than with ==, so a NaN result matches a NaN and 0 and -0 count as
// different: the stepped run must give exactly the numbers of the run in one go.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

// Equal only when line width, height and every raw byte of the buffer agree.
bool SamePixels(const ImageBuffer& a, const ImageBuffer& b)
{
    return a.BytesPerLine() == b.BytesPerLine() && a.Height() == b.Height()
           && std::memcmp(a.RawData(), b.RawData(), size_t(a.BytesPerLine()) * size_t(a.Height())) == 0;
}

TEST(ExperimentRun, StepsToTheSameNumbersAsTheRunInOneGo)
{
    // Four starting points: the defaults, an inverted stimulus shown on the receptive-field page,
    // an averaging range given end before begin, and two changed wave parameters.
    ModelParameters inverted;
    inverted.InvertedStimulus = 1;
    inverted.ActivePage = ReceptiveFieldPage;
    ModelParameters swapped;
    swapped.PSTHBegin = 12;
    swapped.PSTHEnd = 4;
    swapped.ActivePage = ExperimentPage;
    ModelParameters wavesAtTheirEnds;
    wavesAtTheirEnds.Parameter1 = 26;
    wavesAtTheirEnds.Parameter2 = 15;
    for (const ModelParameters& parameters : {ModelParameters(), inverted, swapped, wavesAtTheirEnds}) {
        Model inOneGo(parameters);
        // Only the run in one go has its range ordered here; the later ChangedParameters check
        // then expects the stepped run to end with the same ordered begin 4, end 12 by itself.
        if (inOneGo.state.PSTHEnd < inOneGo.state.PSTHBegin)
            std::swap(inOneGo.state.PSTHBegin, inOneGo.state.PSTHEnd);
        ExperimentControl plain;
        inOneGo.simulation.RunExperiment(plain);

        Model stepped(parameters);
        ExperimentRun run(stepped.simulation);
        ASSERT_TRUE(run.Begin(true));
        // Begin returns false while a run is under way.
        EXPECT_FALSE(run.Begin(true)); // under way already
        int steps = 0;
        int lastProgress = -1;
        ExperimentRun::Step step;
        // Each step that returns More is counted; Progress may stay the same but must never fall,
        // and every such step must report that its average was stored.
        while ((step = run.Next()) == ExperimentRun::Step::More) {
            ++steps;
            EXPECT_GE(run.Progress(), lastProgress);
            lastProgress = run.Progress();
            EXPECT_TRUE(run.StepReport().averageStored);
        }
        ASSERT_EQ(step, ExperimentRun::Step::Ended) << run.Error();
        EXPECT_FALSE(run.Running());
        EXPECT_EQ(run.Progress(), 100);
        // Measured counts exactly the steps that returned More, and so equals the ExperimentIndex
        // the run in one go reached.
        EXPECT_EQ(run.Measured(), steps);
        EXPECT_EQ(steps, inOneGo.state.ExperimentIndex);
        EXPECT_TRUE(SameBits(stepped.state.ExperimentResults, inOneGo.state.ExperimentResults));
        EXPECT_TRUE(ChangedParameters(inOneGo.state, stepped.state).empty());
        EXPECT_TRUE(stepped.state.PSTHDisplayMode);
        EXPECT_TRUE(SamePixels(stepped.images.ExperimentImage, inOneGo.images.ExperimentImage));
    }
}

TEST(ExperimentRun, AStopEndsTheRunBeforeItsNextStepWithWhatItMeasured)
{
    Model model{ModelParameters()};
    ExperimentRun run(model.simulation);
    ASSERT_TRUE(run.Begin(true));
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(run.Next(), ExperimentRun::Step::More);
    // After five measured steps the stop makes the next Next end the run without measuring a
    // sixth: slot 4 holds a result and slot 5 is still zero.
    run.Stop();
    EXPECT_EQ(run.Next(), ExperimentRun::Step::Ended);
    EXPECT_EQ(run.Measured(), 5);
    EXPECT_GT(model.state.ExperimentResults[4], 0);
    EXPECT_EQ(model.state.ExperimentResults[5], 0);
    // A new run starts afresh: the stop is not remembered.
    ASSERT_TRUE(run.Begin(true));
    EXPECT_EQ(run.Next(), ExperimentRun::Step::More);
}

TEST(ExperimentRun, AFailedStepEndsTheRunWithItsMessage)
{
    ModelParameters grating;
    grating.StimulusType = GratingStimulus;
    Model model(grating);
    ExperimentRun run(model.simulation);
    // The experiment starts at radius 0: a grating of stripe width 0.
    ASSERT_TRUE(run.Begin(true));
    // The first step fails, and the failure leaves the run stopped, the PSTH display switched on
    // and the in-progress flag cleared.
    EXPECT_EQ(run.Next(), ExperimentRun::Step::Failed);
    EXPECT_FALSE(run.Error().empty());
    EXPECT_FALSE(run.Running());
    EXPECT_TRUE(model.state.PSTHDisplayMode);
    EXPECT_FALSE(model.state.PSTHInProgress);
}

} // namespace
} // namespace tessivo::session
