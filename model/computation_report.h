#pragma once
// What a computation takes from a front end and gives back to it, as values:
// the texts the receptive-field generation reads its inputs from, the report
// of what a computation produced (which a front end then shows), and the
// small interface through which a front end takes part in the experiment.
// The computations never call a front end otherwise.

#include "model/parameters.h"

#include <array>
#include <optional>
#include <string>

namespace tessivo {

class ImageBuffer;

inline const char* const kStimulusDoesNotCoverMessage =
    "Error: stimulus does not cover the receptive field of neuron.\r\n"
    "Please create new stimulus which covers the receptive field of neuron.";

// The receptive-field generation starts by reading RadiusOfReceptiveField,
// DistanceToSoma, Parameter1 and Parameter2, in this order, from the texts a
// front end shows for them: the window from its four edit fields, any other
// front end from the values written as decimal text (Of), so that every
// front end computes with the values a window would show. Without texts the
// values are taken as they stand.
struct FieldInputTexts {
    std::optional<std::array<std::string, 4>> texts;
    char decimalSeparator = '.';

    // The four values as decimal text.
    static FieldInputTexts Of(const ModelParameters& parameters, char decimalSeparator);

    // Reads the texts into the four values, in order. A text that does not
    // convert raises ConversionError; the values read before it keep their
    // new values.
    void ReadInto(ModelParameters& parameters) const;
};

// What one computation did that a front end shows, filled in as it goes, so
// that after an error it tells what was done up to the error. A front end
// shows it in this order (the order in which the computation made it).
struct ComputationReport {
    // The receptive field's border is new and RadiusOfReceptiveField holds
    // it: the field-radius track bar gets the range 0 .. Floor(BorderRadius)
    // at its maximum, and its field shows the radius.
    bool fieldComputed = false;
    // The receptive-field or stimulus picture that the active page shows and
    // this computation painted (the last one, when both were).
    const ImageBuffer* generatorImage = nullptr;
    // How often a generator run on its own cleared the PSTH (a stimulus
    // generation's field generation clears it too): its picture is white,
    // its bins 1 .. 1023 are 0 and its table rows are to be emptied.
    int psthCleared = 0;
    // No lit pixel reaches the soma; the computation went on (the message is
    // kStimulusDoesNotCoverMessage).
    bool stimulusDoesNotCover = false;
    // StimulusOffBin is new: the averaging range's bounds are 0 .. StimulusOffBin.
    bool binsComputed = false;
    // Display mode: the PSTH plot is drawn and the bins are to be tabulated;
    // psthImage is the plot when the PSTH page is active.
    bool psthDrawn = false;
    const ImageBuffer* psthImage = nullptr;
    // Experiment mode: the average went into ExperimentResults[ExperimentIndex].
    bool averageStored = false;
    // The experiment's plot is drawn; it is shown whatever page is active.
    bool experimentPlotDrawn = false;
};

// How a front end takes part in a run of the variable-radius experiment. The
// defaults need no front end at all.
class ExperimentControl {
public:
    virtual ~ExperimentControl() = default;

    // The run steps the stimulus radius as a track bar does: a whole position
    // within 0 .. the radius bar's maximum, and a move to another position
    // sets RadiusOfStimulus to it. A window drives its own radius bar here
    // (whose change handler sets the value); the defaults do it on the value.
    virtual int RadiusPosition(const ModelParameters& parameters);
    virtual void MoveRadius(ModelParameters& parameters, int position);

    // Asked before each step: true ends the run there.
    virtual bool StopRequested() { return false; }

    // The texts the step's receptive-field generation reads; none by default.
    virtual FieldInputTexts StepFieldInputs() { return {}; }

    // After each step: what it computed (to be shown as after any
    // computation) and how far the run is, in percent. A window processes
    // its pending events here, which is where Stop and other controls run.
    virtual void StepDone(const ComputationReport& /*step*/, int /*percent*/) { }
};

// The radius position of a radius track bar that follows the value: Floor
// of RadiusOfStimulus within the bar's range.
int StimulusRadiusBarPosition(const ModelParameters& parameters);

} // namespace tessivo
