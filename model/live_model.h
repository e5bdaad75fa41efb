#pragma once
// A model of its own that follows the parameters as they change: the live
// response window hands it a copy of the window's parameters at every change
// (drags included) and shows what it computes. The window's own model, its
// images, tables and flags never see it.

#include "model/model_state.h"
#include "model/simulation.h"
#include "raster/live_plot_data.h"

#include <optional>
#include <string>

namespace tessivo {

// Whether two parameter sets give the same response: the parameters the
// PSTH and its average are computed from (the page shown, the stored
// switch-off bin and the derived field radius do not count).
bool SameResponseInputs(const ModelParameters& a, const ModelParameters& b);

// What the live PSTH plot shows of a computed state: bins
// 0 .. ComputedBinCount - 1, the switch-off time and the averaging range.
LivePSTHPlotData LivePSTHPlotInputs(const ModelParameters& parameters, const DerivedResults& derived);
inline LivePSTHPlotData LivePSTHPlotInputs(const ModelState& state)
{
    return LivePSTHPlotInputs(state, state);
}

class LiveModel {
public:
    LiveModel();
    LiveModel(const LiveModel&) = delete;
    LiveModel& operator=(const LiveModel&) = delete;

    // Computes the PSTH (with stimulus and receptive field) and the average
    // over the averaging range for these parameters. Returns false when the
    // computation fails (Error() says why; the PSTH is then not valid).
    bool Compute(const ModelParameters& parameters);

    // The parameters of the last Compute, as given.
    const ModelParameters& ComputedWith() const { return computedWith_; }
    bool Valid() const { return valid_; }
    const std::string& Error() const { return error_; }
    // The average spike frequency over bins PSTHBegin .. PSTHEnd - 1; none
    // when the range is empty or the computation failed.
    std::optional<double> Average() const { return average_; }
    // Bins, times and counts of the last successful computation.
    const ModelState& State() const { return state_; }
    // Computations made so far.
    long long Computations() const { return computations_; }

private:
    ModelState state_;
    ModelImages images_;
    Simulation simulation_;
    ModelParameters computedWith_;
    bool valid_ = false;
    std::string error_;
    std::optional<double> average_;
    long long computations_ = 0;
};

// Whether two parameter sets give the same picture of the field with the
// stimulus over it.
bool SamePictureInputs(const ModelParameters& a, const ModelParameters& b);

// The receptive field and the stimulus over it, as the Stimulus page shows
// them, for the live window's picture: a model of its own again, so that
// the response's bins are never blanked by a stimulus computed alone.
class LiveFieldPicture {
public:
    LiveFieldPicture();
    LiveFieldPicture(const LiveFieldPicture&) = delete;
    LiveFieldPicture& operator=(const LiveFieldPicture&) = delete;

    // Computes the field and the stimulus when the parameters differ from
    // those of the last computation; returns whether it computed. A failure
    // (Error() says why) leaves the pictures without meaning.
    bool Compute(const ModelParameters& parameters);
    bool Computed() const { return computed_; }
    // The parameters of the last computation, as given.
    const ModelParameters& ComputedWith() const { return computedWith_; }
    bool Valid() const { return valid_; }
    const std::string& Error() const { return error_; }
    const ImageBuffer& Field() const { return images_.ReceptiveFieldImage; }
    const ImageBuffer& Stimulus() const { return images_.StimulusImage; }
    // The border of the field the last valid computation found, pixels.
    double BorderRadius() const { return state_.BorderRadius; }

private:
    ModelState state_;
    ModelImages images_;
    Simulation simulation_;
    ModelParameters computedWith_;
    bool computed_ = false;
    bool valid_ = false;
    std::string error_;
};

} // namespace tessivo
