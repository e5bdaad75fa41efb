/*
 * Decides whether a text is a parameter file and, when it is, reads its values into a ModelState
 * for ParameterApplication. ReadParameterText checks ParameterTextRefusal first and returns before
 * touching the state on any refusal. It settles the file's decimal separator before reading values
 * with it. StandsOf snapshots each control's range for the application.
 */
#include "session/parameter_load.h"

#include "files/parameter_file.h"
#include "model/model_state.h"
#include "model/simulation.h"
#include "session/control_rules.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tessivo::session {

namespace {

constexpr const char* kRefusal = "This is not a parameter file: ";

// True when every control byte of the text (tabs and line ends aside)
// stands in the value of a key = value line: a stray byte there is that
// value's fault, named like any value that does not read.
bool PlainTextOutsideValues(std::string_view content)
{
    // Tracks the first '=' on each line. A control byte other than tab or CR before it, or on a
    // line without one, refuses the text. One after it is left for that value's reading to report.
    // Bytes from 0x80 up are not checked here.
    size_t lineStart = 0;
    size_t equals = std::string_view::npos;
    for (size_t i = 0; i < content.size(); ++i) {
        const char ch = content[i];
        if (ch == '\n') {
            lineStart = i + 1;
            equals = std::string_view::npos;
            continue;
        }
        if (ch == '=' && equals == std::string_view::npos)
            equals = i;
        const unsigned char u = static_cast<unsigned char>(ch);
        if (u < 0x20 && ch != '\t' && ch != '\r' && (equals == std::string_view::npos || equals < lineStart))
            return false;
    }
    return true;
}

bool IsOwnSection(std::string_view name)
{
    // A name matches when it has the same length and the same letters, ignoring case, as one of
    // the five section names the program writes.
    for (const char* own :
         {ini::kReceptiveField, ini::kStimulus, ini::kPSTH, ini::kCircularStimulusExperiment, ini::kNeuronModelDemo})
        if (name.size() == std::strlen(own) && std::equal(name.begin(), name.end(), own, [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return true;
    return false;
}

} // namespace

std::optional<std::string> ParameterTextRefusal(std::string_view content)
{
    if (!PlainTextOutsideValues(content))
        return std::string(kRefusal) + "it is not plain text.";
    bool sawSection = false;
    bool sawOwnSection = false;
    size_t lineNumber = 0;
    // The bound includes content.size() so that a last line without a line end is still read. An
    // empty text gives one blank line and then the no-section refusal.
    for (size_t at = 0; at <= content.size();) {
        size_t end = content.find('\n', at);
        if (end == std::string_view::npos)
            end = content.size();
        std::string_view line = content.substr(at, end - at);
        ++lineNumber;
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        // A UTF-8 byte-order mark is dropped only at the start of the first line.
        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            continue;
        line.remove_prefix(first);
        const char c = line.front();
        if (c == ';' || c == '#')
            continue;
        // A section line needs both brackets. Its trimmed name may be empty and still counts as a
        // section, though not as one of the program's own.
        if (c == '[' && line.back() == ']') {
            sawSection = true;
            std::string_view name = line.substr(1, line.size() - 2);
            while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
                name.remove_prefix(1);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
                name.remove_suffix(1);
            sawOwnSection = sawOwnSection || IsOwnSection(name);
            continue;
        }
        // A key=value line before the first section is refused like any stray line, with its
        // number counted from 1.
        if (line.find('=') == std::string_view::npos || !sawSection)
            return std::string(kRefusal) + "line " + std::to_string(lineNumber)
                   + " is neither a [section] nor a key=value line.";
    }
    if (!sawSection)
        return std::string(kRefusal) + "it has no [section].";
    if (!sawOwnSection)
        return std::string(kRefusal) + "it has none of the sections " + ini::kReceptiveField + ", " + ini::kStimulus
               + ", " + ini::kPSTH + ", " + ini::kCircularStimulusExperiment + " and " + ini::kNeuronModelDemo + ".";
    return std::nullopt;
}

ReadOutcome ReadParameterText(const std::string& content, ModelState& state, char userSeparator,
                              const std::function<std::string(const std::string&)>& shown)
{
    ReadOutcome out;
    out.refusal = ParameterTextRefusal(content);
    if (out.refusal)
        return out;
    out.file.store = IniStore::FromText(content);
    // ReadParameters reads every decimal with this separator, so it must be settled first.
    out.file.separator = DecimalSeparatorOfFile(out.file.store, userSeparator);
    ReadParameters(out.file.store, state, out.file.separator);
    out.file.unread = UnreadValueNotices(out.file.store, out.file.separator, shown);
    return out;
}

void ApplyParameters(Simulation& simulation, ModelState& state, char decimalSeparator, ControlStands stands)
{
    ParameterApplication(simulation, state, decimalSeparator, std::move(stands)).Run();
}

ControlStands StandsOf(const ModelState& state, bool computed)
{
    std::vector<BarStand> bars;
    for (const Parameter& p : Parameters())
        bars.push_back(RangeNow(p, state, computed));
    ControlStands stands;
    // The lambda keeps its own copy of the bars taken now. It finds a parameter's entry by its
    // position in the Parameters() table, so it must be given a reference into that table.
    stands.bar = [bars](const Parameter& p) { return bars[size_t(&p - Parameters().data())]; };
    // Any stimulus type other than the grating stands as circular, and any nonzero
    // InvertedStimulus as checked.
    stands.checkedStimulusType = state.StimulusType == GratingStimulus ? GratingStimulus : CircularStimulus;
    stands.invertedChecked = state.InvertedStimulus != 0;
    return stands;
}

} // namespace tessivo::session
