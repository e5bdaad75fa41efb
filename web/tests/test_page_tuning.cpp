// The page's tuning curves through its C functions: a curve stepped a few points at a time as the page steps it gives
// the session's curve bit for bit, starts again only when it would change, and holds, lets go and writes its held
// curves as the session does.

#include "web/api/tessivo_api.h"

#include "base/same_bits.h"
#include "session/tuning.h"
#include "web/api/page_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace tessivo;

const char* const kGroups[] = {"ReceptiveField", "Stimulus", "PSTH", "CircularStimulusExperiment"};
// This is the last argument of tessivo_tuning_advance. With it, four points asked are four
// computed; the first test passes 0 there and still expects at least one point a call.
const double kEndless = std::numeric_limits<double>::infinity();

// Clears the tuning curves before the groups, so no followed or held curve carries over from an
// earlier test.
void StartFresh()
{
    tessivo_tuning_clear();
    for (const char* group : kGroups)
        ASSERT_EQ(tessivo_reset(group), 0);
    ASSERT_EQ(tessivo_compute(), 0);
}

// rfind from position 0 can only match at the start, so this is a prefix test.
bool StartsWith(const std::string& text, const std::string& lead)
{
    return text.rfind(lead, 0) == 0;
}
// Rebuilds the first tessivo_tuning_done points of a slot from the flat array of value and average
// pairs. A NaN average leaves the optional empty, and each error comes from its own call.
std::vector<session::TuningPoint> PagePoints(int which)
{
    std::vector<session::TuningPoint> points;
    const double* flat = tessivo_tuning_points(which);
    for (int i = 0; i < tessivo_tuning_done(which); ++i) {
        session::TuningPoint p;
        p.value = flat[2 * i];
        if (!std::isnan(flat[2 * i + 1]))
            p.average = flat[2 * i + 1];
        p.error = tessivo_tuning_point_error(which, i);
        points.push_back(p);
    }
    return points;
}

TEST(PageTuning, CurvesSteppedAsThePageStepsThemAreTheSessionsBitForBit)
{
    // Each case is a sweep name, its range and the settings made before computing; Parameter1 from
    // 0 to 2 in steps of 1 gives the three points 0, 1 and 2.
    struct Case {
        const char* name;
        double from, to, step;
        std::vector<std::pair<const char*, double>> settings;
    } cases[] = {
        {"size", 0, 40, 1, {}},
        {"stripe_width", 2, 60, 2, {{"DistanceToSoma", 40}}},
        {"orientation", 0, 180, 15, {{"RadiusOfStimulus", 10}}},
        {"x_position", -60, 60, 4, {{"RadiusOfStimulus", 12}, {"StimulusYOffset", 5}}},
        {"y_position", -30, 30, 7.5, {{"InvertedStimulus", 1}}},
        {"ExponentialDecay", 0, 0.1, 0.025, {}},
        // Points without an average: the wave parameter at 0 divides by zero.
        {"Parameter1", 0, 2, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFresh();
        for (const auto& [key, value] : c.settings)
            ASSERT_EQ(tessivo_set(key, value), 0);
        ASSERT_EQ(tessivo_compute(), 0);
        ASSERT_STREQ(tessivo_tuning_check(c.name, c.from, c.to, c.step), "");
        ASSERT_GE(tessivo_tuning_follow(0, c.name, c.from, c.to, c.step), 0);
        // Steps three points a call, as the page does, until all are done; a call that computes
        // nothing fails and ends the test instead of looping forever.
        while (tessivo_tuning_done(0) < tessivo_tuning_count(0))
            ASSERT_GE(tessivo_tuning_advance(0, 3, 0), 1);
        const auto choice = session::FindTuningChoice(c.name);
        ASSERT_TRUE(choice);
        // The session computes the whole curve at once from the same state. Values and averages
        // must match bit for bit, and an average missing on one side must be missing on the other.
        const auto expected =
            session::ComputeTuningCurve(web::Current().state, *choice, session::TuningRange{c.from, c.to, c.step});
        const auto got = PagePoints(0);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(SameBits(got[i].value, expected[i].value));
            ASSERT_EQ(got[i].average.has_value(), expected[i].average.has_value());
            if (got[i].average) {
                EXPECT_TRUE(SameBits(*got[i].average, *expected[i].average));
            }
            EXPECT_EQ(got[i].error, expected[i].error);
        }
    }
}

TEST(PageTuning, ACurveStartsAgainOnlyWhenItWouldChange)
{
    StartFresh();
    EXPECT_EQ(tessivo_tuning_follow(0, "no such curve", 0, 10, 1), -1);
    EXPECT_EQ(tessivo_tuning_follow(7, "size", 0, 10, 1), -1);
    // Follow returns 1 when it starts the curve anew and 0 when the curve stands and its points
    // done are kept. It returns 2 when the range is refused and -1 for an unknown name or slot.
    // From 0 to 10 in steps of 1 gives 11 points.
    ASSERT_EQ(tessivo_tuning_follow(0, "size", 0, 10, 1), 1);
    EXPECT_EQ(tessivo_tuning_count(0), 11);
    EXPECT_EQ(tessivo_tuning_advance(0, 4, kEndless), 4);
    EXPECT_EQ(tessivo_tuning_follow(0, "size", 0, 10, 1), 0);
    EXPECT_EQ(tessivo_tuning_done(0), 4);
    // The page shown and the swept parameter itself change no point.
    tessivo_set("ActivePage", 3);
    tessivo_set("RadiusOfStimulus", 7);
    EXPECT_EQ(tessivo_tuning_follow(0, "size", 0, 10, 1), 0);
    // A range the session refuses changes nothing, and says why.
    EXPECT_EQ(tessivo_tuning_follow(0, "size", 10, 0, 1), 2);
    EXPECT_NE(std::string(tessivo_tuning_check("size", 10, 0, 1)), "");
    EXPECT_NE(std::string(tessivo_tuning_check("orientation", 0, 180, 0)), "");
    EXPECT_NE(std::string(tessivo_tuning_check("nothing", 0, 1, 1)), "");
    EXPECT_EQ(tessivo_tuning_done(0), 4);
    // A value that changes the response starts the curve again.
    tessivo_set("DistanceToSoma", 30);
    // DistanceToSoma changes the response, so the same range starts over with no points done;
    // orientation from 0 to 90 in steps of 45 gives 0, 45 and 90.
    EXPECT_EQ(tessivo_tuning_follow(0, "size", 0, 10, 1), 1);
    EXPECT_EQ(tessivo_tuning_done(0), 0);
    EXPECT_EQ(tessivo_tuning_follow(0, "orientation", 0, 90, 45), 1);
    EXPECT_EQ(tessivo_tuning_count(0), 3);
}

TEST(PageTuning, ChoicesDefaultsReadoutsAndWords)
{
    StartFresh();
    const std::string choices = tessivo_tuning_choices();
    for (const char* name : {"\"size\"", "\"stripe_width\"", "\"orientation\"", "\"x_position\"", "\"y_position\""})
        EXPECT_NE(choices.find(name), std::string::npos) << name;
    const std::string size = tessivo_tuning_default("size");
    EXPECT_NE(size.find("\"from\":0,"), std::string::npos) << size;
    EXPECT_NE(size.find("\"note\":\"\""), std::string::npos) << size;
    // A spot set: the orientation is computed with a grating, and says so.
    const std::string orientation = tessivo_tuning_default("orientation");
    // From 0 to 180 in steps of 5 is 37 points, the count the words report further down.
    EXPECT_NE(orientation.find("\"from\":0,\"to\":180,\"step\":5"), std::string::npos) << orientation;
    EXPECT_NE(orientation.find("computed with a grating"), std::string::npos) << orientation;
    EXPECT_EQ(std::string(tessivo_tuning_default("nothing")), "null");

    ASSERT_EQ(tessivo_tuning_follow(0, "size", 0, 60, 1), 1);
    // Asking for 1000 points is more than the 61 from 0 to 60, so this call finishes the curve.
    tessivo_tuning_advance(0, 1000, kEndless);
    const std::string readouts = tessivo_tuning_readouts(0);
    EXPECT_NE(readouts.find("{\"name\":\"suppression index\""), std::string::npos) << readouts;
    EXPECT_NE(readouts.find("\"unit\":\"spikes per second\""), std::string::npos) << readouts;
    const std::string words = tessivo_tuning_words(0);
    EXPECT_TRUE(StartsWith(words, "Stimulus size tuning curve from 0 to 60 pixels, 61 points: ")) << words;
    EXPECT_NE(words.find("spontaneous rate"), std::string::npos) << words;
    EXPECT_NE(words.find("suppression index 0."), std::string::npos) << words;

    // The same choice and range again return 0 and keep the finished curve; a new choice returns
    // 1, and after two points the words say how far it has come.
    ASSERT_EQ(tessivo_tuning_follow(0, "size", 0, 60, 1), 0);
    ASSERT_EQ(tessivo_tuning_follow(0, "orientation", 0, 180, 5), 1);
    tessivo_tuning_advance(0, 2, kEndless);
    EXPECT_NE(std::string(tessivo_tuning_words(0)).find("37 points, 2 computed so far"), std::string::npos)
        << tessivo_tuning_words(0);
}

TEST(PageTuning, HeldCurvesKeepTheirStylesLegendsAndCsv)
{
    StartFresh();
    EXPECT_EQ(std::string(tessivo_tuning_held()), "[]");
    // Each pass raises DistanceToSoma by 5 from 10, so follow starts a new curve, and the full
    // curve is held; hold returns the style i % 6, 0 to 5, then 0 again for the seventh.
    for (int i = 0; i < 7; ++i) {
        tessivo_set("DistanceToSoma", 10 + 5 * i);
        ASSERT_EQ(tessivo_tuning_follow(0, "size", 0, 20, 2), 1);
        tessivo_tuning_advance(0, 100, kEndless);
        // The seventh takes the style of the oldest, let go of.
        EXPECT_EQ(tessivo_tuning_hold(), i % 6);
    }
    const std::string held = tessivo_tuning_held();
    size_t curves = 0;
    for (size_t at = held.find("\"style\""); at != std::string::npos; at = held.find("\"style\"", at + 1))
        ++curves;
    // Six curves remain, counted by their style keys, and the one at soma distance 10, held first,
    // is gone.
    EXPECT_EQ(curves, 6u);
    EXPECT_EQ(held.find("soma distance 10"), std::string::npos) << held;
    EXPECT_NE(held.find("soma distance 15"), std::string::npos) << held;
    EXPECT_NE(held.find("\"legend\":\"same parameters\""), std::string::npos) << held;
    const std::string csv = tessivo_tuning_held_csv();
    size_t headers = 0;
    // The CSV has one value,average header after a line break for each held curve, and the text
    // opens with a # line.
    for (size_t at = csv.find("\nvalue,average\n"); at != std::string::npos; at = csv.find("\nvalue,average\n", at + 1))
        ++headers;
    EXPECT_EQ(headers, 6u) << csv.substr(0, 400);
    EXPECT_EQ(csv[0], '#');

    // Another choice lets go of the others.
    ASSERT_EQ(tessivo_tuning_follow(0, "orientation", 0, 180, 45), 1);
    tessivo_tuning_advance(0, 100, kEndless);
    EXPECT_EQ(tessivo_tuning_hold(), 0);
    EXPECT_EQ(std::string(tessivo_tuning_held()).find("\"choice\":\"size\""), std::string::npos);
    tessivo_tuning_clear();
    EXPECT_EQ(std::string(tessivo_tuning_held()), "[]");
}

} // namespace
