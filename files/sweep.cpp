/*
 * Parses a --sweep argument into a range of parameter values and measures one averaged response
 * per point, either on a pool of worker threads or one point after another on an existing model. A
 * PointPool keeps one WorkerModel per thread. Measure publishes a task in Shared under the mutex
 * and bumps the generation to wake the threads; the caller then takes points from the same atomic
 * counter as they do. StartPoint resets every point from the base parameters before its setter
 * runs, so a result does not depend on which worker took it. The averages can then be read out as
 * a size-tuning curve or drawn as a plot.
 */
#include "files/sweep.h"

#include "model/decimal_text.h"
#include "model/errors.h"
#include "model/plot_frame.h"
#include "model/simulation.h"
#include "raster/image_buffer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tessivo::batch {

double SweepRange::ValueAt(int index) const
{
    // From the start each time, so no error piles up along the sweep.
    const double value = from + index * step;
    // Rounding can carry the last point past TO: from 0 to 0.3 step 0.1 gives four points, and
    // index 3 computes 0.30000000000000004, which is clamped to 0.3.
    return std::min(value, to);
}

bool IsSweepKey(const ParameterKey& key)
{
    static const double ModelState::*const keys[] = {
        &ModelState::RadiusOfStimulus, &ModelState::StimulusRotationAngle, &ModelState::StimulusXOffset,
        &ModelState::StimulusYOffset,  &ModelState::DistanceToSoma,        &ModelState::Parameter1,
        &ModelState::Parameter2,       &ModelState::ExponentialDecay,      &ModelState::SpontaneousActivity,
        &ModelState::TimeScale,
    };
    // A key without a real member is never sweepable; any other key must be one of the ten listed
    // members.
    return key.real && std::find(std::begin(keys), std::end(keys), key.real) != std::end(keys);
}

std::optional<std::string> ParseSweep(const std::string& text, char decimalSeparator, SweepRange& range)
{
    // One message is shared by every refusal of the text's form.
    const std::string form = "--sweep takes KEY=FROM:TO:STEP, not \"" + text + "\"";
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return form;
    const std::string name = text.substr(0, equals);
    const ParameterKey* key = FindParameterKey(name);
    if (!key || !IsSweepKey(*key))
        return "Cannot sweep \"" + name +
               "\": use RadiusOfStimulus, StimulusRotationAngle, StimulusXOffset, StimulusYOffset, "
               "DistanceToSoma, Parameter1, Parameter2, ExponentialDecay, SpontaneousActivity or "
               "TimeScale";
    std::vector<std::string> parts;
    size_t start = equals + 1;
    // Splits after '=' at each colon; "1:2" gives two parts and "1:2:3:4" four, and both are
    // refused below.
    for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(text.substr(start, colon - start));
    parts.push_back(text.substr(start));
    if (parts.size() != 3)
        return form;
    double numbers[3];
    for (int i = 0; i < 3; ++i) {
        const auto v = ParseDecimal(parts[size_t(i)], decimalSeparator);
        if (!v)
            return form + ": \"" + parts[size_t(i)] + "\" is not a number";
        numbers[i] = *v;
    }
    const std::string rangeText =
        FormatDecimal(key->minimum, '.') + " to " + FormatDecimal(key->maximum, '.');
    // Only FROM and TO are checked against the key's range; STEP is checked only for being
    // positive.
    for (int i = 0; i < 2; ++i)
        if (numbers[i] < key->minimum || numbers[i] > key->maximum)
            return std::string(key->key) + " sweeps within " + rangeText + ", and " +
                   parts[size_t(i)] + " is outside";
    // Written as a negation so that a NaN step is refused as well.
    if (!(numbers[2] > 0))
        return "The sweep's STEP must be above 0";
    if (numbers[1] < numbers[0])
        return "The sweep's TO must not lie below its FROM";
    // The small tolerance keeps rounding from losing a point: 0.3 / 0.1 is 2.9999999999999996,
    // which would floor to 2 without it and floors to 3 with it.
    const double intervals = std::floor((numbers[1] - numbers[0]) / numbers[2] + 1e-9);
    // Negated so that a NaN or infinite interval count is refused too.
    if (!(intervals + 1 <= kMaximumSweepPoints))
        return "A sweep has at most " + std::to_string(kMaximumSweepPoints) + " points";
    range.key = key;
    range.from = numbers[0];
    range.to = numbers[1];
    range.step = numbers[2];
    // The check above keeps intervals at most 9999, so the conversion to int cannot overflow.
    range.count = int(intervals) + 1;
    return std::nullopt;
}

namespace {

// Keeps a point's messages instead of showing them.
class PointView : public ComputationView {
public:
    // RunPoints clears the list before each point, so each point's entry holds only its own
    // messages.
    void ReportStimulusDoesNotCover(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

} // namespace

namespace {

// Each point as a run of its own: nothing carried over from the model's
// previous point.
void StartPoint(ModelState& state, const ModelParameters& base)
{
    // Clears what a previous point left behind, so that points are independent of one another.
    state.CopyParametersFrom(base);
    state.ResponseAtStimulusOff = 0;
    state.ExperimentIndex = 0;
    state.PSTHInProgress = false;
}

} // namespace

namespace {

// A model of its own for one worker.
struct WorkerModel {
    ModelState state;
    ModelImages images;
    PointView view;
    // Declared last, so state, images and view are already constructed when simulation receives
    // them.
    Simulation simulation{state, images, view};
};

} // namespace

struct PointPool::Shared {
    std::mutex mutex;
    std::condition_variable wake; // a task or the end for the threads
    std::vector<std::thread> threads;
    std::unique_ptr<WorkerModel> callerModel; // the calling thread works too
    bool stopping = false;
    // Work compares this with the last value it ran, so a thread that wakes spuriously or late
    // runs each task once.
    int generation = 0; // one per task
    // Set before the wake; each thread decrements it once the point counter has run out, and
    // Measure waits for zero before the task's pointers go out of scope.
    std::atomic<int> busy{0}; // threads still on the task

    // The task.
    const ModelState* base = nullptr;
    const SetPoint* setPoint = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    PointResults* results = nullptr;
    std::vector<std::string> failures;
    // char rather than bool: vector<bool> packs bits, so threads writing different indices would
    // share words.
    std::vector<char> failed;

    // Takes points until none is left; `between` runs after each.
    template <typename Between>
    void RunPoints(WorkerModel& m, Between&& between)
    {
        // fetch_add hands each index to exactly one thread, and each thread writes only at its own
        // indices, so results need no lock.
        for (int i; (i = next.fetch_add(1)) < count;) {
            StartPoint(m.state, *base);
            m.view.messages.clear();
            try {
                (*setPoint)(m.state, i);
                // A point that throws keeps the average 0 and records its failure; its messages
                // are still stored below.
                results->averages[size_t(i)] = m.simulation.MeasureAverage();
            } catch (const std::exception& e) {
                failed[size_t(i)] = 1;
                failures[size_t(i)] = e.what();
            }
            results->messages[size_t(i)] = m.view.messages;
            done.fetch_add(1);
            between();
        }
    }

    void Work()
    {
        // Built on the worker's own thread as soon as the thread starts, and kept for every later
        // task.
        WorkerModel model;
        int seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The predicate also covers a task published before this thread first waited.
                wake.wait(lock, [&] { return stopping || generation != seen; });
                if (stopping)
                    return;
                seen = generation;
            }
            RunPoints(model, [] {});
            busy.fetch_sub(1);
        }
    }
};

PointPool::PointPool(int jobs) : shared_(std::make_unique<Shared>())
{
    // The calling thread is one of the workers; the others build their
    // models now, while the caller goes on.
    jobs = std::max(jobs, 1);
    // Starts jobs - 1 threads because the caller is the remaining worker; a jobs value of 0 or
    // less starts none.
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

int PointPool::Jobs() const
{
    return int(shared_->threads.size()) + 1;
}

PointResults PointPool::Measure(const ModelState& base, int count, const SetPoint& setPoint,
                                const Progress& progress)
{
    PointResults results;
    // A negative count is treated as zero, which returns empty results.
    count = std::max(count, 0);
    results.averages.assign(size_t(count), 0.0);
    results.messages.assign(size_t(count), {});
    if (count == 0)
        return results;

    Shared& s = *shared_;
    // The caller's model is built on the first Measure and kept for later ones.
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
        // Set under the lock before the generation changes, so no woken thread can decrement it
        // too early.
        s.busy = int(s.threads.size());
        ++s.generation;
    }
    s.wake.notify_all();

    using Clock = std::chrono::steady_clock;
    auto lastReport = Clock::now();
    // Progress is reported only from the calling thread, at most once per 100 ms.
    auto report = [&] {
        if (progress && Clock::now() - lastReport > std::chrono::milliseconds(100)) {
            progress(s.done.load(), count);
            lastReport = Clock::now();
        }
    };
    s.RunPoints(*s.callerModel, report);
    // The others finish the point each has in hand.
    while (s.busy.load() > 0) {
        report();
        std::this_thread::yield();
    }
    if (progress)
        progress(count, count);

    // The first failure by point index is kept, not the first in time, so the outcome is the same
    // for any number of workers.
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
    // A field radius of 5.5 gives radii 0 to 5, that is six points; ExperimentLength caps the
    // count.
    while (radii < ExperimentLength && radii < base.RadiusOfReceptiveField)
        ++radii;
    return radii;
}

void SetExperimentPoint(ModelState& s, int radius)
{
    s.StimulusXOffset = 0;
    s.StimulusYOffset = 0;
    s.RadiusOfStimulus = radius;
    s.ActivePage = 4;
}

} // namespace

PointResults PointPool::MeasureExperiment(const ModelState& base, const Progress& progress)
{
    return Measure(base, ExperimentRadii(base), SetExperimentPoint, progress);
}

PointResults MeasureExperimentInPlace(ModelState& state, Simulation& simulation,
                                      const std::function<std::vector<std::string>()>& takeMessages,
                                      const Progress& progress)
{
    // Keeps only the parameters, which are restored after the last point.
    const ModelParameters base = state;
    const int count = ExperimentRadii(base);
    PointResults results;
    results.averages.assign(size_t(count), 0.0);
    results.messages.assign(size_t(count), {});
    using Clock = std::chrono::steady_clock;
    auto lastReport = Clock::now();
    // Discards messages from before the experiment so that point 0 gets only its own.
    takeMessages();
    for (int i = 0; i < count; ++i) {
        StartPoint(state, base);
        try {
            SetExperimentPoint(state, i);
            results.averages[size_t(i)] = simulation.MeasureAverage();
        } catch (const std::exception& e) {
            // Only the first failure is kept; the remaining points are still measured.
            if (results.failedPoint < 0) {
                results.failedPoint = i;
                results.failure = e.what();
            }
        }
        results.messages[size_t(i)] = takeMessages();
        if (progress && Clock::now() - lastReport > std::chrono::milliseconds(100)) {
            progress(i + 1, count);
            lastReport = Clock::now();
        }
    }
    if (progress)
        progress(count, count);
    StartPoint(state, base);
    return results;
}

PointResults MeasurePoints(const ModelState& base, int count, const SetPoint& setPoint, int jobs,
                           const Progress& progress)
{
    // Starts no more workers than there are points; with a count of 0 the pool asks for at most
    // one.
    PointPool pool(std::min(jobs, std::max(count, 1)));
    return pool.Measure(base, count, setPoint, progress);
}

PointResults MeasureExperiment(const ModelState& base, int jobs, const Progress& progress)
{
    PointPool pool(jobs);
    return pool.MeasureExperiment(base, progress);
}

SizeTuning AnalyseSizeTuning(const std::vector<double>& averages, double spontaneousActivity)
{
    SizeTuning t;
    if (averages.empty())
        return t;
    t.peakIndex = 0;
    // Example: averages {2, 5, 3} with spontaneous activity 1 give responses 1, 4, 2. The peak is
    // 4 at index 1, and the suppression index is (4 - 2) / 4 = 0.5.
    t.peakResponse = averages[0] - spontaneousActivity;
    for (size_t i = 1; i < averages.size(); ++i) {
        const double response = averages[i] - spontaneousActivity;
        // A strict comparison keeps the first index when two peaks are equal.
        if (response > t.peakResponse) {
            t.peakResponse = response;
            t.peakIndex = int(i);
        }
    }
    // A peak that is not above zero leaves the suppression index empty, so the division is never
    // by zero or by a negative number.
    if (t.peakResponse > 0) {
        const double last = averages.back() - spontaneousActivity;
        t.suppressionIndex = (t.peakResponse - last) / t.peakResponse;
    }
    return t;
}

void DrawSweepPlot(ImageBuffer& image, const std::vector<double>& values,
                   const std::vector<double>& averages, char decimalSeparator)
{
    constexpr int lastX = 470; // room for the last label and the arrow head
    const PlotScale plot = ScalePlot(averages.data(), averages.size(), image.Height());
    // Spreads the points evenly from the axis to lastX, floored; a single point sits on the axis.
    auto xOf = [&](size_t i) {
        return averages.size() > 1
                   ? kPlotAxisX + Floor(double(i) * (lastX - kPlotAxisX) / double(averages.size() - 1))
                   : kPlotAxisX;
    };

    BeginPlot(image);
    image.SetPenWidth(1);
    image.SetPenColor(kBlack);
    // Joins consecutive points; a single point draws no line.
    for (size_t i = 1; i < averages.size(); ++i) {
        image.MoveTo(xOf(i - 1), plot.Y(averages[i - 1]));
        image.LineTo(xOf(i), plot.Y(averages[i]));
    }
    DrawPlotAxes(image, plot.baseline);

    // The first and last swept value under the axis.
    image.SetPenWidth(1);
    image.SetFontColor(kBlack);
    image.SetBrushSolid(false);
    if (!values.empty()) {
        image.TextOut(kPlotAxisX, plot.baseline + 5,
                      FormatDecimal(RoundToDecimals(values.front(), 4), decimalSeparator));
        // The last label is moved 15 pixels left of its point.
        if (values.size() > 1)
            image.TextOut(xOf(values.size() - 1) - 15, plot.baseline + 5,
                          FormatDecimal(RoundToDecimals(values.back(), 4), decimalSeparator));
    }
    DrawPlotValueLabels(image, plot, decimalSeparator);
    image.EndUpdate();
}

} // namespace tessivo::batch
