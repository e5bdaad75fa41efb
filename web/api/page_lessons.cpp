// The page's lessons: the built-in list, a lesson opened (or refused with
// its problems by line), a step's values as a parameter file to load, the
// answers checked against the page's parameters as they stand, the progress
// as the browser keeps it, the report and the words a screen reader says.
// The lesson and its progress stay here between calls; the page keeps only
// what it shows.
#include "web/api/tessivo_api.h"

#include "base/decimal_text.h"
#include "session/lessons.h"
#include "session/parameter_save.h"
#include "web/api/page_session.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace tessivo;
using namespace tessivo::web;
using session::Lesson;
using session::LessonOutcome;
using session::LessonProgress;
using session::LessonQuestion;
using session::LessonQuestionKind;
using session::LessonVerdict;

// What a call that failed inside (memory, most likely) answers: the page
// says it, and nothing is kept or changed.
constexpr const char* kNotChecked = "{\"verdict\":\"none\",\"expected\":null,\"feedback\":\"\","
                                    "\"words\":\"The answer could not be checked.\"}";
constexpr const char* kNotRead = "{\"lesson\":null,\"problems\":[{\"line\":0,\"message\":\"it could not be read\"}]}";

// The open lesson and its id, the answers given to it, and text, the buffer every exported call
// writes its answer into and returns a pointer to; each call overwrites it, so the page must copy
// an answer before the next call.
struct Lessons {
    std::optional<Lesson> lesson;
    std::string id;
    LessonProgress progress;
    std::string text;
};

// Made on first use and kept between calls, so the lesson and its progress outlast each call from
// the page.
Lessons& Open()
{
    static Lessons l;
    return l;
}

// Unanswered and any value not listed leave the switch and are named "unanswered".
const char* OutcomeName(LessonOutcome outcome)
{
    switch (outcome) {
    case LessonOutcome::Right:
        return "right";
    case LessonOutcome::Wrong:
        return "wrong";
    case LessonOutcome::Kept:
        return "kept";
    case LessonOutcome::NotComputable:
        return "not_computable";
    case LessonOutcome::Unanswered:
        break;
    }
    return "unanswered";
}

void AppendTexts(std::string& out, const std::vector<std::string>& texts)
{
    out += '[';
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i)
            out += ',';
        AppendString(out, texts[i]);
    }
    out += ']';
}

// What the page shows of a lesson: no right options and no checks, which
// stay here to check the answers.
void AppendLesson(std::string& out, const Lesson& lesson, const std::string& id)
{
    out += "{\"id\":";
    AppendString(out, id);
    out += ",\"title\":";
    AppendString(out, lesson.title);
    out += ",\"introduction\":";
    AppendTexts(out, lesson.introduction);
    out += ",\"steps\":[";
    for (size_t s = 0; s < lesson.steps.size(); ++s) {
        const session::LessonStep& step = lesson.steps[s];
        // A comma goes before every step but the first; the settings and questions below do the
        // same.
        out += s ? ",{\"title\":" : "{\"title\":";
        AppendString(out, step.title);
        out += ",\"text\":";
        AppendTexts(out, step.text);
        out += ",\"settings\":[";
        for (size_t k = 0; k < step.settings.size(); ++k) {
            out += k ? ",[" : "[";
            // A setting without a parameter is sent with an empty key.
            AppendString(out, step.settings[k].parameter ? step.settings[k].parameter->key : "");
            out += ',';
            AppendNumber(out, step.settings[k].value);
            out += ']';
        }
        out += "],\"setUp\":";
        // The set-up words are written with the page's decimal separator.
        AppendString(out, session::LessonSetUpWords(step, kSeparator));
        out += ",\"task\":";
        AppendString(out, step.task);
        out += ",\"questions\":[";
        for (size_t q = 0; q < step.questions.size(); ++q) {
            const LessonQuestion& question = step.questions[q];
            out += q ? ",{\"kind\":" : "{\"kind\":";
            AppendString(out, LessonQuestionKindName(question.kind));
            out += ",\"prompt\":";
            AppendString(out, question.prompt);
            out += ",\"options\":";
            AppendTexts(out, question.options);
            out += ",\"hint\":";
            AppendString(out, question.hint);
            out += '}';
        }
        out += "]}";
    }
    out += "]}";
}

// A lesson parsed and made the open one with no answers, or its problems
// with the lesson open before left as it was.
const char* Opened(std::string_view text, const std::string& id)
{
    Lessons& l = Open();
    session::LessonParse parse = session::ParseLesson(text);
    std::string& out = l.text;
    // On a refusal only the text changes: the open lesson, its id and its progress stay as they
    // were.
    if (!parse.lesson) {
        out = "{\"lesson\":null,\"problems\":[";
        for (size_t i = 0; i < parse.problems.size(); ++i) {
            out += i ? ",{\"line\":" : "{\"line\":";
            out += std::to_string(parse.problems[i].line);
            out += ",\"message\":";
            AppendString(out, parse.problems[i].message);
            out += '}';
        }
        out += "]}";
        return out.c_str();
    }
    l.lesson = std::move(parse.lesson);
    l.id = id;
    // A new lesson starts with no answers, tagged with its id so that tessivo_lesson_restore can
    // tell whether kept progress belongs to it.
    l.progress = LessonProgress{};
    l.progress.lessonId = id;
    out = "{\"lesson\":";
    AppendLesson(out, *l.lesson, id);
    out += ",\"problems\":[]}";
    return out.c_str();
}

// Null when no lesson is open or either index is outside the lesson; negative indices are refused
// before the cast to size_t.
const LessonQuestion* QuestionAt(int step, int question)
{
    const Lessons& l = Open();
    if (!l.lesson || step < 0 || size_t(step) >= l.lesson->steps.size())
        return nullptr;
    const auto& questions = l.lesson->steps[size_t(step)].questions;
    return question >= 0 && size_t(question) < questions.size() ? &questions[size_t(question)] : nullptr;
}

const char* VerdictJson(const LessonVerdict& v)
{
    std::string& out = Open().text;
    out = "{\"verdict\":";
    AppendString(out, OutcomeName(v.outcome));
    out += ",\"expected\":";
    // A verdict without a model value sends expected as null.
    if (v.expected)
        AppendNumber(out, *v.expected);
    else
        out += "null";
    out += ",\"feedback\":";
    AppendString(out, v.feedback);
    out += ",\"words\":";
    AppendString(out, session::LessonVerdictWords(v));
    out += '}';
    return out.c_str();
}

// An answer that is not one (no such question, no number): said, not kept.
const char* NotAnAnswer(const char* why)
{
    // The same reason fills both feedback and words; nothing is recorded, so the progress does not
    // change.
    std::string& out = Open().text;
    out = "{\"verdict\":\"none\",\"expected\":null,\"feedback\":";
    AppendString(out, why);
    out += ",\"words\":";
    AppendString(out, why);
    out += '}';
    return out.c_str();
}

// An answer checked now: kept with the parameters it was given with.
const char* Answered(int step, int question, const std::string& typed, int option, const LessonVerdict& verdict)
{
    // The current state is recorded with the answer, so the parameters kept are those the answer
    // was checked with.
    Open().progress.Record(step, question, typed, option, verdict, Current().state);
    return VerdictJson(verdict);
}

// What the page shows beside an answer kept from an earlier visit: the
// verdict's word, the teacher's feedback and, where the model gave a value,
// that value, which the parameters of that answer gave (they may have
// changed since).
std::string Remembered(const session::LessonAnswer& a, const LessonQuestion* question)
{
    // Choice and text answers are checked again against the lesson as it is now; any other kind is
    // said from its kept outcome and value, because these depended on the parameters of that time.
    if (question && question->kind == LessonQuestionKind::Choice && a.option >= 0)
        return session::LessonVerdictWords(session::CheckChoiceAnswer(*question, a.option));
    if (question && question->kind == LessonQuestionKind::Text)
        return session::LessonVerdictWords(session::KeepTextAnswer(*question));
    std::string said = session::LessonOutcomeWord(a.outcome) + ".";
    // Only a right or wrong outcome has teacher feedback; it is left out when the question is gone
    // or its text is empty.
    const std::string* teacher = !question                           ? nullptr
                                 : a.outcome == LessonOutcome::Right ? &question->right
                                 : a.outcome == LessonOutcome::Wrong ? &question->wrong
                                                                     : nullptr;
    if (teacher && !teacher->empty())
        said += " " + *teacher;
    if (a.expected)
        said += " The model gave " + FormatDecimal(*a.expected, kSeparator) + " with the parameters of that answer.";
    return said;
}

} // namespace

extern "C" {

TESSIVO_EXPORT const char* tessivo_lessons(void)
{
    // Guarded is given what is answered when the call fails inside; here an empty list.
    return Guarded("[]", [] {
        std::string& out = Open().text;
        out = "[";
        for (const session::BuiltInLesson& b : session::BuiltInLessons()) {
            if (out.size() > 1)
                out += ',';
            out += "{\"id\":";
            AppendString(out, b.id);
            out += ",\"title\":";
            AppendString(out, b.title);
            out += '}';
        }
        out += ']';
        return out.c_str();
    });
}

TESSIVO_EXPORT const char* tessivo_lesson_open_builtin(const char* id)
{
    return Guarded(kNotRead, [id] {
        // A null id is looked up as an empty name.
        const session::BuiltInLesson* b = session::FindBuiltInLesson(id ? id : "");
        // An unknown name is refused like a parse failure, and the open lesson stays as it was.
        if (!b) {
            Open().text = "{\"lesson\":null,\"problems\":[{\"line\":0,\"message\":\"there is no built-in lesson of "
                          "that name\"}]}";
            return Open().text.c_str();
        }
        return Opened(b->text, b->id);
    });
}

TESSIVO_EXPORT const char* tessivo_lesson_open_bytes(const char* bytes, int length, const char* id)
{
    return Guarded(kNotRead, [=] {
        // Null bytes or a length of zero or less give an empty text, which the parser then judges.
        const std::string_view text =
            bytes && length > 0 ? std::string_view(bytes, size_t(length)) : std::string_view();
        return Opened(text, id ? id : "");
    });
}

TESSIVO_EXPORT const char* tessivo_lesson_setup_text(int step)
{
    return Guarded("", [step] {
        Lessons& l = Open();
        // No lesson or a step outside it answers an empty text.
        if (!l.lesson || step < 0 || size_t(step) >= l.lesson->steps.size())
            l.text.clear();
        else
            l.text = session::ParameterFileText(
                session::LessonStepParameters(l.lesson->steps[size_t(step)], Current().state), kSeparator);
        return l.text.c_str();
    });
}

TESSIVO_EXPORT const char* tessivo_lesson_check_number(int step, int question, const char* typed)
{
    return Guarded(kNotChecked, [=] {
        const LessonQuestion* q = QuestionAt(step, question);
        // A question of another kind is refused the same way as one that does not exist.
        if (!q || q->kind != LessonQuestionKind::Number)
            return NotAnAnswer("There is no such number question.");
        const std::string answer = typed ? typed : "";
        const std::optional<double> value = session::ReadLessonNumber(answer);
        // Text that is no number is refused without being recorded.
        if (!value)
            return NotAnAnswer("Please enter a number, such as 12.5.");
        // The option is -1 because a number answer has none; the check uses the parameters as they
        // stand now.
        return Answered(step, question, answer, -1, session::CheckNumberAnswer(*q, *value, Current().state));
    });
}

TESSIVO_EXPORT const char* tessivo_lesson_check_choice(int step, int question, int option)
{
    return Guarded(kNotChecked, [=] {
        const LessonQuestion* q = QuestionAt(step, question);
        if (!q || q->kind != LessonQuestionKind::Choice)
            return NotAnAnswer("There is no such choice question.");
        // A missing choice is refused here, so the option is always inside the list when it is
        // used below.
        if (option < 0 || size_t(option) >= q->options.size())
            return NotAnAnswer("Please choose an answer first.");
        // The option's own text is kept as what was typed.
        return Answered(step, question, q->options[size_t(option)], option, session::CheckChoiceAnswer(*q, option));
    });
}

TESSIVO_EXPORT const char* tessivo_lesson_keep_text(int step, int question, const char* typed)
{
    return Guarded(kNotChecked, [=] {
        const LessonQuestion* q = QuestionAt(step, question);
        if (!q || q->kind != LessonQuestionKind::Text)
            return NotAnAnswer("There is no such question.");
        return Answered(step, question, typed ? typed : "", -1, session::KeepTextAnswer(*q));
    });
}

TESSIVO_EXPORT int tessivo_lesson_go(int step)
{
    Lessons& l = Open();
    // -1 when no lesson is open or the step is outside it; otherwise only the current step changes
    // and 0 is answered.
    if (!l.lesson || step < 0 || size_t(step) >= l.lesson->steps.size())
        return -1;
    l.progress.step = step;
    return 0;
}

TESSIVO_EXPORT void tessivo_lesson_restart(void)
{
    Lessons& l = Open();
    // The lesson and its id stay; the step and every answer are dropped.
    l.progress = LessonProgress{};
    l.progress.lessonId = l.id;
}

TESSIVO_EXPORT const char* tessivo_lesson_progress(void)
{
    // The fallback is an empty progress in the shape the page parses.
    return Guarded("{\"id\":\"\",\"step\":0,\"answers\":[]}", [] {
        Lessons& l = Open();
        std::string& out = l.text;
        out = "{\"id\":";
        AppendString(out, l.progress.lessonId);
        out += ",\"step\":" + std::to_string(l.progress.step) + ",\"answers\":[";
        bool first = true;
        for (const session::LessonAnswer& a : l.progress.answers) {
            out += first ? "{\"step\":" : ",{\"step\":";
            first = false;
            out += std::to_string(a.step) + ",\"question\":" + std::to_string(a.question) + ",\"typed\":";
            AppendString(out, a.typed);
            out += ",\"option\":" + std::to_string(a.option) + ",\"verdict\":";
            AppendString(out, OutcomeName(a.outcome));
            out += ",\"words\":";
            // The words are worked out again on each call, from the lesson as it is now.
            AppendString(out, Remembered(a, QuestionAt(a.step, a.question)));
            out += ",\"parameters\":";
            AppendString(out, a.parameters);
            out += '}';
        }
        out += "]}";
        return out.c_str();
    });
}

TESSIVO_EXPORT const char* tessivo_lesson_progress_text(void)
{
    return Guarded("", [] {
        Lessons& l = Open();
        // The progress as text, for the browser to keep and hand back to tessivo_lesson_restore.
        l.text = l.progress.ToText();
        return l.text.c_str();
    });
}

TESSIVO_EXPORT int tessivo_lesson_restore(const char* text)
{
    return Guarded(1, [text] {
        Lessons& l = Open();
        // 1 means nothing was restored: no lesson, no text, or below, progress kept for another
        // lesson.
        if (!l.lesson || !text)
            return 1;
        LessonProgress kept = LessonProgress::FromText(text);
        if (kept.lessonId != l.id)
            return 1;
        // The kept progress is fitted to the open lesson before it takes the place of the progress
        // now held.
        session::FitProgress(kept, *l.lesson);
        l.progress = std::move(kept);
        return 0;
    });
}

TESSIVO_EXPORT const char* tessivo_lesson_report(int form)
{
    return Guarded("", [form] {
        Lessons& l = Open();
        if (!l.lesson)
            l.text.clear();
        else
            l.text = form == 0 ? session::LessonReportHtml(*l.lesson, l.progress)
                               : session::LessonReportText(*l.lesson, l.progress);
        return l.text.c_str();
    });
}

TESSIVO_EXPORT const char* tessivo_lesson_step_words(int step)
{
    return Guarded("", [step] {
        Lessons& l = Open();
        // No lesson or a step outside it answers an empty text.
        if (!l.lesson || step < 0 || size_t(step) >= l.lesson->steps.size())
            l.text.clear();
        else
            l.text = session::LessonStepWords(*l.lesson, step);
        return l.text.c_str();
    });
}

} // extern "C"
