#include "batch/point_pool.h"

#include "model/simulation.h"
#include "paint/qt_canvas.h"
#include "session/experiment_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tessivo::batch {

namespace {

// The message a point would have shown, as its report tells it.
std::vector<std::string> PointMessages(const Simulation& simulation)
{
    if (simulation.Report().stimulusDoesNotCover)
        return {kStimulusDoesNotCoverMessage};
    return {};
}

// Each point as a run of its own: nothing carried over from the model's
// previous point.
void StartPoint(ModelState& state, const ModelParameters& base)
{
    state.CopyParametersFrom(base);
    state.ResponseAtStimulusOff = 0;
    state.ExperimentIndex = 0;
    state.PSTHInProgress = false;
}

// A model of its own for one worker.
struct WorkerModel {
    ModelState state;
    ModelImages images{&PlotPainter()};
    Simulation simulation{state, images};
};

} // namespace

struct PointPool::Shared {
    std::mutex mutex;
    std::condition_variable wake;     // a task or the end for the threads
    std::condition_variable finished; // the last busy thread is done
    std::vector<std::thread> threads;
    std::unique_ptr<WorkerModel> callerModel; // the calling thread works too
    bool stopping = false;
    int generation = 0; // one per task
    int busy = 0;       // threads still on the task

    // The task.
    const ModelState* base = nullptr;
    const SetPoint* setPoint = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    PointResults* results = nullptr;
    std::vector<std::string> failures;
    std::vector<char> failed;

    // Takes points until none is left; `between` runs after each.
    template <typename Between>
    void RunPoints(WorkerModel& m, Between&& between)
    {
        for (int i; (i = next.fetch_add(1)) < count;) {
            StartPoint(m.state, *base);
            try {
                (*setPoint)(m.state, i);
                // Each point stands on the page its parameters name.
                m.simulation.SetShownPage(m.state.ActivePage);
                results->averages[size_t(i)] = m.simulation.MeasureAverage();
                results->messages[size_t(i)] = PointMessages(m.simulation);
            } catch (const std::exception& e) {
                failed[size_t(i)] = 1;
                failures[size_t(i)] = e.what();
                results->messages[size_t(i)] = PointMessages(m.simulation);
            }
            done.fetch_add(1);
            between();
        }
    }

    void Work()
    {
        WorkerModel model;
        int seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return stopping || generation != seen; });
                if (stopping)
                    return;
                seen = generation;
            }
            RunPoints(model, [] {});
            std::lock_guard<std::mutex> lock(mutex);
            if (--busy == 0)
                finished.notify_one();
        }
    }
};

PointPool::PointPool(int jobs) : shared_(std::make_unique<Shared>())
{
    // The calling thread is one of the workers; the others build their
    // models now, while the caller goes on.
    jobs = std::max(jobs, 1);
    for (int j = 1; j < jobs; ++j)
        shared_->threads.emplace_back([s = shared_.get()] { s->Work(); });
}

PointPool::~PointPool()
{
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->wake.notify_all();
    for (std::thread& t : shared_->threads)
        t.join();
}

PointResults PointPool::Measure(const ModelState& base, int count, const SetPoint& setPoint, const Progress& progress)
{
    PointResults results;
    count = std::max(count, 0);
    results.averages.assign(size_t(count), 0.0);
    results.messages.assign(size_t(count), {});
    if (count == 0)
        return results;

    Shared& s = *shared_;
    if (!s.callerModel)
        s.callerModel = std::make_unique<WorkerModel>();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.base = &base;
        s.setPoint = &setPoint;
        s.count = count;
        s.next = 0;
        s.done = 0;
        s.results = &results;
        s.failures.assign(size_t(count), {});
        s.failed.assign(size_t(count), 0);
        s.busy = int(s.threads.size());
        ++s.generation;
    }
    s.wake.notify_all();

    using Clock = std::chrono::steady_clock;
    auto lastReport = Clock::now();
    auto report = [&] {
        if (progress && Clock::now() - lastReport > std::chrono::milliseconds(100)) {
            progress(s.done.load(), count);
            lastReport = Clock::now();
        }
    };
    s.RunPoints(*s.callerModel, report);
    // The others finish the point each has in hand; the progress goes on
    // being reported while they do.
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        while (s.busy > 0) {
            if (progress) {
                s.finished.wait_for(lock, std::chrono::milliseconds(100));
                lock.unlock();
                report();
                lock.lock();
            } else {
                s.finished.wait(lock);
            }
        }
    }
    if (progress)
        progress(count, count);

    for (int i = 0; i < count; ++i) {
        if (s.failed[size_t(i)]) {
            results.failedPoint = i;
            results.failure = s.failures[size_t(i)];
            break;
        }
    }
    return results;
}

namespace {

// Radius r for every whole r below the field's radius, as the window's run
// steps its radius track bar from 0.
int ExperimentRadii(const ModelParameters& base)
{
    int radii = 0;
    while (radii < ExperimentLength && radii < base.RadiusOfReceptiveField)
        ++radii;
    return radii;
}

void SetExperimentPoint(ModelState& s, int radius)
{
    s.StimulusXOffset = 0;
    s.StimulusYOffset = 0;
    s.RadiusOfStimulus = radius;
    s.ActivePage = ExperimentPage;
}

} // namespace

PointResults PointPool::MeasureExperiment(const ModelState& base, const Progress& progress)
{
    return Measure(base, ExperimentRadii(base), SetExperimentPoint, progress);
}

PointResults MeasureExperimentInPlace(ModelState& state, Simulation& simulation, const Progress& progress)
{
    const ModelParameters base = state;
    const int count = ExperimentRadii(base);
    PointResults results;
    results.messages.assign(size_t(count), {});
    // The window's run, stepped here as every front end steps it; on the
    // experiment's page, where a step paints nothing.
    state.ActivePage = ExperimentPage;
    simulation.SetShownPage(ExperimentPage);
    session::ExperimentRun run(simulation);
    using Clock = std::chrono::steady_clock;
    auto lastReport = Clock::now();
    if (!run.Begin(true)) {
        results.failedPoint = 0;
        results.failure = run.Error();
    }
    while (run.Running()) {
        const int i = run.Measured();
        const session::ExperimentRun::Step step = run.Next();
        if (step == session::ExperimentRun::Step::Ended)
            break;
        if (i < count)
            results.messages[size_t(i)] = PointMessages(simulation);
        if (step == session::ExperimentRun::Step::Failed) {
            results.failedPoint = i;
            results.failure = run.Error();
            break;
        }
        if (progress && Clock::now() - lastReport > std::chrono::milliseconds(100)) {
            progress(i + 1, count);
            lastReport = Clock::now();
        }
    }
    results.averages.assign(state.ExperimentResults.begin(), state.ExperimentResults.begin() + count);
    if (progress)
        progress(count, count);
    StartPoint(state, base);
    return results;
}

PointResults MeasurePoints(const ModelState& base, int count, const SetPoint& setPoint, int jobs,
                           const Progress& progress)
{
    PointPool pool(std::min(jobs, std::max(count, 1)));
    return pool.Measure(base, count, setPoint, progress);
}

PointResults MeasureExperiment(const ModelState& base, int jobs, const Progress& progress)
{
    PointPool pool(jobs);
    return pool.MeasureExperiment(base, progress);
}

} // namespace tessivo::batch
