#include "batch/batch.h"

#include "batch/sweep.h"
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
#include "session/parameter_lookup.h"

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
#include <ostream>
#include <thread>
#include <utility>

namespace tessivo::batch {

namespace {

// The usage text around the parts the parameter table gives.
const char* const kUsageBeforeRanges =
    R"(Usage: tessivo-batch [--params FILE] [--set KEY=VALUE]... [--experiment]
                     [--sweep KEY=FROM:TO:STEP] [--jobs N]
                     [--format png|jpg|bmp] --out DIR
       tessivo-batch [--params FILE] [--set KEY=VALUE]...
                     --spikes-wav FILE [--seconds N] [--seed S] [--out DIR]

Computes the receptive field, the stimulus and the PSTH of one neuron, as the
Tessivo window does, and writes them to DIR (created if missing):

  receptive_field.EXT   the receptive-field image
  stimulus.EXT          the stimulus over the receptive field
  psth.EXT              the PSTH plot
  psth.txt              the PSTH bins, as the window's "Save PSTH data" writes them

With --experiment it then runs the variable-radius experiment, as the window's
"Run experiment" button does (stimulus centred, radius 0, 1, 2, ... below the
receptive-field radius, the average of bins PSTHBegin .. PSTHEnd - 1 each), and
also writes:

  experiment.EXT        the experiment plot
  experiment.csv        radius,average_spike_frequency; one line per radius

With --sweep it computes one PSTH per value of one parameter, FROM, FROM +
STEP, ... up to TO, every other parameter as given, and averages each over
bins PSTHBegin .. PSTHEnd - 1 as the experiment does; it writes

  sweep.csv             KEY,average_spike_frequency; one line per value
  sweep.EXT             the tuning curve, swept value across

The files of a run appear in DIR together once it has succeeded; a run
that fails or is stopped leaves DIR as it was. While a run writes into DIR,
another run into it is refused.

Every run with --out also writes parameters.txt, a parameter file that given
back with --params reproduces the run, under any locale: it says so in a
section of its own, its numbers are written with a point, and its values are
then taken exactly.

With --spikes-wav it writes the neuron's answer as sound, as the live
response window's "Listen" plays it: the stimulus flashed on and off in a
loop (on for StimulusOffTime, off for as long), one model time unit lasting
10 ms, and the cell firing as a Poisson process whose rate (spikes per
second) follows the PSTH bin by bin, each spike a click of about 1 ms. The
file is a WAV file, 44.1 kHz, 16-bit, mono; the same parameters and seed give
the same bytes. --out is then optional. FILE may be - (standard output, for
piping the sound to a player; the summary then goes to standard error), a
pipe or a character device, which are written to as they are; a regular file
is replaced whole, through a symbolic link if FILE is one. FILE may not be one
of the files the run writes to DIR.

Options:
  --params FILE     read a neuron parameter file, as "Load neuron parameters"
                    does in a window showing the start-up defaults: missing
                    keys take their start-up defaults, and values no track
                    bar holds are taken as the window takes them (each one
                    named on standard error, as is every value that is
                    not a number with your decimal separator and so takes
                    its start-up default); a file that does not exist or
                    cannot be read is refused, and so is anything but a
                    regular file or a pipe (a device, a socket, a file of
                    /proc or /sys, a pipe that no program writes to)
  --set KEY=VALUE   set one parameter by its parameter-file key (any letter
                    case), after --params, in the order given. Values use
                    your decimal separator and are taken exactly. Keys and
                    ranges:
)";
const char* const kUsageBeforeSweepKeys =
    R"(                      (also under their file keys
                      begin_/end_PSTH_circular_stimulus_of_variable_radius_experiment),
                      RadiusOfReceptiveField, turn_off_signal_PSTH_response
                      and ActivePage (accepted; the computation derives the
                      first two itself)
  --experiment      also run the variable-radius experiment; an averaging
                    range whose end lies before its begin is swapped, and
                    both are held inside 0..StimulusOffBin
  --sweep KEY=FROM:TO:STEP
)";
const char* const kUsageAfterSweepKeys =
    R"(  --jobs N          sweep points at once (default, and at most: the
                    number of hardware threads; more is lowered to it, with a
                    note on standard error); the results are the same for any N
  --format FORMAT   png (default), jpg (JPEG, quality 75) or bmp
  --out DIR         the folder to write to (required unless --spikes-wav)
  --spikes-wav FILE write the spike sound to FILE
  --seconds N       length of the sound in seconds, at least one sample
                    (1/44100) and at most 600 (default 10); only with
                    --spikes-wav
  --seed S          seed of the spike train, a whole number from 0 to
                    18446744073709551615 (default 1)
  --help            show this text
  --version         show the version

Numbers are written without blanks around them and without a '+' in front,
for every option.

Standard output gets a summary, one Key=value line each (17 significant
digits, point as decimal separator): BorderRadius, MaxDelay, StimulusOffTime,
StimulusOffBin, ComputedBinCount, Covers. After an experiment, or a sweep of
RadiusOfStimulus, three readouts of the size tuning follow, each response
taken relative to SpontaneousActivity: PeakRadius, PeakResponse (the largest
average minus SpontaneousActivity) and SuppressionIndex (how much of the peak
the largest measured radius gives up: (peak - last) / peak; left out, with a
note on standard error, when the peak is not above the spontaneous
activity). A stimulus that does not cover the receptive field is reported on
standard error; a progress line goes there too when it is a terminal.

Exit status: 0 done; 1 a computation failed (for example a division by zero
when Parameter1 or Parameter2 is 0) or gave a result that is not a finite
number, or a file could not be written; 2 the arguments were refused (an
empty value, a value out of range, --seconds shorter than one sample or
without --spikes-wav, a parameter file that cannot be read, or --spikes-wav
naming one of the run's own files among them), or another run is writing
into DIR. Standard output that cannot be written fails the run with 1.
)";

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

std::string RangeText(const Parameter& p)
{
    if (p.maximum == kUpToStimulusOffBin)
        return "0 to StimulusOffBin";
    // The bound of the "unbounded" ones is named too: a value above it is
    // refused, and the message must say why.
    return FormatDecimal(p.minimum, '.') + " to " + FormatDecimal(p.maximum, '.');
}

// Words joined into lines that start with `indent` and stay within the
// terminal's 79 columns.
std::string Wrap(const std::string& text, const std::string& indent)
{
    constexpr size_t kWidth = 79;
    std::string wrapped;
    std::string line = indent;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        if (line.size() > indent.size() && line.size() + 1 + word.size() > kWidth) {
            wrapped += line + '\n';
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + word;
        start = end + 1;
    }
    return wrapped + line + '\n';
}

// --help: the keys --set takes with their ranges, two to a line, and the
// keys a sweep may vary, from the parameter table. The field's radius and the
// switch-off bin are derived by the computation and the page is the window's,
// so those three are only mentioned as accepted.
std::string UsageText()
{
    std::vector<std::string> ranges;
    std::string averagingRange;
    for (const Parameter& p : Parameters()) {
        if (p.maximum == kUpToStimulusOffBin) {
            averagingRange += averagingRange.empty() ? std::string(p.alias) : " and " + std::string(p.alias);
            continue;
        }
        if (p.maximum == kUnbounded || p.integerValue == &ModelParameters::ActivePage)
            continue;
        ranges.push_back(std::string(p.key) + " " + FormatDecimal(p.minimum, '.') + ".."
                         + FormatDecimal(p.maximum, '.'));
    }
    ranges.push_back(averagingRange + " 0..StimulusOffBin");
    const std::string indent(22, ' ');
    std::string rangeLines = indent;
    for (size_t i = 0; i < ranges.size(); ++i) {
        rangeLines += ranges[i];
        if (i + 1 < ranges.size())
            rangeLines += i % 2 == 1 ? ",\n" + indent : ", ";
    }
    const std::string sweep = "sweep one of " + SweepKeyList(", ")
                              + "; STEP above 0, FROM and TO inside "
                                "the key's range, at most "
                              + std::to_string(kMaximumSweepPoints) + " values";
    return kUsageBeforeRanges + rangeLines + '\n' + kUsageBeforeSweepKeys + Wrap(sweep, std::string(20, ' '))
           + kUsageAfterSweepKeys;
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
    if (o.secondsGiven && o.spikesWav.empty())
        return std::string("--seconds is the length of the sound and needs --spikes-wav FILE");
    if (o.outDir.empty() && o.spikesWav.empty())
        return std::string("--out DIR is required");
    if (o.outDir.empty() && (o.experiment || !o.sweep.empty()))
        return std::string("--experiment and --sweep need --out DIR");
    return std::nullopt;
}

// The folder chain, or FileError with the system's reason.
void CreateFolder(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::path path(folder);
    if (std::filesystem::is_directory(path, error))
        return;
    std::filesystem::create_directories(path, error);
    // create_directories reports no error when the name is taken by a file.
    if (!error && !std::filesystem::is_directory(path, error))
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
        throw FileError("Cannot create the folder " + folder + ": " + error.message());
}

// Names are the system's bytes: a folder name that is not valid UTF-8 is
// still the folder the user named.
std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Whether two names lead to the same file: the same file on disk, or the
// same place once links and dots are resolved (for files not there yet).
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {
    }, second{};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    const auto place = [](const std::string& name) {
        std::error_code error;
        const std::filesystem::path absolute =
            std::filesystem::absolute(std::filesystem::path(WriteDestination(name)), error);
        return std::filesystem::weakly_canonical(absolute, error);
    };
    return place(a) == place(b);
}

// A run's files go into a folder of their own inside DIR and move into DIR
// together once the run has succeeded; a run that fails leaves DIR as it
// was. DIR itself is locked for the run, so that two runs into it cannot
// mix their files: the second is refused.
class OutputFolder {
public:
    // The run's folder: a name of its own, a token recorded on it and a lock
    // held until the files have moved.
    static constexpr const char* kStagingPrefix = ".tessivo-batch.~";
    static constexpr const char* kStagingEnd = ".tmp";

    explicit OutputFolder(std::string target) : target_(std::move(target)) { }
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder()
    {
        Discard();
        if (staging_ >= 0)
            ::close(staging_);
        if (lock_ >= 0)
            ::close(lock_);
    }

    // False when another run holds DIR. Raises FileError when DIR cannot be
    // made or opened.
    bool Lock()
    {
        CreateFolder(target_);
        lock_ = ::open(target_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lock_ < 0)
            throw FileError("Cannot open the folder " + target_ + ": " + std::strerror(errno));
        // A file system that keeps no locks still gets the run's files
        // together; only the guard against a second run is missing there.
        return ::flock(lock_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    }

    // Makes the run's own folder, after clearing those that runs killed
    // before their end left behind (only folders proven such).
    void Prepare(const std::vector<std::string>& ownNames)
    {
        ownNames_ = ownNames;
        RemoveLeftovers();
        const std::string token = NewTemporaryToken();
        stagingPath_ = Join(target_, kStagingPrefix + token + kStagingEnd);
        if (::mkdir(stagingPath_.c_str(), 0700) != 0)
            throw FileError("Cannot create the folder " + stagingPath_ + ": " + std::strerror(errno));
        staging_ = ::open(stagingPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (staging_ < 0)
            throw FileError("Cannot open the folder " + stagingPath_ + ": " + std::strerror(errno));
        (void)MarkTemporary(staging_, token);
    }

    // Where the run writes the file of that name.
    std::string Path(const std::string& name)
    {
        if (std::find(written_.begin(), written_.end(), name) == written_.end())
            written_.push_back(name);
        return Join(stagingPath_, name);
    }

    // Moves the run's files into DIR, `last` at the end.
    void Publish(const std::string& last)
    {
        std::stable_partition(written_.begin(), written_.end(), [&](const std::string& n) { return n != last; });
        for (const std::string& name : written_) {
            const std::string from = Join(stagingPath_, name);
            const std::string to = Join(target_, name);
            // A link keeps pointing where it did, and a pipe or a device
            // is written to, as a direct write would do; a file is replaced.
            struct stat status { };
            if (::lstat(to.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
                WriteFileAtomically(to, ReadExistingFile(from, std::size_t(1) << 30));
                continue;
            }
            if (::rename(from.c_str(), to.c_str()) != 0)
                throw FileError("Cannot create file \"" + to + "\". " + std::strerror(errno));
        }
        // The moves themselves on the disk; they are made either way.
        (void)::fsync(lock_);
        Discard();
    }

private:
    // Removes what the run wrote into its folder, and the folder.
    void Discard()
    {
        if (stagingPath_.empty())
            return;
        for (const std::string& name : written_)
            (void)::unlink(Join(stagingPath_, name).c_str());
        (void)::rmdir(stagingPath_.c_str());
        stagingPath_.clear();
        written_.clear();
    }

    // Only the run's own names are removed from a leftover folder; a folder
    // that holds anything else stays.
    void RemoveLeftovers()
    {
        DIR* dir = ::opendir(target_.c_str());
        if (!dir)
            return;
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir))
            names.emplace_back(entry->d_name);
        ::closedir(dir);
        const std::string prefix = kStagingPrefix;
        const std::string end = kStagingEnd;
        for (const std::string& name : names) {
            if (name.size() <= prefix.size() + end.size() || name.compare(0, prefix.size(), prefix) != 0
                || name.compare(name.size() - end.size(), end.size(), end) != 0)
                continue;
            const std::string token = name.substr(prefix.size(), name.size() - prefix.size() - end.size());
            RemoveIfStaleTemporary(Join(target_, name), token, [this](const std::string& folder) {
                for (const std::string& own : ownNames_)
                    (void)::unlink(Join(folder, own).c_str());
                return true;
            });
        }
    }

    std::string target_;
    std::string stagingPath_;
    std::vector<std::string> ownNames_;
    std::vector<std::string> written_;
    int lock_ = -1;
    int staging_ = -1;
};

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
            fileStore = IniStore::FromText(ReadExistingFile(options.paramsFile, IniStore::kMaxFileSize));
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
            ParameterApplication(simulation, state, decimalSeparator, ControlStands::Startup()).Run();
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

        // As the range track bars hold the averaging range: in order, within
        // 0 .. StimulusOffBin of the computation just made.
        if (state.PSTHEnd < state.PSTHBegin)
            std::swap(state.PSTHBegin, state.PSTHEnd);
        state.PSTHBegin = std::clamp(state.PSTHBegin, 0, std::max(state.StimulusOffBin, 0));
        state.PSTHEnd = std::clamp(state.PSTHEnd, 0, std::max(state.StimulusOffBin, 0));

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
