/*
 * Builds the command-line tool's --help text from three fixed pieces with generated parts between
 * them. UsageText walks the parameter table and lists "KEY min..max" for the bounded keys. The
 * keys bounded by StimulusOffBin are gathered into one entry by their aliases and placed last. The
 * entries are laid out two to a line under a 22-space indent. The sentence naming the sweepable
 * keys is then word-wrapped under the option-description column. RangeText states a single
 * parameter's bounds in the same wording, and Wrap is a greedy word wrapper.
 */
#include "batch/usage_text.h"

#include "base/decimal_text.h"
#include "batch/sweep.h"
#include "model/parameters.h"

#include <string>
#include <vector>

namespace tessivo::batch {

namespace {

// The usage text around the parts the parameter table gives.
const char* const kUsageBeforeRanges =
    R"(Usage: tessivo-batch [--params FILE] [--set KEY=VALUE]... [--experiment]
                     [--sweep KEY=FROM:TO:STEP] [--jobs N]
                     [--format png|jpg|bmp] --out DIR
       tessivo-batch [--params FILE] [--set KEY=VALUE]...
                     --spikes-wav FILE [--seconds N] [--seed S] [--out DIR]
       tessivo-batch --check-lesson FILE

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

With --check-lesson it reads FILE as a lesson (the guided activities of the
window's Help > Lessons and the page's Lessons view) and computes nothing: a
sound lesson gives its title and how many steps and questions it has; a
lesson with problems gives each as FILE:LINE: message, and is one that the
window and the page refuse whole.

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
// Its first line continues the averaging-range entry that UsageText puts last in the key list.
// That entry must therefore stay last for the parenthesis to follow the right keys.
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
// This follows the wrapped sweep sentence, which completes the --sweep option's description.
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
  --check-lesson FILE
                    check a lesson file for a teacher (alone, no other option)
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

Exit status: 0 done (with --check-lesson: the lesson is sound); 1 a
computation failed (for example a division by zero when Parameter1 or
Parameter2 is 0) or gave a result that is not a finite number, or a file
could not be written; 2 the arguments were refused (an
empty value, a value out of range, --seconds shorter than one sample or
without --spikes-wav, a parameter file that cannot be read or is not a
parameter file, or --spikes-wav naming one of the run's own files among
them), or another run is writing into DIR, or the lesson --check-lesson
reads has problems or cannot be read. Standard output that cannot be
written fails the run with 1.
)";

// Words joined into lines that start with `indent` and stay within the
// terminal's 79 columns.
std::string Wrap(const std::string& text, const std::string& indent)
{
    // The text is wrapped to a 79-column terminal line.
    constexpr size_t kWidth = 79;
    std::string wrapped;
    std::string line = indent;
    size_t start = 0;
    while (start < text.size()) {
        // Words are split at each single space, and the last word runs to the end of the text.
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // A line breaks only once it already holds a word. A word longer than the width therefore
        // stays on a line of its own, past column 79.
        if (line.size() > indent.size() && line.size() + 1 + word.size() > kWidth) {
            wrapped += line + '\n';
            line = indent;
        }
        // The space goes only between words, never after the indent.
        line += (line.size() > indent.size() ? " " : "") + word;
        // Skipping the space moves start past the text's end after its last word, which ends the
        // loop.
        start = end + 1;
    }
    // The last line is always appended, so an empty text still gives the indent and a newline.
    return wrapped + line + '\n';
}

} // namespace

std::string RangeText(const Parameter& p)
{
    // Parameters bounded by StimulusOffBin get that name instead of a number, since their limit
    // depends on the computation.
    if (p.maximum == kUpToStimulusOffBin)
        return "0 to StimulusOffBin";
    // The bound of the "unbounded" ones is named too: a value above it is
    // refused, and the message must say why.
    return FormatDecimal(p.minimum, '.') + " to " + FormatDecimal(p.maximum, '.');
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
            // The aliases are joined with " and ", so two of them read "A and B" before the shared
            // range added after the loop.
            averagingRange += averagingRange.empty() ? std::string(p.alias) : " and " + std::string(p.alias);
            continue;
        }
        // Unbounded parameters and ActivePage are left out of the listed keys. The averaging keys
        // are listed by alias in their own entry, not by key.
        if (p.maximum == kUnbounded || p.integerValue == &ModelParameters::ActivePage)
            continue;
        ranges.push_back(std::string(p.key) + " " + FormatDecimal(p.minimum, '.') + ".."
                         + FormatDecimal(p.maximum, '.'));
    }
    // This entry is appended after the loop so that it is the last in the list, where
    // kUsageBeforeSweepKeys continues it.
    ranges.push_back(averagingRange + " 0..StimulusOffBin");
    const std::string indent(22, ' ');
    std::string rangeLines = indent;
    // Entries are separated by ", ", and after every second one the line ends with a comma and the
    // next starts at the indent. Five entries give "e0, e1," then "e2, e3," then "e4".
    for (size_t i = 0; i < ranges.size(); ++i) {
        rangeLines += ranges[i];
        if (i + 1 < ranges.size())
            rangeLines += i % 2 == 1 ? ",\n" + indent : ", ";
    }
    // SweepKeyList is given only ", ", so every key, the last included, is separated by a comma.
    const std::string sweep = "sweep one of " + SweepKeyList(", ")
                              + "; STEP above 0, FROM and TO inside "
                                "the key's range, at most "
                              + std::to_string(kMaximumSweepPoints) + " values";
    // The 20-space indent lines up the wrapped sentence with the option descriptions, whose text
    // starts at column 20 (for example "  --experiment" plus six spaces). The 22-space range lines
    // sit two columns deeper.
    return kUsageBeforeRanges + rangeLines + '\n' + kUsageBeforeSweepKeys + Wrap(sweep, std::string(20, ' '))
           + kUsageAfterSweepKeys;
}

} // namespace tessivo::batch
