#include "model/simulation.h"

#include "base/decimal_text.h"
#include "base/zeroed_array.h"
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

// The receptive field's generation as far as the tables: reads the four
// inputs from their texts, then computes the field, whose border becomes
// the stored field radius. The model holds the parameters, so it is what
// takes the inputs and the radius in.
void ComputeField(ModelState& s, ReceptiveField& field, const FieldInputTexts& inputs, ComputationReport& report)
{
    s.DelayOrderValid = false;
    inputs.ReadInto(s);
    s.RadiusOfReceptiveField = field.Compute(s, s, s, report);
}

} // namespace

ModelImages::ModelImages(const CanvasPainter* painter)
    : ReceptiveFieldImage(ImageWidth, ImageHeight, painter)
    , StimulusImage(ImageWidth, ImageHeight, painter)
    , PSTHImage(ImageWidth, ImageHeight, painter)
    , ExperimentImage(ImageWidth, ImageHeight, painter)
{
}

Simulation::Simulation(ModelState& state, ModelImages& images) : state_(state), images_(images), decimalSeparator_('.')
{
}

Simulation::Workspace& Simulation::Work()
{
    if (!work_)
        work_ = std::make_unique<Workspace>();
    return *work_;
}

void Simulation::Prepare()
{
    Work();
    state_.TouchArrays();
    for (ImageBuffer* image :
         {&images_.ReceptiveFieldImage, &images_.StimulusImage, &images_.PSTHImage, &images_.ExperimentImage})
        TouchPages(image->RawData(), std::size_t(image->BytesPerLine()) * std::size_t(image->Height()));
    // The plots' labels are numbers. The first text drawn opens the font
    // and renders each glyph once; done here, on a picture of its own, the
    // first computed plot does not wait for it.
    if (const CanvasPainter* painter = images_.PSTHImage.Painter()) {
        ImageBuffer scratch(160, 16, painter);
        scratch.BeginUpdate(true);
        scratch.SetFontColor(kBlack);
        scratch.TextOut(0, 0, "0123456789.,-+E");
        scratch.EndUpdate();
    }
}

Simulation::~Simulation() = default;

// ---------------------------------------------------------------------------
// Receptive field

void Simulation::CreateNeuron(const FieldInputTexts& inputs)
{
    CompletePendingWork();
    report_ = {};
    CreateNeuronInside(inputs);
}

void Simulation::CreateNeuronInside(const FieldInputTexts& inputs)
{
    ReceptiveField& field = Work().field;
    ComputeField(state_, field, inputs, report_);
    field.FillArrays(state_);
    if (!field.ImageCurrent())
        field.Paint(state_, images_.ReceptiveFieldImage);
    FinishReceptiveField();
}

void Simulation::FinishReceptiveField()
{
    if (shownPage_ == ReceptiveFieldPage)
        report_.generatorImage = &images_.ReceptiveFieldImage;
    if (!state_.PSTHInProgress)
        ClearPSTHOutputs();
    state_.ReceptiveFieldStale = false;
    state_.StimulusStale = true;
    state_.PSTHStale = true;
}

void Simulation::ClearPSTHOutputs()
{
    images_.PSTHImage.ClearToWhite();
    ++report_.psthCleared;
    // Bins 1 .. PSTHLength - 1; bin 0 keeps its value.
    std::fill(state_.PSTH.begin() + 1, state_.PSTH.end(), 0.0);
}

// ---------------------------------------------------------------------------
// Stimulus

void Simulation::CreateStimulus(const FieldInputTexts& inputs)
{
    CompletePendingWork();
    report_ = {};
    CreateStimulusInside(inputs);
}

void Simulation::CreateStimulusInside(const FieldInputTexts& inputs)
{
    CreateNeuronInside(inputs);
    state_.DelayOrderValid = false;
    state_.GratingStripeWidth = 2.0 * state_.RadiusOfStimulus;
    images_.StimulusImage.Assign(images_.ReceptiveFieldImage);
    FillStimulus(state_, state_, state_);
    PaintStimulus(state_, state_, state_, images_.StimulusImage);
    if (shownPage_ == StimulusPage)
        report_.generatorImage = &images_.StimulusImage;
    if (!state_.PSTHInProgress)
        ClearPSTHOutputs();
    state_.StimulusStale = false;
    state_.PSTHStale = true;
}

// ---------------------------------------------------------------------------
// PSTH

void Simulation::CalculatePSTH(const FieldInputTexts& inputs)
{
    CompletePendingWork();
    report_ = {};
    CalculatePSTHInside(inputs);
}

void Simulation::CalculatePSTHInside(const FieldInputTexts& inputs)
{
    ModelState& s = state_;
    s.PSTHInProgress = true;
    CreateStimulusInside(inputs);
    BuildDelayOrder(s, s, s, Work().field);
    // The sorted positions from the first positive delay on; each lit one
    // arrives once.
    const Arrivals<double> positions{s.Delay.data(), s.SortedStimulusWeight.data(), s.SortedStimulus.data(),
                                     s.FirstPositiveDelayIndex, PixelCount};
    s.StimulusOffBin = ComputeBins(s, s, report_, positions, PSTHLength);
    FinishPSTH();
}

void Simulation::FinishPSTH()
{
    ModelState& s = state_;
    if (s.PSTHDisplayMode) {
        DrawPSTHPlot();
        report_.psthDrawn = true;
    } else if (s.ExperimentIndex >= 0 && s.ExperimentIndex < ExperimentLength) {
        s.ExperimentResults[size_t(s.ExperimentIndex)] = AverageOverRange(s, s);
        report_.averageStored = true;
    }
    s.PSTHInProgress = false;
    s.PSTHStale = false;
}

// ---------------------------------------------------------------------------
// Plots

void Simulation::DrawPSTHPlot()
{
    const ModelState& s = state_;
    const PSTHPlotData data{s.PSTH.data(),    s.PSTH.size(),  s.TimeScale,       s.StimulusOffTime,
                            s.StimulusOffBin, s.PSTHDuration, s.ComputedBinCount};
    images_.PSTHAxisX = tessivo::DrawPSTHPlot(images_.PSTHImage, data, RoundedDecimalLabels(decimalSeparator_));
    if (shownPage_ == PSTHPage)
        report_.psthImage = &images_.PSTHImage;
}

void Simulation::DrawExperimentPlot()
{
    const ModelState& s = state_;
    tessivo::DrawExperimentPlot(images_.ExperimentImage, s.ExperimentResults.data(), s.ExperimentResults.size(),
                                s.RadiusOfReceptiveField, RoundedDecimalLabels(decimalSeparator_));
    report_.experimentPlotDrawn = true;
}

// ---------------------------------------------------------------------------
// Experiment

void Simulation::RunExperiment(ExperimentControl& control)
{
    BeginExperiment(control);
    while (StepExperiment(control)) { }
}

void Simulation::BeginExperiment(ExperimentControl& control)
{
    CompletePendingWork();
    report_ = {};
    ModelState& s = state_;
    s.PSTHDisplayMode = false;
    s.ExperimentIndex = 0;
    s.StimulusXOffset = 0;
    s.StimulusYOffset = 0;
    std::fill(s.ExperimentResults.begin(), s.ExperimentResults.end(), 0.0);
    try {
        control.MoveRadius(s, 0);
    } catch (...) {
        s.PSTHDisplayMode = true;
        throw;
    }
}

bool Simulation::StepExperiment(ExperimentControl& control)
{
    ModelState& s = state_;
    // Whatever happens, a run that ends (by its last step, a stop or an
    // error) ends with the PSTH drawn again.
    try {
        if (double(control.RadiusPosition(s)) < s.RadiusOfReceptiveField && !control.StopRequested()) {
            const int position = control.RadiusPosition(s);
            report_ = {};
            ExperimentStep(control.StepFieldInputs());
            control.StepDone(report_, Floor(position * 100 / s.RadiusOfReceptiveField));
            control.MoveRadius(s, control.RadiusPosition(s) + 1);
            ++s.ExperimentIndex;
            return true;
        }
    } catch (...) {
        s.PSTHDisplayMode = true;
        throw;
    }
    const ScopeExit idle([&s] { s.PSTHDisplayMode = true; });
    CompletePendingWork();
    report_ = {};
    DrawExperimentPlot();
    return false;
}

double Simulation::MeasureAverage(const FieldInputTexts& inputs)
{
    ModelState& s = state_;
    {
        const auto experimentMode = ScopedValue(s.PSTHDisplayMode, false);
        report_ = {};
        ExperimentStep(inputs);
    }
    return s.ExperimentIndex >= 0 && s.ExperimentIndex < ExperimentLength
               ? s.ExperimentResults[size_t(s.ExperimentIndex)]
               : 0.0;
}

void Simulation::CalculatePSTHBins()
{
    CompletePendingWork();
    report_ = {};
    ModelState& s = state_;
    const auto experimentMode = ScopedValue(s.PSTHDisplayMode, false);
    const auto noPage = ScopedValue(shownPage_, 0);
    const auto nowhere = ScopedValue(s.ExperimentIndex, -1);
    const auto everyBin = ScopedValue(s.PSTHEnd, PSTHLength);
    if (ExperimentStepFast({})) {
        // Nobody will look at this model's arrays or images.
        Work().pending = false;
        return;
    }
    CalculatePSTHInside({});
}

void Simulation::ExperimentStep(const FieldInputTexts& inputs)
{
    if (!ExperimentStepFast(inputs))
        CalculatePSTHInside(inputs);
}

bool Simulation::ExperimentStepFast(const FieldInputTexts& inputs)
{
    ModelState& s = state_;
    Workspace& w = Work();
    if (!StepComputableFromTables(s, s, shownPage_))
        return false;
    s.PSTHInProgress = true;
    ComputeField(s, w.field, inputs, report_);
    s.StimulusOffBin =
        ComputeStepFromTables(s, s, s, shownPage_, w.field, images_.ReceptiveFieldImage, report_, w.litCount);
    FinishPSTH();
    w.pending = true;
    w.pendingInputs = CaptureInputs(state_);
    return true;
}

void Simulation::CompletePendingWork()
{
    if (!work_ || !work_->pending)
        return;
    Workspace& w = *work_;
    w.pending = false;
    // Recompute the last fast step in full with the inputs it saw (the
    // values it read from its texts), so arrays, images and derived values
    // are those it would have left, then give back any parameter a handler
    // has changed since. Its front end has seen all of that step already:
    // the report stays the one it was given.
    ModelState& s = state_;
    const Workspace::Inputs now = CaptureInputs(s);
    const ComputationReport seen = report_;
    RestoreInputs(s, w.pendingInputs);
    try {
        CalculatePSTHInside({});
    } catch (...) {
        RestoreInputs(s, now);
        report_ = seen;
        throw;
    }
    RestoreInputs(s, now);
    report_ = seen;
}

} // namespace tessivo
