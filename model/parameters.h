#pragma once
// The seventeen stored parameters of one neuron and its stimulus, each
// described once: where the files keep it, the member that holds it, its
// start-up default, the values it may take, how its track bar shows it,
// whether a sweep may vary it, the shorter name the command line also
// takes, what it means in words with its unit, its caption, how the save
// command writes it and when parameter application shows it. Parameter and
// settings files, parameter application, the command line, the window's
// entry controls and the browser page all read the table below; the
// repairs of values no control could produce and the rotation in radians
// live beside it.

#include "base/math.h"

#include <climits>
#include <vector>

namespace tessivo {

constexpr int ImageWidth = 500;
constexpr int ImageHeight = 500;

constexpr double DefaultRadiusOfReceptiveField = 106;
constexpr double DefaultDistanceToSoma = 18;
constexpr double DefaultExponentialDecay = 0.05;
constexpr double DefaultParameter1 = 11;
constexpr double DefaultParameter2 = 13;
constexpr double DefaultRadiusOfStimulus = 36;
constexpr double DefaultStimulusXOffset = 0;
constexpr double DefaultStimulusYOffset = 30;
constexpr int DefaultStimulusType = 1;
constexpr double DefaultStimulusRotationAngle = 0;
constexpr int DefaultInvertedStimulus = 0;
constexpr int DefaultActivePage = 1;
constexpr double DefaultSpontaneousActivity = 30;
constexpr double DefaultTimeScale = 0.3;
constexpr int DefaultStimulusOffBin = 0;
constexpr int DefaultPSTHBegin = 0;
constexpr int DefaultPSTHEnd = 30;
constexpr int DefaultLinuxGraphicsEngine = 1;

constexpr int CircularStimulus = 1;
constexpr int GratingStimulus = 2;

// The pages ActivePage names; each computation shows its picture only on its
// own page.
constexpr int ReceptiveFieldPage = 1;
constexpr int StimulusPage = 2;
constexpr int PSTHPage = 3;
constexpr int ExperimentPage = 4;

// LinuxGraphicsEngine: this value draws the images pixel by pixel through the
// canvas, for systems whose raw image rows are not what they seem; any other
// writes the rows directly.
constexpr int CanvasPixelPath = 2;

// Degrees to the radians the grating uses (multiply first, then divide).
inline double DegreesToRadians(double degrees)
{
    return degrees * kPi / 180;
}

// The parameters of one neuron and its stimulus, named after their settings
// keys.
struct ModelParameters {
    double RadiusOfReceptiveField = DefaultRadiusOfReceptiveField;
    double DistanceToSoma = DefaultDistanceToSoma;
    double ExponentialDecay = DefaultExponentialDecay;
    double Parameter1 = DefaultParameter1;
    double Parameter2 = DefaultParameter2;
    double RadiusOfStimulus = DefaultRadiusOfStimulus;
    double StimulusXOffset = DefaultStimulusXOffset;
    double StimulusYOffset = DefaultStimulusYOffset;
    int StimulusType = DefaultStimulusType;
    double StimulusRotationAngle = DefaultStimulusRotationAngle;
    int InvertedStimulus = DefaultInvertedStimulus;
    double SpontaneousActivity = DefaultSpontaneousActivity;
    double TimeScale = DefaultTimeScale;
    int StimulusOffBin = DefaultStimulusOffBin;
    int PSTHBegin = DefaultPSTHBegin;
    int PSTHEnd = DefaultPSTHEnd;
    int ActivePage = DefaultActivePage;
    int LinuxGraphicsEngine = DefaultLinuxGraphicsEngine;

    // The grating's angle in radians: derived from StimulusRotationAngle,
    // never set on its own.
    double StimulusRotationRadians() const { return DegreesToRadians(StimulusRotationAngle); }
};

// Section and key names of parameter and settings files.
namespace ini {
inline constexpr const char* kReceptiveField = "ReceptiveField";
inline constexpr const char* kStimulus = "Stimulus";
inline constexpr const char* kPSTH = "PSTH";
inline constexpr const char* kNeuronModelDemo = "NeuronModelDemo";
inline constexpr const char* kCircularStimulusExperiment = "CircularStimulusExperiment";
inline constexpr const char* kLinuxGraphicsEngine = "LinuxGraphicsEngine";

inline constexpr const char* kRadiusOfReceptiveField = "RadiusOfReceptiveField";
inline constexpr const char* kDistanceToSoma = "DistanceToSoma";
inline constexpr const char* kExponentialDecay = "ExponentialDecay";
inline constexpr const char* kParameter1 = "Parameter1";
inline constexpr const char* kParameter2 = "Parameter2";
inline constexpr const char* kRadiusOfStimulus = "RadiusOfStimulus";
inline constexpr const char* kStimulusXOffset = "StimulusXOffset";
inline constexpr const char* kStimulusYOffset = "StimulusYOffset";
inline constexpr const char* kStimulusType = "StimulusType";
inline constexpr const char* kStimulusRotationAngle = "StimulusRotationAngle";
inline constexpr const char* kInvertedStimulus = "InvertedStimulus";
inline constexpr const char* kActivePage = "ActivePage";
inline constexpr const char* kSpontaneousActivity = "SpontaneousActivity";
inline constexpr const char* kTimeScale = "TimeScale";
inline constexpr const char* kStimulusOffBin = "turn_off_signal_PSTH_response";
inline constexpr const char* kPSTHBegin = "begin_PSTH_circular_stimulus_of_variable_radius_experiment";
inline constexpr const char* kPSTHEnd = "end_PSTH_circular_stimulus_of_variable_radius_experiment";
inline constexpr const char* kLinuxGraphicsEngineKey = "linux_graphics_engine";

// Written by the save command only; the load command reads StimulusType and
// StimulusRotationAngle instead.
inline constexpr const char* kCircularStimulus = "CircularStimulus";
inline constexpr const char* kGratingStimulus = "GratingStimulus";
inline constexpr const char* kRotationOfStimulus = "RotationOfStimulus";
} // namespace ini

// A range with no upper end (the receptive field's radius follows from the
// other parameters); the averaging range's ends are bounded by the stimulus
// switch-off bin, known only after a computation.
inline constexpr double kUnbounded = 1e300;
inline constexpr double kUpToStimulusOffBin = INT_MAX;

// A parameter's place in one of parameter application's two rounds (its
// texts, or its bar moves): round 1 or 2 and its order within it; round 0
// when the application does not show it that way.
struct ApplicationPlace {
    int round;
    int order;
};

// saveOrder of a parameter the save command leaves out: the next
// computation finds it.
inline constexpr int kNotSaved = -1;

// One stored parameter.
struct Parameter {
    const char* section;
    const char* key;
    // The member: a decimal or an integer (exactly one of the two is set).
    double ModelParameters::*value;
    int ModelParameters::*integerValue;
    double startupDefault;
    // The values the command line accepts; within this range (times the
    // scale) the entry control's track bar moves.
    double minimum;
    double maximum;
    // The track bar shows Floor(value * scale); 0 when the parameter has no
    // entry control.
    int scale;
    int tickFrequency;
    // The bar's maximum before any computation changes it, where that is not
    // maximum * scale.
    int startupBarMaximum;
    // Place in the list of keys a sweep may vary, 0 when none may.
    int sweepOrder;
    // A shorter name the command line also takes, or nullptr.
    const char* alias;
    // What the parameter is and its unit, in words for people (screen
    // readers, tool tips, the browser page); the unit is empty for a choice.
    const char* meaning;
    const char* unit;
    // The entry control's caption as the window shows it, and the caption
    // with its unit as the page labels its control (what a screen reader
    // names it by); both nullptr for a parameter without an entry control.
    const char* caption;
    const char* captionWithUnit;
    // How the save command writes it: the entries of the controls first,
    // ordered by saveOrder (0: not among them), each under controlKey where
    // that is not the parameter's own key (nullptr), a choice as one
    // boolean per button (choiceKeys, for minimum, minimum + 1, ...
    // maximum); then, in the table's order, each saved parameter under its
    // own key where those entries did not write it.
    int saveOrder;
    const char* controlKey;
    const char* const* choiceKeys;
    // When parameter application shows it: its field's text, and its bar
    // set from the value.
    ApplicationPlace text;
    ApplicationPlace bar;

    bool IsInteger() const { return integerValue != nullptr; }
    bool HasTrackBar() const { return scale != 0; }
    int BarMinimum() const;
    int BarMaximum() const;
    double ValueIn(const ModelParameters& p) const { return value ? p.*value : p.*integerValue; }
    bool IsSaved() const { return saveOrder != kNotSaved; }
    // Whether the save writes it under its own key among the controls'
    // entries, so that it is not written again after them.
    bool SavedAsItsOwnControlEntry() const { return saveOrder > 0 && !controlKey && !choiceKeys; }
};

// The seventeen, in the order the load command reads them.
const std::vector<Parameter>& Parameters();

// The row of a member.
const Parameter& ParameterOf(double ModelParameters::*member);
const Parameter& ParameterOf(int ModelParameters::*member);

// The keys a sweep may vary, in the order the messages list them.
std::vector<const Parameter*> SweepParameters();

// The entries of the controls the save command writes first, in their order.
std::vector<const Parameter*> ControlEntryParameters();

// The parameters whose text (or bar) parameter application shows in round
// 1 or 2, in their order.
std::vector<const Parameter*> ApplicationTexts(int round);
std::vector<const Parameter*> ApplicationBars(int round);

// Every stored parameter back to its start-up default.
void ResetParameters(ModelParameters& parameters);

// The silent repairs of parameter application: values a file may hold that
// no control could produce are brought back to something computable.
// Negative RadiusOfReceptiveField, DistanceToSoma, Parameter1, Parameter2
// become 1 (0 stays 0); SpontaneousActivity <= 0 becomes 0; TimeScale <= 0
// becomes 1; a negative RadiusOfStimulus becomes 0; a StimulusType other
// than 1 or 2 becomes 1.
void RepairParameters(ModelParameters& parameters);

// What a track bar stands at: its range and its position.
struct BarStand {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
};

// Where a parameter's track bar stands in a window that shows the start-up
// defaults (the receptive field's radius bar at the border the defaults
// give, which is their radius).
BarStand StartupBarStand(const Parameter& parameter);

// The position a track bar takes for a value: Floor(value * scale), held
// within the bar's range.
int BarPositionFor(const Parameter& parameter, double value, int barMinimum, int barMaximum);

// A value parameter application changed: before and after.
struct AppliedChange {
    const Parameter* parameter;
    double before;
    double after;
};

} // namespace tessivo
