// Fuzzing the readers of the files the program is handed: the INI store and
// the decimal text inside it. Besides "no crash, no leak, no undefined
// behaviour", each input checks what the program relies on:
// - a number the reader accepts formats to text that reads back to the same
//   text;
// - the store's text reads back to the same text (so a file does not change
//   or grow with every save);
// - a write reads back, and leaves every other key's value as it was;
// - the browser page's load (its C function, built natively) either refuses
//   the text with a message and changes nothing, or applies it and leaves
//   every value and result a finite number;
// - a lesson file is either a lesson or problems, each problem on a line of
//   the file, and a lesson's report escapes whatever the file says; a
//   progress text read back writes itself again.
#include "files/ini_store.h"
#include "base/decimal_text.h"
#include "session/lessons.h"
#include "web/api/tessivo_api.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace tessivo;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckNumbers(std::string_view text)
{
    for (const char separator : {'.', ','}) {
        if (const auto value = ParseDecimal(text, separator)) {
            Check(std::isfinite(*value));
            const std::string formatted = FormatDecimal(*value, separator);
            const auto back = ParseDecimal(formatted, separator);
            Check(back.has_value());
            Check(FormatDecimal(*back, separator) == formatted);
        }
    }
    if (const auto value = ParseInteger(text))
        Check(ParseInteger(FormatInteger(*value)) == value);
}

const char* const kKeys[][2] = {
    {"LinuxGraphicsEngine", "linux_graphics_engine"},
    {"NeuronModelDemo", "ActivePage"},
    {"ReceptiveField", "RadiusOfReceptiveField"},
    {"ReceptiveField", "DistanceToSoma"},
    {"ReceptiveField", "ExponentialDecay"},
    {"Stimulus", "StimulusType"},
    {"PSTH", "TimeScale"},
    {"CircularStimulusExperiment", "turn_off_signal_PSTH_response"},
};

void CheckStore(std::string_view text)
{
    IniStore store = IniStore::FromText(text);
    const std::string once = store.Text("\n");
    Check(IniStore::FromText(once).Text("\n") == once);
    Check(IniStore::FromText(store.Text("\r\n")).Text("\n") == once);

    // A section and key named by the input's first line, for odd names.
    const std::string_view firstLine = text.substr(0, text.find('\n'));
    const auto split = firstLine.size() / 2;
    const std::string_view section = firstLine.substr(0, split);
    const std::string_view key = firstLine.substr(split);
    try {
        store.WriteString(section, key, "42");
        Check(store.ReadValue(section, key) == "42");
    } catch (const std::invalid_argument&) {
        // Not a name the store could read back; it says so instead.
    }

    std::optional<std::string> before[std::size(kKeys)];
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        before[i] = store.ReadValue(kKeys[i][0], kKeys[i][1]);
        (void)store.ReadFloat(kKeys[i][0], kKeys[i][1], 1, '.');
        (void)store.ReadFloat(kKeys[i][0], kKeys[i][1], 1, ',');
        (void)store.ReadInteger(kKeys[i][0], kKeys[i][1], 1);
    }
    store.WriteFloat("PSTH", "TimeScale", 0.25, '.');
    Check(store.ReadFloat("psth", "TIMESCALE", 1, '.') == 0.25);
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        if (std::string_view(kKeys[i][1]) != "TimeScale")
            Check(store.ReadValue(kKeys[i][0], kKeys[i][1]) == before[i]);
    }
    const std::string after = store.Text("\n");
    Check(IniStore::FromText(after).Text("\n") == after);
}

// The state as JSON without its message, which a refusal sets.
std::string StateWithoutMessage()
{
    const std::string state = tessivo_state();
    return state.substr(0, state.find("\"message\""));
}

void CheckPageLoad(std::string_view text)
{
    const std::string before = StateWithoutMessage();
    const int result = tessivo_load_bytes(text.data(), int(text.size()));
    Check(result == 0 || result == 1);
    const std::string after = StateWithoutMessage();
    if (result == 1) {
        Check(*tessivo_message() != '\0');
        Check(after == before);
        return;
    }
    // A number that is not finite is written as null.
    Check(after.find("null") == std::string::npos);
}

void CheckLesson(std::string_view text)
{
    const session::LessonParse parse = session::ParseLesson(text);
    Check(parse.lesson.has_value() == parse.problems.empty());
    const long long lines = 1 + std::count(text.begin(), text.end(), '\n');
    for (const session::LessonProblem& problem : parse.problems)
        Check(problem.line >= 0 && problem.line <= lines && !problem.message.empty());
    if (parse.lesson) {
        Check(!parse.lesson->steps.empty());
        const std::string html = session::LessonReportHtml(*parse.lesson, session::LessonProgress());
        Check(html.find("<script") == std::string::npos && html.find("<img") == std::string::npos);
    }
    const session::LessonProgress progress = session::LessonProgress::FromText(text);
    const std::string again = progress.ToText();
    if (!progress.lessonId.empty() || !progress.answers.empty())
        Check(session::LessonProgress::FromText(again).ToText() == again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckNumbers(text);
    CheckStore(text);
    CheckPageLoad(text);
    CheckLesson(text);
    return 0;
}
