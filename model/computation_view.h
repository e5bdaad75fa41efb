#pragma once
// What the computations need from whoever shows them: the window implements
// this to read and write its controls; the command-line tool and the tests
// use the defaults, which work on the model state alone.

#include "model/model_state.h"

#include <string>

namespace tessivo {

class ImageBuffer;

inline const char* const kStimulusDoesNotCoverMessage =
    "Error: stimulus does not cover the receptive field of neuron.\r\n"
    "Please create new stimulus which covers the receptive field of neuron.";

class ComputationView {
public:
    virtual ~ComputationView() = default;

    // Receptive-field generator, before anything is computed: the window reads
    // RadiusOfReceptiveField, DistanceToSoma, Parameter1 and Parameter2 from
    // its four edit fields, in this order, into the state. A text that does not
    // convert raises ConversionError and stops the computation there.
    virtual void ReadReceptiveFieldInputs(ModelState& /*state*/) {}

    // Receptive-field generator: the field-radius track bar gets the range
    // 0 .. trackBarMaximum and its position goes to the maximum (its change
    // handler may run). Right after it, RadiusOfReceptiveField is set to the
    // border radius and ShowReceptiveFieldRadius shows it in its edit field.
    virtual void SetReceptiveFieldTrackBarRange(int /*trackBarMaximum*/) {}
    virtual void ShowReceptiveFieldRadius(double /*radius*/) {}

    // An image is shown in the output image only when ActivePage is its page.
    virtual void ShowImage(const ImageBuffer& /*image*/) {}

    // A generator run on its own: rows 1 .. 1024 of the PSTH table are emptied.
    virtual void ClearPSTHTable() {}
    // Display mode: rows 1 .. 1023 of the PSTH table show bin number and value.
    virtual void FillPSTHTable(const ModelState& /*state*/) {}
    // Every PSTH computation: the averaging-range track bars get minimum 0
    // (begin, then end) and then maximum `maximum` (begin, then end).
    virtual void SetAveragingRangeBounds(int /*maximum*/) {}
    // No lit pixel reaches the soma; the computation carries on afterwards.
    virtual void ReportStimulusDoesNotCover(const std::string& /*message*/) {}

    // The experiment drives the stimulus radius through the radius track bar:
    // its position, and setting it (whose change handler sets
    // RadiusOfStimulus when the position changes).
    virtual int StimulusRadiusPosition(const ModelState& state);
    virtual void SetStimulusRadiusPosition(ModelState& state, int position);
    virtual void ClearExperimentTable() {}
    virtual void FillExperimentTable(const ModelState& /*state*/, int /*lastRow*/) {}
    virtual void SetExperimentProgress(int /*percent*/) {}
    // Once per experiment step: the window processes its pending events here,
    // which is where Stop and other controls run.
    virtual void ProcessEvents() {}
};

} // namespace tessivo
