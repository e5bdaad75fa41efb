#pragma once
// Parameter application: takes the parameters a file (or the settings) put
// into the model, repairs what no control could produce, puts every value
// through the control that shows it, computes the PSTH and holds the
// averaging range within the bins just computed. The window's load and the
// command line's --params run this one routine step for step; the window
// shows each step after it is made, the command line shows nothing.
//
// A control set to a value behaves as a track bar does: its position is
// Floor(value * scale) held within its range, and only when that moves it
// does its parameter become position / scale; a parameter whose bar stood
// there already keeps its exact value. Checking the other stimulus type, or
// changing the inversion box, regenerates the stimulus there and then, with
// the values as the fields show them (15 significant digits), before the
// stimulus bars clamp their values.

#include "model/parameters.h"

#include <functional>
#include <utility>
#include <vector>

namespace tessivo {

class Simulation;
struct ModelState;

// Where a front end's controls stand when the application starts: every
// track bar (the averaging range's too), which stimulus type is checked (0:
// neither) and whether the inversion box is.
struct ControlStands {
    std::function<BarStand(const Parameter&)> bar;
    int checkedStimulusType = CircularStimulus;
    bool invertedChecked = false;

    // A window that shows the start-up defaults.
    static ControlStands Startup();
};

// One step of the application, as a front end shows it.
struct ApplicationStep {
    enum class Kind {
        Texts,          // the fields of `texts` show their values
        Bars,           // the bars of `bars` go to these positions, in order
        StimulusType,   // the type's radio button is checked; `computed`: its click regenerated the stimulus
        Inversion,      // the inversion box shows InvertedStimulus; `computed` as above
        PSTH,           // the PSTH computation (its report is the simulation's)
        AveragingRange, // the range bars' bounds 0 .. StimulusOffBin, their positions and fields
    };
    Kind kind = Kind::Texts;
    std::vector<const Parameter*> texts;
    std::vector<std::pair<const Parameter*, int>> bars;
    bool computed = false;
};

class ParameterApplication {
public:
    ParameterApplication(Simulation& simulation, ModelState& state, char decimalSeparator, ControlStands stands);

    // Makes the next step; false when none is left. An error of a
    // computation ends the application there: Step() then tells what that
    // step was, and the simulation's report what it computed.
    bool Next();
    const ApplicationStep& Step() const { return step_; }

    // Every step, one after the other.
    void Run();

private:
    // The bars of the round's parameters (the table's ApplicationPlace).
    void MoveBars(int round);
    void HoldRangeBar(int& position, int& parameter, int bound);

    Simulation& simulation_;
    ModelState& state_;
    char decimalSeparator_;
    ControlStands stands_;
    int next_ = 0;
    ApplicationStep step_;
    // The averaging range's bars as they stand during the application.
    int beginPosition_ = 0;
    int endPosition_ = 0;
};

// The parameters whose value differs, bit for bit, between two sets, in the
// table's order.
std::vector<AppliedChange> ChangedParameters(const ModelParameters& before, const ModelParameters& after);

} // namespace tessivo
