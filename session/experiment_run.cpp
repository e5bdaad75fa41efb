/*
 * Drives the variable-radius experiment one step per call. Begin orders the averaging range and
 * starts the simulation's experiment. Next runs one step and, once the simulation reports no more,
 * completes pending work and ends the run. Each failure clears PSTHInProgress and leaves the run
 * stopped.
 */
#include "session/experiment_run.h"

#include "model/simulation.h"
#include "session/control_rules.h"

#include <algorithm>
#include <utility>

namespace tessivo::session {

ExperimentRun::ExperimentRun(Simulation& simulation) : simulation_(simulation)
{
    // The back pointer lets Control's overrides read stopRequested_ and write progress_.
    control_.run = this;
}

bool ExperimentRun::Begin(bool computed)
{
    if (running_)
        return false;
    error_.clear();
    stopRequested_ = false;
    progress_ = 0;
    control_.report = {};
    ModelState& s = simulation_.State();
    OrderAveragingRange(s, computed);
    try {
        // A failed start leaves running_ false and clears PSTHInProgress.
        simulation_.BeginExperiment(control_);
    } catch (const std::exception& e) {
        error_ = e.what();
        s.PSTHInProgress = false;
        return false;
    }
    running_ = true;
    return true;
}

ExperimentRun::Step ExperimentRun::Next()
{
    if (!running_)
        return Step::Ended;
    try {
        // Cleared first, so StepReport holds only this step's report.
        control_.report = {};
        if (simulation_.StepExperiment(control_))
            return Step::More;
        simulation_.CompletePendingWork();
    } catch (const std::exception& e) {
        return Failed(e.what());
    } catch (...) {
        return Failed("The experiment failed.");
    }
    progress_ = 100;
    running_ = false;
    stopRequested_ = false;
    return Step::Ended;
}

ExperimentRun::Step ExperimentRun::Failed(const char* why)
{
    error_ = why;
    simulation_.State().PSTHInProgress = false;
    running_ = false;
    stopRequested_ = false;
    return Step::Failed;
}

int ExperimentRun::Measured() const
{
    // ExperimentIndex is held within 0 .. ExperimentLength.
    return std::clamp(simulation_.State().ExperimentIndex, 0, ExperimentLength);
}

} // namespace tessivo::session
