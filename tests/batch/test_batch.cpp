// The command-line tool: what it writes, what it prints, what it refuses.

#include "batch/batch.h"
#include "files/export.h"
#include "base/decimal_text.h"
#include "model/simulation.h"
#include "paint/qt_canvas.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits>

#include <cctype>
#include <functional>
#include <map>
#include <sstream>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// The test's own environment, handed unchanged to the program that ExperimentNeedsNoModelsOfItsOwn
// spawns.
extern char** environ;

using namespace tessivo;

namespace {

// What one in-process run returned: batch::Run's exit status and everything it wrote to standard
// output and to standard error.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool inside the test, with string streams in place of standard output and error;
// `separator` is the decimal separator the run treats as the user's, so ',' makes "0,5" read as
// 0.5.
Result RunBatch(std::vector<std::string> args, char separator = '.')
{
    std::ostringstream out, err;
    const int status = batch::Run(args, out, err, separator);
    return {status, out.str(), err.str()};
}

// Turns "key=value" lines into a map, splitting at the first '=' so a value may itself hold one;
// lines without '=' are skipped and a repeated key keeps its last value. "MaxDelay=12.5" gives
// values["MaxDelay"] == "12.5", and a key never printed reads back through operator[] as an empty
// string.
std::map<std::string, std::string> Summary(const std::string& out)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

// The file's whole content, or an empty string when it cannot be opened, so a missing file simply
// compares unequal to any expected text.
std::string ReadFile(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

} // namespace

TEST(Batch, WritesWhatTheWindowExportsWithTheSameNumbers)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("results/run1");
    // The lower-case "timescale" is expected to set TimeScale, so the test relies on keys being
    // matched without regard to case.
    const Result r = RunBatch({"--set", "DistanceToSoma=20", "--set", "timescale=0.25", "--out", out.toStdString()});
    ASSERT_EQ(r.status, 0) << r.err;

    // The same model built in the test's own process, with the same two parameters, gives the
    // numbers the tool's output must equal; CalculatePSTH fills `state` and `images`.
    ModelState state;
    ModelImages images;
    Simulation simulation(state, images);
    // '.' is the separator RunBatch passes by default, so both computations read and write numbers
    // alike.
    simulation.SetDecimalSeparator('.');
    state.DistanceToSoma = 20;
    state.TimeScale = 0.25;
    simulation.CalculatePSTH();

    auto summary = Summary(r.out);
    // Exact equality after std::stod means the summary must print each double with enough digits
    // to give back the very same value.
    EXPECT_EQ(std::stod(summary["BorderRadius"]), state.BorderRadius);
    EXPECT_EQ(std::stod(summary["MaxDelay"]), state.MaxDelay);
    EXPECT_EQ(std::stod(summary["StimulusOffTime"]), state.StimulusOffTime);
    EXPECT_EQ(summary["StimulusOffBin"], std::to_string(state.StimulusOffBin));
    EXPECT_EQ(summary["ComputedBinCount"], std::to_string(state.ComputedBinCount));
    EXPECT_EQ(summary["Covers"], "true");
    EXPECT_EQ(ReadFile(out + "/psth.txt"), PSTHText(state.PSTH, PSTHTextForm::Comma, '.'));
    for (const char* name : {"receptive_field.png", "stimulus.png", "psth.png"}) {
        QImage written(out + "/" + name);
        ASSERT_FALSE(written.isNull()) << name;
        EXPECT_EQ(written.size(), QSize(500, 500));
    }
    QImage field(out + "/receptive_field.png");
    // PNG keeps every pixel, so once converted to 8-bit BGR the written picture must equal the
    // model's image.
    EXPECT_EQ(field.convertToFormat(QImage::Format_BGR888), ToQImage(images.ReceptiveFieldImage));
    // experiment.csv belongs only to runs given --experiment.
    EXPECT_FALSE(QFile::exists(out + "/experiment.csv"));
}

TEST(Batch, ExperimentWithSwappedRangeAndOtherFormat)
{
    QTemporaryDir dir;
    const Result r = RunBatch({"--experiment", "--set", "PSTHBegin=40", "--set", "psthend=10", "--format", "bmp",
                               "--out", dir.path().toStdString()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(QFile::exists(dir.filePath("experiment.bmp")));
    EXPECT_TRUE(QFile::exists(dir.filePath("psth.bmp")));

    ModelState state;
    ModelImages images;
    Simulation simulation(state, images);
    // The tool got PSTHBegin=40 and psthend=10; the reference uses 10..40, so the tool is expected
    // to put a swapped range in order.
    state.PSTHBegin = 10;
    state.PSTHEnd = 40;
    simulation.CalculatePSTH();
    // The reference experiment runs with a default-constructed control.
    ExperimentControl unattended;
    simulation.RunExperiment(unattended);

    std::istringstream csv(ReadFile(dir.filePath("experiment.csv")));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "radius,average_spike_frequency");
    int radius = 0;
    // Each row after the header is "radius,value", with radii counting up from 0 and values equal
    // to the reference's results at that index.
    for (; std::getline(csv, line); ++radius) {
        ASSERT_EQ(line.substr(0, line.find(',')), std::to_string(radius));
        ASSERT_EQ(std::stod(line.substr(line.find(',') + 1)), state.ExperimentResults[size_t(radius)]) << radius;
    }
    // Rows for radii 0 to 105: 106 points.
    EXPECT_EQ(radius, 106);
}

TEST(Batch, ReadsParameterFilesAndTheUsersSeparator)
{
    QTemporaryDir dir;
    const QString params = dir.filePath("p.txt");
    {
        QFile f(params);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A parameter file with two sections; the values below are what the tool must make of it.
        f.write("[ReceptiveField]\nDistanceToSoma=-5\n[PSTH]\nTimeScale=0,5\n");
    }
    // -5 is repaired to 1; under a comma separator 0,5 reads as 0.5.
    const Result r = RunBatch(
        {"--params", params.toStdString(), "--set", "ExponentialDecay=0,04", "--out", dir.filePath("o").toStdString()},
        ',');
    ASSERT_EQ(r.status, 0) << r.err;
    ModelState state;
    ModelImages images;
    Simulation simulation(state, images);
    state.DistanceToSoma = 1;
    state.TimeScale = 0.5;
    // The --set value "0,04" is read with the comma separator as well, just as the file's values
    // are.
    state.ExponentialDecay = 0.04;
    simulation.CalculatePSTH();
    EXPECT_EQ(Summary(r.out)["StimulusOffBin"], std::to_string(state.StimulusOffBin));
    EXPECT_EQ(std::stod(Summary(r.out)["MaxDelay"]), state.MaxDelay);
}

TEST(Batch, RefusesBadArguments)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Each case needs exit status 2 and its message somewhere in standard error. "1.5" lies within
    // 1..2 and is still refused, so StimulusType takes only whole numbers; "1,5" fails under the
    // default '.' separator.
    const std::vector<Case> cases = {
        {{"--set", "Parameter1=30", "--out", "x"}, 2, "Parameter1 takes a number from 0 to 26"},
        {{"--set", "TimeScale=0", "--out", "x"}, 2, "TimeScale takes a number from 0.001 to 1"},
        {{"--set", "StimulusType=1.5", "--out", "x"}, 2, "StimulusType takes a number from 1 to 2"},
        {{"--set", "Speed=3", "--out", "x"}, 2, "Unknown parameter \"Speed\""},
        {{"--set", "DistanceToSoma=1,5", "--out", "x"}, 2, "DistanceToSoma takes a number from 0 to 50"},
        {{"--set", "DistanceToSoma", "--out", "x"}, 2, "KEY=VALUE"},
        // Beyond the bound of a parameter without a track bar: the message
        // names the range it takes, which the value lies outside.
        {{"--set", "RadiusOfReceptiveField=1.7976931348623157e308", "--out", "x"},
         2,
         "RadiusOfReceptiveField takes a number from 0 to 1E300, not \"1.7976931348623157e308\""},
        {{"--format", "gif", "--out", "x"}, 2, "Unknown format"},
        {{"--experiment"}, 2, "--out DIR is required"},
        {{"--bogus", "--out", "x"}, 2, "Unknown argument"},
        {{"--params", "", "--out", "x"}, 2, "--params needs a value, not an empty text"},
        {{"--sweep", "", "--out", "x"}, 2, "--sweep needs a value, not an empty text"},
        {{"--out", ""}, 2, "--out needs a value, not an empty text"},
    };
    for (const Case& c : cases) {
        const Result r = RunBatch(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // A refused run prints no summary at all.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(Batch, ComputationErrorsAndMissedFields)
{
    QTemporaryDir dir;
    Result r = RunBatch({"--set", "Parameter2=0", "--out", dir.path().toStdString()});
    // Status 1 marks a run that failed while computing, apart from the 2 of refused arguments.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Floating point division by zero"), std::string::npos);

    // With the stimulus moved to a corner the run still succeeds, but reports Covers=false and
    // warns on standard error.
    r = RunBatch({"--set", "StimulusXOffset=-250", "--set", "StimulusYOffset=250", "--set", "RadiusOfStimulus=5",
                  "--out", dir.path().toStdString()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Summary(r.out)["Covers"], "false");
    EXPECT_NE(r.err.find("stimulus does not cover the receptive field"), std::string::npos);

    // --help answers on standard output and succeeds.
    r = RunBatch({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--experiment"), std::string::npos);
}

// A file that is not a parameter file (a picture given by mistake, another
// program's settings) would run with every default: it is refused, with the
// page's words, and nothing is written.
TEST(Batch, RefusesFilesThatAreNotParameterFiles)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::string content;
        const char* says;
    } cases[] = {
        {"picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "it is not plain text"},
        {"notes.txt", "Dear students,\nplease bring your notes.\n", "line 1 is neither a [section]"},
        {"other.ini", "[Window]\nWidth=3\n", "it has none of the sections ReceptiveField"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(c.name);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Written with an explicit size so those NUL bytes reach the file.
            f.write(c.content.data(), qint64(c.content.size()));
        }
        const Result r = RunBatch({"--params", file.toStdString(), "--out", dir.filePath("out").toStdString()});
        EXPECT_EQ(r.status, 2);
        // The message starts with the file's own path, then says why the file is not a parameter
        // file.
        EXPECT_NE(r.err.find(file.toStdString() + ": This is not a parameter file: " + c.says), std::string::npos)
            << r.err;
        EXPECT_TRUE(r.out.empty());
        // The refusal comes before the output folder is made.
        EXPECT_FALSE(QFile::exists(dir.filePath("out")));
    }
}

// A parameter file that is not there or cannot be read is a mistake the run
// must not cover with the defaults; nothing is written then.
TEST(Batch, RefusesParameterFilesItCannotRead)
{
    QTemporaryDir dir;
    {
        // An empty regular file, so a path that goes through it fails with "Not a directory".
        QFile f(dir.filePath("plain"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const std::string folder = dir.path().toStdString();
    struct Case {
        std::string params;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {folder + "/missing.txt", "No such file or directory"},
        {folder + "/missing/p.txt", "No such file or directory"},
        {folder, "Is a directory"},
        {folder + "/plain/p.txt", "Not a directory"},
    };
    for (const Case& c : cases) {
        const Result r = RunBatch({"--params", c.params, "--out", folder + "/out"});
        EXPECT_EQ(r.status, 2) << c.params;
        // The path appears quoted, followed somewhere by the system's reason text.
        EXPECT_NE(r.err.find("\"" + c.params + "\""), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
        // No output folder is made for a parameter file that could not be read.
        EXPECT_FALSE(QFile::exists(dir.filePath("out")));
    }
}

TEST(Batch, SaysWhyTheOutputFolderCannotBeMade)
{
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("plain"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        std::string out;
        std::string reason;
    };
    // "plain" is a regular file, so neither it nor a path under it can become a folder; these
    // failures give status 1, not the 2 of refused arguments.
    const std::vector<Case> cases = {
        {dir.filePath("plain").toStdString(), "Not a directory"},
        {dir.filePath("plain/sub").toStdString(), "Not a directory"},
    };
    for (const Case& c : cases) {
        const Result r = RunBatch({"--out", c.out});
        EXPECT_EQ(r.status, 1) << c.out;
        EXPECT_NE(r.err.find("Cannot create the folder " + c.out + ": " + c.reason), std::string::npos) << r.err;
    }
}

// The experiment's points share the field the run has just computed, so
// asking for them must not build worker models or touch fresh memory for
// them: a whole run with --experiment faults in about the pages of the same
// run without it. A model of its own is megabytes.
TEST(Batch, ExperimentNeedsNoModelsOfItsOwn)
{
#if defined(__SANITIZE_ADDRESS__)
    // The page counts below would measure the sanitizer rather than the run.
    GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine fault in pages of their own";
#endif
    QTemporaryDir dir;
    // Spawns the built program, sends its standard output to /dev/null, and waits with wait4 to
    // obtain its resource usage; the result is the child's minor page faults.
    auto pageFaults = [&](std::vector<std::string> args) {
        // The program's path serves both as argv[0] and as the file spawned; posix_spawn does not
        // search PATH, so it must be a path.
        args.insert(args.begin(), TESSIVO_BATCH_PROGRAM);
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        int status = 0;
        rusage usage{};
        EXPECT_EQ(wait4(child, &status, 0, &usage), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args.back();
        return long(usage.ru_minflt);
    };
    const std::string out = dir.filePath("o").toStdString();
    long plain = std::numeric_limits<long>::max();
    long experiment = std::numeric_limits<long>::max();
    // The lowest of three runs of each kind, so a run that happens to fault more does not decide
    // the comparison.
    for (int i = 0; i < 3; ++i) {
        plain = std::min(plain, pageFaults({"--jobs", "4", "--out", out}));
        experiment = std::min(experiment, pageFaults({"--experiment", "--jobs", "4", "--out", out}));
    }
    // 2 MiB of pages: less than a tenth of one model.
    EXPECT_LT(experiment - plain, 512) << experiment << " page faults against " << plain;
}

// Values a parameter file may hold that no track bar does: the run takes them
// as the window's load takes them, says so (quoting each value as the file
// writes it), and writes only numbers.
TEST(Batch, ParameterFileValuesAsTheWindowTakesThem)
{
    struct Case {
        std::string file;
        std::vector<std::string> args;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"[PSTH]\nSpontaneousActivity=1E308\n", {"--experiment"}, "SpontaneousActivity 1E308 is taken as 100"},
        {"[ReceptiveField]\nExponentialDecay=-100\n", {}, "ExponentialDecay -100 is taken as 0"},
        {"[ReceptiveField]\nDistanceToSoma=1E308\n", {"--experiment"}, "DistanceToSoma 1E308 is taken as 50"},
        {"[PSTH]\nTimeScale=1E-300\n", {}, "TimeScale 1E-300 is taken as 0.001"},
        {"[Stimulus]\nStimulusXOffset=-1E308\nStimulusType=2\n", {}, "StimulusXOffset -1E308 is taken as -250"},
        // A file the tool wrote itself is read back exactly, but only with
        // values the command line takes.
        {"[ReceptiveField]\nDistanceToSoma=1E308\n[CommandLine]\nValuesTakenExactly=1\n",
         {"--experiment"},
         "DistanceToSoma 1E308 is taken as 50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir dir;
        const QString params = dir.filePath("p.txt");
        {
            QFile f(params);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.file.data(), qint64(c.file.size()));
        }
        // The case's own arguments go after --out, after the file and the folder.
        std::vector<std::string> args = {"--params", params.toStdString(), "--out", dir.filePath("o").toStdString()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = RunBatch(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Each adjusted value is reported on standard error in one fixed form, prefixed with the
        // program's name and ending in ", as the window takes it".
        EXPECT_NE(r.err.find("tessivo-batch: " + c.said + ", as the window takes it\n"), std::string::npos) << r.err;
        // Every number after a '=' or a ',' (the keys hold letters of their own).
        auto finite = [](const std::string& text) {
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);) {
                const auto at = line.find_first_of("=,");
                if (at == std::string::npos)
                    continue;
                std::string value = line.substr(at + 1);
                for (char& ch : value)
                    ch = char(std::tolower(static_cast<unsigned char>(ch)));
                if (value.find("inf") != std::string::npos || value.find("nan") != std::string::npos)
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(finite(r.out)) << r.out;
        // Without --experiment there is no experiment.csv; ReadFile then gives an empty text,
        // which counts as finite.
        for (const char* name : {"psth.txt", "experiment.csv", "parameters.txt"})
            EXPECT_TRUE(finite(ReadFile(dir.filePath(QString("o/") + name)))) << name;
        const auto summary = Summary(r.out);
        // 2147483647 is the int maximum that Floor saturates to for a huge value; the bin must
        // come from a value the run actually took. at() fails the test when the key was never
        // printed.
        EXPECT_NE(summary.at("StimulusOffBin"), "2147483647");
    }
}

TEST(Batch, NoResultThatIsNotANumberGetsOut)
{
    ModelState state;
    ModelImages images;
    Simulation simulation(state, images);
    simulation.CalculatePSTH();
    // A clean computation has no value to report.
    EXPECT_EQ(batch::FirstNonFiniteResult(state), std::nullopt);

    struct Case {
        std::function<void(ModelState&)> spoil;
        std::string message;
    };
    // Each case spoils one result and expects the message naming it: a PSTH bin by its index, or a
    // field by its name.
    const std::vector<Case> cases = {
        {[](ModelState& s) { s.PSTH[7] = std::numeric_limits<double>::infinity(); },
         "The computation gave bin 7 of the PSTH = inf, not a finite number"},
        {[](ModelState& s) { s.PSTH[1023] = -std::numeric_limits<double>::infinity(); },
         "The computation gave bin 1023 of the PSTH = -inf, not a finite number"},
        {[](ModelState& s) { s.MaxDelay = std::numeric_limits<double>::quiet_NaN(); },
         "The computation gave MaxDelay = nan, not a finite number"},
        {[](ModelState& s) { s.StimulusOffTime = std::numeric_limits<double>::infinity(); },
         "The computation gave StimulusOffTime = inf, not a finite number"},
    };
    for (const Case& c : cases) {
        // Computing again before each spoil leaves only this case's value non-finite, so an
        // earlier case's spoil cannot be the one reported.
        simulation.CalculatePSTH();
        c.spoil(state);
        EXPECT_EQ(batch::FirstNonFiniteResult(state), c.message);
    }
}

// --help and --version answer on standard output and compute or write
// nothing, wherever they stand among other arguments.
TEST(Batch, HelpAndVersionAnswerWithoutRunning)
{
    QTemporaryDir dir;
    const std::string out = dir.filePath("not-written").toStdString();
    struct Case {
        std::vector<std::string> args;
        // An expectation starting with "..." only has to appear somewhere in the output; any other
        // must be the whole output.
        std::string expected; // the whole output, or a part of it after "..."
    };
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
        // rfind at position 0 checks whether the expectation starts with "...".
        if (c.expected.rfind("...", 0) == 0)
            EXPECT_NE(r.out.find(c.expected.substr(3)), std::string::npos) << r.out;
        else
            EXPECT_EQ(r.out, c.expected);
        // Neither answer creates the output folder.
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out)));
    }
}
