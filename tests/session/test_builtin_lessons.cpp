// Every built-in lesson walked through as a student would: each step set
// up (and what its task asks done), each number answered with the model's
// value and with a clearly wrong one, each choice with its right and a wrong
// option. The model's numbers are pinned where the lessons' text relies on
// them (a rate above or below the spontaneous activity, a peak at the
// centre's edge), so a change of the model that would make a lesson say
// something untrue fails here.

#include "session/lessons.h"

#include "session/parameter_lookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace tessivo;
using namespace tessivo::session;

namespace {

// What a step's task has the student change before answering.
struct Action {
    const char* lesson;
    int step;
    const char* key;
    double value;
};
const Action kActions[] = {
    {"01_receptive_field", 2, "StimulusXOffset", 50},
    {"01_receptive_field", 4, "StimulusXOffset", 120},
    {"03_area_summation", 0, "RadiusOfStimulus", 30},
    {"04_gratings", 3, "StimulusRotationAngle", 90},
};

// The model's value each number question of a lesson is checked against,
// as its text describes it (within 0.5 % or 0.01).
struct Pinned {
    const char* lesson;
    int step;
    int question;
    double value;
};
const Pinned kPinned[] = {
    {"01_receptive_field", 0, 0, 30},       // spontaneous
    {"01_receptive_field", 0, 1, 106},      // field radius
    {"01_receptive_field", 1, 0, 52.39},    // centre: above 30
    {"01_receptive_field", 2, 0, 26.11},    // surround: below 30
    {"01_receptive_field", 3, 0, 30.89},    // centre radius
    {"01_receptive_field", 4, 0, 0},        // outside the field
    {"02_on_off_centres", 0, 0, 1},         // ON centre
    {"02_on_off_centres", 0, 1, 109.72},    // lit spot: excited
    {"02_on_off_centres", 1, 0, -401.37},   // dark spot: far below
    {"02_on_off_centres", 2, 0, 0},         // OFF centre
    {"02_on_off_centres", 2, 1, -81.18},    // lit spot: below 30
    {"02_on_off_centres", 2, 2, 52},        // a smaller field
    {"02_on_off_centres", 3, 0, 86.10},     // dark spot: excited
    {"03_area_summation", 0, 0, 323.99},    // radius 30: about three times radius 10's 109.7
    {"03_area_summation", 1, 0, 31},        // peak at the centre's edge
    {"03_area_summation", 1, 1, 324.52},    // the peak's average
    {"03_area_summation", 1, 2, 2.1939},    // above 1: the largest spot below 30
    {"03_area_summation", 2, 0, 0.37438},   // a weaker surround
    {"04_gratings", 0, 0, 95.51},           // one lit stripe on the centre
    {"04_gratings", 2, 0, 55},              // about the centre's diameter
    {"04_gratings", 3, 0, 99.19},           // 90 degrees: within a few percent of 0
    {"05_psth_time_course", 0, 1, 253.17},  // the plateau
    {"05_psth_time_course", 0, 2, 195},     // switch-off bin
    {"05_psth_time_course", 1, 0, 11},      // transient peak bin
    {"05_psth_time_course", 1, 1, 324.27},  // its height
    {"05_psth_time_course", 1, 2, -8.347},  // the steady level
    {"05_psth_time_course", 2, 0, -301.89}, // after the switch-off
    {"05_psth_time_course", 3, 0, 97},      // half as many bins
};

const Parameter& Key(const char* key)
{
    const Parameter* p = FindParameter(key);
    EXPECT_TRUE(p) << key;
    return *p;
}

void Set(ModelParameters& p, const char* key, double value)
{
    const Parameter& parameter = Key(key);
    if (parameter.value)
        p.*(parameter.value) = value;
    else
        p.*(parameter.integerValue) = int(value);
}

// An answer no tolerance of the check takes.
double WrongAnswer(const LessonCheck& check, double value)
{
    const double allowed = check.relative ? check.tolerance / 100 * std::fabs(value) : check.tolerance;
    return value + 2 * allowed + std::max(1.0, std::fabs(value) / 2);
}

} // namespace

TEST(BuiltInLessons, AreTheLessonFilesEachSound)
{
    const std::vector<BuiltInLesson>& lessons = BuiltInLessons();
    ASSERT_GE(lessons.size(), 5u);
    std::vector<std::string> ids;
    for (const BuiltInLesson& lesson : lessons) {
        SCOPED_TRACE(lesson.id);
        ids.push_back(lesson.id);
        const LessonParse parse = ParseLesson(lesson.text);
        ASSERT_TRUE(parse.lesson) << LessonProblemsText(parse.problems, lesson.id);
        EXPECT_EQ(lesson.title, parse.lesson->title);
        EXPECT_GE(parse.lesson->steps.size(), 3u);
        EXPECT_EQ(FindBuiltInLesson(lesson.id), &lesson);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"01_receptive_field", "02_on_off_centres", "03_area_summation",
                                             "04_gratings", "05_psth_time_course"}));
    EXPECT_EQ(FindBuiltInLesson("no_such_lesson"), nullptr);
}

TEST(BuiltInLessons, WalkedThroughTheirChecksPassWithTheModelsNumbers)
{
    std::map<std::string, int> pinnedSeen;
    for (const BuiltInLesson& builtIn : BuiltInLessons()) {
        SCOPED_TRACE(builtIn.id);
        const Lesson lesson = *ParseLesson(builtIn.text).lesson;
        // A student who comes from somewhere else: every step sets up what
        // its checks rely on.
        ModelParameters student;
        student.DistanceToSoma = 30;
        student.StimulusXOffset = -40;
        student.RadiusOfStimulus = 80;
        LessonProgress progress;
        progress.lessonId = builtIn.id;
        for (std::size_t s = 0; s < lesson.steps.size(); ++s) {
            SCOPED_TRACE("step " + std::to_string(s + 1));
            const LessonStep& step = lesson.steps[s];
            student = LessonStepParameters(step, student);
            for (const Action& action : kActions)
                if (builtIn.id == action.lesson && action.step == int(s))
                    Set(student, action.key, action.value);
            EXPECT_FALSE(LessonStepWords(lesson, int(s)).empty());

            for (std::size_t q = 0; q < step.questions.size(); ++q) {
                SCOPED_TRACE("question " + std::to_string(q + 1) + ": " + step.questions[q].prompt);
                const LessonQuestion& question = step.questions[q];
                if (question.kind == LessonQuestionKind::Number) {
                    const LessonQuantityValue value = ComputeLessonQuantity(question.check->quantity, student);
                    ASSERT_TRUE(value.value) << value.error;
                    for (const Pinned& pinned : kPinned)
                        if (builtIn.id == pinned.lesson && pinned.step == int(s) && pinned.question == int(q)) {
                            EXPECT_NEAR(*value.value, pinned.value, std::max(0.01, std::fabs(pinned.value) * 0.005));
                            ++pinnedSeen[builtIn.id];
                        }
                    const LessonVerdict right = CheckNumberAnswer(question, *value.value, student);
                    EXPECT_EQ(right.outcome, LessonOutcome::Right) << right.feedback;
                    const double wrongAnswer = WrongAnswer(*question.check, *value.value);
                    const LessonVerdict wrong = CheckNumberAnswer(question, wrongAnswer, student);
                    EXPECT_EQ(wrong.outcome, LessonOutcome::Wrong) << wrongAnswer;
                    EXPECT_EQ(wrong.feedback.find("The model gives"), std::string::npos);
                    progress.Record(int(s), int(q), std::to_string(*value.value), -1, right, student);
                } else if (question.kind == LessonQuestionKind::Choice) {
                    const int rightOption = question.rightOptions.front();
                    const int wrongOption = rightOption == 0 ? 1 : 0;
                    EXPECT_EQ(CheckChoiceAnswer(question, rightOption).outcome, LessonOutcome::Right);
                    EXPECT_EQ(CheckChoiceAnswer(question, wrongOption).outcome, LessonOutcome::Wrong);
                    progress.Record(int(s), int(q), question.options[std::size_t(rightOption)], rightOption,
                                    CheckChoiceAnswer(question, rightOption), student);
                } else {
                    const LessonVerdict kept = KeepTextAnswer(question);
                    EXPECT_EQ(kept.outcome, LessonOutcome::Kept);
                    progress.Record(int(s), int(q), "My answer.", -1, kept, student);
                }
            }
        }
        EXPECT_EQ(progress.Done(), lesson.QuestionCount());
        const std::string report = LessonReportText(lesson, progress);
        EXPECT_NE(report.find("right: " + std::to_string(progress.answers.size() - 1)), std::string::npos)
            << "one text answer per lesson is kept, every other one right\n"
            << report;
    }
    // Every pinned value was met on the walk.
    int pinned = 0;
    for (const auto& [id, count] : pinnedSeen)
        pinned += count;
    EXPECT_EQ(pinned, int(std::size(kPinned)));
}

// The choices whose right option the model's numbers decide: the lessons'
// claims about above, below and "hardly changes".
TEST(BuiltInLessons, TheirClaimsHoldInTheModel)
{
    ModelParameters p;
    p.StimulusYOffset = 0;
    p.PSTHBegin = 40;
    p.PSTHEnd = 190;
    const auto average = [](const ModelParameters& parameters) {
        return *ComputeLessonQuantity("average", parameters).value;
    };
    // Lesson 3: the spot of radius 30 gives about three times the average of
    // radius 10.
    ModelParameters spot = p;
    spot.RadiusOfStimulus = 10;
    const double small = average(spot);
    spot.RadiusOfStimulus = 30;
    EXPECT_NEAR(average(spot) / small, 3, 0.2);
    // Lesson 4: narrow and very wide stripes both below 30, orientation
    // within a few percent.
    ModelParameters grating = p;
    grating.StimulusType = 2;
    for (const double radius : {5.0, 55.0}) {
        grating.RadiusOfStimulus = radius;
        EXPECT_LT(average(grating), 30) << radius;
    }
    grating.RadiusOfStimulus = 27;
    const double upright = average(grating);
    for (const double angle : {45.0, 90.0}) {
        grating.StimulusRotationAngle = angle;
        EXPECT_NEAR(average(grating) / upright, 1, 0.05) << angle;
    }
    // Lesson 3: a stronger attenuation leaves the peak where it was.
    ModelParameters attenuated = p;
    attenuated.ExponentialDecay = 0.1;
    EXPECT_EQ(*ComputeLessonQuantity("peak_radius", attenuated).value, 31);
    // Lesson 5: the spot inside the centre has no transient: its peak is
    // its steady level.
    ModelParameters inside = p;
    inside.RadiusOfStimulus = 20;
    EXPECT_NEAR(*ComputeLessonQuantity("peak_rate", inside).value, average(inside), 1e-9);
}
