// Runs the page's C functions natively on a table of cases and prints what
// they give as JSON: the browser build must give the same numbers and
// pictures (tests/equality.test.mjs compares the two).
// With --tuning, the tuning curves of a table of cases as the session
// computes them in one go (tests/tuning.test.mjs compares the page's); with
// --lessons, the built-in lessons walked with right and wrong answers
// (tests/lessons.test.mjs).
//
// Each case starts from the start-up defaults and sets its keys in order;
// the cases run one after another in one session, as the browser runs them.

#include "web/api/tessivo_api.h"

#include "model/parameters.h"
#include "session/lessons.h"
#include "session/tuning.h"
#include "web/api/page_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Case {
    std::string name;
    std::vector<std::pair<std::string, double>> settings;
    bool experiment = false;
};

std::vector<Case> Cases()
{
    using namespace tessivo;
    std::vector<Case> cases = {
        {"defaults", {}, true},
        {"grating 0 degrees", {{"StimulusType", 2}}, false},
        {"grating 45 degrees", {{"StimulusType", 2}, {"StimulusRotationAngle", 45}}, true},
        {"grating 90 degrees", {{"StimulusType", 2}, {"StimulusRotationAngle", 90}}, false},
        {"grating 135 degrees, wide",
         {{"StimulusType", 2}, {"StimulusRotationAngle", 135}, {"RadiusOfStimulus", 80}},
         false},
        {"grating 30 degrees, inverted",
         {{"StimulusType", 2}, {"StimulusRotationAngle", 30}, {"InvertedStimulus", 1}},
         false},
        {"inverted spot", {{"InvertedStimulus", 1}}, true},
        {"OFF-centre field", {{"DistanceToSoma", 50}}, true},
        {"OFF-centre field, small spot",
         {{"DistanceToSoma", 50}, {"RadiusOfStimulus", 20}, {"StimulusYOffset", 0}},
         false},
        {"spot outside the field",
         {{"StimulusXOffset", 240}, {"StimulusYOffset", -240}, {"RadiusOfStimulus", 5}},
         false},
        {"field of radius 0", {{"Parameter1", 26}, {"Parameter2", 15}}, false},
        {"off-centre spot, fractional values",
         {{"StimulusXOffset", -37.5}, {"RadiusOfStimulus", 52.25}, {"ExponentialDecay", 0.0125}, {"TimeScale", 0.137}},
         false},
        {"averaging range 10 to 195",
         {{"turn_off_signal_PSTH_response", 195},
          {"begin_PSTH_circular_stimulus_of_variable_radius_experiment", 10},
          {"end_PSTH_circular_stimulus_of_variable_radius_experiment", 195}},
         false},
    };
    // The smallest and the largest value of every range a slider offers
    // (the field radius is a result and the averaging range follows the
    // switch-off bin, so neither is set here).
    for (const Parameter& p : Parameters()) {
        if (!p.HasTrackBar() || p.IsInteger() || p.value == &ModelParameters::RadiusOfReceptiveField)
            continue;
        for (const double v : {p.minimum, p.maximum}) {
            char name[96];
            std::snprintf(name, sizeof name, "%s at %g", p.key, v);
            Case c{name, {{p.key, v}}, false};
            // The rotation turns only a grating.
            if (p.value == &ModelParameters::StimulusRotationAngle)
                c.settings.insert(c.settings.begin(), {"StimulusType", 2});
            cases.push_back(c);
        }
    }
    return cases;
}

void Number(double v)
{
    if (std::isfinite(v))
        std::printf("%.17g", v);
    else
        std::printf("null");
}

void String(const char* text)
{
    std::putchar('"');
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\')
            std::printf("\\%c", c);
        else if (c < 0x20)
            std::printf("\\u%04x", c);
        else
            std::putchar(c);
    }
    std::putchar('"');
}

void Numbers(const double* values, int count)
{
    std::putchar('[');
    for (int i = 0; i < count; ++i) {
        if (i)
            std::putchar(',');
        Number(values[i]);
    }
    std::putchar(']');
}

// FNV-1a, 64 bits, as hex: the test computes the same over the page's bytes.
std::string Fnv(const unsigned char* bytes, std::size_t count)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < count; ++i) {
        h ^= bytes[i];
        h *= 0x100000001b3ULL;
    }
    char buffer[20];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(h));
    return buffer;
}

const char* const kGroups[] = {"ReceptiveField", "Stimulus", "PSTH", "CircularStimulusExperiment"};

// Parameter files the page loads onto its start-up state; the desktop's
// window and command line give the same for them.
const char* const kLoads[] = {
    // More digits than a field shows: the field generation reads 15.
    "[ReceptiveField]\nParameter1=11.123456789012345\nDistanceToSoma=18.000000000000004\n",
    // A grating generated at its click, before the offsets' bars clamp them.
    "[Stimulus]\nStimulusType=2\nStimulusXOffset=400.5\nStimulusYOffset=-300\nRadiusOfStimulus=1.5\n"
    "InvertedStimulus=5\n[CircularStimulusExperiment]\n"
    "begin_PSTH_circular_stimulus_of_variable_radius_experiment=50\n",
    // An error part way through.
    "[Stimulus]\nStimulusType=2\nRadiusOfStimulus=0\nStimulusXOffset=300\n",
};

struct TuningCase {
    const char* curve;
    double from, to, step;
    std::vector<std::pair<std::string, double>> settings;
};

// Every choice, a stimulus the curve must change, an OFF centre, decimal
// steps, and points with no average (the wave parameter at 0).
const TuningCase kTuningCases[] = {
    {"size", 0, 30, 1, {}},
    {"size", 0, 40, 2, {{"StimulusType", 2}, {"DistanceToSoma", 40}}},
    {"stripe_width", 4, 80, 4, {}},
    {"orientation", 0, 180, 10, {{"RadiusOfStimulus", 8}}},
    {"x_position", -80, 80, 5, {{"RadiusOfStimulus", 10}}},
    {"y_position", -40, 40, 2.5, {{"RadiusOfStimulus", 20}, {"InvertedStimulus", 1}}},
    {"SpontaneousActivity", 0, 50, 10, {}},
    {"ExponentialDecay", 0, 0.1, 0.01, {}},
    {"Parameter1", 0, 3, 1, {}},
};

// The values set as the page's script sets them (as typed into a field, or
// as given where there is none), computed, then each curve in one go.
void PrintTuningCurves()
{
    std::printf("{\"tuning\":[\n");
    for (std::size_t i = 0; i < std::size(kTuningCases); ++i) {
        const TuningCase& c = kTuningCases[i];
        for (const char* group : kGroups)
            tessivo_reset(group);
        for (const auto& [key, value] : c.settings) {
            const tessivo::Parameter* p = tessivo::web::Find(key.c_str());
            if (p && p->HasTrackBar())
                tessivo_set_typed(key.c_str(), value);
            else
                tessivo_set(key.c_str(), value);
        }
        tessivo_compute();
        const auto choice = tessivo::session::FindTuningChoice(c.curve);
        const auto points = tessivo::session::ComputeTuningCurve(tessivo::web::Current().state, *choice,
                                                                 tessivo::session::TuningRange{c.from, c.to, c.step});
        std::printf("%s{\"curve\":", i ? ",\n" : "");
        String(c.curve);
        std::printf(",\"from\":");
        Number(c.from);
        std::printf(",\"to\":");
        Number(c.to);
        std::printf(",\"step\":");
        Number(c.step);
        std::printf(",\"settings\":[");
        for (std::size_t k = 0; k < c.settings.size(); ++k) {
            std::printf("%s[", k ? "," : "");
            String(c.settings[k].first.c_str());
            std::putchar(',');
            Number(c.settings[k].second);
            std::putchar(']');
        }
        std::printf("],\"points\":[");
        for (std::size_t k = 0; k < points.size(); ++k) {
            std::printf("%s[", k ? "," : "");
            Number(points[k].value);
            std::putchar(',');
            Number(points[k].average ? *points[k].average : std::nan(""));
            std::putchar(']');
        }
        std::printf("]}");
    }
    std::printf("\n]}\n");
}

// A verdict as the page shows and says it.
void Verdict(const char* typed, int option, const tessivo::session::LessonVerdict& v)
{
    std::printf("{\"typed\":");
    String(typed);
    using tessivo::session::LessonOutcome;
    const char* outcome = v.outcome == LessonOutcome::Right           ? "right"
                          : v.outcome == LessonOutcome::Wrong         ? "wrong"
                          : v.outcome == LessonOutcome::Kept          ? "kept"
                          : v.outcome == LessonOutcome::NotComputable ? "not_computable"
                                                                      : "unanswered";
    std::printf(",\"option\":%d,\"outcome\":\"%s\",\"words\":", option, outcome);
    String(tessivo::session::LessonVerdictWords(v).c_str());
    std::printf(",\"expected\":");
    Number(v.expected ? *v.expected : std::nan(""));
    std::putchar('}');
}

// Each built-in lesson walked from the start-up values, as a student walks
// it in the page: each step set up (the page's own load of the step's
// values), then each question answered right and wrong, the verdicts the
// session's checks give for the values then.
void PrintLessons()
{
    using namespace tessivo::session;
    std::printf("{\"lessons\":[\n");
    bool firstLesson = true;
    for (const BuiltInLesson& b : BuiltInLessons()) {
        for (const char* group : kGroups)
            tessivo_reset(group);
        tessivo_compute();
        tessivo_lesson_open_builtin(b.id.c_str());
        const Lesson lesson = *ParseLesson(b.text).lesson;
        std::printf("%s{\"id\":", firstLesson ? "" : ",\n");
        firstLesson = false;
        String(b.id.c_str());
        std::printf(",\"title\":");
        String(b.title.c_str());
        std::printf(",\"steps\":[");
        for (std::size_t s = 0; s < lesson.steps.size(); ++s) {
            const LessonStep& step = lesson.steps[s];
            const bool setUp = !step.settings.empty();
            if (setUp)
                tessivo_load(tessivo_lesson_setup_text(int(s)));
            std::printf("%s{\"setUp\":%s,\"words\":", s ? "," : "", setUp ? "true" : "false");
            String(LessonStepWords(lesson, int(s)).c_str());
            std::printf(",\"questions\":[");
            for (std::size_t q = 0; q < step.questions.size(); ++q) {
                const LessonQuestion& question = step.questions[q];
                const tessivo::ModelParameters now = tessivo::web::Current().state;
                std::printf("%s{\"kind\":", q ? "," : "");
                if (question.kind == LessonQuestionKind::Number) {
                    String("number");
                    const LessonQuantityValue value = ComputeLessonQuantity(question.check->quantity, now);
                    // The model's own value, and one far from it.
                    const double expected = value.value ? *value.value : 1;
                    const double far = expected + 1000 + 10 * std::fabs(expected);
                    char right[40], wrong[40];
                    std::snprintf(right, sizeof right, "%.17g", expected);
                    std::snprintf(wrong, sizeof wrong, "%.17g", far);
                    std::printf(",\"answers\":[");
                    Verdict(wrong, -1, CheckNumberAnswer(question, far, now));
                    std::putchar(',');
                    Verdict(right, -1, CheckNumberAnswer(question, expected, now));
                } else if (question.kind == LessonQuestionKind::Choice) {
                    String("choice");
                    std::printf(",\"answers\":[");
                    for (int k = 0; k < int(question.options.size()); ++k) {
                        if (std::find(question.rightOptions.begin(), question.rightOptions.end(), k)
                            == question.rightOptions.end()) {
                            Verdict(question.options[std::size_t(k)].c_str(), k, CheckChoiceAnswer(question, k));
                            std::putchar(',');
                            break;
                        }
                    }
                    const int k = question.rightOptions.front();
                    Verdict(question.options[std::size_t(k)].c_str(), k, CheckChoiceAnswer(question, k));
                } else {
                    String("text");
                    std::printf(",\"answers\":[");
                    Verdict("What I saw, in my own words.", -1, KeepTextAnswer(question));
                }
                std::printf("]}");
            }
            std::printf("]}");
        }
        std::printf("]}");
    }
    std::printf("\n]}\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--tuning") == 0) {
        PrintTuningCurves();
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--lessons") == 0) {
        PrintLessons();
        return 0;
    }
    // With --time-experiment: the median time of the default experiment, for
    // the browser test to set its own time against.
    if (argc > 1 && std::strcmp(argv[1], "--time-experiment") == 0) {
        for (const char* group : kGroups)
            tessivo_reset(group);
        tessivo_compute();
        std::vector<double> ms;
        for (int run = 0; run < 5; ++run) {
            const auto t0 = std::chrono::steady_clock::now();
            tessivo_experiment_run();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(ms.begin(), ms.end());
        std::printf("{\"experimentMs\":%.3f}\n", ms[ms.size() / 2]);
        return 0;
    }
    const std::size_t imageBytes = std::size_t(tessivo_image_width()) * std::size_t(tessivo_image_height()) * 4;
    std::printf("{\"cases\":[\n");
    const std::vector<Case> cases = Cases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        for (const char* group : kGroups)
            tessivo_reset(group);
        for (const auto& [key, value] : c.settings)
            tessivo_set(key.c_str(), value);
        std::printf("%s{\"name\":", i ? ",\n" : "");
        String(c.name.c_str());
        std::printf(",\"settings\":[");
        for (std::size_t k = 0; k < c.settings.size(); ++k) {
            std::printf("%s[", k ? "," : "");
            String(c.settings[k].first.c_str());
            std::putchar(',');
            Number(c.settings[k].second);
            std::putchar(']');
        }
        std::printf("],\"experiment\":%s", c.experiment ? "true" : "false");
        const int failed = tessivo_compute();
        std::printf(",\"failed\":%d,\"message\":", failed);
        String(tessivo_message());
        std::printf(",\"state\":%s,\"psth\":", tessivo_state());
        Numbers(tessivo_psth(), tessivo_psth_length());
        std::printf(",\"receptiveField\":\"%s\"", Fnv(tessivo_image(1), imageBytes).c_str());
        std::printf(",\"stimulus\":\"%s\"", Fnv(tessivo_image(2), imageBytes).c_str());
        const int liveFailed = tessivo_live_compute();
        std::printf(",\"live\":{\"failed\":%d,\"message\":", liveFailed);
        String(tessivo_live_message());
        std::printf(",\"average\":");
        Number(tessivo_live_average());
        std::printf(",\"bins\":");
        Numbers(tessivo_live_psth(), tessivo_live_bin_count());
        std::printf("}");
        if (c.experiment) {
            const int experimentFailed = tessivo_experiment_run();
            std::printf(",\"experimentFailed\":%d,\"experimentMessage\":", experimentFailed);
            String(tessivo_message());
            std::printf(",\"points\":");
            Numbers(tessivo_experiment_results(), tessivo_experiment_count());
        }
        std::printf("}");
    }
    std::printf("\n],\"loads\":[\n");
    for (std::size_t i = 0; i < std::size(kLoads); ++i) {
        for (const char* group : kGroups)
            tessivo_reset(group);
        tessivo_compute();
        std::printf("%s{\"text\":", i ? ",\n" : "");
        String(kLoads[i]);
        const int refused = tessivo_load(kLoads[i]);
        std::printf(",\"refused\":%d,\"message\":", refused);
        String(tessivo_message());
        std::printf(",\"state\":%s,\"psth\":", tessivo_state());
        Numbers(tessivo_psth(), tessivo_psth_length());
        std::printf(",\"stimulus\":\"%s\"}", Fnv(tessivo_image(2), imageBytes).c_str());
    }
    // The spike train of the default cell for seed 1, as "Listen" plays it.
    for (const char* group : kGroups)
        tessivo_reset(group);
    tessivo_compute();
    tessivo_live_compute();
    tessivo_listen_start(1);
    const int samples = 2 * tessivo_listen_sample_rate();
    const short* sound = tessivo_listen_render(samples);
    std::printf("\n],\"spikes\":{\"seed\":1,\"samples\":%d,\"hash\":\"%s\"},\"save\":", samples,
                Fnv(reinterpret_cast<const unsigned char*>(sound), std::size_t(samples) * 2).c_str());
    String(tessivo_save());
    std::printf("}\n");
    return 0;
}
