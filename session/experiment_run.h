#pragma once
// The variable-radius experiment as a front end runs it: begun once, then
// one step per call from the front end's own loop (a timer, the browser's
// frames, a plain loop), so no front end waits inside the run. The numbers
// are those of Simulation::RunExperiment, which steps the same way.

#include "model/computation_report.h"

#include <string>

namespace tessivo {
class Simulation;
}

namespace tessivo::session {

class ExperimentRun {
public:
    explicit ExperimentRun(Simulation& simulation);

    // Starts a run on the simulation's state: the averaging range in order
    // (OrderAveragingRange, by its bars as they stand after a computation
    // when `computed`, else their start-up ranges), the radius at 0, the
    // results cleared. False, with `Error()` saying why, when the start
    // failed; a run that is under way is not started again (false, nothing
    // changed).
    bool Begin(bool computed);

    enum class Step {
        More,   // one radius measured; call again
        Ended,  // the run is over (every radius, or stopped): plot drawn, results in the state
        Failed, // a step raised an error (Error()); the run is over, the PSTH drawn again
    };
    Step Next();

    // Asks the run to end before its next step.
    void Stop() { stopRequested_ = true; }

    bool Running() const { return running_; }
    // How far the run is, in percent (100 once it ended).
    int Progress() const { return progress_; }
    // How many radii it measured, from radius 0 up.
    int Measured() const;
    // What the last step computed, to be shown as after any computation.
    const ComputationReport& StepReport() const { return control_.report; }
    const std::string& Error() const { return error_; }

private:
    struct Control : ExperimentControl {
        ExperimentRun* run = nullptr;
        ComputationReport report;
        bool StopRequested() override { return run->stopRequested_; }
        void StepDone(const ComputationReport& step, int percent) override
        {
            report = step;
            run->progress_ = percent;
        }
    };

    Step Failed(const char* why);

    Simulation& simulation_;
    Control control_;
    bool running_ = false;
    bool stopRequested_ = false;
    int progress_ = 0;
    std::string error_;
};

} // namespace tessivo::session
