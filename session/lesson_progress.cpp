// A student's progress through a lesson, and the small text it is kept as.

#include "session/lessons.h"

#include "base/decimal_text.h"

#include <algorithm>

namespace tessivo::session {

namespace {

// The first line of every progress text must be exactly this.
const char* const kProgressHeader = "tessivo lesson progress 1";
// Longer progress texts are refused whole.
constexpr std::size_t kMaximumProgressText = 256 * 1024;

struct OutcomeName {
    LessonOutcome outcome;
    const char* name;
};
// The names written in "answer" lines. ToText and FromText both go through this one table, so each
// name reads back as the outcome that was written.
const OutcomeName kOutcomeNames[] = {
    {LessonOutcome::Right, "right"},
    {LessonOutcome::Wrong, "wrong"},
    {LessonOutcome::Kept, "kept"},
    {LessonOutcome::NotComputable, "not-computable"},
    {LessonOutcome::Unanswered, "unanswered"},
};

const char* NameOf(LessonOutcome outcome)
{
    for (const OutcomeName& n : kOutcomeNames)
        if (n.outcome == outcome)
            return n.name;
    // An outcome missing from the table is written as unanswered.
    return "unanswered";
}

std::optional<LessonOutcome> OutcomeOf(std::string_view name)
{
    for (const OutcomeName& n : kOutcomeNames)
        if (name == n.name)
            return n.outcome;
    return std::nullopt;
}

std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        // Splits at every tab and keeps empty fields: "a\t\tb" gives three fields, and "" gives
        // one empty field.
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

std::optional<int> SmallNumber(std::string_view text, int lowest, int highest)
{
    const std::optional<int> value = ParseInteger(text);
    // Besides values outside lowest..highest, empty text and a leading or trailing space are
    // refused.
    if (!value || *value < lowest || *value > highest || text.empty() || text.front() == ' ' || text.back() == ' ')
        return std::nullopt;
    return value;
}

// One "answer" line's fields, or none when damaged.
std::optional<LessonAnswer> AnswerOf(std::string_view rest)
{
    const std::vector<std::string_view> f = Fields(rest);
    // There must be exactly seven fields, in the order ToText writes them: step, question,
    // outcome, option, expected, typed, parameters.
    if (f.size() != 7)
        return std::nullopt;
    LessonAnswer answer;
    const auto step = SmallNumber(f[0], 0, kLessonMaximumSteps - 1);
    const auto question = SmallNumber(f[1], 0, kLessonMaximumQuestionsPerStep - 1);
    const auto outcome = OutcomeOf(f[2]);
    // -1 is accepted as an option.
    const auto option = SmallNumber(f[3], -1, kLessonMaximumOptions - 1);
    auto typed = FromOneLineText(f[5]);
    auto parameters = FromOneLineText(f[6]);
    if (!step || !question || !outcome || !option || !typed || !parameters)
        return std::nullopt;
    // An empty expected field leaves expected empty; any other text must be a decimal written with
    // a full stop.
    if (!f[4].empty()) {
        answer.expected = ParseDecimal(f[4], '.');
        if (!answer.expected)
            return std::nullopt;
    }
    answer.step = *step;
    answer.question = *question;
    answer.outcome = *outcome;
    answer.option = *option;
    answer.typed = std::move(*typed);
    answer.parameters = std::move(*parameters);
    return answer;
}

} // namespace

// A linear search; Record and FromText keep at most one answer per step and question.
const LessonAnswer* LessonProgress::AnswerTo(int stepIndex, int questionIndex) const
{
    for (const LessonAnswer& answer : answers)
        if (answer.step == stepIndex && answer.question == questionIndex)
            return &answer;
    return nullptr;
}

void LessonProgress::Record(int stepIndex, int questionIndex, const std::string& typed, int option,
                            const LessonVerdict& verdict, const ModelParameters& parameters)
{
    LessonAnswer answer;
    answer.step = stepIndex;
    answer.question = questionIndex;
    answer.typed = typed;
    answer.option = option;
    answer.outcome = verdict.outcome;
    answer.expected = verdict.expected;
    answer.parameters = LessonParametersText(parameters);
    // Replaces an earlier answer to the same question in its place in the list; an answer to a new
    // question is appended.
    for (LessonAnswer& kept : answers)
        if (kept.step == stepIndex && kept.question == questionIndex) {
            kept = std::move(answer);
            return;
        }
    answers.push_back(std::move(answer));
}

// Right and Kept answers count as done; Wrong, NotComputable and Unanswered ones do not.
int LessonProgress::Done() const
{
    return int(std::count_if(answers.begin(), answers.end(), [](const LessonAnswer& a) {
        return a.outcome == LessonOutcome::Right || a.outcome == LessonOutcome::Kept;
    }));
}

std::string LessonProgress::ToText() const
{
    std::string text = std::string(kProgressHeader) + '\n';
    text += "lesson " + OneLineText(lessonId) + '\n';
    text += "step " + std::to_string(step) + '\n';
    for (const LessonAnswer& a : answers) {
        // Free text goes through OneLineText, so tabs and line ends in it cannot break the fields
        // or the lines.
        text += "answer " + std::to_string(a.step) + '\t' + std::to_string(a.question) + '\t' + NameOf(a.outcome) + '\t'
                + std::to_string(a.option) + '\t' + (a.expected ? FormatDecimal(*a.expected, '.') : std::string())
                + '\t' + OneLineText(a.typed) + '\t' + OneLineText(a.parameters) + '\n';
    }
    return text;
}

LessonProgress LessonProgress::FromText(std::string_view text)
{
    LessonProgress progress;
    // Every line of the text ends in a line end: one cut short is damaged.
    if (text.size() > kMaximumProgressText || text.empty() || text.back() != '\n')
        return {};
    // Any damage returns a default LessonProgress rather than a partial one.
    std::size_t start = 0;
    int number = 0;
    bool sawLesson = false;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The header must be the first line, compared after its CR is dropped.
        if (number++ == 0) {
            if (line != kProgressHeader)
                return {};
            continue;
        }
        // Blank lines are skipped.
        if (line.empty())
            continue;
        const std::size_t space = line.find(' ');
        const std::string_view word = line.substr(0, space);
        const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        // A second "lesson" line fails this test, matches no other branch and so refuses the text.
        if (word == "lesson" && !sawLesson) {
            auto id = FromOneLineText(rest);
            if (!id)
                return {};
            progress.lessonId = std::move(*id);
            sawLesson = true;
        } else if (word == "step") {
            const auto step = SmallNumber(rest, 0, kLessonMaximumSteps - 1);
            if (!step)
                return {};
            progress.step = *step;
        } else if (word == "answer") {
            auto answer = AnswerOf(rest);
            // A second answer to the same step and question refuses the text.
            if (!answer || progress.AnswerTo(answer->step, answer->question))
                return {};
            progress.answers.push_back(std::move(*answer));
        } else {
            return {};
        }
    }
    // A text without a lesson line is refused.
    if (number == 0 || !sawLesson)
        return {};
    return progress;
}

// Backslashes are doubled, and tab, LF and CR become a backslash followed by t, n or r.
// FromOneLineText undoes exactly this, so a typed backslash followed by t reads back as those two
// characters, not as a tab.
std::string OneLineText(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::optional<std::string> FromOneLineText(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end has nothing to escape, so the text fails.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            // Any other escape fails, so only texts that OneLineText could have written are
            // accepted.
            return std::nullopt;
        }
    }
    return out;
}

void FitProgress(LessonProgress& progress, const Lesson& lesson)
{
    const int steps = int(lesson.steps.size());
    // An answer misfits when its step, question or option lies beyond the lesson; the option is
    // checked only from above, so -1 passes.
    auto misfit = [&](const LessonAnswer& a) {
        if (a.step < 0 || a.step >= steps)
            return true;
        const LessonStep& step = lesson.steps[std::size_t(a.step)];
        if (a.question < 0 || a.question >= int(step.questions.size()))
            return true;
        const LessonQuestion& question = step.questions[std::size_t(a.question)];
        return a.option >= int(question.options.size());
    };
    progress.answers.erase(std::remove_if(progress.answers.begin(), progress.answers.end(), misfit),
                           progress.answers.end());
    // The step is clamped to 0 .. steps - 1, or to 0 for a lesson with no steps; step 7 in a
    // 3-step lesson becomes 2.
    progress.step = std::clamp(progress.step, 0, std::max(steps - 1, 0));
}

std::string LessonParametersText(const ModelParameters& parameters)
{
    std::string text;
    for (const Parameter& p : Parameters()) {
        // Derived values and the page on show are left out.
        if (p.value == &ModelParameters::RadiusOfReceptiveField || p.integerValue == &ModelParameters::StimulusOffBin
            || p.integerValue == &ModelParameters::ActivePage)
            continue;
        // The alias is used when there is one, otherwise the key; pairs are joined by ", " as in
        // "A=1, B=0.5", with numbers written with a full stop.
        text += (text.empty() ? "" : ", ") + std::string(p.alias ? p.alias : p.key) + '='
                + FormatDecimal(p.ValueIn(parameters), '.');
    }
    return text;
}

} // namespace tessivo::session
