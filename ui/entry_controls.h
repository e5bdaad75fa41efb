#pragma once
// The thirteen numeric parameters that the user edits through an edit field
// and a track bar. The pairs behave alike and differ only in what the table
// below records for each: the bar is an integer view of the parameter
// (position = Floor(value * scale)), the field holds the exact value, and
// Enter or a mouse release starts the computation that depends on it.
//
// The window's handlers (TNeuronModelMainForm::PeriodEditEnter and so on)
// each name their member and leave the work to the code in
// ui/entry_controls.cpp that reads this table.

#include "model/parameters.h"
#include "ui/tk_keys.h"

#include <QString>

#include <array>

class TNeuronModelMainForm;

namespace tessivo::tk {
class Edit;
class TrackBar;
} // namespace tessivo::tk

namespace tessivo::ui {

// The computation a member starts.
enum class Recompute {
    Nothing,
    ReceptiveField, // CreateNeuronButtonClick
    Stimulus,       // CreateStimulusButtonClick
    PSTH,           // CalculatePeriStimulusTimeHistogramButtonClick
};

// How Enter takes the field's text. In every rule a bar that moves rewrites
// the parameter and the text from its new position; a bar that stays keeps
// the typed value, fraction and all.
enum class EnterRule {
    // Move the bar to the typed value, then take the text as it now stands.
    BarThenText,
    // Take the typed value, then move the bar to it.
    ValueThenBar,
    // An integer: take it, then move the bar to it.
    IntegerThenBar,
    // Move the bar to the typed real, then take the text as an integer (a
    // fraction that the bar did not replace is refused as no integer).
    BarThenInteger,
};

// What a change of the bar's position draws over the output image.
enum class ChangeDrawing {
    Nothing,
    StimulusPreview, // white disc of the stimulus over the receptive field
    RangeMarkers,    // the averaging range's two lines over the PSTH plot
};

enum class Entry {
    RadiusOfReceptiveField,
    ExponentialDecay,
    DistanceToSoma,
    Parameter1,
    Parameter2,
    RadiusOfStimulus,
    StimulusXOffset,
    StimulusYOffset,
    StimulusRotationAngle,
    SpontaneousActivity,
    TimeScale,
    PSTHBegin,
    PSTHEnd,
};
constexpr int kEntryCount = 13;

// Each member's value as it was when its field gained focus, given back
// after a refused entry; indexed by Entry.
struct EntryCopies {
    std::array<double, kEntryCount> value{};
    std::array<int, kEntryCount> integer{};
};

struct EntryMember {
    Entry which;
    tk::Edit* edit;
    tk::TrackBar* bar;
    // The parameter: a real, or an integer for the averaging range's ends
    // (exactly one of the two is set), and its copy taken on entering.
    double* value;
    int* integerValue;
    double* valueOnEnter;
    int* integerOnEnter;
    tk::NumericKeys keys;
    EnterRule enter;
    Recompute onEnter;
    // Nothing also for the bars without a mouse-release handler.
    Recompute onMouseUp;
    // The change handler writes the position as text first and reads the
    // parameter back from it (the stimulus radius).
    bool textFirst;
    ChangeDrawing drawing;
    // The parameter's row in the table.
    const Parameter* parameter;

    bool IsInteger() const { return integerValue != nullptr; }
    // Read from the row: the start-up default, taken in place of a text that
    // is no number when the field is left; the bar's scale, and its range and
    // tick frequency before any computation changes them.
    double Fallback() const { return parameter->startupDefault; }
    int Scale() const { return parameter->scale; }
    int Minimum() const { return parameter->BarMinimum(); }
    int Maximum() const { return parameter->BarMaximum(); }
    int Frequency() const { return parameter->tickFrequency; }
};

// The members in page order, bound to the window's controls and state.
std::array<EntryMember, kEntryCount> EntryMembers(TNeuronModelMainForm& form);
EntryMember EntryMemberOf(TNeuronModelMainForm& form, Entry which);

// A range bound as the refusal message shows it: integer text for scale 1;
// for a scaled bar the bound divided by the scale in single precision, with
// at most 10 significant digits (so 1 / 1000 reads 0.001000000047).
QString RangeBoundText(int bound, int scale, char decimalSeparator);

// "Please enter value from <minimum> to <maximum>".
QString RangeRefusalMessage(const EntryMember& member, char decimalSeparator);

} // namespace tessivo::ui
