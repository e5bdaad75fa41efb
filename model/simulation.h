#pragma once
// The four commands of the model: receptive field, stimulus, PSTH and the
// variable-radius experiment, each running the computations it needs (one
// file each: receptive_field, stimulus, psth, experiment) in order, keeping
// the stale flags and completing a pending experiment step before anything
// else. They read and write one ModelState and its images and call no front
// end: each leaves a report of what it produced (Report()), which the front
// end then shows; only the experiment asks its ExperimentControl between steps.

#include "model/computation_report.h"
#include "model/model_state.h"
#include "raster/image_buffer.h"

#include <memory>

namespace tessivo {

// The four images; their text and wide lines are drawn by `painter` (the
// front end's), or left out without one.
struct ModelImages {
    explicit ModelImages(const CanvasPainter* painter = nullptr);
    ImageBuffer ReceptiveFieldImage;
    ImageBuffer StimulusImage;
    ImageBuffer PSTHImage;
    // x of the PSTH plot's value axis: 0 until the first plot is drawn.
    int PSTHAxisX = 0;
    ImageBuffer ExperimentImage;
};

class Simulation {
public:
    Simulation(ModelState& state, ModelImages& images);
    ~Simulation();

    // Receptive-field generator: reads the four receptive-field inputs from
    // `inputs`, then computes the border, delays, weights and the image.
    // Raises MathError("Floating point division by zero") when Parameter1 or
    // Parameter2 is 0, before anything but the inputs has changed.
    void CreateNeuron(const FieldInputTexts& inputs = {});

    // Stimulus generator: a receptive-field generation, then the lit/dark
    // array and the brightened stimulus image. A grating of stripe width 0
    // raises MathError and leaves Stimulus unchanged.
    void CreateStimulus(const FieldInputTexts& inputs = {});

    // PSTH computation: a stimulus generation, the delay order, the bins, and
    // in display mode the plot, in experiment mode the average of bins
    // PSTHBegin .. PSTHEnd - 1 into ExperimentResults[ExperimentIndex].
    void CalculatePSTH(const FieldInputTexts& inputs = {});

    // What the last command (or the last experiment step, or the experiment's
    // plot) produced, also when it ended with an error.
    const ComputationReport& Report() const { return report_; }

    // The variable-radius experiment from its "experiment mode on" step to its
    // plot, its table rows being 1 .. Floor(RadiusOfReceptiveField) - 1 (the
    // range swap, the controls' states, the table and the progress bar are
    // the front end's). `control` moves the radius, is asked whether to stop
    // and hears of every step.
    void RunExperiment(ExperimentControl& control);

    // The same run one step at a time, for a front end that steps it from
    // its own loop: Begin makes the "experiment mode on" step, each
    // StepExperiment either measures one radius and returns true, or (the
    // last radius measured, or `control` asking to stop) completes the run
    // with its plot and returns false. RunExperiment is Begin and then
    // StepExperiment until it returns false. A step that raises an error
    // ends the run there, the PSTH drawn again and no plot made.
    void BeginExperiment(ExperimentControl& control);
    bool StepExperiment(ExperimentControl& control);

    // One experiment step for the current parameters: a PSTH computation in
    // experiment mode whose average goes into ExperimentResults[ExperimentIndex]
    // and is returned. Like the experiment's own steps it may leave the arrays
    // and images to be filled in later (see CompletePendingWork).
    double MeasureAverage(const FieldInputTexts& inputs = {});

    // The bins, times and smallest lit delay of a PSTH computation, for a
    // model whose arrays and images nobody looks at (the live response):
    // from the per-distance tables, as an experiment step takes them, but
    // over every bin and with nothing left to fill in later. Where the
    // tables cannot give the bins exactly it is the full computation (in
    // experiment mode, storing nothing), with its errors.
    void CalculatePSTHBins();

    // Plots of the current PSTH and ExperimentResults (used by the
    // computations above; public for the command-line tool and the tests).
    void DrawPSTHPlot();
    void DrawExperimentPlot();

    // Experiment steps compute only their average and leave the arrays and
    // images of the last step to be filled in when something looks at them.
    // The computations above do this themselves; a front end that steps a
    // run from its event loop calls it before it lets other events in, so
    // no handler sees a half-finished step.
    void CompletePendingWork();

    // Decimal separator of the plot labels ('.' unless the front end gives the
    // user's).
    void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }

    // The page its front end shows (ReceptiveFieldPage .. ExperimentPage, or
    // any other number for none of them): a computation reports the picture
    // of that page only, and an experiment step on the stimulus page is
    // computed in full so the stimulus picture is there at once. A view's
    // choice, told by the front end; the parameters' ActivePage is only the
    // page a parameter file remembers.
    void SetShownPage(int page) { shownPage_ = page; }
    int ShownPage() const { return shownPage_; }

    ModelState& State() { return state_; }
    ModelImages& Images() { return images_; }

    // What every first computation needs before it can start: the grid's
    // distance tables and the computations' workspace, made here or by the
    // first computation, whichever comes first; and the memory of the
    // state's arrays and of the images made present (see TouchPages); and
    // the plots' digits drawn once, off any image, so the text drawing has
    // its font ready. Changes no value; a front end calls it while it would otherwise wait.
    void Prepare();

    struct Workspace;

private:
    Workspace& Work();
    void CreateNeuronInside(const FieldInputTexts& inputs);
    void CreateStimulusInside(const FieldInputTexts& inputs);
    void CalculatePSTHInside(const FieldInputTexts& inputs);
    void FinishReceptiveField();
    void ClearPSTHOutputs();
    void FinishPSTH();
    void ExperimentStep(const FieldInputTexts& inputs);
    bool ExperimentStepFast(const FieldInputTexts& inputs);

    ModelState& state_;
    ModelImages& images_;
    ComputationReport report_;
    std::unique_ptr<Workspace> work_;
    char decimalSeparator_;
    int shownPage_ = DefaultActivePage;
};

} // namespace tessivo
