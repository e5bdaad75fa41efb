#pragma once
// Independent points of the model computed on as many cores as asked, with
// results that do not depend on how many: the sweeps and the command line's
// experiment run on it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessivo {

class Simulation;
struct ModelState;

namespace batch {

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

    // Computes `count` independent points from the parameters of `base`,
    // each changed by setPoint(state, index). Every point starts from the
    // same state, so the results are the same whatever the number of
    // workers. progress(done, count) is called from the calling thread now
    // and then.
    PointResults Measure(const ModelState& base, int count, const SetPoint& setPoint, const Progress& progress = {});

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
// microseconds). It is the window's run, stepped through the session's
// ExperimentRun, so equal, entry for entry, to it and to MeasureExperiment;
// a failed step ends it there. The parameters of `state` are put back
// afterwards.
PointResults MeasureExperimentInPlace(ModelState& state, Simulation& simulation, const Progress& progress = {});

// One-off forms of the above with a pool of their own.
PointResults MeasurePoints(const ModelState& base, int count, const SetPoint& setPoint, int jobs,
                           const Progress& progress = {});
PointResults MeasureExperiment(const ModelState& base, int jobs, const Progress& progress = {});

} // namespace batch
} // namespace tessivo
