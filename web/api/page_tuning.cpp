// The page's tuning curves: the view's curve, computed a few points at a
// time from the page's frame loop and started again whenever the
// parameters, the choice or the range change; a script's curve, stepped the
// same way; the held curves with their legends and CSV.
#include "web/api/tessivo_api.h"

#include "session/held_curves.h"
#include "session/tuning.h"
#include "session/tuning_readouts.h"
#include "session/tuning_words.h"
#include "web/api/page_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tessivo;
using namespace tessivo::web;
using session::TuningChoice;
using session::TuningCurve;
using session::TuningPoint;
using session::TuningRange;

// Holds the state that every tuning call shares: two curves chosen by `which`, the held curves,
// and two scratch buffers. Each call that answers with text or numbers rewrites `text` or `flat`,
// so a pointer it returns stays valid only until the next call that writes the same buffer.
struct Tuning {
    // 0: the view's curve; 1: a script's.
    TuningCurve curves[2];
    session::HeldCurves held;
    // The points of one curve laid out as value, average pairs for the page to read as doubles.
    std::vector<double> flat;
    std::string text;
};

// A function-local static, made at the first tuning call and kept for the page's lifetime.
Tuning& Tunings()
{
    static Tuning t;
    return t;
}

// Only 0 and 1 name a curve. Any other index gives nullptr, which each caller turns into -1, 0, an
// empty text or nullptr.
TuningCurve* CurveOf(int which)
{
    return which == 0 || which == 1 ? &Tunings().curves[which] : nullptr;
}

// Writes each point as a [value, average] pair. A point with no average gets NaN, which
// AppendNumber writes as null, so points (2, 5.5) and (4, none) give [[2,5.5],[4,null]].
void AppendPoints(std::string& out, const std::vector<TuningPoint>& points)
{
    out += '[';
    for (size_t i = 0; i < points.size(); ++i) {
        out += i ? ",[" : "[";
        AppendNumber(out, points[i].value);
        out += ',';
        AppendNumber(out, points[i].average ? *points[i].average : std::numeric_limits<double>::quiet_NaN());
        out += ']';
    }
    out += ']';
}

// The description of a choice that every JSON answer here shares: its name, title, unit and the
// bounds of its variable.
void AppendChoice(std::string& out, const TuningChoice& c)
{
    out += "{\"name\":";
    AppendString(out, c.Name());
    out += ",\"title\":";
    AppendString(out, c.Title());
    out += ",\"unit\":";
    AppendString(out, c.Unit());
    out += ",\"minimum\":";
    AppendNumber(out, c.Minimum());
    out += ",\"maximum\":";
    AppendNumber(out, c.Maximum());
    out += '}';
}

// The parameters a curve is computed with: the page's values as they stand
// now, a slider's drag included.
ModelParameters Now()
{
    // Returns a copy of the session's state, so nothing done with it changes the page's values.
    return Current().state;
}

} // namespace

extern "C" {

// The text starts as "[", so the size test puts a comma before every choice but the first.
TESSIVO_EXPORT const char* tessivo_tuning_choices(void)
{
    return Guarded("[]", [] {
        std::string& out = Tunings().text;
        out = "[";
        for (const TuningChoice& c : session::TuningChoices()) {
            if (out.size() > 1)
                out += ',';
            AppendChoice(out, c);
        }
        out += ']';
        return out.c_str();
    });
}

// An unknown or null name gives the JSON null. Otherwise the answer has the default range worked
// out from the page's values now, and an empty note when no stimulus setting is forced.
TESSIVO_EXPORT const char* tessivo_tuning_default(const char* name)
{
    return Guarded("null", [name] {
        std::string& out = Tunings().text;
        const auto choice = session::FindTuningChoice(name ? name : "");
        if (!choice) {
            out = "null";
            return out.c_str();
        }
        const ModelParameters now = Now();
        const TuningRange range = session::DefaultTuningRange(*choice, now);
        const auto note = session::ForcedStimulusNote(*choice, now);
        out = "{\"choice\":";
        AppendChoice(out, *choice);
        out += ",\"from\":";
        AppendNumber(out, range.from);
        out += ",\"to\":";
        AppendNumber(out, range.to);
        out += ",\"step\":";
        AppendNumber(out, range.step);
        out += ",\"note\":";
        AppendString(out, note ? *note : std::string());
        out += '}';
        return out.c_str();
    });
}

// An empty text means the range is accepted. Otherwise the text is the reason it is not, or the
// answer for an unknown name.
TESSIVO_EXPORT const char* tessivo_tuning_check(const char* name, double from, double to, double step)
{
    return Guarded("", [=] {
        std::string& out = Tunings().text;
        const auto choice = session::FindTuningChoice(name ? name : "");
        if (!choice)
            out = "There is no tuning curve of that name";
        else
            out = session::CheckTuningRange(*choice, TuningRange{from, to, step}, kSeparator).value_or("");
        return out.c_str();
    });
}

// Returns -1 for an unknown curve or name, 2 for a range the check refuses (Follow is then never
// called), -2 when Follow throws, and otherwise 1 or 0 as Follow answers true or false.
TESSIVO_EXPORT int tessivo_tuning_follow(int which, const char* name, double from, double to, double step)
{
    TuningCurve* curve = CurveOf(which);
    const auto choice = session::FindTuningChoice(name ? name : "");
    if (!curve || !choice)
        return -1;
    const TuningRange range{from, to, step};
    if (session::CheckTuningRange(*choice, range))
        return 2;
    return Guarded(-2, [&] { return curve->Follow(Now(), *choice, range) ? 1 : 0; });
}

// A curve that is unknown or not started does nothing and answers 0.
TESSIVO_EXPORT int tessivo_tuning_advance(int which, int maximumPoints, double budgetMilliseconds)
{
    TuningCurve* curve = CurveOf(which);
    if (!curve || !curve->Started())
        return 0;
    // A non-finite budget becomes 60 000 ms and any other is held to 0–60 000 ms. It is then
    // passed on in microseconds, so 12.5 ms becomes 12 500 µs.
    const double budget = std::isfinite(budgetMilliseconds) ? std::clamp(budgetMilliseconds, 0.0, 6e4) : 6e4;
    return Guarded(0, [&] {
        // At least one point is asked for, even when the page passes zero or a negative count.
        return curve->Advance(std::max(1, maximumPoints), std::chrono::microseconds(std::llround(budget * 1000)));
    });
}

// Only the view's curve is prepared; the result of Guarded is not used.
TESSIVO_EXPORT void tessivo_tuning_prepare(void)
{
    Guarded(0, [] {
        Tunings().curves[0].Prepare();
        return 0;
    });
}

// Count comes from the curve itself, while `done` is the number of points already computed. Both
// are 0 before the curve has started.
TESSIVO_EXPORT int tessivo_tuning_count(int which)
{
    const TuningCurve* curve = CurveOf(which);
    return curve && curve->Started() ? curve->Count() : 0;
}

TESSIVO_EXPORT int tessivo_tuning_done(int which)
{
    const TuningCurve* curve = CurveOf(which);
    return curve && curve->Started() ? int(curve->Points().size()) : 0;
}

// Gives 2 × done doubles followed by one extra 0; the page takes the length from
// tessivo_tuning_done.
TESSIVO_EXPORT const double* tessivo_tuning_points(int which)
{
    const TuningCurve* curve = CurveOf(which);
    if (!curve)
        return nullptr;
    return Guarded(static_cast<const double*>(nullptr), [curve] {
        std::vector<double>& flat = Tunings().flat;
        flat.clear();
        for (const TuningPoint& p : curve->Points()) {
            flat.push_back(p.value);
            flat.push_back(p.average ? *p.average : std::numeric_limits<double>::quiet_NaN());
        }
        flat.push_back(0); // never an empty vector's null data
        return static_cast<const double*>(flat.data());
    });
}

// An index outside the computed points gives an empty text. Otherwise the pointer refers to text
// inside the curve's own point.
TESSIVO_EXPORT const char* tessivo_tuning_point_error(int which, int index)
{
    const TuningCurve* curve = CurveOf(which);
    if (!curve || index < 0 || index >= int(curve->Points().size()))
        return "";
    return curve->Points()[size_t(index)].error.c_str();
}

// Readouts use the curve's own parameters, not the page's values now. An unknown or unstarted
// curve gives "[]".
TESSIVO_EXPORT const char* tessivo_tuning_readouts(int which)
{
    return Guarded("[]", [which] {
        std::string& out = Tunings().text;
        out = "[";
        const TuningCurve* curve = CurveOf(which);
        if (curve && curve->Started()) {
            const auto readouts = session::ReadTuningCurve(curve->Choice().variable, curve->Points(),
                                                           curve->Parameters().SpontaneousActivity);
            for (const auto& line : session::TuningReadoutLines(readouts, curve->Choice())) {
                if (out.size() > 1)
                    out += ',';
                out += "{\"name\":";
                AppendString(out, line.name);
                out += ",\"value\":";
                AppendNumber(out, line.value);
                out += ",\"unit\":";
                AppendString(out, line.unit);
                out += '}';
            }
        }
        out += ']';
        return out.c_str();
    });
}

// An empty text stands for an unknown or unstarted curve.
TESSIVO_EXPORT const char* tessivo_tuning_words(int which)
{
    return Guarded("", [which] {
        std::string& out = Tunings().text;
        const TuningCurve* curve = CurveOf(which);
        out = curve && curve->Started()
                  ? session::TuningCurveWords(curve->Choice(), curve->Range(), curve->Points(), curve->Count(),
                                              curve->Parameters().SpontaneousActivity, kSeparator)
                  : std::string();
        return out.c_str();
    });
}

// Only the view's curve can be held, and only once it has at least one point; otherwise the answer
// is -1. The answer is the style Hold gives the held curve, or -2 when Hold throws.
TESSIVO_EXPORT int tessivo_tuning_hold(void)
{
    const TuningCurve& curve = Tunings().curves[0];
    if (!curve.Started() || curve.Points().empty())
        return -1;
    return Guarded(-2, [&curve] { return Tunings().held.Hold(curve).style; });
}

// Unlike the other calls, this one runs outside Guarded.
TESSIVO_EXPORT void tessivo_tuning_clear(void)
{
    Tunings().held.Clear();
}

// Each legend is made against the page's values at the time of this call.
TESSIVO_EXPORT const char* tessivo_tuning_held(void)
{
    return Guarded("[]", [] {
        std::string& out = Tunings().text;
        const ModelParameters now = Now();
        out = "[";
        for (const session::HeldCurve& h : Tunings().held.Curves()) {
            if (out.size() > 1)
                out += ',';
            out += "{\"style\":" + std::to_string(h.style) + ",\"legend\":";
            AppendString(out, session::HeldCurveLegend(h, now, kSeparator));
            out += ",\"choice\":";
            AppendString(out, h.choice.Name());
            out += ",\"points\":";
            AppendPoints(out, h.points);
            out += '}';
        }
        out += ']';
        return out.c_str();
    });
}

// The CSV is also made against the page's values at the time of the call.
TESSIVO_EXPORT const char* tessivo_tuning_held_csv(void)
{
    return Guarded("", [] {
        Tunings().text = session::HeldCurvesCsv(Tunings().held, Now());
        return Tunings().text.c_str();
    });
}

} // extern "C"
