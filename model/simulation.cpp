#include "model/simulation.h"

#include "base/decimal_text.h"
#include "model/experiment.h"
#include "model/psth.h"
#include "model/receptive_field.h"
#include "base/scope_exit.h"
#include "model/stimulus.h"
#include "raster/plots.h"

#include <algorithm>

namespace tessivo {

// Scratch and caches of one simulation, allocated once.
struct Simulation::Workspace {
    ReceptiveField field;
    // Experiment steps: lit pixels of each distance.
    std::vector<int> litCount = std::vector<int>(field.grid.distinctSquaredDistance.size(), 0);

    // Inputs of the last experiment step that was computed without arrays and
    // images; they are brought up to date from these when anything needs them.
    bool pending = false;
    struct Inputs {
        ModelParameters parameters;
        int ExperimentIndex = 0;
        bool PSTHDisplayMode = true;
    } pendingInputs{};
};

namespace {

Simulation::Workspace::Inputs CaptureInputs(const ModelState& s)
{
    return {s, s.ExperimentIndex, s.PSTHDisplayMode};
}

void RestoreInputs(ModelState& s, const Simulation::Workspace::Inputs& in)
{
    s.CopyParametersFrom(in.parameters);
    s.ExperimentIndex = in.ExperimentIndex;
    s.PSTHDisplayMode = in.PSTHDisplayMode;
}

} // namespace

ModelImages::ModelImages(const CanvasPainter* painter)
    : ReceptiveFieldImage(ImageWidth, ImageHeight, painter)
    , StimulusImage(ImageWidth, ImageHeight, painter)
    , PSTHImage(ImageWidth, ImageHeight, painter)
    , ExperimentImage(ImageWidth, ImageHeight, painter)
{
}

Simulation::Simulation(ModelState& state, ModelImages& images, ComputationView& view)
    : state_(state)
    , images_(images)
    , view_(&view)
    , work_(std::make_unique<Workspace>())
    , decimalSeparator_('.')
{
}

Simulation::~Simulation() = default;

// ---------------------------------------------------------------------------
// Receptive field

void Simulation::CreateNeuron()
{
    CompletePendingWork();
    CreateNeuronInside();
}

void Simulation::CreateNeuronInside()
{
    ReceptiveField& field = work_->field;
    field.Compute(state_, *view_);
    field.FillArrays(state_);
    if (!field.ImageCurrent())
        field.Paint(state_, images_.ReceptiveFieldImage);
    FinishReceptiveField();
}

void Simulation::FinishReceptiveField()
{
    if (state_.ActivePage == ReceptiveFieldPage)
        view_->ShowImage(images_.ReceptiveFieldImage);
    if (!state_.PSTHInProgress)
        ClearPSTHOutputs();
    state_.ReceptiveFieldStale = false;
    state_.StimulusStale = true;
    state_.PSTHStale = true;
}

void Simulation::ClearPSTHOutputs()
{
    images_.PSTHImage.ClearToWhite();
    view_->ClearPSTHTable();
    // Bins 1 .. PSTHLength - 1; bin 0 keeps its value.
    std::fill(state_.PSTH.begin() + 1, state_.PSTH.end(), 0.0);
}

// ---------------------------------------------------------------------------
// Stimulus

void Simulation::CreateStimulus()
{
    CompletePendingWork();
    state_.StimulusBrightening = 200;
    CreateNeuronInside();
    state_.DelayOrderValid = false;
    state_.GratingStripeWidth = 2.0 * state_.RadiusOfStimulus;
    images_.StimulusImage.Assign(images_.ReceptiveFieldImage);
    FillStimulus(state_);
    PaintStimulus(state_, images_.StimulusImage);
    if (state_.ActivePage == StimulusPage)
        view_->ShowImage(images_.StimulusImage);
    if (!state_.PSTHInProgress)
        ClearPSTHOutputs();
    state_.StimulusStale = false;
    state_.PSTHStale = true;
}

// ---------------------------------------------------------------------------
// PSTH

void Simulation::CalculatePSTH()
{
    CompletePendingWork();
    ModelState& s = state_;
    s.PSTHInProgress = true;
    CreateStimulus();
    BuildDelayOrder(s, work_->field);
    // The sorted positions from the first positive delay on; each lit one
    // arrives once.
    const Arrivals<double> positions{s.Delay.data(), s.SortedStimulusWeight.data(), s.SortedStimulus.data(),
                                     s.FirstPositiveDelayIndex, PixelCount};
    ComputeBins(s, *view_, positions, PSTHLength);
    FinishPSTH();
}

void Simulation::FinishPSTH()
{
    ModelState& s = state_;
    if (s.PSTHDisplayMode) {
        DrawPSTHPlot();
        view_->FillPSTHTable(s);
    } else if (s.ExperimentIndex >= 0 && s.ExperimentIndex < ExperimentLength) {
        s.ExperimentResults[size_t(s.ExperimentIndex)] = AverageOverRange(s);
    }
    s.PSTHInProgress = false;
    s.PSTHStale = false;
}

// ---------------------------------------------------------------------------
// Plots

void Simulation::DrawPSTHPlot()
{
    ModelState& s = state_;
    const PSTHPlotData data{s.PSTH.data(),      s.PSTH.size(),   s.TimeScale,       s.StimulusOffTime,
                            s.StimulusOffBin,   s.PSTHDuration,  s.ComputedBinCount};
    s.PSTHAxisX = tessivo::DrawPSTHPlot(images_.PSTHImage, data, RoundedDecimalLabels(decimalSeparator_));
    if (s.ActivePage == PSTHPage)
        view_->ShowImage(images_.PSTHImage);
}

void Simulation::DrawExperimentPlot()
{
    ModelState& s = state_;
    ImageBuffer& image = images_.ExperimentImage;
    view_->ShowImage(image); // the previous plot while this one is drawn
    tessivo::DrawExperimentPlot(image, s.ExperimentResults.data(), s.ExperimentResults.size(),
                                s.RadiusOfReceptiveField, RoundedDecimalLabels(decimalSeparator_));
    view_->ShowImage(image);
}

// ---------------------------------------------------------------------------
// Experiment

void Simulation::RunExperiment()
{
    CompletePendingWork();
    ModelState& s = state_;
    // Whatever happens, the run ends with the PSTH drawn again and no stop
    // request left over.
    const ScopeExit idle([&s] {
        s.PSTHDisplayMode = true;
        s.ExperimentStopRequested = false;
    });

    ComputationView& view = *view_;
    s.PSTHDisplayMode = false;
    s.ExperimentIndex = 0;
    s.StimulusXOffset = 0;
    s.StimulusYOffset = 0;
    view.ClearExperimentTable();
    view.SetExperimentProgress(0);
    std::fill(s.ExperimentResults.begin(), s.ExperimentResults.end(), 0.0);
    view.SetStimulusRadiusPosition(s, 0);

    while (double(view.StimulusRadiusPosition(s)) < s.RadiusOfReceptiveField) {
        if (s.ExperimentStopRequested)
            break;
        const int position = view.StimulusRadiusPosition(s);
        ExperimentStep();
        view.SetExperimentProgress(Floor(position * 100 / s.RadiusOfReceptiveField));
        view.ProcessEvents();
        view.SetStimulusRadiusPosition(s, view.StimulusRadiusPosition(s) + 1);
        ++s.ExperimentIndex;
    }
    CompletePendingWork();

    s.ExperimentStopRequested = false;
    view.SetExperimentProgress(100);
    view.FillExperimentTable(s, Floor(s.RadiusOfReceptiveField) - 1);
    DrawExperimentPlot();
}

double Simulation::MeasureAverage()
{
    ModelState& s = state_;
    {
        const auto experimentMode = ScopedValue(s.PSTHDisplayMode, false);
        ExperimentStep();
    }
    return s.ExperimentIndex >= 0 && s.ExperimentIndex < ExperimentLength
               ? s.ExperimentResults[size_t(s.ExperimentIndex)]
               : 0.0;
}

void Simulation::CalculatePSTHBins()
{
    CompletePendingWork();
    ModelState& s = state_;
    const auto experimentMode = ScopedValue(s.PSTHDisplayMode, false);
    const auto noPage = ScopedValue(s.ActivePage, 0);
    const auto nowhere = ScopedValue(s.ExperimentIndex, -1);
    const auto everyBin = ScopedValue(s.PSTHEnd, PSTHLength);
    if (ExperimentStepFast()) {
        // Nobody will look at this model's arrays or images.
        work_->pending = false;
        return;
    }
    CalculatePSTH();
}

void Simulation::ExperimentStep()
{
    if (!ExperimentStepFast())
        CalculatePSTH();
}

bool Simulation::ExperimentStepFast()
{
    Workspace& w = *work_;
    if (!ComputeStepFromTables(state_, w.field, images_.ReceptiveFieldImage, *view_, w.litCount))
        return false;
    FinishPSTH();
    w.pending = true;
    w.pendingInputs = CaptureInputs(state_);
    return true;
}

void Simulation::CompletePendingWork()
{
    Workspace& w = *work_;
    if (!w.pending)
        return;
    w.pending = false;
    // Recompute the last fast step in full with the inputs it saw, so arrays,
    // images and derived values are those it would have left, then give back
    // any parameter a handler has changed since. The window has seen all of
    // that step already and hears nothing of this.
    ModelState& s = state_;
    const Workspace::Inputs now = CaptureInputs(s);
    RestoreInputs(s, w.pendingInputs);
    const auto silent = ScopedValue<ComputationView*>(view_, &silentView_);
    try {
        CalculatePSTH();
    } catch (...) {
        RestoreInputs(s, now);
        throw;
    }
    RestoreInputs(s, now);
}

} // namespace tessivo
