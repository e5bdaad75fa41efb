#pragma once
// Neuron parameter files: the seventeen values the load command reads, the
// fourteen entries the save command writes, and the rule that gives a saved
// file its extension.

#include "files/ini_store.h"
#include "model/model_state.h"

#include <string>
#include <vector>

namespace tessivo {

// Section and key names shared with the settings file.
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

// One of the seventeen values that parameter files and the settings file
// keep: where it is stored, which parameter it is (a decimal or an integer)
// and its start-up default.
struct StoredParameter {
    const char* section;
    const char* key;
    double ModelParameters::*decimal;
    int ModelParameters::*integer;
    double startupDefault;
};

// The seventeen, in the order the load command reads them.
const std::vector<StoredParameter>& StoredParameters();

// Writes every one of the seventeen, as the current values stand.
void WriteStoredParameters(IniStore& store, const ModelParameters& parameters, char decimalSeparator);

// The seventeen parameter values in the load order, each falling back to its
// start-up default (not its current value) when missing or unconvertible.
// LinuxGraphicsEngine is not among them.
void ReadParameters(const IniStore& store, ModelState& state, char decimalSeparator);

// The load command's file part: reads the whole file first, so a file that
// cannot be read raises FileError and leaves the state as it was. A missing
// file gives every parameter its start-up default.
void LoadParameterFile(const std::string& fileName, ModelState& state, char decimalSeparator);

// What the window's controls show when the user saves: the edits' texts as
// typed, the two stimulus-type radio buttons and the inversion check box.
struct ParameterEditTexts {
    std::string RadiusOfReceptiveField; // RadiusOfReceptiveFieldEdit
    std::string ExponentialDecay;       // ExponentialDecayEdit
    std::string DistanceToSoma;         // DistanceToSomaEdit
    std::string Parameter1;             // SpeedEdit
    std::string Parameter2;             // PeriodEdit
    bool CircularStimulus = true;       // CircularStimulusRadioButton
    bool GratingStimulus = false;       // GratingStimulusRadioButton
    std::string RadiusOfStimulus;       // RadiusOfStimulusEdit
    std::string StimulusXOffset;        // StimulusXOffsetEdit
    std::string StimulusYOffset;        // StimulusYOffsetEdit
    std::string RotationOfStimulus;     // RotationOfStimulusEdit, degrees
    bool InvertedStimulus = false;      // InvertedStimulusCheckBox
    std::string SpontaneousActivity;    // SpontaneousActivityEdit
    std::string TimeScale;              // TimeScaleEdit
};

// Writes the fourteen entries in their order into the store, each saved at
// once. A text that is not a number in the user's format stops at that entry
// with ConversionError ("\"abc\" is an invalid float"); the entries before it
// stay written.
void WriteParameters(IniStore& store, const ParameterEditTexts& texts, char decimalSeparator);

// The save command's file part: the chosen name with its extension made
// ".txt", an existing file's other entries kept. Returns the name written.
// Raises ConversionError or FileError.
std::string SaveParameterFile(const std::string& chosenName, const ParameterEditTexts& texts,
                              char decimalSeparator);

// The chosen name with the extension of its last path component replaced by
// `extension` (".txt", ".png", ...), or `extension` appended when the
// component has none. A dot that starts the component does not begin an
// extension: ".params" becomes ".params.txt".
std::string ReplaceExtension(const std::string& fileName, const std::string& extension);

} // namespace tessivo
