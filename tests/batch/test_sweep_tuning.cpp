// The command line's --sweep and the window's tuning curve are one
// computation: each point of sweep.csv is the curve's point over the same
// range with the same parameters, bit for bit, and the summary gives the
// curve's readouts.

#include "batch/batch.h"
#include "model/parameters.h"
#include "session/tuning.h"
#include "session/tuning_readouts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace tessivo;

namespace {

// One sweep checked two ways. sets and sweep become the batch arguments. choice names the tuning
// axis. range lists the same points in that axis's units. set applies the same --set values to
// ModelParameters for the reference curve. In the stripe-width case the sweep runs
// RadiusOfStimulus over 2:40:2 while the curve gets 4:80:4, so the two are only compared through
// StoredValue.
struct SweepCase {
    const char* name;
    std::vector<std::string> sets; // --set KEY=VALUE
    std::string sweep;             // KEY=FROM:TO:STEP
    const char* choice;
    session::TuningRange range; // the same points in the curve's axis units
    // Must mirror sets exactly. Otherwise the reference curve is computed from other parameters
    // and the bit-for-bit comparisons fail.
    std::function<void(ModelParameters&)> set;
};

// Splits each output line at its first '=', so a value may itself contain '='. Lines without '='
// are skipped, and a repeated key keeps its last value. For example, "TuningPeak=12.5" gives key
// TuningPeak and value "12.5".
std::map<std::string, std::string> SummaryLines(const std::string& out)
{
    std::map<std::string, std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            lines[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return lines;
}

} // namespace

TEST(SweepTuning, EveryPointIsTheTuningCurvesPointAndTheSummaryGivesItsReadouts)
{
    // Covers both stimulus types, a spot and a grating, and both kinds of axis: ones where the
    // axis and the stored value differ (stripe width) and ones where they coincide.
    const SweepCase cases[] = {
        {"size", {}, "RadiusOfStimulus=0:40:4", "size", {0, 40, 4}, [](ModelParameters&) {}},
        {"stripe width of a grating",
         {"StimulusType=2"},
         "RadiusOfStimulus=2:40:2",
         "stripe_width",
         {4, 80, 4},
         [](ModelParameters& p) { p.StimulusType = GratingStimulus; }},
        {"orientation",
         {"StimulusType=2", "RadiusOfStimulus=8"},
         "StimulusRotationAngle=0:180:15",
         "orientation",
         {0, 180, 15},
         [](ModelParameters& p) {
             p.StimulusType = GratingStimulus;
             p.RadiusOfStimulus = 8;
         }},
        {"x position",
         {"RadiusOfStimulus=12", "DistanceToSoma=22.5"},
         "StimulusXOffset=-60:60:7.5",
         "x_position",
         {-60, 60, 7.5},
         [](ModelParameters& p) {
             p.RadiusOfStimulus = 12;
             p.DistanceToSoma = 22.5;
         }},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // Two jobs are used, so the CSV points must come out identical to a curve computed in a
        // single call.
        std::vector<std::string> args = {"--sweep", c.sweep, "--jobs", "2", "--out", dir.path().toStdString()};
        for (const std::string& set : c.sets)
            args.insert(args.end(), {"--set", set});
        std::ostringstream out, err;
        // A nonzero status stops this case, with the tool's error stream shown.
        ASSERT_EQ(batch::Run(args, out, err, '.'), 0) << err.str();

        const auto choice = session::FindTuningChoice(c.choice);
        ASSERT_TRUE(choice);
        ModelParameters parameters;
        c.set(parameters);
        // The reference curve is computed directly from the library, independent of the batch run.
        const std::vector<session::TuningPoint> curve = session::ComputeTuningCurve(parameters, *choice, c.range);

        QFile file(dir.filePath("sweep.csv"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::istringstream csv(file.readAll().toStdString());
        std::string line;
        // The header names the swept key, the text before '=' in the sweep.
        // RadiusOfStimulus=0:40:4 must give "RadiusOfStimulus,average_spike_frequency".
        std::getline(csv, line);
        EXPECT_EQ(line, c.sweep.substr(0, c.sweep.find('=')) + ",average_spike_frequency");
        size_t i = 0;
        // Each row is "value,average". The bound check stops the loop before indexing past the
        // curve. The exact EXPECT_EQ on parsed doubles requires the CSV to print enough digits to
        // round-trip.
        for (; std::getline(csv, line); ++i) {
            ASSERT_LT(i, curve.size());
            const std::string value = line.substr(0, line.find(','));
            const std::string average = line.substr(line.find(',') + 1);
            ASSERT_TRUE(curve[i].average) << curve[i].error;
            // The CSV holds the stored parameter value, so the curve's axis value is mapped back
            // through StoredValue before comparing.
            EXPECT_EQ(std::stod(value), choice->StoredValue(curve[i].value)) << line;
            EXPECT_EQ(std::stod(average), *curve[i].average) << line;
        }
        // No missing or extra rows: the row count must equal the curve's point count.
        EXPECT_EQ(i, curve.size());

        // The readouts of that curve, on its axis, read back exactly.
        const std::map<std::string, std::string> summary = SummaryLines(out.str());
        // The summary must name the tuning choice it computed, as the same string passed to
        // FindTuningChoice.
        ASSERT_TRUE(summary.count("TuningChoice"));
        EXPECT_EQ(summary.at("TuningChoice"), c.choice);
        // The expected readouts come from the reference curve, with the spontaneous activity of
        // the same parameters.
        const auto lines = session::TuningReadoutLines(
            session::ReadTuningCurve(choice->variable, curve, parameters.SpontaneousActivity), *choice);
        EXPECT_FALSE(lines.empty());
        size_t readouts = 0;
        // rfind(prefix, 0) == 0 is a prefix test. Every key starting with "Tuning", except the
        // choice itself, counts as one readout line.
        for (const auto& [key, text] : summary)
            readouts += key.rfind("Tuning", 0) == 0 && key != "TuningChoice";
        EXPECT_EQ(readouts, lines.size());
        ASSERT_TRUE(summary.count("TuningPeak"));
        // The first readout line must be the peak, and its value must match bit for bit.
        EXPECT_EQ(std::stod(summary.at("TuningPeak")), lines.front().value);
    }
}
