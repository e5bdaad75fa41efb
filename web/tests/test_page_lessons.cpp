// The page's lessons through its C functions: a file with problems is refused with its lines and leaves the lesson open
// before as it was; "Set up this step" loads the step's values; an answer is checked against the values as they stand
// and kept, what is no answer is not; the progress goes out as text and comes back only into its own lesson.

#include "web/api/tessivo_api.h"

#include "session/lessons.h"
#include "web/api/page_session.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tessivo;

const char* const kGroups[] = {"ReceptiveField", "Stimulus", "PSTH", "CircularStimulusExperiment"};

// The lesson has two steps. The first sets two values and asks three questions, indexed 0 to 2
// below: a number checked against field_radius, a choice whose starred option is the second, and
// free text. The second step sets nothing.
const char kLesson[] = "# Spots\n"
                       "\n"
                       "A short lesson.\n"
                       "\n"
                       "## A small spot\n"
                       "@set RadiusOfStimulus = 7\n"
                       "@set StimulusXOffset = -20\n"
                       "@ask number: How wide is the field?\n"
                       "@check field_radius within 1\n"
                       "@ask choice: Which?\n"
                       "@option one\n"
                       "@option* two\n"
                       "@ask text: Why?\n"
                       "\n"
                       "## Nothing set\n"
                       "Just look.\n";

// Passes the length, so the whole text is read, and copies the returned JSON into a string.
std::string Open(const std::string& text, const char* id)
{
    return tessivo_lesson_open_bytes(text.data(), int(text.size()), id);
}

void StartFresh()
{
    for (const char* group : kGroups)
        ASSERT_EQ(tessivo_reset(group), 0);
    ASSERT_EQ(tessivo_compute(), 0);
}

TEST(PageLessons, AFileWithProblemsNamesItsLinesAndChangesNothing)
{
    StartFresh();
    ASSERT_NE(Open(kLesson, "file:spots").find("\"title\":\"Spots\""), std::string::npos);
    const std::string before = tessivo_lesson_progress();

    // The fourth line of this lesson names an unknown key and the fifth an unknown directive; both
    // come back as problems with a null lesson, while the progress and step words still belong to
    // Spots, the lesson open before.
    const std::string refused = Open("# Broken\n\n## Step\n@set NoSuchKey = 1\n@frobnicate\n", "file:broken");
    EXPECT_NE(refused.find("{\"lesson\":null,\"problems\":[{\"line\":4,"), std::string::npos) << refused;
    EXPECT_NE(refused.find("{\"line\":5,"), std::string::npos) << refused;
    EXPECT_EQ(std::string(tessivo_lesson_progress()), before);
    EXPECT_EQ(std::string(tessivo_lesson_step_words(1)).rfind("Step 2 of 2", 0), 0U);

    const std::string unknown = tessivo_lesson_open_builtin("no such lesson");
    EXPECT_EQ(unknown.rfind("{\"lesson\":null,\"problems\":[{\"line\":0,", 0), 0U) << unknown;
    EXPECT_EQ(std::string(tessivo_lesson_progress()), before);
}

TEST(PageLessons, SetUpLoadsTheStepsValuesAndLeavesTheRest)
{
    StartFresh();
    // DistanceToSoma is set and computed before the lesson opens, so the checks below show that
    // setting up a step loads only the step's own keys.
    ASSERT_EQ(tessivo_set_typed("DistanceToSoma", 30), 0);
    ASSERT_EQ(tessivo_compute(), 0);
    Open(kLesson, "file:spots");
    ASSERT_EQ(tessivo_load(tessivo_lesson_setup_text(0)), 0) << tessivo_message();
    EXPECT_EQ(tessivo_get("RadiusOfStimulus"), 7);
    EXPECT_EQ(tessivo_get("StimulusXOffset"), -20);
    EXPECT_EQ(tessivo_get("DistanceToSoma"), 30);
    // A step without settings loads the values as they are.
    EXPECT_EQ(std::string(tessivo_lesson_setup_text(1)), std::string(tessivo_lesson_setup_text(0)));
    // Step index 2 is past the second and last step and gives an empty text.
    EXPECT_STREQ(tessivo_lesson_setup_text(2), "");
}

TEST(PageLessons, AnswersAreCheckedAgainstTheValuesNowAndKept)
{
    StartFresh();
    Open(kLesson, "file:spots");
    const auto lesson = session::ParseLesson(kLesson).lesson;
    // The session computes the expected field radius from the page's current state, the same
    // values the page checks an answer against.
    const auto field = session::ComputeLessonQuantity("field_radius", web::Current().state);
    ASSERT_TRUE(field.value);

    // What is no answer is said and not kept.
    EXPECT_NE(std::string(tessivo_lesson_check_number(0, 0, "a lot")).find("\"verdict\":\"none\""), std::string::npos);
    // Option 5 does not exist, and question 1 is a choice checked as a number; neither is an
    // answer, so the answers stay empty.
    EXPECT_NE(std::string(tessivo_lesson_check_choice(0, 1, 5)).find("\"verdict\":\"none\""), std::string::npos);
    EXPECT_NE(std::string(tessivo_lesson_check_number(0, 1, "1")).find("\"verdict\":\"none\""), std::string::npos);
    EXPECT_NE(std::string(tessivo_lesson_progress()).find("\"answers\":[]"), std::string::npos);

    // std::to_string writes six decimals. A value 0.5 off the field radius lies within the check's
    // tolerance of 1, and the same string is looked for in the report below.
    const std::string typed = std::to_string(*field.value + 0.5);
    const std::string right = tessivo_lesson_check_number(0, 0, typed.c_str());
    const session::LessonVerdict expected =
        session::CheckNumberAnswer(lesson->steps[0].questions[0], *field.value + 0.5, web::Current().state);
    EXPECT_NE(right.find("\"verdict\":\"right\""), std::string::npos) << right;
    EXPECT_NE(right.find(session::LessonVerdictWords(expected)), std::string::npos) << right;
    EXPECT_NE(std::string(tessivo_lesson_check_choice(0, 1, 0)).find("\"verdict\":\"wrong\""), std::string::npos);
    EXPECT_NE(std::string(tessivo_lesson_keep_text(0, 2, "Because \"it\" grows.\n")).find("\"verdict\":\"kept\""),
              std::string::npos);
    ASSERT_EQ(tessivo_lesson_go(1), 0);
    // The lesson has only two steps, so index 2 is refused with -1.
    EXPECT_EQ(tessivo_lesson_go(2), -1);

    // The progress as text, back into the same lesson only.
    const std::string kept = tessivo_lesson_progress_text();
    const std::string shown = tessivo_lesson_progress();
    EXPECT_NE(shown.find("\"step\":1,"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"typed\":\"Because \\\"it\\\" grows.\\u000a\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"option\":0,\"verdict\":\"wrong\""), std::string::npos) << shown;
    tessivo_lesson_restart();
    EXPECT_NE(std::string(tessivo_lesson_progress()).find("\"step\":0,\"answers\":[]"), std::string::npos);
    // Progress for another lesson id, or text that is no progress, is refused with 1. The text
    // kept from file:spots brings back the step and the answers exactly.
    EXPECT_EQ(tessivo_lesson_restore("tessivo lesson progress 1\nlesson file:other\nstep 1\n"), 1);
    EXPECT_EQ(tessivo_lesson_restore("not progress at all"), 1);
    EXPECT_EQ(tessivo_lesson_restore(kept.c_str()), 0);
    EXPECT_EQ(std::string(tessivo_lesson_progress()), shown);

    const std::string report = tessivo_lesson_report(1);
    EXPECT_NE(report.find("Spots"), std::string::npos);
    EXPECT_NE(report.find(typed), std::string::npos) << report;
    EXPECT_NE(std::string(tessivo_lesson_report(0)).find("Spots"), std::string::npos);
}

} // namespace
