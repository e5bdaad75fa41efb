// Tuning sweeps and the experiment on several cores.

#include "batch/batch.h"
#include "batch/sweep.h"
#include "model/simulation.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

using namespace tessivo;
using namespace tessivo::batch;

namespace {

// Either capture pointer may be null, in which case that stream's text is dropped.
int RunBatch(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr)
{
    std::ostringstream o, e;
    const int status = Run(args, o, e, '.');
    if (out)
        *out = o.str();
    if (err)
        *err = e.str();
    return status;
}

QByteArray ReadFile(const QString& name)
{
    QFile f(name);
    // A file that cannot be read gives an empty array, so two missing files would compare equal;
    // callers that compare files also check for emptiness.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Sweep, ValuesEqualSingleRunsAtTheSameParameters)
{
    QTemporaryDir dir;
    // FROM 0.2 to TO 0.5 in steps of 0.1 gives four points.
    ASSERT_EQ(
        RunBatch({"--sweep", "TimeScale=0.2:0.5:0.1", "--set", "PSTHBegin=3", "--set", "PSTHEnd=40", "--set",
                  "StimulusType=2", "--set", "RadiusOfStimulus=9", "--jobs", "2", "--out", dir.path().toStdString()}),
        0);
    std::istringstream csv(ReadFile(dir.filePath("sweep.csv")).toStdString());
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "TimeScale,average_spike_frequency");
    // The values are built by the same additions rather than written as literals, because the rows
    // are compared with exact equality.
    const double timeScales[] = {0.2, 0.2 + 0.1, 0.2 + 2 * 0.1, 0.2 + 3 * 0.1};
    int points = 0;
    // Each CSV row is recomputed from scratch with its own fresh state and Simulation, as a single
    // run would be.
    for (; std::getline(csv, line); ++points) {
        ModelState state;
        ModelImages images;
        Simulation simulation(state, images);
        state.TimeScale = timeScales[points];
        state.StimulusType = 2;
        state.RadiusOfStimulus = 9;
        simulation.CalculatePSTH();
        double sum = 0;
        // PSTHBegin 3 and PSTHEnd 40 cover bins 3 to 39, that is 37 bins, hence the division by
        // 37.
        for (int k = 3; k < 40; ++k)
            sum += state.PSTH[size_t(k)];
        EXPECT_EQ(std::stod(line.substr(0, line.find(','))), timeScales[points]);
        EXPECT_EQ(std::stod(line.substr(line.find(',') + 1)), sum / 37) << line;
    }
    EXPECT_EQ(points, 4);
    EXPECT_FALSE(QImage(dir.filePath("sweep.png")).isNull());
}

TEST(Sweep, OneOrTwoWorkersWriteIdenticalFiles)
{
    QTemporaryDir one, two;
    for (const QTemporaryDir* dir : {&one, &two}) {
        const std::string jobs = dir == &one ? "1" : "2";
        // StimulusXOffset from -60 to 60 in steps of 5 gives 25 points, spread over one worker or
        // two.
        ASSERT_EQ(RunBatch({"--experiment", "--sweep", "StimulusXOffset=-60:60:5", "--set", "RadiusOfStimulus=12",
                            "--jobs", jobs, "--out", dir->path().toStdString()}),
                  0);
    }
    for (const char* name : {"sweep.csv", "sweep.png", "experiment.csv", "experiment.png", "psth.txt"}) {
        const QByteArray a = ReadFile(one.filePath(name));
        // Rules out the case where both files are absent and compare equal as empty arrays.
        EXPECT_FALSE(a.isEmpty()) << name;
        EXPECT_EQ(a, ReadFile(two.filePath(name))) << name;
    }
}

TEST(Sweep, ExperimentOnSeveralCoresEqualsTheWindowsRun)
{
    ModelState state;
    ModelImages images;
    Simulation simulation(state, images);
    state.ActivePage = ExperimentPage;
    simulation.SetShownPage(ExperimentPage);
    state.DistanceToSoma = 25;
    simulation.CalculatePSTH();
    PointResults parallel = MeasureExperiment(state, 2);
    ExperimentControl unattended;
    simulation.RunExperiment(unattended);
    // There is one average per radius, so the count equals RadiusOfReceptiveField.
    ASSERT_EQ(parallel.averages.size(), size_t(state.RadiusOfReceptiveField));
    for (size_t r = 0; r < parallel.averages.size(); ++r)
        ASSERT_EQ(parallel.averages[r], state.ExperimentResults[r]) << r;
}

TEST(Sweep, SizeTuningReadouts)
{
    // The peak is the largest value, 50 at index 1. Its response is measured above the spontaneous
    // 30: 50 − 30 = 20.
    SizeTuning t = AnalyseSizeTuning({30, 50, 40, 35}, 30);
    EXPECT_EQ(t.peakIndex, 1);
    EXPECT_EQ(t.peakResponse, 20);
    ASSERT_TRUE(t.suppressionIndex);
    EXPECT_EQ(*t.suppressionIndex, 0.75);

    // No value exceeds 30, so the peak index stays at 0 and no suppression index is given.
    t = AnalyseSizeTuning({30, 20, 25}, 30); // never above the spontaneous activity
    EXPECT_EQ(t.peakIndex, 0);
    EXPECT_FALSE(t.suppressionIndex);

    std::string out, err;
    QTemporaryDir dir;
    // Radii from 0 to 60 in steps of 2 give 31 points.
    ASSERT_EQ(RunBatch({"--sweep", "RadiusOfStimulus=0:60:2", "--set", "StimulusYOffset=0", "--out",
                        dir.path().toStdString()},
                       &out, &err),
              0);
    // Whole keys: the tuning readouts that follow have keys of their own.
    EXPECT_NE(out.find("\nPeakRadius="), std::string::npos);
    EXPECT_NE(out.find("\nSuppressionIndex="), std::string::npos);

    // The OFF surround alone never rises above the spontaneous activity.
    ASSERT_EQ(RunBatch({"--experiment", "--set", "InvertedStimulus=1", "--set", "Parameter1=26", "--set",
                        "Parameter2=7", "--out", dir.path().toStdString()},
                       &out, &err),
              0);
    // The index may be absent. When it is, the run must explain why on standard error.
    if (out.find("SuppressionIndex=") == std::string::npos) {
        EXPECT_NE(err.find("No SuppressionIndex"), std::string::npos);
    }
}

TEST(Sweep, RefusesBadRanges)
{
    struct Case {
        const char* sweep;
        const char* message;
    };
    // Each bad range must end with status 2 and its message. In the case of 600 / 0.01, about
    // 60000 points exceed the 10000 limit.
    const Case cases[] = {
        {"TimeScale=0.5:0.1:0.1", "TO must not lie below its FROM"},
        {"TimeScale=0.1:0.5:0", "STEP must be above 0"},
        {"TimeScale=0.1:0.5:-1", "STEP must be above 0"},
        {"TimeScale=0:0.5:0.1", "TimeScale sweeps within 0.001 to 1"},
        {"RadiusOfStimulus=0:600:0.01", "at most 10000 points"},
        {"StimulusType=1:2:1", "Cannot sweep \"StimulusType\""},
        {"Nonsense=1:2:1", "Cannot sweep \"Nonsense\""},
        {"TimeScale=0.1:0.5", "KEY=FROM:TO:STEP"},
        {"TimeScale=0.1:x:0.1", "\"x\" is not a number"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(RunBatch({"--sweep", c.sweep, "--out", "unused"}, nullptr, &err), 2) << c.sweep;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.sweep << ": " << err;
    }
    std::string err;
    // A worker count of 0 is refused with the usual usage status 2.
    EXPECT_EQ(RunBatch({"--jobs", "0", "--out", "unused"}, nullptr, &err), 2);
    EXPECT_NE(err.find("--jobs takes a number"), std::string::npos);
}

TEST(Sweep, ParametersFileReproducesTheRun)
{
    QTemporaryDir first, second;
    std::string out1, out2;
    ASSERT_EQ(RunBatch({"--set", "DistanceToSoma=22.5", "--set", "StimulusType=2", "--set", "StimulusRotationAngle=33",
                        "--set", "InvertedStimulus=1", "--set", "ExponentialDecay=0.031", "--set",
                        "StimulusXOffset=-7.25", "--out", first.path().toStdString()},
                       &out1),
              0);
    ASSERT_EQ(
        RunBatch({"--params", first.filePath("parameters.txt").toStdString(), "--out", second.path().toStdString()},
                 &out2),
        0);
    // The run started from parameters.txt must print the same readouts as the first run and write
    // the same files.
    EXPECT_EQ(out1, out2);
    for (const char* name : {"psth.txt", "stimulus.png", "parameters.txt"})
        EXPECT_EQ(ReadFile(first.filePath(name)), ReadFile(second.filePath(name))) << name;
}

TEST(Sweep, PointsEqualFullComputationsInEveryCase)
{
    // The short way of a point against a full PSTH computation, including a
    // field of one pixel whose delay is 0.
    ModelState base;
    const double distances[] = {0, 0.5, 3, 18};
    // Four points are measured, and the lambda sets each point's parameters from its index.
    const PointResults results = MeasurePoints(
        base, 4,
        [&](ModelState& s, int i) {
            s.Parameter1 = 26;
            s.Parameter2 = 15;
            s.DistanceToSoma = distances[i];
            s.StimulusYOffset = 0;
            // The point setup uses ActivePage 4, while the full computation below sets
            // PSTHDisplayMode to false instead.
            s.ActivePage = 4;
        },
        2);
    for (int i = 0; i < 4; ++i) {
        ModelState state;
        ModelImages images;
        Simulation simulation(state, images);
        state.Parameter1 = 26;
        state.Parameter2 = 15;
        state.DistanceToSoma = distances[i];
        state.StimulusYOffset = 0;
        state.PSTHDisplayMode = false;
        simulation.CalculatePSTH();
        // The full computation leaves its single average in ExperimentResults[0], which is
        // compared exactly with the point's result.
        EXPECT_EQ(results.averages[size_t(i)], state.ExperimentResults[0]) << distances[i];
    }
}

TEST(Sweep, FailingPointEndsTheRun)
{
    // A grating experiment starts at radius 0, a stripe width of 0.
    QTemporaryDir dir;
    std::string err;
    // A failure during computation gives status 1, unlike the usage errors, which give 2.
    EXPECT_EQ(RunBatch({"--experiment", "--set", "StimulusType=2", "--jobs", "2", "--out", dir.path().toStdString()},
                       nullptr, &err),
              1);
    EXPECT_NE(err.find("Floating point division by zero"), std::string::npos);
    // When one point fails, the whole run fails, and no experiment.csv is written.
    EXPECT_FALSE(QFile::exists(dir.filePath("experiment.csv")));
}
