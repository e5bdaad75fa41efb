// The report a student hands in, and the lesson's words for a screen
// reader.

#include "session/lesson_files.h"
#include "session/lesson_text.h"
#include "session/lessons.h"

#include <algorithm>

namespace tessivo::session {

namespace {

std::string CheckText(const LessonCheck& check)
{
    // A relative check reads as "average within 5%" and an absolute one as "peak_bin within 1".
    std::string text = check.quantity + " within " + LessonNumberText(check.tolerance);
    return check.relative ? text + '%' : text;
}

// What the report says about one question, in rows of label and value.
std::vector<std::pair<std::string, std::string>> QuestionRows(const LessonQuestion& question,
                                                              const LessonAnswer* answer)
{
    // The rows come in the order Options (choice questions only), Answer, Check (questions with a
    // check only), Verdict, then Parameters (answered questions only). The HTML report sorts them
    // into cells by these exact labels.
    std::vector<std::pair<std::string, std::string>> rows;
    if (question.kind == LessonQuestionKind::Choice) {
        std::string options;
        for (std::size_t i = 0; i < question.options.size(); ++i)
            options += (i ? " / " : "") + question.options[i];
        rows.emplace_back("Options", options);
    }
    rows.emplace_back("Answer", answer ? answer->typed : "(not answered)");
    if (question.check) {
        std::string check = CheckText(*question.check);
        // The model's value appears only when the answer recorded one, which CheckNumberAnswer
        // provides for computable number questions.
        if (answer && answer->expected)
            check += "; the model gave " + LessonValueText(*answer->expected, question.check->quantity);
        rows.emplace_back("Check", check);
    }
    // A missing answer reads as "Not answered".
    rows.emplace_back("Verdict", LessonOutcomeWord(answer ? answer->outcome : LessonOutcome::Unanswered));
    if (answer)
        rows.emplace_back("Parameters", answer->parameters);
    return rows;
}

// This counts Right outcomes only. Kept, Wrong and Cannot check answers do not add to it.
int RightAnswers(const LessonProgress& progress)
{
    return int(std::count_if(progress.answers.begin(), progress.answers.end(),
                             [](const LessonAnswer& a) { return a.outcome == LessonOutcome::Right; }));
}

std::string Tally(const Lesson& lesson, const LessonProgress& progress)
{
    // The answered count includes every recorded answer, including kept and uncheckable ones.
    return "Answered: " + std::to_string(progress.answers.size()) + " of " + std::to_string(lesson.QuestionCount())
           + " questions; right: " + std::to_string(RightAnswers(progress));
}

// This escapes the five characters that matter in HTML text and in double- or single-quoted
// attributes. Every other byte passes through unchanged.
std::string Html(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A text as a sentence: ends in a full stop unless it ends in one already
// (or in a question or exclamation mark, or a colon).
std::string Sentence(std::string text)
{
    // Trailing spaces are dropped first, so "Look here  " becomes "Look here.". An empty or
    // all-space text stays empty and gets no full stop.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (!text.empty() && std::string(".!?:").find(text.back()) == std::string::npos)
        text += '.';
    return text;
}

// Without the emphasis markers a reader would say aloud.
std::string Spoken(std::string text)
{
    // Every asterisk is removed, wherever it appears.
    text.erase(std::remove(text.begin(), text.end(), '*'), text.end());
    return text;
}

} // namespace

std::string LessonReportText(const Lesson& lesson, const LessonProgress& progress)
{
    std::string text = "Lesson report: " + lesson.title + '\n' + Tally(lesson, progress) + "\n";
    // Steps without questions are left out of the report, but each remaining step keeps its number
    // in the lesson. For example, if step 2 has no questions, the report goes from "Step 1" to
    // "Step 3".
    for (std::size_t s = 0; s < lesson.steps.size(); ++s) {
        const LessonStep& step = lesson.steps[s];
        if (step.questions.empty())
            continue;
        text += "\nStep " + std::to_string(s + 1) + ": " + step.title + '\n';
        for (std::size_t q = 0; q < step.questions.size(); ++q) {
            const LessonQuestion& question = step.questions[q];
            text += "  Question " + std::to_string(q + 1) + " (" + LessonQuestionKindName(question.kind)
                    + "): " + question.prompt + '\n';
            // AnswerTo may give null, and QuestionRows then fills in the unanswered wording.
            for (const auto& [label, value] : QuestionRows(question, progress.AnswerTo(int(s), int(q))))
                text.append("    ").append(label).append(": ").append(value) += '\n';
        }
    }
    return text;
}

std::string LessonReportHtml(const Lesson& lesson, const LessonProgress& progress)
{
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Lesson report: "
        + Html(lesson.title) + "</title>\n";
    // One row a question and its parameters in small print beneath, with
    // narrow margins: a lesson of forty questions still fits one A4 page.
    html += "<style>\n@page { size: A4; margin: 10mm; }\n"
            "body { font: 8.5pt/1.25 sans-serif; color: #000; background: #fff; margin: 0 auto; max-width: 190mm; "
            "padding: 0 2mm; }\n"
            "h1 { font-size: 12pt; margin: 0 0 1mm; }\nh2 { font-size: 9pt; margin: 2.5mm 0 0.5mm; }\n"
            "p { margin: 0 0 1mm; }\ntable { border-collapse: collapse; width: 100%; table-layout: fixed; }\n"
            "th, td { text-align: left; vertical-align: top; padding: 0.3mm 1.2mm; overflow-wrap: break-word; }\n"
            "thead th { border-bottom: 0.3mm solid #000; font-weight: 600; }\n"
            "td.parameters { font-size: 6.5pt; color: #333; border-bottom: 0.2mm solid #bbb; padding-bottom: 0.8mm; }\n"
            ".options { display: block; font-size: 7.5pt; color: #333; }\n"
            "</style>\n</head>\n<body>\n";
    // The title and tally are escaped here like every other text from the lesson or the student.
    html += "<h1>Lesson report: " + Html(lesson.title) + "</h1>\n<p>" + Html(Tally(lesson, progress)) + "</p>\n";
    for (std::size_t s = 0; s < lesson.steps.size(); ++s) {
        const LessonStep& step = lesson.steps[s];
        if (step.questions.empty())
            continue;
        html += "<h2>Step " + std::to_string(s + 1) + ": " + Html(step.title)
                + "</h2>\n<table>\n<colgroup><col style=\"width: 42%\"><col style=\"width: 24%\">"
                  "<col style=\"width: 23%\"><col style=\"width: 11%\"></colgroup>\n<thead><tr>"
                  "<th scope=\"col\">Question</th><th scope=\"col\">Answer</th><th scope=\"col\">Check</th>"
                  "<th scope=\"col\">Verdict</th></tr></thead>\n<tbody>\n";
        for (std::size_t q = 0; q < step.questions.size(); ++q) {
            const LessonQuestion& question = step.questions[q];
            const LessonAnswer* answer = progress.AnswerTo(int(s), int(q));
            // The cells are question options, answer, check and verdict. The Parameters row is
            // left out of them and printed as its own full-width row below.
            std::string cells[4];
            for (const auto& [label, value] : QuestionRows(question, answer)) {
                if (label == "Options")
                    cells[0] = "<span class=\"options\">Options: " + Html(value) + "</span>";
                else if (label == "Answer")
                    cells[1] = Html(value);
                else if (label == "Check")
                    cells[2] = Html(value);
                else if (label == "Verdict")
                    cells[3] = Html(value);
            }
            html += "<tr><td>" + std::to_string(q + 1) + ". " + Html(question.prompt) + cells[0] + "</td><td>"
                    + cells[1] + "</td><td>" + cells[2] + "</td><td>" + cells[3] + "</td></tr>\n";
            // Without an answer, the literal "(not answered)" is written unescaped, since it holds
            // no special characters.
            html += "<tr><td class=\"parameters\" colspan=\"4\">Parameters: "
                    + (answer ? Html(answer->parameters) : std::string("(not answered)")) + "</td></tr>\n";
        }
        html += "</tbody>\n</table>\n";
    }
    return html + "</body>\n</html>\n";
}

std::string LessonStepWords(const Lesson& lesson, int stepIndex)
{
    // An index out of range gives an empty string, not an error.
    if (stepIndex < 0 || stepIndex >= int(lesson.steps.size()))
        return {};
    const LessonStep& step = lesson.steps[std::size_t(stepIndex)];
    // Each part is made a spoken sentence, without asterisks and ending in a full stop, so a
    // screen reader pauses between title, paragraphs and task.
    std::string words = "Step " + std::to_string(stepIndex + 1) + " of " + std::to_string(lesson.steps.size()) + ": "
                        + Sentence(Spoken(step.title));
    for (const std::string& paragraph : step.text)
        words += ' ' + Sentence(Spoken(paragraph));
    if (!step.task.empty())
        words += " Task: " + Sentence(Spoken(step.task));
    const std::size_t questions = step.questions.size();
    // The question count is said only when there are questions, with "question" in the singular
    // for one.
    if (questions > 0)
        words += ' ' + std::to_string(questions) + (questions == 1 ? " question." : " questions.");
    return words;
}

std::string LessonQuestionWords(const LessonStep& step, int questionIndex)
{
    // An index out of range gives an empty string.
    if (questionIndex < 0 || questionIndex >= int(step.questions.size()))
        return {};
    const LessonQuestion& question = step.questions[std::size_t(questionIndex)];
    std::string words =
        "Question " + std::to_string(questionIndex + 1) + " of " + std::to_string(step.questions.size()) + ", ";
    switch (question.kind) {
    case LessonQuestionKind::Number:
        words += "a number: ";
        break;
    case LessonQuestionKind::Choice:
        words += "a choice: ";
        break;
    case LessonQuestionKind::Text:
        words += "a text answer: ";
        break;
    }
    words += Spoken(question.prompt);
    // Choice options are separated by semicolons and the list ends with a full stop, so each
    // option is read as its own clause.
    if (question.kind == LessonQuestionKind::Choice) {
        words += " Options: ";
        for (std::size_t i = 0; i < question.options.size(); ++i)
            words += (i ? "; " : "") + Spoken(question.options[i]);
        words += '.';
    }
    return words;
}

std::string LessonOutcomeWord(LessonOutcome outcome)
{
    switch (outcome) {
    case LessonOutcome::Right:
        return "Right";
    case LessonOutcome::Wrong:
        return "Not right";
    case LessonOutcome::Kept:
        return "Kept";
    case LessonOutcome::NotComputable:
        return "Cannot check";
    // Unanswered falls through to the same "Not answered" that any other value gets.
    case LessonOutcome::Unanswered:
        break;
    }
    return "Not answered";
}

std::string LessonVerdictWords(const LessonVerdict& verdict)
{
    // The feedback is spoken without asterisks, after the outcome word and its full stop.
    std::string words = LessonOutcomeWord(verdict.outcome) + '.';
    if (!verdict.feedback.empty())
        words += ' ' + Spoken(verdict.feedback);
    return words;
}

// ---- built-in lessons

const std::vector<BuiltInLesson>& BuiltInLessons()
{
    // The lessons are built once, on first call, from the embedded lesson files. Each one's text
    // is copied into the lesson, and the lesson is parsed only to find its title.
    static const std::vector<BuiltInLesson> lessons = [] {
        std::vector<BuiltInLesson> list;
        for (const LessonFile& file : LessonFiles()) {
            BuiltInLesson lesson;
            lesson.id = file.id;
            lesson.text.assign(file.bytes, file.size);
            const LessonParse parse = ParseLesson(lesson.text);
            // A lesson whose text does not parse still appears in the list, under its id as title.
            lesson.title = parse.lesson ? parse.lesson->title : lesson.id;
            list.push_back(std::move(lesson));
        }
        return list;
    }();
    return lessons;
}

const BuiltInLesson* FindBuiltInLesson(std::string_view id)
{
    // Ids are compared exactly, case included, unlike quantity names.
    for (const BuiltInLesson& lesson : BuiltInLessons())
        if (lesson.id == id)
            return &lesson;
    return nullptr;
}

const char* LessonQuestionKindName(LessonQuestionKind kind)
{
    switch (kind) {
    case LessonQuestionKind::Number:
        return "number";
    case LessonQuestionKind::Choice:
        return "choice";
    case LessonQuestionKind::Text:
        // Text falls through to the same "text" that any other value gets.
        break;
    }
    return "text";
}

} // namespace tessivo::session
