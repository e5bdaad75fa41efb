// Lesson files: what the parser takes and what it refuses (with the line),
// the checks of answers, the progress text, the report and the words.

#include "session/lessons.h"

#include "model/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tessivo;
using namespace tessivo::session;

namespace {

const char* const kSmallLesson = R"(# Spots and fields
An introduction
over two lines.

Its second paragraph.

## A spot in the middle
% a teacher's note
Press *Set up this step*.
@set RadiusOfStimulus = 10
@set stimulusyoffset = 0
@set PSTHBegin = 40
@do Read the average.
@ask number: What is the average?
@check average within 2%
@hint Beside the picture.
@right Well read.
@wrong Look again.
@ask choice: Above or below the spontaneous activity?
@option Below
@option* Above
@ask text: Why?

## Nothing to answer
Just text.
)";

// Wraps ParseLesson so every test reaches the parser through one name.
LessonParse Parse(const std::string& text)
{
    return ParseLesson(text);
}

// Concatenates the text the given number of times, and gives an empty string for zero or fewer.
// The tests use it to build input just past one of the parser's limits.
std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

} // namespace

TEST(LessonParse, ReadsEveryPartOfASoundLesson)
{
    const LessonParse parse = Parse(kSmallLesson);
    // When no lesson comes back, the streamed problem list shows in the failure message.
    ASSERT_TRUE(parse.lesson) << LessonProblemsText(parse.problems);
    EXPECT_TRUE(parse.problems.empty());
    const Lesson& lesson = *parse.lesson;
    EXPECT_EQ(lesson.title, "Spots and fields");
    // Consecutive prose lines join with single spaces into one paragraph, and a blank line starts
    // the next.
    EXPECT_EQ(lesson.introduction,
              (std::vector<std::string>{"An introduction over two lines.", "Its second paragraph."}));
    ASSERT_EQ(lesson.steps.size(), 2u);
    // QuestionCount counts over all steps: three in the first step and none in the second.
    EXPECT_EQ(lesson.QuestionCount(), 3);

    const LessonStep& step = lesson.steps[0];
    EXPECT_EQ(step.title, "A spot in the middle");
    // A step's line is the line of its "##" heading.
    EXPECT_EQ(step.line, 7);
    // The "%" line and all directive lines are left out of the step's text, so only plain prose
    // remains.
    EXPECT_EQ(step.text, std::vector<std::string>{"Press *Set up this step*."});
    EXPECT_EQ(step.task, "Read the average.");
    ASSERT_EQ(step.settings.size(), 3u);
    // "stimulusyoffset" is written in lower case yet resolves to StimulusYOffset, so keys in a
    // @set line match in any case. A real-valued setting points at its member through value.
    EXPECT_EQ(step.settings[1].parameter->value, &ModelParameters::StimulusYOffset);
    // A whole-number parameter is reached through integerValue instead.
    EXPECT_EQ(step.settings[2].parameter->integerValue, &ModelParameters::PSTHBegin);
    EXPECT_EQ(step.settings[2].value, 40);
    EXPECT_EQ(step.settings[2].line, 12);

    ASSERT_EQ(step.questions.size(), 3u);
    const LessonQuestion& number = step.questions[0];
    EXPECT_EQ(number.kind, LessonQuestionKind::Number);
    EXPECT_EQ(number.prompt, "What is the average?");
    ASSERT_TRUE(number.check);
    EXPECT_EQ(number.check->quantity, "average");
    // "within 2%" gives tolerance 2 with relative set, and without the percent sign relative would
    // be false.
    EXPECT_EQ(number.check->tolerance, 2);
    EXPECT_TRUE(number.check->relative);
    EXPECT_EQ(number.hint, "Beside the picture.");
    EXPECT_EQ(number.right, "Well read.");
    EXPECT_EQ(number.wrong, "Look again.");
    // A question's line is the line of its @ask.
    EXPECT_EQ(number.line, 14);

    const LessonQuestion& choice = step.questions[1];
    EXPECT_EQ(choice.kind, LessonQuestionKind::Choice);
    // Options keep file order, and "@option*" marks a right one, here index 1.
    EXPECT_EQ(choice.options, (std::vector<std::string>{"Below", "Above"}));
    EXPECT_EQ(choice.rightOptions, std::vector<int>{1});
    // A text question needs no options and no @check.
    EXPECT_EQ(step.questions[2].kind, LessonQuestionKind::Text);

    EXPECT_EQ(lesson.steps[1].text, std::vector<std::string>{"Just text."});
    // The summary gives the step and question counts, with the count of each kind in brackets.
    EXPECT_EQ(LessonSummaryText(lesson),
              "Title: Spots and fields\n2 steps, 3 questions (1 number, 1 choice, 1 text)\n");
}

TEST(LessonParse, TakesWindowsLineEndsAByteOrderMarkAndUtf8)
{
    // A byte order mark, CRLF line ends and a title holding multi-byte UTF-8.
    std::string text =
        "\xEF\xBB\xBF# Rezeptives Feld \xE2\x80\x93 \xC3\xBC\r\n\r\n## Schritt\r\n@set TimeScale = 0.5\r\n";
    const LessonParse parse = Parse(text);
    ASSERT_TRUE(parse.lesson) << LessonProblemsText(parse.problems);
    // The mark and the carriage returns are stripped, while the title's UTF-8 bytes come through
    // unchanged.
    EXPECT_EQ(parse.lesson->title, "Rezeptives Feld \xE2\x80\x93 \xC3\xBC");
    EXPECT_EQ(parse.lesson->steps[0].settings[0].value, 0.5);
}

struct BrokenCase {
    const char* name;
    std::string text;
    int line;
    // Only a substring is compared, so the wording around it may change without breaking the test.
    const char* message; // a part of the first problem's message
};

TEST(LessonParse, RefusesABrokenFileWholeNamingTheLine)
{
    const std::string head = "# T\n## S\n"; // lines 1 and 2
    const std::vector<BrokenCase> cases = {
        {"binary (NUL)", std::string("# T\n## S\nabc\0def\n", 16), 3, "binary file"},
        {"invalid UTF-8", "# T\n## S\ncaf\xE9\n", 3, "not UTF-8"},
        {"overlong UTF-8", "# T\n\xC0\xAF\n## S\n", 2, "not UTF-8"},
        {"prose without a lesson", "Dear students,\nplease read chapter 4.\n", 1, "text before the title"},
        {"no step", "# T\nSome prose.\n", 1, "no step"},
        {"no title", "## S\n@do x\n", 1, "no title"},
        {"second title", head + "# Again\n", 3, "a second title"},
        {"empty title", "#\n## S\n", 1, "the title is empty"},
        {"deeper heading", head + "### Sub\n", 3, "only two kinds of heading"},
        {"unknown directive", head + "@run rm -rf /\n", 3, "unknown directive @run"},
        {"unknown parameter", head + "@set Brightness = 3\n", 3, "unknown parameter \"Brightness\""},
        {"out of range", head + "@set RadiusOfStimulus = 601\n", 3,
         "601 is out of range for RadiusOfStimulus (0 to 600)"},
        {"below range", head + "@set TimeScale = 0\n", 3, "out of range for TimeScale"},
        {"not a number", head + "@set RadiusOfStimulus = ten\n", 3, "\"ten\" is not a number"},
        {"decimal comma", head + "@set TimeScale = 0,5\n", 3, "is not a number"},
        {"fraction for a whole number", head + "@set StimulusType = 1.5\n", 3, "takes whole numbers"},
        {"derived parameter", head + "@set RadiusOfReceptiveField = 50\n", 3, "computed by the model"},
        {"set without =", head + "@set RadiusOfStimulus 5\n", 3, "@set takes KEY = VALUE"},
        {"set before a step", "# T\n@set RadiusOfStimulus = 5\n## S\n", 2, "before the first step"},
        {"check naming no quantity", head + "@ask number: Q\n@check brightness within 2\n", 4,
         "@check names no model quantity: \"brightness\""},
        {"check without tolerance", head + "@ask number: Q\n@check average\n", 4, "needs \"within TOLERANCE\""},
        {"negative tolerance", head + "@ask number: Q\n@check average within -1\n", 4, "is not a number of 0 or more"},
        {"number question without check", head + "@ask number: Q\n@hint h\n", 3, "needs a line \"@check"},
        {"check on a choice", head + "@ask choice: Q\n@option* a\n@option b\n@check average within 1\n", 6,
         "@check belongs to a number question"},
        {"choice without a right option", head + "@ask choice: Q\n@option a\n@option b\n", 3, "needs a right option"},
        {"choice with one option", head + "@ask choice: Q\n@option* a\n", 3, "at least 2 options"},
        {"option outside a question", head + "@option* a\n", 3, "outside a question"},
        {"ask of an unknown kind", head + "@ask essay: Q\n", 3, "@ask takes \"number:\""},
        {"ask without prompt", head + "@ask number:\n", 3, "needs the question"},
        {"hint without text", head + "@ask text: Q\n@hint\n", 4, "@hint needs its text"},
        {"line too long", head + std::string(1001, 'x') + "\n", 3, "longer than 1000 bytes"},
        {"too many options", head + "@ask choice: Q\n@option* a\n" + Repeat("@option b\n", 8), 12,
         "more than 8 options"},
        {"too many questions", head + Repeat("@ask text: Q\n", 11), 13, "more than 10 questions"},
        {"too many settings", head + Repeat("@set TimeScale = 0.5\n", 31), 33, "more than 30 @set"},
        {"too many steps", "# T\n" + Repeat("## S\n", 41), 42, "more than 40 steps"},
        {"too large", "# T\n## S\n" + std::string(64 * 1024, 'x'), 0, "larger than 64 KiB"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LessonParse parse = Parse(c.text);
        // Any problem refuses the whole lesson, so no partial lesson is returned.
        EXPECT_FALSE(parse.lesson);
        ASSERT_FALSE(parse.problems.empty());
        // Only the first problem is compared, because one broken line can also cause further
        // problems.
        EXPECT_EQ(parse.problems[0].line, c.line) << LessonProblemsText(parse.problems);
        EXPECT_NE(parse.problems[0].message.find(c.message), std::string::npos) << LessonProblemsText(parse.problems);
    }
}

TEST(LessonParse, ListsEveryProblemInLineOrderAndStopsAtTheLimit)
{
    // Three problems: the number question without a check, an unknown directive and an unknown
    // parameter.
    const LessonParse parse = Parse("# T\n## S\n@ask number: Q\n@bogus\n@set Nothing = 1\n");
    ASSERT_EQ(parse.problems.size(), 3u);
    EXPECT_EQ(parse.problems[0].line, 3); // the number question without a check, found at the end
    EXPECT_EQ(parse.problems[1].line, 4);
    EXPECT_EQ(parse.problems[2].line, 5);
    // Given a file name, each problem is written as "name:line:".
    EXPECT_EQ(LessonProblemsText(parse.problems, "my.lesson").substr(0, 12), "my.lesson:3:");
    // Without a name, a line-0 problem prints its bare message and every other problem starts with
    // "line N: ".
    EXPECT_EQ(LessonProblemsText({{0, "too large"}, {7, "bad"}}), "too large\nline 7: bad\n");
    EXPECT_EQ(LessonProblemsText({{0, "too large"}}, "f"), "f: too large\n");

    // Two hundred bad lines are cut to kLessonMaximumProblems entries, and the last entry says
    // that more follow.
    const LessonParse many = Parse("# T\n## S\n" + Repeat("@bogus\n", 200));
    ASSERT_EQ(int(many.problems.size()), kLessonMaximumProblems);
    EXPECT_NE(many.problems.back().message.find("more problems follow"), std::string::npos);
}

TEST(LessonSetUp, AppliesTheStepsSettingsAndNothingElse)
{
    const Lesson lesson = *Parse(kSmallLesson).lesson;
    ModelParameters current;
    current.DistanceToSoma = 25;
    current.RadiusOfStimulus = 3;
    // The result starts from current and overwrites only the members the step sets.
    const ModelParameters set = LessonStepParameters(lesson.steps[0], current);
    EXPECT_EQ(set.RadiusOfStimulus, 10);
    EXPECT_EQ(set.StimulusYOffset, 0);
    EXPECT_EQ(set.PSTHBegin, 40);
    // A member the step does not set keeps its current value.
    EXPECT_EQ(set.DistanceToSoma, 25);
    // A step without settings gives current back unchanged, here a stimulus radius of 3.
    EXPECT_EQ(LessonStepParameters(lesson.steps[1], current).RadiusOfStimulus, 3);
    // Each setting is described with its own words and unit, joined by commas and a final "and".
    EXPECT_EQ(LessonSetUpWords(lesson.steps[0]),
              "Sets size of stimulus to 10 pixels, stimulus Y offset to 0 pixels and averaging range begin to bin 40.");
    EXPECT_EQ(LessonSetUpWords(lesson.steps[1]), "");
}

TEST(LessonCheck, NumberAnswersAreCheckedAgainstTheModelWithTheTolerance)
{
    LessonQuestion question;
    question.kind = LessonQuestionKind::Number;
    // Fields in order: quantity, tolerance 1, not relative, so the answer must lie within 106 ± 1.
    question.check = LessonCheck{"field_radius", 1, false};
    question.hint = "Read the control.";
    const ModelParameters defaults;
    // The start-up field's radius is 106 pixels.
    const struct {
        double answer;
        LessonOutcome outcome;
    } answers[] = {{106, LessonOutcome::Right},   {105, LessonOutcome::Right}, {107, LessonOutcome::Right},
                   {104.9, LessonOutcome::Wrong}, {50, LessonOutcome::Wrong},  {-106, LessonOutcome::Wrong}};
    for (const auto& a : answers) {
        const LessonVerdict verdict = CheckNumberAnswer(question, a.answer, defaults);
        EXPECT_EQ(verdict.outcome, a.outcome) << a.answer;
        ASSERT_TRUE(verdict.expected);
        // The model's value is returned whatever the outcome.
        EXPECT_EQ(*verdict.expected, 106);
    }
    // A right answer with no "@right" text is told the model's value with its unit.
    EXPECT_EQ(CheckNumberAnswer(question, 106, defaults).feedback, "The model gives 106 pixels.");
    // A wrong answer with no "@wrong" text gets only the hint.
    EXPECT_EQ(CheckNumberAnswer(question, 1, defaults).feedback, "Hint: Read the control.");

    // Relative: 10% of 106.
    question.check = LessonCheck{"field_radius", 10, true};
    // 10% of 106 is 10.6, so the right band runs from 95.4 to 116.6. 95.5 is inside it and 95 is
    // not.
    EXPECT_EQ(CheckNumberAnswer(question, 95.5, defaults).outcome, LessonOutcome::Right);
    EXPECT_EQ(CheckNumberAnswer(question, 95, defaults).outcome, LessonOutcome::Wrong);
}

TEST(LessonCheck, AQuantityTheModelCannotGiveSaysSoAndNeverGivesNaN)
{
    LessonQuestion question;
    question.kind = LessonQuestionKind::Number;
    question.check = LessonCheck{"average", 1, false};
    ModelParameters zeroWave;
    // The comment's division by zero makes the computation fail, and the check reports this
    // instead of a wrong outcome.
    zeroWave.Parameter1 = 0; // a division by zero in the field
    LessonVerdict verdict = CheckNumberAnswer(question, 30, zeroWave);
    EXPECT_EQ(verdict.outcome, LessonOutcome::NotComputable);
    EXPECT_FALSE(verdict.expected);
    EXPECT_NE(verdict.feedback.find("The model gives no average for these parameters: "), std::string::npos);

    ModelParameters emptyRange;
    // Equal begin and end leave no bins to average.
    emptyRange.PSTHBegin = emptyRange.PSTHEnd = 20;
    EXPECT_EQ(CheckNumberAnswer(question, 30, emptyRange).outcome, LessonOutcome::NotComputable);

    // An OFF centre under a growing lit spot: no radius rises above the
    // spontaneous activity, so there is no peak to give.
    question.check = LessonCheck{"peak_radius", 1, false};
    ModelParameters offCentre;
    offCentre.Parameter2 = 4;
    verdict = CheckNumberAnswer(question, 10, offCentre);
    EXPECT_EQ(verdict.outcome, LessonOutcome::NotComputable);
    EXPECT_NE(verdict.feedback.find("no radius gives an answer above the spontaneous activity"), std::string::npos);

    // An unknown quantity name gives no value and a non-empty error, and nothing is thrown.
    const LessonQuantityValue none = ComputeLessonQuantity("nothing_such", ModelParameters());
    EXPECT_FALSE(none.value);
    EXPECT_FALSE(none.error.empty());

    // The name is given in upper case and is still found.
    EXPECT_TRUE(std::isfinite(*ComputeLessonQuantity("SUPPRESSION_INDEX", ModelParameters()).value));
    // covers_field is 0 or 1. It is 1 for the start-up stimulus and 0 for a radius-5 spot placed
    // 250 pixels to the side.
    EXPECT_EQ(*ComputeLessonQuantity("covers_field", ModelParameters()).value, 1);
    ModelParameters away;
    away.StimulusXOffset = 250;
    away.RadiusOfStimulus = 5;
    EXPECT_EQ(*ComputeLessonQuantity("covers_field", away).value, 0);
}

TEST(LessonCheck, ChoiceAndTextAnswers)
{
    LessonQuestion question;
    question.kind = LessonQuestionKind::Choice;
    question.options = {"a", "b", "c"};
    // Two options are right, so either index gets Right.
    question.rightOptions = {0, 2};
    question.right = "Yes.";
    question.wrong = "No.";
    question.hint = "Think.";
    EXPECT_EQ(CheckChoiceAnswer(question, 0).outcome, LessonOutcome::Right);
    EXPECT_EQ(CheckChoiceAnswer(question, 2).feedback, "Yes.");
    EXPECT_EQ(CheckChoiceAnswer(question, 1).outcome, LessonOutcome::Wrong);
    // A wrong choice gets the "@wrong" text, then " Hint: " and the hint.
    EXPECT_EQ(CheckChoiceAnswer(question, 1).feedback, "No. Hint: Think.");
    // An index below 0 or at the option count is judged Wrong rather than being used to index
    // options.
    EXPECT_EQ(CheckChoiceAnswer(question, -1).outcome, LessonOutcome::Wrong);
    EXPECT_EQ(CheckChoiceAnswer(question, 3).outcome, LessonOutcome::Wrong);

    const LessonVerdict kept = KeepTextAnswer(question);
    EXPECT_EQ(kept.outcome, LessonOutcome::Kept);
    // A kept text answer adds the question's "@right" text after a fixed sentence.
    EXPECT_EQ(kept.feedback, "Answer kept for the report. Yes.");
    // LessonVerdictWords puts "Not right." before the feedback of a wrong verdict.
    EXPECT_EQ(LessonVerdictWords(CheckChoiceAnswer(question, 1)), "Not right. No. Hint: Think.");
}

TEST(LessonCheck, ReadsTypedNumbersWithAPointOrAComma)
{
    // Spaces around the number are trimmed, a comma works as the decimal point, and a sign and an
    // exponent are accepted.
    EXPECT_EQ(ReadLessonNumber(" 12.5 "), 12.5);
    EXPECT_EQ(ReadLessonNumber("12,5"), 12.5);
    EXPECT_EQ(ReadLessonNumber("-3"), -3);
    EXPECT_EQ(ReadLessonNumber("+.5"), 0.5);
    EXPECT_EQ(ReadLessonNumber("1e3"), 1000);
    // Refused: trailing words, more than one separator, an exponent without digits, values that
    // overflow such as 1e999, and the words nan and inf.
    for (const char* bad : {"", "abc", "1.2.3", "12 spikes", "1e", "1e999", "nan", "inf", "--1", "1,2.3"})
        EXPECT_FALSE(ReadLessonNumber(bad)) << bad;
}
