// The page's C functions: each reads its arguments, calls the model or the
// session on the one page session, and gives back what the page shows.
#include "web/api/tessivo_api.h"

#include "files/export.h"
#include "files/ini_store.h"
#include "model/errors.h"
#include "session/control_rules.h"
#include "session/group_reset.h"
#include "web/api/page_session.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

using namespace tessivo;
using namespace tessivo::web;

// An integer parameter takes the floor of the value. A non-finite value becomes 0, and the value
// is first held to the int range so the conversion stays in range: -2.5 becomes -3 and 1e12
// becomes INT_MAX. A real parameter is stored as given.
void Store(ModelParameters& parameters, const Parameter& p, double value)
{
    if (p.IsInteger()) {
        const double limited = std::clamp(std::isfinite(value) ? value : 0.0, double(INT_MIN), double(INT_MAX));
        parameters.*p.integerValue = int(std::floor(limited));
    } else {
        parameters.*p.value = value;
    }
}

// Creates the live model at its first use. Without a valid live computation the rates are a
// default-made SpikeRates.
SpikeRates LiveRates(Session& s)
{
    return s.live().Valid() ? SpikeRates::FromState(s.live().State()) : SpikeRates{};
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
    // While the experiment runs, only the shown view (ActivePage) may change; every other key
    // answers -3.
    if (s.run.Running() && p->integerValue != &ModelParameters::ActivePage)
        return -3;
    return Guarded(-2, [&] {
        const session::SetOutcome outcome = set(*p, s);
        if (p->integerValue == &ModelParameters::ActivePage)
            s.simulation.SetShownPage(s.state.ActivePage);
        s.message = outcome.message;
        // The order of the tests decides which outcome wins: refused gives 2, not converted 3,
        // clamped 1, and anything else 0. The outcome's message replaces the page's message in
        // every case.
        return outcome.refused ? 2 : outcome.notConverted ? 3 : outcome.clamped ? 1 : 0;
    });
}

} // namespace

extern "C" {

// JSON text as ParametersJson builds it, or "[]" when building it throws.
TESSIVO_EXPORT const char* tessivo_parameters(void)
{
    return Guarded("[]", [] { return ParametersJson(); });
}

// JSON text as StateJson builds it, or "{}" when building it throws.
TESSIVO_EXPORT const char* tessivo_state(void)
{
    return Guarded("{}", [] { return StateJson(); });
}

// A raw set that bypasses the control rules. It answers -1 for an unknown key, -2 for a non-finite
// value and -3 during a run, and it leaves the message untouched.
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
    // The page tells which of its views is on show through ActivePage.
    if (p->integerValue == &ModelParameters::ActivePage)
        s.simulation.SetShownPage(s.state.ActivePage);
    return 0;
}

// The slider's path: the bar position goes through SetFromBar with the session's `computed` flag.
TESSIVO_EXPORT int tessivo_set_position(const char* key, int position)
{
    return SetAsControl(key, [position](const Parameter& p, Session& s) {
        return session::SetFromBar(p, s.state, s.computed, position);
    });
}

TESSIVO_EXPORT int tessivo_set_typed(const char* key, double value)
{
    // A non-finite value is answered before SetAsControl runs, with the same codes tessivo_set
    // uses: -1 for an unknown key, else -2.
    if (!std::isfinite(value))
        return Find(key) ? -2 : -1;
    return SetAsControl(
        key, [value](const Parameter& p, Session& s) { return session::SetFromField(p, s.state, s.computed, value); });
}

// Turns a key or shorter name into the settings key; an unknown name gives an empty text.
TESSIVO_EXPORT const char* tessivo_parameter_key(const char* name)
{
    const Parameter* p = Find(name);
    return p ? p->key : "";
}

// An unknown key gives NaN.
TESSIVO_EXPORT double tessivo_get(const char* key)
{
    const Parameter* p = Find(key);
    return p ? p->ValueIn(Current().state) : std::numeric_limits<double>::quiet_NaN();
}

// Refused with -3 during a run. It answers -1 when ResetGroup returns false for the section text,
// with an empty text standing in for null.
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
    return ComputeAll(Current());
}

// Recomputes only the receptive field. It catches std::exception itself and leaves that error as
// the page's message.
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

// Answers 1 during a run. Guarded catches any throw, so the saved PSTHInProgress is always put
// back.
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

// Points to PSTHLength doubles in the session's state.
TESSIVO_EXPORT const double* tessivo_psth(void)
{
    return Current().state.PSTH.data();
}

TESSIVO_EXPORT int tessivo_psth_length(void)
{
    return PSTHLength;
}

// A form of 1 gives tab-separated text; any other value gives comma-separated text.
TESSIVO_EXPORT const char* tessivo_psth_text(int form)
{
    Session& s = Current();
    return Guarded("", [&] {
        s.text = PSTHText(s.state.PSTH, form == 1 ? PSTHTextForm::Tab : PSTHTextForm::Comma, kSeparator);
        return s.text.c_str();
    });
}

// A `which` of 2 picks the stimulus picture, and any other value the receptive field. The answer
// is nullptr when the buffer cannot be made.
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
    // Rows advance by BytesPerLine, so any padding at the end of a row is skipped.
    for (int y = 0; y < h; ++y, row += image.BytesPerLine()) {
        const unsigned char* px = row;
        for (int x = 0; x < w; ++x, px += ImageBuffer::BytesPerPixel(), out += 4) {
            // Source bytes 2, 1 and 0 of each pixel fill the red, green and blue channels, and
            // alpha is always opaque.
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

// Creates the live model at its first use. On success the live message is cleared; on failure it
// holds the model's error.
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

// Reading the live values also creates the live model when there is none yet.
TESSIVO_EXPORT const double* tessivo_live_psth(void)
{
    return Current().live().State().PSTH.data();
}

TESSIVO_EXPORT int tessivo_live_bin_count(void)
{
    Session& s = Current();
    return s.live().Valid() ? int(LivePSTHPlotInputs(s.live().State()).count) : 0;
}

// Without an average the answer is NaN.
TESSIVO_EXPORT double tessivo_live_average(void)
{
    const auto average = Current().live().Average();
    return average ? *average : std::numeric_limits<double>::quiet_NaN();
}

TESSIVO_EXPORT double tessivo_live_stimulus_off_time(void)
{
    return Current().live().State().StimulusOffTime;
}

// Answers -3 during a run. It clears the message and the cover notice flag, then answers 0 when
// the run begins, or 1 with the run's error as the message.
TESSIVO_EXPORT int tessivo_experiment_begin(void)
{
    Session& s = Current();
    if (s.run.Running())
        return -3;
    s.message.clear();
    s.view.covers = true;
    return Guarded(1, [&s] {
        if (s.run.Begin(s.computed))
            return 0;
        s.message = s.run.Error();
        return 1;
    });
}

// Answers 0 with no run. Otherwise it answers 1 while more steps remain, 0 when the run ends, and
// 2 when the run fails or throws.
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

// Runs the whole experiment in one call. It answers 1 when a run is already going, when the run
// cannot begin, or when a step fails; it answers 0 only for a run that ended.
TESSIVO_EXPORT int tessivo_experiment_run(void)
{
    if (Current().run.Running() || tessivo_experiment_begin() != 0)
        return 1;
    int step = tessivo_experiment_step();
    while (step == 1)
        step = tessivo_experiment_step();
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
    // The index is held to 0 to ExperimentLength, so it can be used directly as a count of
    // results.
    return std::clamp(Current().state.ExperimentIndex, 0, ExperimentLength);
}

// The length comes from strlen, so the text stops at its first zero byte; tessivo_load_bytes keeps
// such bytes. Null text loads as empty content.
TESSIVO_EXPORT int tessivo_load(const char* text)
{
    return tessivo_load_bytes(text, text ? int(std::strlen(text)) : 0);
}

TESSIVO_EXPORT int tessivo_load_bytes(const char* bytes, int length)
{
    Session& s = Current();
    s.message.clear();
    // A negative or oversized length is refused before anything is copied. The running check comes
    // next, and both refusals set the message.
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

// Returned as a double so the size can pass to the page as a plain number.
TESSIVO_EXPORT double tessivo_max_file_size(void)
{
    return double(IniStore::kMaxFileSize);
}

// The seed is floored and held to 0–1.8e19, which lies below 2^64, so the unsigned conversion
// stays in range; 3.7 becomes 3 and a non-finite seed becomes 1. Any earlier train is replaced.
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

// Without a train this does nothing.
TESSIVO_EXPORT void tessivo_listen_update(void)
{
    Session& s = Current();
    if (s.train)
        s.train->SetRates(LiveRates(s));
}

// The count is held to 0–2^20 samples. The buffer is zeroed first, so without a train the page
// receives silence. The pointer stays valid until the next render.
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
