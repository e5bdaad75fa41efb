#pragma once
// Lessons: short guided activities a teacher writes as one plain-text file
// each. A lesson sets the neuron and the stimulus up step by step, asks the
// student to do something and to answer, checks a number against the
// model's own value for the parameters the student has at that moment, and
// gives the teacher's feedback. The window's lesson panel and the page's
// Lessons view both work through the functions here, so a lesson reads,
// checks and reports the same in both.
//
// A lesson file can set parameters and name quantities the model computes,
// nothing else: it runs no code and names no file. A file with any problem
// is refused whole, each problem with its line number.
//
// The format, line by line (blank lines separate paragraphs):
//   # Title                 the lesson's title (the first heading, exactly one)
//   prose                   before the first step: the introduction
//   ## Step title           starts a step; prose lines that follow are its text
//                           (prose after a question ends that question)
//   @set KEY = VALUE        "Set up this step" sets this parameter (a settings
//                           key or command-line name, FindParameter); the value
//                           within the parameter's range, with a full stop
//   @do TEXT                what the student is asked to do
//   @ask number: PROMPT     starts a question (number, choice or text)
//   @check QUANTITY within TOLERANCE   or   within N%
//                           a number question's check against a model quantity
//   @option TEXT / @option* TEXT       a choice's options (* marks a right one)
//   @hint TEXT, @right TEXT, @wrong TEXT   the question's hint and feedback
//   % ...                   a comment for the teacher, ignored
//
// Quantities are computed on a model of their own from the parameters they
// are given; nothing here reads a front end's widgets or changes its model.

#include "model/parameters.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessivo::session {

// ---- limits (a file beyond one is refused with a problem naming the line)

inline constexpr std::size_t kLessonMaximumBytes = 64 * 1024;
inline constexpr std::size_t kLessonMaximumLineLength = 1000; // bytes, without the line end
inline constexpr int kLessonMaximumSteps = 40;
inline constexpr int kLessonMaximumQuestionsPerStep = 10;
inline constexpr int kLessonMaximumSettingsPerStep = 30;
inline constexpr int kLessonMinimumOptions = 2;
inline constexpr int kLessonMaximumOptions = 8;

// ---- the lesson

// One `@set`: the parameter (from the parameter table, never null in a
// parsed lesson) and the value it takes.
struct LessonSetting {
    const Parameter* parameter = nullptr;
    double value = 0;
    int line = 0;
};

// How a number question is checked: the model quantity (a name from
// LessonQuantities()) and how far an answer may lie from its value:
// `tolerance` itself (absolute) or `tolerance` percent of the value's size
// (`relative`).
struct LessonCheck {
    std::string quantity;
    double tolerance = 0;
    bool relative = false;
};

enum class LessonQuestionKind { Number, Choice, Text };

// "number", "choice" or "text", as `@ask` names the kind.
const char* LessonQuestionKindName(LessonQuestionKind kind);

struct LessonQuestion {
    LessonQuestionKind kind = LessonQuestionKind::Text;
    std::string prompt;
    // Choice: the options in the file's order, and the indices (into
    // `options`, ascending) of the right ones: at least one.
    std::vector<std::string> options;
    std::vector<int> rightOptions;
    // Number: its check (always present in a parsed number question).
    std::optional<LessonCheck> check;
    // The teacher's hint and feedback; empty when the file gives none.
    std::string hint;
    std::string right;
    std::string wrong;
    // The line of its `@ask`.
    int line = 0;
};

struct LessonStep {
    std::string title;
    // Its prose, one entry a paragraph (the lines of a paragraph joined by
    // single spaces; `*emphasis*` and `**strong**` left as written). Never
    // HTML: a front end shows it as plain text.
    std::vector<std::string> text;
    // The `@set` lines in order; applied in this order.
    std::vector<LessonSetting> settings;
    // The `@do` lines, joined by single spaces; empty when none.
    std::string task;
    std::vector<LessonQuestion> questions;
    // The line of its `## ` heading.
    int line = 0;
};

struct Lesson {
    std::string title;
    // The prose between the title and the first step, one entry a paragraph.
    std::vector<std::string> introduction;
    std::vector<LessonStep> steps; // at least one
    // All questions of all steps.
    int QuestionCount() const;
};

// ---- parsing

struct LessonProblem {
    int line = 0; // from 1; 0 for the file as a whole (too large, empty)
    std::string message;
};

// Either a lesson (and no problems) or problems (and no lesson): a file
// with any problem is refused whole. Problems come in line order, at most
// kLessonMaximumProblems of them (the last then says that more were left
// out).
struct LessonParse {
    std::optional<Lesson> lesson;
    std::vector<LessonProblem> problems;
};
inline constexpr int kLessonMaximumProblems = 50;

// Reads a lesson file's text (UTF-8; a byte-order mark and CR LF line ends
// are taken). Refused: a binary file (a NUL byte or invalid UTF-8), one over
// the limits, no `# Title` or more than one, no step, an unknown directive,
// an unknown parameter, a value out of range or not a number (or with a
// fraction for a whole-number parameter), a `@check` naming no quantity or
// with a tolerance that is not a number at least 0, a number question
// without `@check`, a choice without two options or without a right one, a
// directive in the wrong place (a `@set` before the first step, an
// `@option` outside a choice question, ...).
LessonParse ParseLesson(std::string_view text);

// The problems one to a line, each ending in '\n': "line N: message", or,
// with a file name, "FILE:N: message" (the form compilers use, which
// editors jump to). A problem of line 0 leaves the line out ("FILE: message").
std::string LessonProblemsText(const std::vector<LessonProblem>& problems, std::string_view fileName = {});

// A short summary for a teacher of a sound lesson: its title, and how many
// steps and questions (of each kind) it has, a few lines ending in '\n'.
std::string LessonSummaryText(const Lesson& lesson);

// ---- built-in lessons (the files in the project's lessons/ folder,
// embedded when the program is built)

struct BuiltInLesson {
    std::string id;    // the file name without ".lesson" ("receptive_field")
    std::string title; // its `# Title`
    std::string text;  // the whole file
};

// In the order of their file names (which start with a number); each parses
// without a problem.
const std::vector<BuiltInLesson>& BuiltInLessons();
// The built-in lesson of that id, or nullptr.
const BuiltInLesson* FindBuiltInLesson(std::string_view id);

// ---- setting a step up

// The parameters "Set up this step" gives: `current` with the step's
// settings applied in order (nothing else changes). A front end then applies
// them as a load applies a parameter file, so its controls follow. A step
// without settings gives `current` unchanged.
ModelParameters LessonStepParameters(const LessonStep& step, const ModelParameters& current);

// What "Set up this step" will set, in words for a button's description and
// a screen reader: "Sets size of stimulus to 5 pixels and stimulus X offset
// to 0 pixels."; empty for a step without settings.
std::string LessonSetUpWords(const LessonStep& step, char decimalSeparator = '.');

// ---- model quantities

struct LessonQuantity {
    const char* name;    // as a `@check` names it: "peak_radius"
    const char* meaning; // for people: "radius of the largest answer in the variable-radius experiment"
    const char* unit;    // "pixels", "spikes per second", "" for a pure number
};

// Every quantity a `@check` may name, in the order the README lists them:
// average, peak_rate, peak_bin, lowest_rate, spontaneous, field_radius,
// centre_radius, on_centre, covers_field, switch_off_bin, peak_radius, peak_answer,
// suppression_index, preferred_orientation, preferred_stripe_width.
// peak_answer is the experiment's average at peak_radius (as its table
// lists it); the suppression index is the experiment's, (peak - last) /
// peak, both measured above the spontaneous activity.
const std::vector<LessonQuantity>& LessonQuantities();
// By name, in any letter case; nullptr for none.
const LessonQuantity* FindLessonQuantity(std::string_view name);

// A quantity's value for these parameters, or why there is none (the
// model's message, or that the curve shows no such value); never inf or
// NaN. Computed on a model of its own: the PSTH quantities from one
// computation, the experiment's (peak_radius, peak_answer,
// suppression_index) from a whole variable-radius experiment run on a copy
// of the parameters, the tuning ones from a tuning curve over the default
// range, read as the Tuning curves view reads it. The averaging range is
// held within the switch-off bin and put in order, as the window's bars hold
// it. The experiment and the tuning curves take a moment (well under a
// second each).
struct LessonQuantityValue {
    std::optional<double> value;
    std::string error; // set when value is empty
};
LessonQuantityValue ComputeLessonQuantity(std::string_view name, const ModelParameters& parameters);

// ---- checking answers

enum class LessonOutcome {
    Right,
    Wrong,
    Kept,          // a free-text answer: kept for the report, not checked
    NotComputable, // the model gives no value for this check now (the feedback says why)
    Unanswered,    // no answer yet (progress only)
};

struct LessonVerdict {
    LessonOutcome outcome = LessonOutcome::Unanswered;
    // Number: the model's value the answer was checked against.
    std::optional<double> expected;
    // What a front end shows beside the verdict's word (LessonOutcomeWord)
    // and a screen reader says after it (LessonVerdictWords): for a right
    // answer the teacher's `@right` text, then for a number the model's
    // value ("The model gives 12 pixels."); for a wrong one the `@wrong`
    // text, then "Hint: " and the hint when there is one; for a quantity
    // that cannot be computed "The model gives no QUANTITY for these
    // parameters: REASON". Plain text; may be empty.
    std::string feedback;
};

// Reads a typed number: optional spaces, a sign, digits with a full stop or
// a comma as decimal separator, an optional exponent; none for anything
// else (or a value that is not finite).
std::optional<double> ReadLessonNumber(std::string_view typed);

// A number question's answer checked against its quantity computed from
// `now` (the parameters the student has at the moment of answering). Right
// when |answer - value| <= tolerance (absolute) or <= tolerance / 100 *
// |value| (relative), with a rounding slack of 1e-9 times the larger size.
// A question without a check (not a number question) gives NotComputable.
LessonVerdict CheckNumberAnswer(const LessonQuestion& question, double answer, const ModelParameters& now);

// A choice question's answer: right when the option is one of the right
// ones; an index outside the options is wrong.
LessonVerdict CheckChoiceAnswer(const LessonQuestion& question, int optionIndex);

// A free-text answer: always Kept, with the feedback "Answer kept for the
// report." (followed by the question's `@right` text, if any, as a model
// answer to compare with).
LessonVerdict KeepTextAnswer(const LessonQuestion& question);

// ---- progress (kept by the window in its settings, by the page in local
// storage)

struct LessonAnswer {
    int step = 0;     // index into the lesson's steps
    int question = 0; // index into that step's questions
    // The answer as typed (number and text), or the chosen option's text.
    std::string typed;
    // The chosen option's index (choice questions), else -1.
    int option = -1;
    LessonOutcome outcome = LessonOutcome::Unanswered;
    std::optional<double> expected;
    // The parameters at the moment of answering, short (LessonParametersText).
    std::string parameters;
};

struct LessonProgress {
    std::string lessonId; // a built-in lesson's id, or what the front end names an opened file by
    int step = 0;         // the step on show
    // At most one per question (the latest answer), in the order given.
    std::vector<LessonAnswer> answers;

    // The latest answer to a question, or nullptr.
    const LessonAnswer* AnswerTo(int step, int question) const;
    // Keeps an answer, replacing an earlier one to the same question.
    void Record(int step, int question, const std::string& typed, int option, const LessonVerdict& verdict,
                const ModelParameters& parameters);
    // How many questions have a right (or kept) answer.
    int Done() const;

    // A small line-based text: a first line "tessivo lesson progress 1",
    // then "lesson ID", "step N" and one "answer ..." line per answer, its
    // texts escaped so that no field holds a tab or a line end.
    std::string ToText() const;
    // The progress of such a text. A damaged or foreign text (one cut short
    // of its last line end, or over 256 KiB) gives an empty progress: never
    // an exception.
    static LessonProgress FromText(std::string_view text);
};

// A text on one line, for a field of the progress text or a value of the
// window's settings: backslash, tab and line ends written as \\, \t, \n
// and \r. And back: none for a text with another escape or a backslash at
// its end.
std::string OneLineText(std::string_view text);
std::optional<std::string> FromOneLineText(std::string_view text);

// Drops what does not fit the lesson (answers to steps or questions it does
// not have, a choice's option beyond its options) and holds `step` within
// its steps: for a progress kept while the lesson's file changed.
void FitProgress(LessonProgress& progress, const Lesson& lesson);

// The parameters in one short line for a report: each stored parameter the
// student can set, "key=value" by its settings key (or the shorter
// command-line name where it has one: PSTHBegin, PSTHEnd), joined by ", ",
// in the table's order; the results the model derives (the field's radius,
// the switch-off bin) and the page on show left out.
std::string LessonParametersText(const ModelParameters& parameters);

// ---- report (one page to hand in or print)

// The lesson's title, then per step its title and per question the prompt,
// the answer, the verdict, the expected value of a check and the
// parameters at the answer; and how many questions were answered right.
std::string LessonReportText(const Lesson& lesson, const LessonProgress& progress);
// The same as a self-contained HTML page (no script, no outside file, its
// style inside), every text escaped, laid out to print on one A4 page.
std::string LessonReportHtml(const Lesson& lesson, const LessonProgress& progress);

// ---- words for a screen reader

// A step as one block of sentences: "Step 2 of 5: TITLE. TEXT. Task: TASK.
// 1 question." (the text's paragraphs joined, emphasis markers dropped).
std::string LessonStepWords(const Lesson& lesson, int step);
// A question: "Question 1 of 2, a number: PROMPT" or "..., a choice: PROMPT
// Options: A; B; C."
std::string LessonQuestionWords(const LessonStep& step, int question);
// The verdict in a word or two: "Right", "Not right", "Kept", "Cannot
// check", "Not answered".
std::string LessonOutcomeWord(LessonOutcome outcome);
// A verdict as sentences: the word, a full stop, then the feedback
// ("Not right. Look again at the plot. Hint: ...").
std::string LessonVerdictWords(const LessonVerdict& verdict);

} // namespace tessivo::session
