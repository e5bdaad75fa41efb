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
#include "session/parameter_lookup.h"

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

// The page's part in the experiment: Stop, the progress, and the browser's
// turn between steps.
class PageView : public ExperimentControl {
public:
    bool covers = true;
    std::string notice;
    int progress = 0;
    bool stopRequested = false;

    // What a computation's report says the page shows as a notice.
    void Take(const ComputationReport& report)
    {
        if (report.stimulusDoesNotCover) {
            covers = false;
            notice = kStimulusDoesNotCoverMessage;
        }
    }
    bool StopRequested() override { return stopRequested; }
    void StepDone(const ComputationReport& step, int percent) override
    {
        Take(step);
        progress = percent;
#ifdef __EMSCRIPTEN__
        const double now = emscripten_get_now();
        if (now - lastYield_ >= kYieldMilliseconds) {
            tessivo_page_turn();
            lastYield_ = emscripten_get_now();
        }
#endif
    }
    // The first step gives the page its turn at once, so a Stop asked for
    // as the run starts ends it there, however quick the run would be.
    void StartRun()
    {
        lastYield_ = -kYieldMilliseconds;
    }

private:
    double lastYield_ = 0;
};

struct Session {
    ModelState state;
    ModelImages images;
    PageView view;
    Simulation simulation{state, images};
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
    bool experimentRunning = false;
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

bool SameKey(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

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

// The slider range a parameter has now: the field radius reaches the border
// the last computation found, the averaging range the switch-off bin.
BarStand BarNow(const Session& s, const Parameter& p)
{
    BarStand bar{p.BarMinimum(), p.BarMaximum(), 0};
    if (p.value == &ModelParameters::RadiusOfReceptiveField)
        bar.maximum = s.computed ? Floor(s.state.BorderRadius) : Floor(DefaultRadiusOfReceptiveField);
    if ((p.integerValue == &ModelParameters::PSTHBegin || p.integerValue == &ModelParameters::PSTHEnd) && s.computed)
        bar.maximum = std::max(0, s.state.StimulusOffBin);
    return bar;
}

// The averaging range held within its sliders, as their bars hold it.
void HoldAveragingRange(Session& s)
{
    if (!s.computed)
        return;
    const int top = std::max(0, s.state.StimulusOffBin);
    s.state.PSTHBegin = std::clamp(s.state.PSTHBegin, 0, top);
    s.state.PSTHEnd = std::clamp(s.state.PSTHEnd, 0, top);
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

// The text the desktop's save writes for the present values.
const char* SaveText()
{
    Session& s = Current();
    const ModelState& st = s.state;
    auto text = [](double v) { return FormatDecimal(v, kSeparator); };
    ParameterEditTexts texts;
    texts.RadiusOfReceptiveField = text(st.RadiusOfReceptiveField);
    texts.ExponentialDecay = text(st.ExponentialDecay);
    texts.DistanceToSoma = text(st.DistanceToSoma);
    texts.Parameter1 = text(st.Parameter1);
    texts.Parameter2 = text(st.Parameter2);
    texts.CircularStimulus = st.StimulusType != GratingStimulus;
    texts.GratingStimulus = st.StimulusType == GratingStimulus;
    texts.RadiusOfStimulus = text(st.RadiusOfStimulus);
    texts.StimulusXOffset = text(st.StimulusXOffset);
    texts.StimulusYOffset = text(st.StimulusYOffset);
    texts.RotationOfStimulus = text(st.StimulusRotationAngle);
    texts.InvertedStimulus = st.InvertedStimulus != 0;
    texts.SpontaneousActivity = text(st.SpontaneousActivity);
    texts.TimeScale = text(st.TimeScale);
    // The view on show comes back with the file; the averaging range is the
    // experiment's and goes with the file like on the desktop.
    if (st.ActivePage >= ReceptiveFieldPage && st.ActivePage <= ExperimentPage)
        texts.ActivePage = st.ActivePage;
    texts.PSTHBegin = st.PSTHBegin;
    texts.PSTHEnd = st.PSTHEnd;
    IniStore store;
    WriteParameters(store, texts, kSeparator);
    s.text = store.Text();
    return s.text.c_str();
}

// True when every control byte of the text (tabs and line ends aside)
// stands in the value of a key = value line.
bool PlainTextOutsideValues(const std::string& content)
{
    size_t lineStart = 0;
    size_t equals = std::string::npos;
    for (size_t i = 0; i < content.size(); ++i) {
        const char ch = content[i];
        if (ch == '\n') {
            lineStart = i + 1;
            equals = std::string::npos;
            continue;
        }
        if (ch == '=' && equals == std::string::npos)
            equals = i;
        const unsigned char u = static_cast<unsigned char>(ch);
        if (u < 0x20 && ch != '\t' && ch != '\r' && (equals == std::string::npos || equals < lineStart))
            return false;
    }
    return true;
}

// Each value the file holds that does not read as its parameter's kind, in
// the words of the command line's --params: the page takes the start-up
// default for it, as the desktop's load does, and says so.
std::vector<std::string> UnreadValues(const IniStore& store)
{
    return UnreadValueNotices(store, kSeparator, Visible);
}

// The load: refuses what is not a parameter file, changing nothing, or
// applies it with the desktop's parameter application.
int Load(Session& s, const std::string& content)
{
    // A parameter file is text of section lines, key = value lines, comments
    // and blank lines; anything else (a picture, a document) is refused
    // before it can reset every value to its default. A stray control byte
    // inside a value is the value's fault, named below like any value that
    // does not read; anywhere else it means the file is not text.
    if (!PlainTextOutsideValues(content)) {
        s.message = "This is not a parameter file: it is not plain text.";
        return 1;
    }
    bool sawSection = false;
    size_t lineNumber = 0;
    for (size_t at = 0; at <= content.size();) {
        size_t end = content.find('\n', at);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(at, end - at);
        ++lineNumber;
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (lineNumber == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            first = line.find_first_not_of(" \t", 3);
        if (first == std::string::npos)
            continue;
        const char c = line[first];
        if (c == ';' || c == '#')
            continue;
        if (c == '[' && line.back() == ']') {
            sawSection = true;
            continue;
        }
        if (line.find('=') == std::string::npos || !sawSection) {
            s.message = "This is not a parameter file: line " + std::to_string(lineNumber)
                        + " is neither a [section] nor a key=value line.";
            return 1;
        }
    }
    if (!sawSection) {
        s.message = "This is not a parameter file: it has no [section].";
        return 1;
    }

    const IniStore store = IniStore::FromText(content);
    ModelState& st = s.state;
    // The page's controls as they stand before the load: each slider where
    // its value puts it, the stimulus type and the inversion as set.
    std::vector<BarStand> before;
    for (const Parameter& p : Parameters()) {
        BarStand bar = BarNow(s, p);
        if (p.HasTrackBar())
            bar.position = BarPositionFor(p, p.ValueIn(st), bar.minimum, bar.maximum);
        before.push_back(bar);
    }
    ControlStands stands;
    stands.bar = [before](const Parameter& p) { return before[size_t(&p - Parameters().data())]; };
    stands.checkedStimulusType = st.StimulusType == GratingStimulus ? GratingStimulus : CircularStimulus;
    stands.invertedChecked = st.InvertedStimulus != 0;

    ReadParameters(store, st, kSeparator);
    const ModelParameters read = st;
    const std::vector<std::string> unread = UnreadValues(store);
    // The desktop's application, step for step, as its load and the command
    // line's --params run it.
    const int result = Compute(s, [&] { ParameterApplication(s.simulation, st, kSeparator, std::move(stands)).Run(); });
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
    if (s.experimentRunning && p->integerValue != &ModelParameters::ActivePage)
        return -3;
    Store(s.state, *p, value);
    return 0;
}

TESSIVO_EXPORT double tessivo_get(const char* key)
{
    const Parameter* p = Find(key);
    return p ? p->ValueIn(Current().state) : std::numeric_limits<double>::quiet_NaN();
}

TESSIVO_EXPORT int tessivo_reset(const char* section)
{
    Session& s = Current();
    if (s.experimentRunning)
        return -3;
    bool known = false;
    for (const Parameter& p : Parameters()) {
        if (!SameKey(p.section, section ? section : ""))
            continue;
        known = true;
        // The switch-off bin and the page are results and places, not settings
        // a reset button puts back.
        if (p.integerValue == &ModelParameters::StimulusOffBin || p.integerValue == &ModelParameters::ActivePage)
            continue;
        Store(s.state, p, p.startupDefault);
    }
    if (!known)
        return -1;
    HoldAveragingRange(s);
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
    if (s.experimentRunning)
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

TESSIVO_EXPORT int tessivo_experiment_run(void)
{
    Session& s = Current();
    if (s.experimentRunning)
        return 1;
    s.experimentRunning = true;
    s.message.clear();
    // The averaging range runs from its lower to its higher end.
    if (s.state.PSTHEnd < s.state.PSTHBegin)
        std::swap(s.state.PSTHBegin, s.state.PSTHEnd);
    s.view.stopRequested = false;
    s.view.progress = 0;
    s.view.covers = true;
    s.view.StartRun();
    int result = 0;
    try {
        s.simulation.RunExperiment(s.view);
        s.view.progress = 100;
        s.simulation.CompletePendingWork();
    } catch (const std::exception& e) {
        s.message = e.what();
        s.state.PSTHInProgress = false;
        result = 1;
    } catch (...) {
        s.message = "The experiment failed.";
        s.state.PSTHInProgress = false;
        result = 1;
    }
    s.view.stopRequested = false;
    s.experimentRunning = false;
    return result;
}

TESSIVO_EXPORT void tessivo_experiment_stop(void)
{
    Current().view.stopRequested = true;
}

TESSIVO_EXPORT int tessivo_experiment_progress(void)
{
    return Current().view.progress;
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
    if (s.experimentRunning) {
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
