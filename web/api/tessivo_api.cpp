#include "web/api/tessivo_api.h"

#include "files/export.h"
#include "files/ini_store.h"
#include "files/parameter_file.h"
#include "model/computation_report.h"
#include "base/decimal_text.h"
#include "model/errors.h"
#include "model/live_model.h"
#include "model/model_state.h"
#include "model/parameter_application.h"
#include "model/parameters.h"
#include "model/simulation.h"
#include "model/spike_train.h"
#include "base/math.h"
#include "session/control_rules.h"
#include "session/experiment_run.h"
#include "session/group_reset.h"
#include "session/parameter_load.h"
#include "session/parameter_lookup.h"
#include "session/parameter_save.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#define TESSIVO_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define TESSIVO_EXPORT
#endif

namespace {

using namespace tessivo;

// The page writes and reads numbers with a full stop, whatever the
// browser's language: a number field's value always has one.
constexpr char kSeparator = '.';

// The page gives the browser its turn after the first step and then at
// most this often during an experiment (about once a frame), so a run stays
// responsive without waiting a frame per step.
constexpr double kYieldMilliseconds = 12;

#ifdef __EMSCRIPTEN__
// The browser's turn: a message the page sends itself comes back after the
// events already waiting (a click on Stop, a frame that is due), without the
// 4 ms by which the browser holds back a timer set from a timer.
EM_ASYNC_JS(void, tessivo_page_turn, (), {
    await new Promise(function(resume) {
        const channel = new MessageChannel();
        channel.port1.onmessage = function()
        {
            channel.port1.close();
            resume();
        };
        channel.port2.postMessage(0);
    });
});
#endif

// What the page shows of a computation's report: the notice that the
// stimulus does not cover the field.
struct PageView {
    bool covers = true;
    std::string notice;

    void Take(const ComputationReport& report)
    {
        if (report.stimulusDoesNotCover) {
            covers = false;
            notice = kStimulusDoesNotCoverMessage;
        }
    }
};

struct Session {
    ModelState state;
    ModelImages images;
    PageView view;
    Simulation simulation{state, images};
    session::ExperimentRun run{simulation};
    // The values the last computation used: what a save writes.
    ModelParameters computedValues;
    // Made at its first use, so the page's first picture does not wait for it.
    std::unique_ptr<LiveModel> liveModel;
    LiveModel& live()
    {
        if (!liveModel)
            liveModel = std::make_unique<LiveModel>();
        return *liveModel;
    }
    std::string message;
    std::string liveMessage;
    bool computed = false;
    std::unique_ptr<SpikeTrain> train;
    std::vector<std::int16_t> samples;
    std::vector<unsigned char> rgba;
    std::string text;

    Session()
    {
        simulation.SetDecimalSeparator(kSeparator);
        state.ActivePage = 0; // the page shows the pictures itself
    }
};

Session& Current()
{
    static Session s;
    return s;
}

// Nothing thrown inside the model may cross into the page: there it would
// arrive as a bare number with no message. A failure (memory most likely)
// becomes the page's message and the call's fallback result.
template <typename Result, typename Work>
Result Guarded(Result fallback, Work&& work) noexcept
{
    try {
        return work();
    } catch (const std::exception& e) {
        try {
            Current().message = e.what();
        } catch (...) {
        }
    } catch (...) {
    }
    return fallback;
}

// A text the page can show for a value as the file holds it: control
// characters written out, so a stray byte is seen and not swallowed.
std::string Visible(const std::string& text)
{
    std::string out;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        } else {
            out += ch;
        }
    }
    return out;
}

// ------------------------------------------------------------------ JSON

void AppendNumber(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    out += buffer;
}

void AppendString(std::string& out, const char* text)
{
    out += '"';
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += char(c);
        }
    }
    out += '"';
}

void Key(std::string& out, const char* key)
{
    if (out.back() != '{')
        out += ',';
    AppendString(out, key);
    out += ':';
}

// ------------------------------------------------------------------ parameters

const Parameter* Find(const char* key)
{
    return key ? session::FindParameter(key) : nullptr;
}

void Store(ModelParameters& parameters, const Parameter& p, double value)
{
    if (p.IsInteger()) {
        const double limited = std::clamp(std::isfinite(value) ? value : 0.0, double(INT_MIN), double(INT_MAX));
        parameters.*p.integerValue = int(std::floor(limited));
    } else {
        parameters.*p.value = value;
    }
}

// The slider range a parameter has now, as the window's bar has it.
BarStand BarNow(const Session& s, const Parameter& p)
{
    return session::RangeNow(p, s.state, s.computed);
}

// Runs a computation that ends in the PSTH (the PSTH itself, or the
// application of a loaded file) and takes what it said: its error, or the
// notice that the stimulus does not cover the field.
template <typename Computation>
int Compute(Session& s, Computation&& computation)
{
    s.message.clear();
    s.view.covers = true;
    s.view.notice.clear();
    try {
        computation();
        s.view.Take(s.simulation.Report());
        s.simulation.CompletePendingWork();
    } catch (const std::exception& e) {
        s.message = e.what();
        s.state.PSTHInProgress = false;
        return 1;
    }
    s.computed = true;
    // Every PSTH computation bounds the averaging range by its switch-off
    // bin, as the window's range bars do.
    session::HoldAveragingRange(s.state);
    s.computedValues = s.state;
    if (!s.view.covers)
        s.message = s.view.notice;
    return 0;
}

int Compute(Session& s)
{
    return Compute(s, [&s] { s.simulation.CalculatePSTH(); });
}

SpikeRates LiveRates(Session& s)
{
    return s.live().Valid() ? SpikeRates::FromState(s.live().State()) : SpikeRates{};
}

const char* ParametersJson()
{
    Session& s = Current();
    std::string& out = s.text;
    out = "[";
    for (const Parameter& p : Parameters()) {
        if (out.size() > 1)
            out += ',';
        out += '{';
        Key(out, "key");
        AppendString(out, p.key);
        Key(out, "section");
        AppendString(out, p.section);
        Key(out, "integer");
        out += p.IsInteger() ? "true" : "false";
        Key(out, "default");
        AppendNumber(out, p.startupDefault);
        Key(out, "minimum");
        AppendNumber(out, p.minimum);
        Key(out, "maximum");
        AppendNumber(out, p.maximum >= kUnbounded ? std::numeric_limits<double>::infinity() : p.maximum);
        Key(out, "scale");
        AppendNumber(out, p.scale);
        Key(out, "tick");
        AppendNumber(out, p.tickFrequency);
        if (p.HasTrackBar()) {
            const BarStand bar = BarNow(s, p);
            Key(out, "barMinimum");
            AppendNumber(out, bar.minimum);
            Key(out, "barMaximum");
            AppendNumber(out, bar.maximum);
        }
        out += '}';
    }
    out += ']';
    return out.c_str();
}

const char* StateJson()
{
    Session& s = Current();
    const ModelState& st = s.state;
    std::string& out = s.text;
    out = "{";
    Key(out, "values");
    out += '{';
    for (const Parameter& p : Parameters()) {
        Key(out, p.key);
        AppendNumber(out, p.ValueIn(st));
    }
    out += '}';
    Key(out, "bars");
    out += '{';
    for (const Parameter& p : Parameters()) {
        if (!p.HasTrackBar())
            continue;
        const BarStand bar = BarNow(s, p);
        Key(out, p.key);
        out += '[';
        AppendNumber(out, bar.minimum);
        out += ',';
        AppendNumber(out, bar.maximum);
        out += ']';
    }
    out += '}';
    Key(out, "readouts");
    out += '{';
    Key(out, "MaxDelay");
    AppendNumber(out, st.MaxDelay);
    Key(out, "StimulusOffTime");
    AppendNumber(out, st.StimulusOffTime);
    Key(out, "StimulusOffBin");
    AppendNumber(out, st.StimulusOffBin);
    Key(out, "ComputedBinCount");
    AppendNumber(out, st.ComputedBinCount);
    Key(out, "BorderRadius");
    AppendNumber(out, st.BorderRadius);
    Key(out, "Covers");
    out += s.view.covers ? "true" : "false";
    out += '}';
    Key(out, "computed");
    out += s.computed ? "true" : "false";
    Key(out, "message");
    AppendString(out, s.message.c_str());
    out += '}';
    return out.c_str();
}

// The text the desktop's save writes for the values the last computation
// used, with the averaging range and the view as they stand now (neither
// feeds a computation).
const char* SaveText()
{
    Session& s = Current();
    ModelParameters values = s.computedValues;
    values.ActivePage = s.state.ActivePage;
    values.PSTHBegin = s.state.PSTHBegin;
    values.PSTHEnd = s.state.PSTHEnd;
    s.text = session::ParameterFileText(values, kSeparator);
    return s.text.c_str();
}

// The load: refuses what is not a parameter file, changing nothing, or
// applies it with the desktop's parameter application.
int Load(Session& s, const std::string& content)
{
    ModelState& st = s.state;
    // The page's controls as they stand before the load.
    ControlStands stands = session::StandsOf(st, s.computed);
    session::ReadOutcome file = session::ReadParameterText(content, st, kSeparator, Visible);
    if (file.refusal) {
        s.message = *file.refusal;
        return 1;
    }
    const ModelParameters read = st;
    const std::vector<std::string>& unread = file.file.unread;
    // The desktop's application, step for step, as its load and the command
    // line's --params run it.
    const int result = Compute(s, [&] { session::ApplyParameters(s.simulation, st, kSeparator, std::move(stands)); });
    std::string said;
    if (!unread.empty()) {
        said = "Loaded; values that could not be read: ";
        for (size_t i = 0; i < unread.size(); ++i)
            said += (i ? "; " : "") + unread[i];
        said += ".";
    }
    if (result != 0) {
        if (!said.empty())
            s.message = said + " " + s.message;
        return 0;
    }
    // What the application changed, apart from what the computation finds
    // (the field's radius and the switch-off bin): a change the numbers as
    // shown do not tell is not named.
    std::vector<std::string> repaired;
    for (const AppliedChange& c : ChangedParameters(read, st)) {
        if (c.parameter->value == &ModelParameters::RadiusOfReceptiveField
            || c.parameter->integerValue == &ModelParameters::StimulusOffBin)
            continue;
        const std::string was = FormatDecimal(c.before, kSeparator);
        const std::string is = FormatDecimal(c.after, kSeparator);
        if (was != is)
            repaired.push_back(std::string(c.parameter->key).append(" ").append(was).append(" became ").append(is));
    }
    if (!repaired.empty()) {
        std::string note = "Loaded; values the sliders cannot show were changed: ";
        for (size_t i = 0; i < repaired.size(); ++i)
            note += (i ? "; " : "") + repaired[i];
        note += ".";
        said += (said.empty() ? "" : " ") + note;
    }
    if (!said.empty())
        s.message = s.message.empty() ? said : said + " " + s.message;
    return 0;
}

// A set through the control's rules: checks shared by the slider and the
// field, then `set`, whose outcome the page is told.
template <typename Set>
int SetAsControl(const char* key, Set&& set)
{
    Session& s = Current();
    const Parameter* p = Find(key);
    if (!p)
        return -1;
    if (s.run.Running() && p->integerValue != &ModelParameters::ActivePage)
        return -3;
    return Guarded(-2, [&] {
        const session::SetOutcome outcome = set(*p, s);
        s.message = outcome.message;
        return outcome.refused ? 2 : outcome.clamped ? 1 : 0;
    });
}

} // namespace

extern "C" {

TESSIVO_EXPORT const char* tessivo_parameters(void)
{
    return Guarded("[]", [] { return ParametersJson(); });
}

TESSIVO_EXPORT const char* tessivo_state(void)
{
    return Guarded("{}", [] { return StateJson(); });
}

TESSIVO_EXPORT int tessivo_set(const char* key, double value)
{
    Session& s = Current();
    const Parameter* p = Find(key);
    if (!p)
        return -1;
    if (!std::isfinite(value))
        return -2;
    // The run's parameters are fixed while it runs; only the view may change.
    if (s.run.Running() && p->integerValue != &ModelParameters::ActivePage)
        return -3;
    Store(s.state, *p, value);
    return 0;
}

TESSIVO_EXPORT int tessivo_set_position(const char* key, int position)
{
    return SetAsControl(key, [position](const Parameter& p, Session& s) {
        return session::SetFromBar(p, s.state, s.computed, position);
    });
}

TESSIVO_EXPORT int tessivo_set_typed(const char* key, double value)
{
    if (!std::isfinite(value))
        return Find(key) ? -2 : -1;
    return SetAsControl(
        key, [value](const Parameter& p, Session& s) { return session::SetFromField(p, s.state, s.computed, value); });
}

TESSIVO_EXPORT double tessivo_get(const char* key)
{
    const Parameter* p = Find(key);
    return p ? p->ValueIn(Current().state) : std::numeric_limits<double>::quiet_NaN();
}

TESSIVO_EXPORT int tessivo_reset(const char* section)
{
    Session& s = Current();
    if (s.run.Running())
        return -3;
    if (!session::ResetGroup(s.state, section ? section : "", s.computed))
        return -1;
    return 0;
}

TESSIVO_EXPORT int tessivo_compute(void)
{
    return Compute(Current());
}

TESSIVO_EXPORT int tessivo_compute_field(void)
{
    Session& s = Current();
    s.message.clear();
    try {
        s.simulation.CreateNeuron();
    } catch (const std::exception& e) {
        s.message = e.what();
        return 1;
    }
    return 0;
}

TESSIVO_EXPORT int tessivo_preview_stimulus(void)
{
    Session& s = Current();
    if (s.run.Running())
        return 1;
    // Inside a drag only the picture changes: the PSTH keeps its bins until
    // the release computes it in full.
    const bool inProgress = s.state.PSTHInProgress;
    s.state.PSTHInProgress = true;
    const int result = Guarded(1, [&s] {
        s.simulation.CreateStimulus();
        return 0;
    });
    s.state.PSTHInProgress = inProgress;
    return result;
}

TESSIVO_EXPORT const char* tessivo_message(void)
{
    return Current().message.c_str();
}

TESSIVO_EXPORT const double* tessivo_psth(void)
{
    return Current().state.PSTH.data();
}

TESSIVO_EXPORT int tessivo_psth_length(void)
{
    return PSTHLength;
}

TESSIVO_EXPORT const char* tessivo_psth_text(int form)
{
    Session& s = Current();
    return Guarded("", [&] {
        s.text = PSTHText(s.state.PSTH, form == 1 ? PSTHTextForm::Tab : PSTHTextForm::Comma, kSeparator);
        return s.text.c_str();
    });
}

TESSIVO_EXPORT const unsigned char* tessivo_image(int which)
{
    Session& s = Current();
    const ImageBuffer& image = which == 2 ? s.images.StimulusImage : s.images.ReceptiveFieldImage;
    const int w = image.Width();
    const int h = image.Height();
    // Made once, at the first picture: the same size every time.
    if (!Guarded(false, [&] {
            s.rgba.resize(size_t(w) * size_t(h) * 4);
            return true;
        }))
        return nullptr;
    const unsigned char* row = image.RawData();
    unsigned char* out = s.rgba.data();
    for (int y = 0; y < h; ++y, row += image.BytesPerLine()) {
        const unsigned char* px = row;
        for (int x = 0; x < w; ++x, px += ImageBuffer::BytesPerPixel(), out += 4) {
            out[0] = px[2];
            out[1] = px[1];
            out[2] = px[0];
            out[3] = 255;
        }
    }
    return s.rgba.data();
}

TESSIVO_EXPORT int tessivo_image_width(void)
{
    return ImageWidth;
}

TESSIVO_EXPORT int tessivo_image_height(void)
{
    return ImageHeight;
}

TESSIVO_EXPORT int tessivo_live_compute(void)
{
    Session& s = Current();
    return Guarded(1, [&s] {
        const bool ok = s.live().Compute(s.state);
        s.liveMessage = ok ? std::string() : s.live().Error();
        return ok ? 0 : 1;
    });
}

TESSIVO_EXPORT const char* tessivo_live_message(void)
{
    return Current().liveMessage.c_str();
}

TESSIVO_EXPORT const double* tessivo_live_psth(void)
{
    return Current().live().State().PSTH.data();
}

TESSIVO_EXPORT int tessivo_live_bin_count(void)
{
    Session& s = Current();
    return s.live().Valid() ? int(LivePSTHPlotInputs(s.live().State()).count) : 0;
}

TESSIVO_EXPORT double tessivo_live_average(void)
{
    const auto average = Current().live().Average();
    return average ? *average : std::numeric_limits<double>::quiet_NaN();
}

TESSIVO_EXPORT double tessivo_live_stimulus_off_time(void)
{
    return Current().live().State().StimulusOffTime;
}

TESSIVO_EXPORT int tessivo_experiment_begin(void)
{
    Session& s = Current();
    if (s.run.Running())
        return -3;
    s.message.clear();
    s.view.covers = true;
    return Guarded(1, [&s] {
        if (s.run.Begin())
            return 0;
        s.message = s.run.Error();
        return 1;
    });
}

TESSIVO_EXPORT int tessivo_experiment_step(void)
{
    Session& s = Current();
    if (!s.run.Running())
        return 0;
    return Guarded(2, [&s] {
        switch (s.run.Next()) {
        case session::ExperimentRun::Step::More:
            s.view.Take(s.run.StepReport());
            return 1;
        case session::ExperimentRun::Step::Ended:
            // The run moved the stimulus: its last step's values are what a
            // save now writes.
            s.computedValues = s.state;
            return 0;
        case session::ExperimentRun::Step::Failed:
            break;
        }
        s.message = s.run.Error();
        return 2;
    });
}

TESSIVO_EXPORT int tessivo_experiment_run(void)
{
    Session& s = Current();
    if (s.run.Running())
        return 1;
    if (tessivo_experiment_begin() != 0)
        return 1;
    // The first step gives the page its turn at once, so a Stop asked for
    // as the run starts ends it there, however quick the run would be.
    double lastTurn = -kYieldMilliseconds;
    int step = 1;
    while ((step = tessivo_experiment_step()) == 1) {
#ifdef __EMSCRIPTEN__
        if (emscripten_get_now() - lastTurn >= kYieldMilliseconds) {
            tessivo_page_turn();
            lastTurn = emscripten_get_now();
        }
#else
        (void)lastTurn;
#endif
    }
    return step == 0 ? 0 : 1;
}

TESSIVO_EXPORT void tessivo_experiment_stop(void)
{
    Current().run.Stop();
}

TESSIVO_EXPORT int tessivo_experiment_progress(void)
{
    return Current().run.Progress();
}

TESSIVO_EXPORT const double* tessivo_experiment_results(void)
{
    return Current().state.ExperimentResults.data();
}

TESSIVO_EXPORT int tessivo_experiment_count(void)
{
    return ExperimentLength;
}

TESSIVO_EXPORT int tessivo_experiment_measured(void)
{
    return std::clamp(Current().state.ExperimentIndex, 0, ExperimentLength);
}

TESSIVO_EXPORT int tessivo_load(const char* text)
{
    return tessivo_load_bytes(text, text ? int(std::strlen(text)) : 0);
}

TESSIVO_EXPORT int tessivo_load_bytes(const char* bytes, int length)
{
    Session& s = Current();
    s.message.clear();
    if (length < 0 || size_t(length) > IniStore::kMaxFileSize) {
        s.message = "The file is too large for a parameter file.";
        return 1;
    }
    if (s.run.Running()) {
        s.message = "A file cannot be loaded while the experiment runs.";
        return 1;
    }
    return Guarded(1, [&] { return Load(s, bytes ? std::string(bytes, size_t(length)) : std::string()); });
}

TESSIVO_EXPORT const char* tessivo_save(void)
{
    return Guarded("", [] { return SaveText(); });
}

TESSIVO_EXPORT double tessivo_max_file_size(void)
{
    return double(IniStore::kMaxFileSize);
}

TESSIVO_EXPORT void tessivo_listen_start(double seed)
{
    Session& s = Current();
    const double limited = std::isfinite(seed) ? std::clamp(std::floor(seed), 0.0, 1.8e19) : 1.0;
    Guarded(0, [&s, limited] {
        s.train = std::make_unique<SpikeTrain>(std::uint64_t(limited));
        s.train->SetRates(LiveRates(s));
        return 0;
    });
}

TESSIVO_EXPORT void tessivo_listen_update(void)
{
    Session& s = Current();
    if (s.train)
        s.train->SetRates(LiveRates(s));
}

TESSIVO_EXPORT const short* tessivo_listen_render(int count)
{
    Session& s = Current();
    count = std::clamp(count, 0, 1 << 20);
    return Guarded(static_cast<const short*>(nullptr), [&s, count] {
        s.samples.assign(size_t(count), 0);
        if (s.train)
            s.train->Render(s.samples.data(), count);
        return static_cast<const short*>(s.samples.data());
    });
}

TESSIVO_EXPORT int tessivo_listen_sample_rate(void)
{
    return kSpikeSoundSampleRate;
}

} // extern "C"
