#pragma once
// Neuron parameter files: the seventeen values the load command reads, the
// entries the save command writes (the fourteen of the controls, then the
// keys the load reads for what those do not say) and the rule that gives a
// saved file its extension.

#include "files/ini_store.h"
#include "model/model_state.h"
#include "model/parameters.h"

#include <functional>
#include <string>
#include <vector>

namespace tessivo {

// Writes every one of the seventeen, as the current values stand.
void WriteStoredParameters(IniStore& store, const ModelParameters& parameters, char decimalSeparator);

// The seventeen parameter values in the load order, each falling back to its
// start-up default (not its current value) when missing or unconvertible.
// LinuxGraphicsEngine is not among them.
void ReadParameters(const IniStore& store, ModelState& state, char decimalSeparator);

// Where a file says which decimal separator its numbers use: the command
// line's parameters.txt writes them with a point and says so, so that it
// gives its run back under any locale.
inline constexpr const char* kCommandLineSection = "CommandLine";
inline constexpr const char* kDecimalSeparatorKey = "DecimalSeparator";

// The separator the file names (a point or a comma), or the user's when it
// names none.
char DecimalSeparatorOfFile(const IniStore& store, char userSeparator);

// Each value the file holds that does not read as its parameter's kind (a
// number with `separator`, or a whole number), said as a sentence naming it
// and the start-up default a load takes instead. `shown` writes the value's
// text as the file holds it.
std::vector<std::string> UnreadValueNotices(const IniStore& store, char separator,
                                            const std::function<std::string(const std::string&)>& shown);

// The load command's file part: reads the whole file first, so a file that
// cannot be read raises FileError and leaves the state as it was. A missing
// file gives every parameter its start-up default. Decimals are read with the
// separator the file names, if it names one.
void LoadParameterFile(const std::string& fileName, ModelState& state, char decimalSeparator);

// What a front end shows for each stored parameter when the user saves, a
// value for each row of the parameter table: a decimal as the text its
// field shows, exactly as typed (converted only when written, so that a
// text that is no number stops the save at its entry); an integer as its
// value, a choice as the button that is checked (0: none is), a yes/no as
// its box (1 or 0).
class ParameterTexts {
public:
    // Every parameter as `values` hold it, a decimal written as a field
    // shows it (15 significant digits).
    static ParameterTexts Of(const ModelParameters& values, char decimalSeparator);

    void SetText(const Parameter& parameter, std::string text);
    void SetInteger(const Parameter& parameter, int value);
    const std::string& Text(const Parameter& parameter) const;
    int Integer(const Parameter& parameter) const;

private:
    ParameterTexts() = default;
    // By the row's place in the table.
    std::vector<std::string> texts_;
    std::vector<int> integers_;
};

// The fourteen controls of the save command by name, with the three values
// the load reads besides, for code that names them one by one; a front end
// takes ParameterTexts from the table instead.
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

    // What the load command reads and the fourteen do not tell it: without
    // these a grating at 45 degrees would come back as a spot at 0 on the
    // receptive-field page. The angle is RotationOfStimulus's text again.
    int ActivePage = DefaultActivePage; // the page shown last (About leaves it)
    int PSTHBegin = DefaultPSTHBegin;   // the experiment's averaging range
    int PSTHEnd = DefaultPSTHEnd;

    // The same as the table's values; a parameter not named here is its
    // start-up default.
    ParameterTexts Texts(char decimalSeparator) const;
};

// Writes the entries of the controls in their order into the store (the
// fourteen: the stimulus type as one boolean per button, the rotation as
// RotationOfStimulus), each saved at once, then every other saved parameter
// under its own key in the table's order: StimulusType and
// StimulusRotationAngle ([Stimulus]), ActivePage ([NeuronModelDemo]) and
// the averaging range's begin and end ([CircularStimulusExperiment]), so
// that a load brings back what was saved. The switch-off bin is left to the
// next computation. A choice none of whose buttons is checked is saved as
// its first. A text that is not a number in the user's format stops at that
// entry with ConversionError ("\"abc\" is an invalid float"); the entries
// before it stay written.
void WriteParameters(IniStore& store, const ParameterTexts& texts, char decimalSeparator);
inline void WriteParameters(IniStore& store, const ParameterEditTexts& texts, char decimalSeparator)
{
    WriteParameters(store, texts.Texts(decimalSeparator), decimalSeparator);
}

// The save command's file part: the chosen name with its extension made
// ".txt", an existing file's other entries kept. Returns the name written.
// The file is replaced once, whole: with every entry, or, when a text is not
// a number, with the entries before it. Raises ConversionError or FileError.
std::string SaveParameterFile(const std::string& chosenName, const ParameterTexts& texts, char decimalSeparator);
inline std::string SaveParameterFile(const std::string& chosenName, const ParameterEditTexts& texts,
                                     char decimalSeparator)
{
    return SaveParameterFile(chosenName, texts.Texts(decimalSeparator), decimalSeparator);
}

// The chosen name with the extension of its last path component replaced by
// `extension` (".txt", ".png", ...), or `extension` appended when the
// component has none. A dot that starts the component does not begin an
// extension: ".params" becomes ".params.txt".
std::string ReplaceExtension(const std::string& fileName, const std::string& extension);

} // namespace tessivo
