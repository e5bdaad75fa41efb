#pragma once
// Shared fixture of the computation tests: one model state with its images
// and a view that records what the window would be told.

#include "model/simulation.h"
#include "base/math.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tessivo::testing {

// Records what a window would be told, from the simulation's reports, and
// takes part in the experiment as the window does (progress, events, Stop).
class RecordingView : public ExperimentControl {
public:
    // What a computation's report would make a window show.
    void Record(const ComputationReport& r, const ModelState& s, const ModelImages& drawn)
    {
        if (r.fieldComputed)
            fieldTrackBarMaximum = Floor(s.BorderRadius);
        if (r.generatorImage)
            shown.push_back(r.generatorImage);
        psthTableClears += r.psthCleared;
        if (r.stimulusDoesNotCover)
            noCoverMessages.push_back(kStimulusDoesNotCoverMessage);
        if (r.binsComputed)
            averagingMaximum.push_back(s.StimulusOffBin);
        if (r.psthDrawn) {
            if (r.psthImage)
                shown.push_back(r.psthImage);
            ++psthTableFills;
        }
        if (r.experimentPlotDrawn)
            shown.push_back(&drawn.ExperimentImage);
    }

    bool StopRequested() override { return stopRequested; }
    void StepDone(const ComputationReport& step, int percent) override
    {
        Record(step, *state, *images);
        progress.push_back(percent);
        ++eventRounds;
        if (onEvents)
            onEvents();
    }

    std::vector<std::string> noCoverMessages;
    int psthTableClears = 0;
    int psthTableFills = 0;
    std::vector<int> averagingMaximum;
    int fieldTrackBarMaximum = -1;
    std::vector<const ImageBuffer*> shown;
    int experimentLastRow = -1;
    std::vector<int> progress;
    int eventRounds = 0;
    bool stopRequested = false;
    std::function<void()> onEvents;

    const ModelState* state = nullptr;
    const ModelImages* images = nullptr;
};

// A simulation whose every command is recorded by a RecordingView, as the
// window shows it: also what a command did before an error.
class RecordingSimulation {
public:
    RecordingSimulation(ModelState& state, ModelImages& images, RecordingView& view)
        : simulation_(state, images)
        , state_(state)
        , images_(images)
        , view_(view)
    {
        view.state = &state;
        view.images = &images;
    }

    void CreateNeuron()
    {
        Recorded([&] { simulation_.CreateNeuron(); });
    }
    void CreateStimulus()
    {
        Recorded([&] { simulation_.CreateStimulus(); });
    }
    void CalculatePSTH()
    {
        Recorded([&] { simulation_.CalculatePSTH(); });
    }
    double MeasureAverage()
    {
        double average = 0;
        Recorded([&] { average = simulation_.MeasureAverage(); });
        return average;
    }
    // With the window's part around it: the progress from 0 to 100, the
    // table's last row and the stop request cleared at the end.
    void RunExperiment()
    {
        view_.progress.push_back(0);
        struct Clear {
            RecordingView& v;
            ~Clear() { v.stopRequested = false; }
        } clear{view_};
        Recorded([&] { simulation_.RunExperiment(view_); });
        view_.progress.push_back(100);
        view_.experimentLastRow = Floor(state_.RadiusOfReceptiveField) - 1;
    }
    void SetShownPage(int page) { simulation_.SetShownPage(page); }
    void CompletePendingWork() { simulation_.CompletePendingWork(); }
    void DrawPSTHPlot() { simulation_.DrawPSTHPlot(); }
    void DrawExperimentPlot() { simulation_.DrawExperimentPlot(); }
    const ComputationReport& Report() const { return simulation_.Report(); }
    Simulation& Plain() { return simulation_; }

private:
    template <typename F>
    void Recorded(F&& f)
    {
        try {
            f();
        } catch (...) {
            view_.Record(simulation_.Report(), state_, images_);
            throw;
        }
        view_.Record(simulation_.Report(), state_, images_);
    }

    Simulation simulation_;
    ModelState& state_;
    ModelImages& images_;
    RecordingView& view_;
};

struct SimulationFixture : ::testing::Test {
    ModelState state;
    ModelImages images;
    RecordingView view;
    RecordingSimulation simulation{state, images, view};
};

inline bool SameBytes(const ImageBuffer& a, const ImageBuffer& b)
{
    return a.SamePixels(b);
}

} // namespace tessivo::testing
