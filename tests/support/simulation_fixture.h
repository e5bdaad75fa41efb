#pragma once
// Shared fixture of the computation tests: one model state with its images
// and a view that records what the window would be told.

#include "model/simulation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tessivo::testing {

class RecordingView : public ComputationView {
public:
    void ReportStimulusDoesNotCover(const std::string& message) override
    {
        noCoverMessages.push_back(message);
    }
    void ClearPSTHTable() override { ++psthTableClears; }
    void FillPSTHTable(const ModelState&) override { ++psthTableFills; }
    void SetAveragingRangeBounds(int maximum) override { averagingMaximum.push_back(maximum); }
    void SetReceptiveFieldTrackBarRange(int maximum) override { fieldTrackBarMaximum = maximum; }
    void ShowImage(const ImageBuffer& image) override { shown.push_back(&image); }
    void FillExperimentTable(const ModelState&, int lastRow) override { experimentLastRow = lastRow; }
    void SetExperimentProgress(int percent) override { progress.push_back(percent); }
    void ProcessEvents() override
    {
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
    std::function<void()> onEvents;
};

struct SimulationFixture : ::testing::Test {
    ModelState state;
    ModelImages images;
    RecordingView view;
    Simulation simulation{state, images, view};
};

inline bool SameBytes(const ImageBuffer& a, const ImageBuffer& b)
{
    return a.SamePixels(b);
}

} // namespace tessivo::testing
