/*
 * Runs private simulations for the live window. LiveModel recomputes the PSTH bins and their
 * average on every call. LiveFieldPicture recomputes the field and stimulus only when the
 * picture's inputs differ from the last ones. Each owns a ModelState, images and a Simulation,
 * loads the state from a copy of the parameters, and turns the library's errors into text instead
 * of letting them escape.
 */
#include "model/live_model.h"

#include "model/errors.h"
#include "model/psth.h"

#include <algorithm>

namespace tessivo {

namespace {

// Equal, or both NaN: a parameter that is NaN does not count as a change
// at every look.
bool Same(double a, double b)
{
    return a == b || (a != a && b != b);
}

} // namespace

LivePSTHPlotData LivePSTHPlotInputs(const ModelParameters& p, const DerivedResults& derived)
{
    // Clamping to both the PSTH length and the vector's size stops the plot from reading past the
    // stored bins. For example, a ComputedBinCount of 1200 with a 1024-long vector gives 1024, and
    // a negative count gives 0.
    const int bins = std::clamp(derived.ComputedBinCount, 0, std::min(PSTHLength, int(derived.PSTH.size())));
    return LivePSTHPlotData{derived.PSTH.data(), std::size_t(bins), p.TimeScale,          derived.StimulusOffTime,
                            p.PSTHBegin,         p.PSTHEnd,         p.SpontaneousActivity};
}

bool SameResponseInputs(const ModelParameters& a, const ModelParameters& b)
{
    return Same(a.DistanceToSoma, b.DistanceToSoma) && Same(a.ExponentialDecay, b.ExponentialDecay)
           && Same(a.Parameter1, b.Parameter1) && Same(a.Parameter2, b.Parameter2)
           && Same(a.RadiusOfStimulus, b.RadiusOfStimulus) && Same(a.StimulusXOffset, b.StimulusXOffset)
           && Same(a.StimulusYOffset, b.StimulusYOffset) && a.StimulusType == b.StimulusType
           && Same(a.StimulusRotationAngle, b.StimulusRotationAngle) && a.InvertedStimulus == b.InvertedStimulus
           && Same(a.SpontaneousActivity, b.SpontaneousActivity) && Same(a.TimeScale, b.TimeScale)
           && a.PSTHBegin == b.PSTHBegin && a.PSTHEnd == b.PSTHEnd;
}

// The Simulation binds to state_ and images_, which are declared before it and so are constructed
// first.
LiveModel::LiveModel() : simulation_(state_, images_)
{
}

bool LiveModel::Compute(const ModelParameters& parameters)
{
    // The counter rises before the work, so failed computations are counted too.
    ++computations_;
    computedWith_ = parameters;
    // Validity, average and error are cleared first, so a thrown error leaves no stale average or
    // message from an earlier run.
    valid_ = false;
    average_.reset();
    error_.clear();

    state_.CopyParametersFrom(parameters);
    // Nothing of this model is shown as an image: the bins alone, no plot
    // and no stored experiment result.
    state_.LinuxGraphicsEngine = DefaultLinuxGraphicsEngine;
    state_.PSTHDisplayMode = false;
    state_.ExperimentIndex = -1;
    try {
        simulation_.CalculatePSTHBins();
    } catch (const TessivoError& e) {
        error_ = e.what();
        return false;
    }
    valid_ = true;
    try {
        // This is reached only after a valid PSTH, so a MathError here leaves Valid() true and
        // only Average() empty.
        average_ = AverageOverRange(state_);
    } catch (const MathError&) {
        // An empty averaging range has no average; the PSTH stands.
    }
    return true;
}

bool SamePictureInputs(const ModelParameters& a, const ModelParameters& b)
{
    return Same(a.DistanceToSoma, b.DistanceToSoma) && Same(a.ExponentialDecay, b.ExponentialDecay)
           && Same(a.Parameter1, b.Parameter1) && Same(a.Parameter2, b.Parameter2)
           && Same(a.RadiusOfStimulus, b.RadiusOfStimulus) && Same(a.StimulusXOffset, b.StimulusXOffset)
           && Same(a.StimulusYOffset, b.StimulusYOffset) && a.StimulusType == b.StimulusType
           && Same(a.StimulusRotationAngle, b.StimulusRotationAngle) && a.InvertedStimulus == b.InvertedStimulus;
}

LiveFieldPicture::LiveFieldPicture() : simulation_(state_, images_)
{
    // Shown by the live window itself, never through the view.
    simulation_.SetShownPage(0);
}

bool LiveFieldPicture::Compute(const ModelParameters& parameters)
{
    // The comparison is against the last attempt even if it failed. Identical inputs then return
    // false, and the earlier error stays.
    if (computed_ && SamePictureInputs(parameters, computedWith_))
        return false;
    computed_ = true;
    computedWith_ = parameters;
    valid_ = false;
    error_.clear();
    state_.CopyParametersFrom(parameters);
    state_.LinuxGraphicsEngine = DefaultLinuxGraphicsEngine;
    try {
        simulation_.CreateStimulus();
    } catch (const TessivoError& e) {
        error_ = e.what();
        // Returns true because a computation was made, even though its pictures are not valid.
        return true;
    }
    valid_ = true;
    return true;
}

} // namespace tessivo
