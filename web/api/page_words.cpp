// The page's words: the session's sentences and descriptions, the ones the
// window shows and its screen reader says, for the page's state.
#include "web/api/tessivo_api.h"

#include "session/words.h"
#include "web/api/page_session.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tessivo;
using namespace tessivo::web;

std::string& Said()
{
    static std::string text;
    return text;
}

// The bins the average is taken over, from the begin bin up to the one
// before the end bin, as the readouts list them.
std::string AveragingRange(const ModelState& s)
{
    const int begin = std::min(s.PSTHBegin, s.PSTHEnd);
    const int end = std::max(s.PSTHBegin, s.PSTHEnd);
    if (end > begin)
        return "bins " + std::to_string(begin) + " to " + std::to_string(end - 1);
    return "no bins (the range " + std::to_string(begin) + " to " + std::to_string(end) + " is empty)";
}

std::optional<session::ResetGroup> ResetGroupOf(const std::string& section)
{
    if (section == "ReceptiveField")
        return session::ResetGroup::Neuron;
    if (section == "Stimulus")
        return session::ResetGroup::Stimulus;
    if (section == "PSTH")
        return session::ResetGroup::PSTH;
    if (section == "CircularStimulusExperiment")
        return session::ResetGroup::Experiment;
    return std::nullopt;
}

std::string WordsOf(const std::string& kind)
{
    Session& s = Current();
    const ModelState& st = s.state;
    const char dot = kSeparator;
    if (kind == "field_picture")
        return session::ReceptiveFieldWords(st, dot);
    if (kind == "stimulus_picture")
        return session::StimulusPictureWords(st, dot);
    if (kind == "psth_picture")
        return session::PSTHPictureWords(st, dot);
    if (kind == "experiment_picture")
        return session::ExperimentWords(st, dot);
    if (kind == "field_computed")
        return session::ResultSentence(session::Result::ReceptiveField, st, dot);
    if (kind == "stimulus_computed")
        return session::ResultSentence(session::Result::Stimulus, st, dot);
    if (kind == "psth_computed")
        return session::ResultSentence(session::Result::PSTH, st, dot);
    if (kind == "experiment_finished")
        return session::ResultSentence(session::Result::ExperimentFinished, st, dot);
    if (kind == "experiment_stopped")
        return session::ResultSentence(session::Result::ExperimentStopped, st, dot);
    // The window says only the error of a run that failed; the page says
    // where it failed and what the radii before it gave.
    if (kind == "experiment_failed")
        return "Experiment failed at radius " + std::to_string(std::clamp(st.ExperimentIndex, 0, ExperimentLength))
               + ": " + session::ExperimentSummary(st, dot);
    if (kind == "averaging_range")
        return AveragingRange(st);
    if (kind.rfind("reset_", 0) == 0) {
        const auto group = ResetGroupOf(kind.substr(6));
        return group ? session::ResetSentence(*group, st, dot) : std::string();
    }
    // The live response: nothing computed yet until the page's first live
    // computation.
    const bool computed = s.liveModel && s.liveModel->Computations() > 0;
    const bool valid = computed && s.liveModel->Valid();
    const std::optional<double> average = valid ? s.liveModel->Average() : std::nullopt;
    if (kind == "live_psth") {
        if (!computed)
            return session::LivePSTHWords(false, false, st, std::nullopt, "", dot);
        return session::LivePSTHWords(true, valid, s.liveModel->State(), average, s.liveModel->Error(), dot);
    }
    if (kind == "live_average")
        return session::LiveAverageWords(valid, average, dot);
    if (kind == "live_average_range") {
        if (!computed)
            return std::string();
        return session::LiveAverageRangeWords(valid, s.liveModel->State(), s.liveModel->Error());
    }
    return std::string();
}

} // namespace

extern "C" {

TESSIVO_EXPORT const char* tessivo_words(const char* kind)
{
    return Guarded("", [kind] {
        Said() = WordsOf(kind ? kind : "");
        return Said().c_str();
    });
}

TESSIVO_EXPORT const char* tessivo_strip_words(const double* points, int count, double now, double span)
{
    return Guarded("", [&] {
        std::vector<StripPoint> strip;
        if (points && count > 0) {
            strip.reserve(size_t(count));
            for (int i = 0; i < count; ++i) {
                const double* p = points + 3 * i;
                const bool valid = p[2] != 0 && std::isfinite(p[1]);
                strip.push_back(StripPoint{p[0], valid ? p[1] : 0, valid});
            }
        }
        Said() = session::StripWords(strip, now, span, kSeparator);
        return Said().c_str();
    });
}

} // extern "C"
