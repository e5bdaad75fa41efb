#include "batch/batch.h"
#include "batch/output_folder.h"

#include "batch/check_lesson.h"
#include "batch/sweep.h"
#include "batch/usage_text.h"
#include "files/atomic_file.h"
#include "files/export.h"
#include "files/ini_store.h"
#include "files/parameter_file.h"
#include "files/wav_file.h"
#include "image_files/image_file.h"
#include "base/decimal_text.h"
#include "model/errors.h"
#include "model/parameter_application.h"
#include "model/parameters.h"
#include "model/simulation.h"
#include "model/spike_train.h"
#include "paint/qt_canvas.h"
#include "raster/plots.h"
#include "session/control_rules.h"
#include "session/parameter_load.h"
#include "session/parameter_lookup.h"
#include "session/tuning.h"
#include "session/tuning_readouts.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>
#include <utility>

namespace tessivo::batch {

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Exact numbers with a point, whatever the user's separator: 17 significant
// digits, as a summary for scripts must be read back exactly.
std::string Exact(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
}

// The shortest text that reads back as the value, for messages.
std::string Shortest(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

struct Options {
    std::string paramsFile;
    std::vector<std::string> sets;
    std::string sweep;
    int jobs = 0;
    bool experiment = false;
    ImageFileFormat format = ImageFileFormat::Png;
    std::string outDir;
    std::string spikesWav;
    double seconds = 10;
    bool secondsGiven = false;
    std::uint64_t seed = 1;
    bool help = false;
    bool version = false;
    std::string checkLesson;
};

// The longest sound written: ten minutes (about 53 MB).
constexpr double kLongestSound = 600;

std::optional<std::string> ParseArguments(const std::vector<std::string>& args, Options& o, char separator)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= args.size())
                return std::nullopt;
            (void)name;
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--experiment") {
            o.experiment = true;
        } else if (a == "--check-lesson") {
            const auto v = value(a.c_str());
            if (!v || v->empty())
                return a + " needs a lesson file";
            o.checkLesson = *v;
        } else if (a == "--params" || a == "--set" || a == "--format" || a == "--out" || a == "--sweep" || a == "--jobs"
                   || a == "--spikes-wav" || a == "--seconds" || a == "--seed") {
            const auto v = value(a.c_str());
            if (!v)
                return a + " needs a value";
            // An empty name would silently mean "no file" or "this folder".
            if (v->empty() && (a == "--params" || a == "--out" || a == "--sweep" || a == "--spikes-wav"))
                return a + " needs a value, not an empty text";
            if (a == "--params")
                o.paramsFile = *v;
            else if (a == "--set")
                o.sets.push_back(*v);
            else if (a == "--out")
                o.outDir = *v;
            else if (a == "--sweep")
                o.sweep = *v;
            else if (a == "--spikes-wav")
                o.spikesWav = *v;
            else if (a == "--seconds") {
                const auto seconds = PlainNumberForm(*v) ? ParseDecimal(*v, separator) : std::nullopt;
                if (!seconds || !(*seconds > 0) || *seconds > kLongestSound)
                    return "--seconds takes a number above 0 and at most " + FormatDecimal(kLongestSound, separator)
                           + ", not \"" + *v + "\"";
                // A length shorter than one sample would write a sound
                // without a single sample in it.
                if (std::floor(*seconds * kSpikeSoundSampleRate) < 1)
                    return "--seconds is shorter than one sample (1/" + std::to_string(kSpikeSoundSampleRate)
                           + " s): \"" + *v + "\"";
                o.seconds = *seconds;
                o.secondsGiven = true;
            } else if (a == "--seed") {
                std::uint64_t seed = 0;
                const char* end = v->data() + v->size();
                const auto result = std::from_chars(v->data(), end, seed);
                if (!PlainNumberForm(*v) || result.ec != std::errc() || result.ptr != end)
                    return "--seed takes a whole number from 0 to 18446744073709551615, not \"" + *v + "\"";
                o.seed = seed;
            } else if (a == "--jobs") {
                const auto jobs = PlainNumberForm(*v) ? ParseInteger(*v) : std::nullopt;
                if (!jobs || *jobs < 1 || *jobs > 1024)
                    return "--jobs takes a number from 1 to 1024, not \"" + *v + "\"";
                o.jobs = *jobs;
            } else if (Lower(*v) == "png")
                o.format = ImageFileFormat::Png;
            else if (Lower(*v) == "jpg" || Lower(*v) == "jpeg")
                o.format = ImageFileFormat::Jpeg;
            else if (Lower(*v) == "bmp")
                o.format = ImageFileFormat::Bmp;
            else
                return "Unknown format \"" + *v + "\": use png, jpg or bmp";
        } else {
            return "Unknown argument \"" + a + "\"";
        }
    }
    // --help and --version answer whatever else is given.
    if (o.help || o.version)
        return std::nullopt;
    // A lesson's check computes nothing; the options of a run would be
    // silently left unused.
    if (!o.checkLesson.empty()) {
        if (args.size() != 2)
            return std::string("--check-lesson FILE takes no other option");
        return std::nullopt;
    }
    if (o.secondsGiven && o.spikesWav.empty())
        return std::string("--seconds is the length of the sound and needs --spikes-wav FILE");
    if (o.outDir.empty() && o.spikesWav.empty())
        return std::string("--out DIR is required");
    if (o.outDir.empty() && (o.experiment || !o.sweep.empty()))
        return std::string("--experiment and --sweep need --out DIR");
    return std::nullopt;
}

} // namespace

std::optional<std::string> SetParameter(ModelState& state, const std::string& name, const std::string& valueText,
                                        char decimalSeparator)
{
    const Parameter* p = session::FindParameter(name);
    if (!p)
        return "Unknown parameter \"" + name + "\"";
    const std::string refusal = std::string(p->key) + " takes a number from " + RangeText(*p);
    if (!PlainNumberForm(valueText))
        return refusal + ", not \"" + valueText + "\"";
    if (p->IsInteger()) {
        const auto v = ParseInteger(valueText);
        if (!v || *v < p->minimum || *v > p->maximum)
            return refusal + ", not \"" + valueText + "\"";
        state.*(p->integerValue) = *v;
        return std::nullopt;
    }
    const auto v = ParseDecimal(valueText, decimalSeparator);
    if (!v || *v < p->minimum || *v > p->maximum)
        return refusal + ", not \"" + valueText + "\"";
    state.*(p->value) = *v;
    return std::nullopt;
}

std::optional<std::string> FirstNonFiniteResult(const ModelState& s)
{
    const std::pair<const char*, double> values[] = {
        {"BorderRadius", s.BorderRadius},
        {"MaxDelay", s.MaxDelay},
        {"StimulusOffTime", s.StimulusOffTime},
    };
    for (const auto& [name, value] : values)
        if (!std::isfinite(value))
            return std::string("The computation gave ") + name + " = " + Shortest(value) + ", not a finite number";
    for (size_t i = 0; i < s.PSTH.size(); ++i)
        if (!std::isfinite(s.PSTH[i]))
            return "The computation gave bin " + std::to_string(i) + " of the PSTH = " + Shortest(s.PSTH[i])
                   + ", not a finite number";
    return std::nullopt;
}

namespace {

// Where parameters.txt says that it was written by this tool (its section,
// kCommandLineSection, also names the decimal separator of its numbers).
constexpr const char* kValuesTakenExactlyKey = "ValuesTakenExactly";

// Nothing is written or printed from points that are not all numbers.
bool AllFinite(const PointResults& results, const char* what, std::ostream& err)
{
    for (size_t i = 0; i < results.averages.size(); ++i) {
        if (!std::isfinite(results.averages[i])) {
            err << "tessivo-batch: " << what << " gave " << Shortest(results.averages[i]) << " at point " << i
                << ", not a finite number\n";
            return false;
        }
    }
    return true;
}

// Every key the load command reads, so that --params gives the run back.
// Written with a point whatever the user's locale, and saying so, so that
// the same file gives the same run under any locale.
std::string ParameterFileText(const ModelState& s)
{
    IniStore store;
    WriteStoredParameters(store, s, '.');
    // --set takes values exactly; this file must give them back as they
    // were, so it says that its values are to be taken so.
    store.WriteInteger(kCommandLineSection, kValuesTakenExactlyKey, 1);
    store.WriteString(kCommandLineSection, kDecimalSeparatorKey, ".");
    return store.Text();
}

// A value of the file that is there but is not a number as the file's
// separator writes it falls back to its start-up default, as the window's
// load does; here each one is named, since a run from a file is expected to
// be that file's run.
void ReportUnconvertedValues(const IniStore& store, char separator, std::ostream& err)
{
    for (const std::string& notice : UnreadValueNotices(store, separator, [](const std::string& text) { return text; }))
        err << "tessivo-batch: " << notice << '\n';
}

bool SoundToStandardOutput(const std::string& name)
{
    if (name == kStandardOutputName)
        return true;
    struct stat named {
    }, standardOutput{};
    return !name.empty() && ::stat(name.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &standardOutput) == 0
           && named.st_dev == standardOutput.st_dev && named.st_ino == standardOutput.st_ino;
}

// The names the run writes into its folder.
std::vector<std::string> OutputNames(const Options& o, const std::string& extension)
{
    std::vector<std::string> names = {"parameters.txt", "receptive_field" + extension, "stimulus" + extension,
                                      "psth" + extension, "psth.txt"};
    if (o.experiment) {
        names.push_back("experiment" + extension);
        names.push_back("experiment.csv");
    }
    if (!o.sweep.empty()) {
        names.push_back("sweep.csv");
        names.push_back("sweep" + extension);
    }
    return names;
}

// The sound must not take the place of one of the run's own files, which
// would be overwritten by it or overwrite it.
std::optional<std::string> SoundOverwritesAnOutput(const Options& o, const std::string& extension)
{
    if (o.spikesWav.empty() || o.outDir.empty() || o.spikesWav == kStandardOutputName)
        return std::nullopt;
    for (const std::string& name : OutputNames(o, extension)) {
        const std::string output = Join(o.outDir, name);
        if (SameFile(o.spikesWav, output))
            return "--spikes-wav " + o.spikesWav + " names " + output
                   + ", which the run writes itself; choose another name";
    }
    return std::nullopt;
}

// A file this tool wrote, whose values all lie within the ranges --set
// takes: it reproduces its run only when read back exactly.
bool TakenExactly(const IniStore& store, const ModelParameters& read)
{
    if (store.ReadInteger(kCommandLineSection, kValuesTakenExactlyKey, 0) != 1)
        return false;
    for (const Parameter& p : Parameters()) {
        if (!p.HasTrackBar() || !p.value)
            continue;
        const double v = read.*(p.value);
        if (!(v >= p.minimum && v <= p.maximum))
            return false;
    }
    return true;
}

// "\rsweep 12/106" on a terminal, ended by a line break when complete.
std::function<void(int, int)> ProgressLine(std::ostream& err, bool show, const std::string& what)
{
    if (!show)
        return {};
    return [&err, what](int done, int total) {
        err << '\r' << what << ' ' << done << '/' << total << (done == total ? "\n" : "") << std::flush;
    };
}

// The points' messages, each once with how many points gave it, then the
// first failure, if any.
bool ReportPoints(const PointResults& results, std::ostream& err)
{
    std::vector<std::pair<std::string, int>> seen;
    for (const auto& messages : results.messages) {
        for (std::string m : messages) {
            m.erase(std::remove(m.begin(), m.end(), '\r'), m.end());
            auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& e) { return e.first == m; });
            if (it == seen.end())
                seen.emplace_back(m, 1);
            else
                ++it->second;
        }
    }
    for (const auto& [message, count] : seen)
        err << message << "\n(at " << count << " of " << results.messages.size() << " points)\n";
    if (results.failedPoint >= 0) {
        err << "tessivo-batch: " << results.failure << '\n';
        return false;
    }
    return true;
}

void PrintSizeTuning(const std::vector<double>& radii, const std::vector<double>& averages, double spontaneousActivity,
                     std::ostream& out, std::ostream& err)
{
    if (averages.empty())
        return;
    const SizeTuning t = AnalyseSizeTuning(averages, spontaneousActivity);
    out << "PeakRadius=" << Exact(radii[size_t(t.peakIndex)]) << '\n'
        << "PeakResponse=" << Exact(t.peakResponse) << '\n';
    if (t.suppressionIndex)
        out << "SuppressionIndex=" << Exact(*t.suppressionIndex) << '\n';
    else
        err << "No SuppressionIndex: the peak response is not above the spontaneous activity\n";
}

// What a sweep of this key shows as a tuning curve: the radius of a grating
// is half its stripe width, of a spot its size; any other key is the choice
// that sets it.
std::optional<session::TuningChoice> SweepChoice(const Parameter& key, const ModelParameters& parameters)
{
    if (key.value == &ModelParameters::RadiusOfStimulus && parameters.StimulusType == GratingStimulus)
        return session::FindTuningChoice("stripe_width");
    return session::FindTuningChoice(key.key);
}

// "peak above the spontaneous rate" as a summary key: "TuningPeakAboveTheSpontaneousRate".
std::string ReadoutKey(const std::string& name)
{
    std::string key = "Tuning";
    bool wordStart = true;
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            wordStart = true;
            continue;
        }
        key += wordStart ? char(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    return key;
}

// The readouts that fit what the sweep varied, one "Key=value" line each,
// the values on the curve's axis (a grating's stripe width is twice the
// radius swept).
void PrintTuningReadouts(const Parameter& key, const ModelParameters& parameters, const std::vector<double>& values,
                         const std::vector<double>& averages, std::ostream& out)
{
    const std::optional<session::TuningChoice> choice = SweepChoice(key, parameters);
    if (!choice || values.empty())
        return;
    std::vector<double> axis;
    std::vector<std::optional<double>> shown;
    for (size_t i = 0; i < values.size() && i < averages.size(); ++i) {
        axis.push_back(choice->AxisValue(values[i]));
        shown.emplace_back(averages[i]);
    }
    out << "TuningChoice=" << choice->Name() << '\n';
    for (const session::TuningReadoutLine& line : session::TuningReadoutLines(
             session::ReadTuningCurve(choice->variable, axis, shown, parameters.SpontaneousActivity), *choice))
        out << ReadoutKey(line.name) << '=' << Exact(line.value) << '\n';
}

} // namespace

int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, char decimalSeparator,
        bool showProgress)
{
    Options options;
    if (const auto problem = ParseArguments(arguments, options, decimalSeparator)) {
        err << "tessivo-batch: " << *problem << "\nTry tessivo-batch --help.\n";
        return 2;
    }
    if (options.help) {
        out << UsageText();
        return 0;
    }
    if (options.version) {
        out << "tessivo-batch " TESSIVO_VERSION "\n";
        return 0;
    }
    if (!options.checkLesson.empty())
        return CheckLessonFile(options.checkLesson, out, err);
    // Standard output carrying the sound gets nothing else; the summary
    // goes to standard error then. /dev/stdout and the like are the same.
    std::ostream& summary = SoundToStandardOutput(options.spikesWav) ? err : out;
    SweepRange sweep;
    if (!options.sweep.empty()) {
        if (const auto problem = ParseSweep(options.sweep, decimalSeparator, sweep)) {
            err << "tessivo-batch: " << *problem << '\n';
            return 2;
        }
    }
    // More workers than the machine has threads only cost memory (a model
    // each) and gain nothing.
    const int hardwareThreads = std::max(1, int(std::thread::hardware_concurrency()));
    int jobs = options.jobs > 0 ? options.jobs : hardwareThreads;
    if (jobs > hardwareThreads) {
        err << "tessivo-batch: --jobs " << jobs << " is more than the " << hardwareThreads
            << " hardware threads of this machine; using " << hardwareThreads << '\n';
        jobs = hardwareThreads;
    }
    const std::string extension = ExtensionOf(options.format);
    if (const auto clash = SoundOverwritesAnOutput(options, extension)) {
        err << "tessivo-batch: " << *clash << '\n';
        return 2;
    }

    // The sweep's workers build their models while this thread computes. The
    // experiment needs none: its points share the field computed here.
    std::unique_ptr<PointPool> pool;
    if (sweep.key)
        pool = std::make_unique<PointPool>(std::min(jobs, sweep.count));

    ModelState state;
    bool exactFile = false;
    // The file's values as written there, for the messages.
    IniStore fileStore;
    if (!options.paramsFile.empty()) {
        try {
            // Unlike the window's load, a name that leads nowhere is a typing
            // mistake here, not a request for the defaults.
            const std::string text = ReadExistingFile(options.paramsFile, IniStore::kMaxFileSize);
            // A picture or a document given by mistake would otherwise
            // silently run with every default.
            if (const auto refusal = session::ParameterTextRefusal(text)) {
                err << "tessivo-batch: " << options.paramsFile << ": " << *refusal << '\n';
                return 2;
            }
            fileStore = IniStore::FromText(text);
            const IniStore& store = fileStore;
            const char fileSeparator = DecimalSeparatorOfFile(store, decimalSeparator);
            ReadParameters(store, state, fileSeparator);
            ReportUnconvertedValues(store, fileSeparator, err);
            exactFile = TakenExactly(store, state);
        } catch (const TessivoError& e) {
            err << "tessivo-batch: " << e.what() << '\n';
            return 2;
        }
    }
    ModelImages images(&PlotPainter());
    Simulation simulation(state, images);
    simulation.SetDecimalSeparator(decimalSeparator);
    // The file's values as the window's load leaves them in a window that
    // shows the start-up defaults: the same application, step for step, and
    // a word on every value it changes (apart from those the computation
    // sets: the field's radius, the switch-off bin and the averaging range
    // held within it).
    if (exactFile) {
        RepairParameters(state);
    } else if (!options.paramsFile.empty()) {
        const ModelParameters read = state;
        try {
            session::ApplyParameters(simulation, state, decimalSeparator, ControlStands::Startup());
        } catch (const std::exception& e) {
            err << "tessivo-batch: " << e.what() << '\n';
            return 1;
        }
        for (const AppliedChange& c : ChangedParameters(read, state))
            if (c.parameter->value != &ModelParameters::RadiusOfReceptiveField
                && c.parameter->integerValue != &ModelParameters::StimulusOffBin
                && c.parameter->integerValue != &ModelParameters::PSTHBegin
                && c.parameter->integerValue != &ModelParameters::PSTHEnd)
                err << "tessivo-batch: " << c.parameter->key << " "
                    << fileStore.ReadValue(c.parameter->section, c.parameter->key).value_or(Shortest(c.before))
                    << " is taken as " << Shortest(c.after) << ", as the window takes it\n";
    }
    for (const std::string& assignment : options.sets) {
        const size_t equals = assignment.find('=');
        if (equals == std::string::npos) {
            err << "tessivo-batch: --set needs KEY=VALUE, not \"" << assignment << "\"\n";
            return 2;
        }
        if (const auto refusal =
                SetParameter(state, assignment.substr(0, equals), assignment.substr(equals + 1), decimalSeparator)) {
            err << "tessivo-batch: " << *refusal << '\n';
            return 2;
        }
    }

    const ImageFileFormat format = options.format;
    OutputFolder output(options.outDir);
    try {
        const bool toFolder = !options.outDir.empty();
        if (toFolder) {
            if (!output.Lock()) {
                err << "tessivo-batch: another run is writing into " << options.outDir
                    << "; wait until it has ended, or choose another folder\n";
                return 2;
            }
            // Every name any run may leave in its own folder.
            std::vector<std::string> ownNames;
            for (const ImageFileFormat f : {ImageFileFormat::Png, ImageFileFormat::Jpeg, ImageFileFormat::Bmp}) {
                Options all = options;
                all.experiment = true;
                all.sweep = "any";
                for (const std::string& name : OutputNames(all, ExtensionOf(f)))
                    ownNames.push_back(name);
            }
            output.Prepare(ownNames);
            WriteFileAtomically(output.Path("parameters.txt"), ParameterFileText(state));
        }

        // Display mode, as the window computes on its PSTH page.
        state.PSTHDisplayMode = true;
        state.PSTHInProgress = false;
        // The run stands on the page its parameters name.
        simulation.SetShownPage(state.ActivePage);
        simulation.CalculatePSTH();
        // Quiet apart from the one message the window shows in a box.
        const bool covers = !simulation.Report().stimulusDoesNotCover;
        if (!covers) {
            std::string text = kStimulusDoesNotCoverMessage;
            text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
            err << text << '\n';
        }
        if (const auto problem = FirstNonFiniteResult(state)) {
            err << "tessivo-batch: " << *problem << '\n';
            return 1;
        }
        summary << "BorderRadius=" << Exact(state.BorderRadius) << '\n'
                << "MaxDelay=" << Exact(state.MaxDelay) << '\n'
                << "StimulusOffTime=" << Exact(state.StimulusOffTime) << '\n'
                << "StimulusOffBin=" << state.StimulusOffBin << '\n'
                << "ComputedBinCount=" << state.ComputedBinCount << '\n'
                << "Covers=" << (covers ? "true" : "false") << '\n';

        if (!options.spikesWav.empty())
            WriteWavFile(options.spikesWav,
                         RenderSpikeSound(SpikeRates::FromState(state), options.seconds, options.seed),
                         kSpikeSoundSampleRate);
        if (!toFolder)
            return 0;

        WriteImageFile(images.ReceptiveFieldImage, output.Path("receptive_field" + extension), format);
        WriteImageFile(images.StimulusImage, output.Path("stimulus" + extension), format);
        WriteImageFile(images.PSTHImage, output.Path("psth" + extension), format);
        WriteFileAtomically(output.Path("psth.txt"), PSTHText(state.PSTH, PSTHTextForm::Comma, decimalSeparator));

        // As the range track bars hold the averaging range: within
        // 0 .. StimulusOffBin of the computation just made, and in order (the
        // sweep needs it so as much as the experiment).
        session::HoldAveragingRange(state);
        session::OrderAveragingRange(state);

        if (options.experiment) {
            const PointResults results =
                MeasureExperimentInPlace(state, simulation, ProgressLine(err, showProgress, "experiment"));
            if (!ReportPoints(results, err) || !AllFinite(results, "the experiment", err))
                return 1;
            std::fill(state.ExperimentResults.begin(), state.ExperimentResults.end(), 0.0);
            std::copy(results.averages.begin(), results.averages.end(), state.ExperimentResults.begin());
            simulation.DrawExperimentPlot();
            WriteImageFile(images.ExperimentImage, output.Path("experiment" + extension), format);
            std::string csv = "radius,average_spike_frequency\n";
            std::vector<double> radii;
            for (size_t r = 0; r < results.averages.size(); ++r) {
                radii.push_back(double(r));
                csv += std::to_string(r) + "," + Exact(results.averages[r]) + "\n";
            }
            WriteFileAtomically(output.Path("experiment.csv"), csv);
            PrintSizeTuning(radii, results.averages, state.SpontaneousActivity, summary, err);
        }

        if (sweep.key) {
            const Parameter* key = sweep.key;
            const PointResults results = pool->Measure(
                state, sweep.count, [&](ModelState& s, int i) { s.*(key->value) = sweep.ValueAt(i); },
                ProgressLine(err, showProgress, "sweep"));
            if (!ReportPoints(results, err) || !AllFinite(results, "the sweep", err))
                return 1;
            std::vector<double> values;
            std::string csv = std::string(key->key) + ",average_spike_frequency\n";
            for (int i = 0; i < sweep.count; ++i) {
                values.push_back(sweep.ValueAt(i));
                csv += Exact(values.back()) + "," + Exact(results.averages[size_t(i)]) + "\n";
            }
            WriteFileAtomically(output.Path("sweep.csv"), csv);
            ImageBuffer plot(ImageWidth, ImageHeight, &PlotPainter());
            DrawSweepPlot(plot, values, results.averages, RoundedDecimalLabels(decimalSeparator));
            WriteImageFile(plot, output.Path("sweep" + extension), format);
            if (key->value == &ModelParameters::RadiusOfStimulus)
                PrintSizeTuning(values, results.averages, state.SpontaneousActivity, summary, err);
            PrintTuningReadouts(*key, state, values, results.averages, summary);
        }
        // Standard output that did not take the summary fails the run (the
        // program says so), and then the folder stays as it was.
        if (!summary.flush())
            return 1;
        // parameters.txt last: with it, the run's other files are there.
        output.Publish("parameters.txt");
    } catch (const std::exception& e) {
        err << "tessivo-batch: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace tessivo::batch
