#pragma once
// The one model the page's C functions work on, and what they share: the
// state with its pictures and the experiment's stepper, the values the last
// computation used (what a save writes), the messages, and the computation,
// load and save as the page runs them. Only web/api's own files include it.

#include "model/computation_report.h"
#include "model/errors.h"
#include "model/live_model.h"
#include "model/model_state.h"
#include "model/parameters.h"
#include "model/simulation.h"
#include "model/spike_train.h"
#include "session/experiment_run.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

// A C function the page calls: kept from the linker's pruning in the
// browser build, plain in the native tests.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#define TESSIVO_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define TESSIVO_EXPORT
#endif

namespace tessivo::web {

// The page writes and reads numbers with a full stop, whatever the
// browser's language: a number field's value always has one.
constexpr char kSeparator = '.';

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
        // The page shows the pictures itself.
        state.ActivePage = 0;
        simulation.SetShownPage(0);
    }
};

Session& Current();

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

// A parameter by its settings key or its shorter name; nullptr when there
// is none.
const Parameter* Find(const char* key);

// The slider range a parameter has now, as the window's bar has it.
BarStand BarNow(const Session& s, const Parameter& p);

// The full computation (receptive field, stimulus, PSTH): 0, or 1 with the
// error as the message.
int ComputeAll(Session& s);

// A parameter file's text, refused (1, the message says why, nothing
// changed) or applied and computed (0, the message says what was repaired
// or could not be read).
int Load(Session& s, const std::string& content);

// The text a save writes.
const char* SaveText();

// The parameter table and the state as the page reads them, as JSON.
const char* ParametersJson();
const char* StateJson();

// JSON pieces every C function's answer is built from: a number (null when
// it is not finite, else 17 significant digits) and a quoted, escaped text
// (null for a missing one).
void AppendNumber(std::string& out, double value);
void AppendString(std::string& out, const char* text);
void AppendString(std::string& out, const std::string& text);

} // namespace tessivo::web
