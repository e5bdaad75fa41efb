#pragma once
// Tuning curves: one averaged PSTH per value of a parameter, computed on as
// many cores as asked, with results that do not depend on how many.

#include "files/batch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessivo {

class ImageBuffer;
class Simulation;
struct ModelState;

namespace batch {

// --sweep KEY=FROM:TO:STEP: FROM, FROM + STEP, ... up to TO.
struct SweepRange {
    const ParameterKey* key = nullptr;
    double from = 0;
    double to = 0;
    double step = 1;
    int count = 0;
    double ValueAt(int index) const;
};

inline constexpr int kMaximumSweepPoints = 10000;

// The keys a sweep may vary.
bool IsSweepKey(const ParameterKey& key);

// Reads the sweep text; on refusal returns the message to print.
std::optional<std::string> ParseSweep(const std::string& text, char decimalSeparator, SweepRange& range);

// What the points gave: one average each, the messages each point would have
// shown (in point order), and the first point that failed, if any.
struct PointResults {
    std::vector<double> averages;
    std::vector<std::vector<std::string>> messages;
    int failedPoint = -1;
    std::string failure;
};

using SetPoint = std::function<void(ModelState&, int)>;
using Progress = std::function<void(int, int)>;

// Workers with a model each, ready for points; the calling thread is one of
// them. Building a model touches megabytes of fresh memory, so the other
// workers build theirs as soon as the pool exists, while the caller does
// other work, and every model is kept for every Measure.
class PointPool {
public:
    explicit PointPool(int jobs);
    ~PointPool();
    PointPool(const PointPool&) = delete;
    PointPool& operator=(const PointPool&) = delete;

    int Jobs() const;

    // Computes `count` independent points from the parameters of `base`,
    // each changed by setPoint(state, index). Every point starts from the
    // same state, so the results are the same whatever the number of
    // workers. progress(done, count) is called from the calling thread now
    // and then.
    PointResults Measure(const ModelState& base, int count, const SetPoint& setPoint,
                         const Progress& progress = {});

    // The variable-radius experiment as independent points: stimulus
    // centred, radius 0, 1, ... below the receptive-field radius of `base`
    // (which must hold a computed field). Equal, entry for entry, to the
    // window's run.
    PointResults MeasureExperiment(const ModelState& base, const Progress& progress = {});

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
};

// The variable-radius experiment's points one after the other on a model
// that has just computed the neuron of `state`: its field and its memory are
// ready, so no worker and no fresh model would pay for itself (a point costs
// microseconds). Equal, entry for entry, to MeasureExperiment. The
// parameters of `state` are put back afterwards. takeMessages() returns and
// forgets what the model's view was told since it was last called.
PointResults MeasureExperimentInPlace(ModelState& state, Simulation& simulation,
                                      const std::function<std::vector<std::string>()>& takeMessages,
                                      const Progress& progress = {});

// One-off forms of the above with a pool of their own.
PointResults MeasurePoints(const ModelState& base, int count, const SetPoint& setPoint, int jobs,
                           const Progress& progress = {});
PointResults MeasureExperiment(const ModelState& base, int jobs, const Progress& progress = {});

// Readouts of a size-tuning curve (averages by radius 0, 1, ...), relative to
// the spontaneous activity: the radius and height of the peak, and how much
// of the peak the largest radius gives up, (peak - last) / peak. The index
// is left out when the peak is not above the spontaneous activity.
struct SizeTuning {
    int peakIndex = 0;
    double peakResponse = 0;
    std::optional<double> suppressionIndex;
};
SizeTuning AnalyseSizeTuning(const std::vector<double>& averages, double spontaneousActivity);

// A plot in the manner of the experiment plot: averages against the swept
// values, the first and last value labelled under the axis.
void DrawSweepPlot(ImageBuffer& image, const std::vector<double>& values,
                   const std::vector<double>& averages, char decimalSeparator);

} // namespace batch
} // namespace tessivo
