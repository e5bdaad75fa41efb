// The command-line tool: what it writes, what it prints, what it refuses.

#include "batch/batch.h"
#include "files/export.h"
#include "model/decimal_text.h"
#include "model/simulation.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace tessivo;

namespace {

// What one batch run left behind: its exit status and the full text of both streams.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// separator is handed to batch::Run as the decimal separator. The comma case below shows it
// decides how "0,5" parses.
Result RunBatch(std::vector<std::string> args, char separator = '.')
{
    std::ostringstream out, err;
    const int status = batch::Run(args, out, err, separator);
    return {status, out.str(), err.str()};
}

// Reads "key=value" lines, splitting at the first '=' and skipping other lines. operator[] on the
// result yields "" for an absent key, which then fails stod or an equality check.
std::map<std::string, std::string> Summary(const std::string& out)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

// An unreadable or missing file gives "", so it compares unequal to any non-empty expected text.
std::string ReadFile(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

} // namespace

// The batch run and a Simulation set up by hand must agree on every summary number, the PSTH text
// and the images. The lower-case key "timescale" is expected to set TimeScale.
TEST(Batch, WritesWhatTheWindowExportsWithTheSameNumbers)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("results/run1");
    // The output folder results/run1 does not exist beforehand, so the run must create nested
    // folders.
    const Result r = RunBatch({"--set", "DistanceToSoma=20", "--set", "timescale=0.25", "--out",
                               out.toStdString()});
    ASSERT_EQ(r.status, 0) << r.err;

    // The reference: the same two parameters set directly on a fresh model, computed with the '.'
    // separator.
    ModelState state;
    ModelImages images;
    ComputationView view;
    Simulation simulation(state, images, view);
    simulation.SetDecimalSeparator('.');
    state.DistanceToSoma = 20;
    state.TimeScale = 0.25;
    simulation.CalculatePSTH();

    auto summary = Summary(r.out);
    EXPECT_EQ(std::stod(summary["BorderRadius"]), state.BorderRadius);
    EXPECT_EQ(std::stod(summary["MaxDelay"]), state.MaxDelay);
    EXPECT_EQ(std::stod(summary["StimulusOffTime"]), state.StimulusOffTime);
    EXPECT_EQ(summary["StimulusOffBin"], std::to_string(state.StimulusOffBin));
    EXPECT_EQ(summary["ComputedBinCount"], std::to_string(state.ComputedBinCount));
    EXPECT_EQ(summary["Covers"], "true");
    // The PSTH text must equal what the export code writes in comma form, byte for byte.
    EXPECT_EQ(ReadFile(out + "/psth.txt"), PSTHText(state.PSTH, PSTHTextForm::Comma, '.'));
    // Each image is checked to load and to be 500×500 pixels.
    for (const char* name : {"receptive_field.png", "stimulus.png", "psth.png"}) {
        QImage written(out + "/" + name);
        ASSERT_FALSE(written.isNull()) << name;
        EXPECT_EQ(written.size(), QSize(500, 500));
    }
    QImage field(out + "/receptive_field.png");
    // The receptive field is compared pixel for pixel after conversion to the model image's BGR888
    // format.
    EXPECT_EQ(field.convertToFormat(QImage::Format_BGR888),
              images.ReceptiveFieldImage.Image());
    // Without --experiment, no experiment table is written.
    EXPECT_FALSE(QFile::exists(out + "/experiment.csv"));
}

// PSTHBegin=40 with psthend=10 is reversed, and the reference uses 10..40. So the run must swap
// the bounds, and it must also accept a lower-case key.
TEST(Batch, ExperimentWithSwappedRangeAndOtherFormat)
{
    QTemporaryDir dir;
    const Result r = RunBatch({"--experiment", "--set", "PSTHBegin=40", "--set", "psthend=10",
                               "--format", "bmp", "--out", dir.path().toStdString()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(QFile::exists(dir.filePath("experiment.bmp")));
    EXPECT_TRUE(QFile::exists(dir.filePath("psth.bmp")));

    ModelState state;
    ModelImages images;
    ComputationView view;
    Simulation simulation(state, images, view);
    state.PSTHBegin = 10;
    state.PSTHEnd = 40;
    simulation.CalculatePSTH();
    simulation.RunExperiment();

    std::istringstream csv(ReadFile(dir.filePath("experiment.csv")));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "radius,average_spike_frequency");
    int radius = 0;
    // Rows must run radius 0, 1, 2, … in order, each average equal to the experiment's result at
    // that radius.
    for (; std::getline(csv, line); ++radius) {
        ASSERT_EQ(line.substr(0, line.find(',')), std::to_string(radius));
        ASSERT_EQ(std::stod(line.substr(line.find(',') + 1)), state.ExperimentResults[size_t(radius)])
            << radius;
    }
    // 106 data rows, radius 0 through 105.
    EXPECT_EQ(radius, 106);
}

TEST(Batch, ReadsParameterFilesAndTheUsersSeparator)
{
    QTemporaryDir dir;
    const QString params = dir.filePath("p.txt");
    {
        QFile f(params);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The parameter file uses a comma decimal, so it only reads correctly under the ','
        // separator passed below.
        f.write("[ReceptiveField]\nDistanceToSoma=-5\n[PSTH]\nTimeScale=0,5\n");
    }
    // -5 is repaired to 1; under a comma separator 0,5 reads as 0.5.
    const Result r = RunBatch({"--params", params.toStdString(), "--set", "ExponentialDecay=0,04",
                               "--out", dir.filePath("o").toStdString()},
                              ',');
    // The expected model applies the repaired distance and the comma-parsed values, then must
    // reproduce the same switch-off bin and delay.
    ASSERT_EQ(r.status, 0) << r.err;
    ModelState state;
    ModelImages images;
    ComputationView view;
    Simulation simulation(state, images, view);
    state.DistanceToSoma = 1;
    state.TimeScale = 0.5;
    state.ExponentialDecay = 0.04;
    simulation.CalculatePSTH();
    EXPECT_EQ(Summary(r.out)["StimulusOffBin"], std::to_string(state.StimulusOffBin));
    EXPECT_EQ(std::stod(Summary(r.out)["MaxDelay"]), state.MaxDelay);
}

// Argument errors exit with 2. The message must contain the case's fragment, and nothing may go to
// standard output. Under the '.' separator, "1,5" is not a number, so it is refused with the range
// message.
TEST(Batch, RefusesBadArguments)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--set", "Parameter1=30", "--out", "x"}, 2, "Parameter1 takes a number from 0 to 26"},
        {{"--set", "TimeScale=0", "--out", "x"}, 2, "TimeScale takes a number from 0.001 to 1"},
        {{"--set", "StimulusType=1.5", "--out", "x"}, 2, "StimulusType takes a number from 1 to 2"},
        {{"--set", "Speed=3", "--out", "x"}, 2, "Unknown parameter \"Speed\""},
        {{"--set", "DistanceToSoma=1,5", "--out", "x"}, 2, "DistanceToSoma takes a number from 0 to 50"},
        {{"--set", "DistanceToSoma", "--out", "x"}, 2, "KEY=VALUE"},
        {{"--format", "gif", "--out", "x"}, 2, "Unknown format"},
        {{"--experiment"}, 2, "--out DIR is required"},
        {{"--bogus", "--out", "x"}, 2, "Unknown argument"},
    };
    for (const Case& c : cases) {
        const Result r = RunBatch(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

// A failing computation exits with 1 and reports its error. A stimulus that misses the field still
// succeeds, but prints Covers=false and a warning.
TEST(Batch, ComputationErrorsAndMissedFields)
{
    QTemporaryDir dir;
    Result r = RunBatch({"--set", "Parameter2=0", "--out", dir.path().toStdString()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Floating point division by zero"), std::string::npos);

    // The spot sits at -250, 250 with radius 5, expected to lie outside the default receptive
    // field.
    r = RunBatch({"--set", "StimulusXOffset=-250", "--set", "StimulusYOffset=250", "--set",
                  "RadiusOfStimulus=5", "--out", dir.path().toStdString()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Summary(r.out)["Covers"], "false");
    EXPECT_NE(r.err.find("stimulus does not cover the receptive field"), std::string::npos);

    r = RunBatch({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--experiment"), std::string::npos);
}

// --help and --version answer on standard output and compute or write
// nothing, wherever they stand among other arguments.
TEST(Batch, HelpAndVersionAnswerWithoutRunning)
{
    // not-written must never appear: --help and --version end the run before any output folder is
    // made.
    QTemporaryDir dir;
    const std::string out = dir.filePath("not-written").toStdString();
    // expected is either the whole output or, after a "..." prefix, a fragment that must occur
    // somewhere in it.
    struct Case {
        std::vector<std::string> args;
        std::string expected; // the whole output, or a part of it after "..."
    };
    // The version line uses the TESSIVO_VERSION build macro, the same value the tool prints.
    const std::string version = std::string("tessivo-batch ") + TESSIVO_VERSION + "\n";
    const std::vector<Case> cases = {
        {{"--version"}, version},
        {{"--set", "Parameter2=0", "--version", "--out", out}, version},
        {{"--experiment", "--version"}, version},
        {{"--help"}, "...  --version         show the version\n"},
        {{"--out", out, "--help"}, "...Usage: tessivo-batch"},
    };
    for (const Case& c : cases) {
        const Result r = RunBatch(c.args);
        EXPECT_EQ(r.status, 0) << c.args.front();
        EXPECT_EQ(r.err, "");
        // The three-character "..." prefix is stripped before searching.
        if (c.expected.rfind("...", 0) == 0)
            EXPECT_NE(r.out.find(c.expected.substr(3)), std::string::npos) << r.out;
        else
            EXPECT_EQ(r.out, c.expected);
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out)));
    }
}
