// A student's progress kept as text and read back, and the report handed
// in: it says what was answered, and escapes whatever the lesson and the
// student wrote.

#include "session/lessons.h"

#include <gtest/gtest.h>

#include <string>

using namespace tessivo;
using namespace tessivo::session;

namespace {

// Parses a two-step lesson with three questions: a number question with a check on the field
// radius, a choice whose starred option is the right one, and a text question. A failed parse is
// reported but the lesson is still dereferenced.
Lesson SmallLesson(const std::string& title = "Spots")
{
    const LessonParse parse = ParseLesson("# " + title + R"(
## First
@ask number: How large is the field?
@check field_radius within 1
@ask choice: Which?
@option* a
@option b
## Second
@ask text: Why?
)");
    EXPECT_TRUE(parse.lesson) << LessonProblemsText(parse.problems);
    return *parse.lesson;
}

// The lesson id holds a tab, a newline and a backslash so that the text form must escape them.
// Four answers are recorded, but the second answers the same step and question as the first, so
// three remain.
LessonProgress Answered(const Lesson& lesson)
{
    LessonProgress progress;
    progress.lessonId = "spots\tand\nfields\\";
    progress.step = 1;
    ModelParameters p;
    p.RadiusOfStimulus = 12.5;
    const LessonQuestion& number = lesson.steps[0].questions[0];
    // The arguments are step, question, typed text, chosen option (-1 when the question has none),
    // the verdict and the parameters at the time.
    progress.Record(0, 0, "99", -1, CheckNumberAnswer(number, 99, p), p);
    // 106 is the field radius the defaults give, within the check's tolerance of 1, so this answer
    // is Right.
    progress.Record(0, 0, "106", -1, CheckNumberAnswer(number, 106, p), p); // replaces the first
    // Option 1 is "b", which is not starred, so the verdict is Wrong.
    progress.Record(0, 1, "b", 1, CheckChoiceAnswer(lesson.steps[0].questions[1], 1), p);
    progress.Record(1, 0, "Because\tof the\nsurround \\ and 'that'", -1, KeepTextAnswer(lesson.steps[1].questions[0]),
                    p);
    return progress;
}

} // namespace

TEST(LessonProgress, RecordsTheLatestAnswerToEachQuestion)
{
    const Lesson lesson = SmallLesson();
    const LessonProgress progress = Answered(lesson);
    ASSERT_EQ(progress.answers.size(), 3u);
    const LessonAnswer* first = progress.AnswerTo(0, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->typed, "106");
    EXPECT_EQ(first->outcome, LessonOutcome::Right);
    EXPECT_EQ(first->expected, 106);
    // The recorded parameter text includes the stimulus radius and the averaging begin but leaves
    // out the receptive-field radius.
    EXPECT_NE(first->parameters.find("RadiusOfStimulus=12.5"), std::string::npos);
    EXPECT_EQ(first->parameters.find("RadiusOfReceptiveField"), std::string::npos);
    EXPECT_NE(first->parameters.find("PSTHBegin=0"), std::string::npos);
    EXPECT_EQ(progress.AnswerTo(0, 1)->outcome, LessonOutcome::Wrong);
    EXPECT_EQ(progress.AnswerTo(0, 1)->option, 1);
    // A question with no recorded answer gives nullptr.
    EXPECT_EQ(progress.AnswerTo(1, 1), nullptr);
    // Done counts the right number and the kept text; the wrong choice does not count.
    EXPECT_EQ(progress.Done(), 2); // the right number and the kept text
}

TEST(LessonProgress, RoundTripsThroughItsText)
{
    const LessonProgress progress = Answered(SmallLesson());
    const std::string text = progress.ToText();
    // The text starts with a versioned header line; a different version number is refused below.
    EXPECT_EQ(text.rfind("tessivo lesson progress 1\n", 0), 0u);
    const LessonProgress back = LessonProgress::FromText(text);
    EXPECT_EQ(back.lessonId, progress.lessonId);
    EXPECT_EQ(back.step, 1);
    ASSERT_EQ(back.answers.size(), progress.answers.size());
    for (std::size_t i = 0; i < back.answers.size(); ++i) {
        const LessonAnswer& a = progress.answers[i];
        const LessonAnswer& b = back.answers[i];
        EXPECT_EQ(b.step, a.step);
        EXPECT_EQ(b.question, a.question);
        EXPECT_EQ(b.typed, a.typed);
        EXPECT_EQ(b.option, a.option);
        EXPECT_EQ(b.outcome, a.outcome);
        EXPECT_EQ(b.expected, a.expected);
        EXPECT_EQ(b.parameters, a.parameters);
    }
    // Writing the read-back progress gives the same text again, byte for byte.
    EXPECT_EQ(back.ToText(), text);
}

TEST(LessonProgress, ADamagedTextGivesAnEmptyProgress)
{
    const std::string good = Answered(SmallLesson()).ToText();
    // Each of these texts is refused as a whole: nothing empty, wrong version, missing header, cut
    // off, bad or too large step, short answer line, unknown verdict, bad number, bad escape, a
    // second answer to the same question, an unknown line, no lesson line, or text too long.
    const std::string damaged[] = {
        "",
        "tessivo lesson progress 2\nlesson x\n",
        "lesson x\nstep 1\n",
        good.substr(0, good.size() / 2 + 3), // cut inside an answer line
        "tessivo lesson progress 1\nlesson x\nstep -1\n",
        "tessivo lesson progress 1\nlesson x\nstep many\n",
        "tessivo lesson progress 1\nlesson x\nstep 99\n",
        "tessivo lesson progress 1\nlesson x\nanswer 0\t0\tright\t-1\t\tx\n",        // a field missing
        "tessivo lesson progress 1\nlesson x\nanswer 0\t0\tmaybe\t-1\t\tx\tp\n",     // no such verdict
        "tessivo lesson progress 1\nlesson x\nanswer 0\t0\tright\t-1\tlots\tx\tp\n", // no number
        "tessivo lesson progress 1\nlesson x\nanswer 0\t0\tright\t-1\t\tx\\q\tp\n",  // no such escape
        "tessivo lesson progress 1\nlesson x\nanswer 0\t0\tright\t-1\t\tx\tp\\\n",   // escape at the end
        "tessivo lesson progress 1\nlesson x\nanswer 0\t0\tright\t-1\t\tx\tp\nanswer 0\t0\twrong\t-1\t\ty\tp\n",
        "tessivo lesson progress 1\nlesson x\nrm -rf /\n",
        "tessivo lesson progress 1\nstep 1\n", // no lesson
        "tessivo lesson progress 1\nlesson x\n" + std::string(300 * 1024, 'a'),
    };
    for (const std::string& text : damaged) {
        const LessonProgress progress = LessonProgress::FromText(text);
        EXPECT_TRUE(progress.lessonId.empty()) << text.substr(0, 80);
        EXPECT_TRUE(progress.answers.empty()) << text.substr(0, 80);
    }
}

TEST(LessonProgress, FitsALessonWhoseFileChanged)
{
    const Lesson lesson = SmallLesson();
    LessonProgress progress = Answered(lesson);
    // Step 7 lies beyond the lesson's two steps and is brought back to the last, 1; the answers to
    // step 5 and to option 4 of a two-option question are dropped, leaving the original three.
    progress.step = 7;
    LessonAnswer stray;
    stray.step = 5;
    progress.answers.push_back(stray);
    stray.step = 0;
    stray.question = 1;
    stray.option = 4;
    progress.answers.push_back(stray);
    FitProgress(progress, lesson);
    EXPECT_EQ(progress.step, 1);
    EXPECT_EQ(progress.answers.size(), 3u);
}

TEST(LessonReport, SaysWhatWasAnsweredAndChecked)
{
    const Lesson lesson = SmallLesson();
    const std::string text = LessonReportText(lesson, Answered(lesson));
    // The header counts every answered question and the right ones among them.
    EXPECT_EQ(text.rfind("Lesson report: Spots\nAnswered: 3 of 3 questions; right: 1\n", 0), 0u) << text;
    EXPECT_NE(text.find("  Question 1 (number): How large is the field?\n    Answer: 106\n"
                        "    Check: field_radius within 1; the model gave 106 pixels\n    Verdict: Right\n"
                        "    Parameters: DistanceToSoma=18,"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("    Options: a / b\n    Answer: b\n    Verdict: Not right\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Verdict: Kept"), std::string::npos);

    // With no progress each question shows "(not answered)", and the check is listed without a
    // value from the model.
    const std::string empty = LessonReportText(lesson, LessonProgress());
    EXPECT_NE(empty.find("Answered: 0 of 3 questions"), std::string::npos);
    EXPECT_NE(empty.find("Answer: (not answered)\n    Check: field_radius within 1\n    Verdict: Not answered\n"),
              std::string::npos)
        << empty;
}

TEST(LessonReport, TheHtmlPageEscapesHostileText)
{
    // Markup in the lesson title and in a typed answer must come out escaped, including the single
    // quotes as &#39;.
    const Lesson lesson = SmallLesson("<script>alert('x')</script> & \"friends\"");
    LessonProgress progress = Answered(lesson);
    // Recording step 0, question 1 again replaces the earlier "b" answer with this text.
    progress.Record(0, 1, "</td><img src=x onerror=alert(1)>", 0, CheckChoiceAnswer(lesson.steps[0].questions[1], 0),
                    ModelParameters());
    const std::string html = LessonReportHtml(lesson, progress);
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_EQ(html.find("'x'"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;friends&quot;"),
              std::string::npos);
    EXPECT_NE(html.find("&lt;/td&gt;&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    // Self-contained: nothing fetched from elsewhere, made to print on A4.
    EXPECT_EQ(html.find("src="), html.find("src=x"));
    EXPECT_EQ(html.find("href"), std::string::npos);
    EXPECT_NE(html.find("@page { size: A4"), std::string::npos);
}

TEST(LessonWords, SayTheStepTheQuestionAndTheVerdict)
{
    const LessonParse parse = ParseLesson(R"(# T
## Look *closely*
The field is **round**
and small.

Second paragraph!
@do Move the spot
@ask choice: Which one?
@option* A
@option B
@ask text: Why
)");
    ASSERT_TRUE(parse.lesson);
    // Emphasis marks are removed, lines of a paragraph are joined, each paragraph ends with a
    // stop, the @do line becomes "Task:", and the question count follows; a step index past the
    // end gives an empty string.
    EXPECT_EQ(LessonStepWords(*parse.lesson, 0),
              "Step 1 of 1: Look closely. The field is round and small. Second paragraph! Task: Move the spot. "
              "2 questions.");
    EXPECT_EQ(LessonStepWords(*parse.lesson, 1), "");
    EXPECT_EQ(LessonQuestionWords(parse.lesson->steps[0], 0), "Question 1 of 2, a choice: Which one? Options: A; B.");
    EXPECT_EQ(LessonQuestionWords(parse.lesson->steps[0], 1), "Question 2 of 2, a text answer: Why");
    LessonVerdict verdict;
    verdict.outcome = LessonOutcome::Right;
    EXPECT_EQ(LessonVerdictWords(verdict), "Right.");
    // A NotComputable verdict is spoken as "Cannot check." followed by its feedback.
    verdict.outcome = LessonOutcome::NotComputable;
    verdict.feedback = "The model gives no average.";
    EXPECT_EQ(LessonVerdictWords(verdict), "Cannot check. The model gives no average.");
}
