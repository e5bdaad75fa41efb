#pragma once
// The numeric parameters that the user edits through an edit field and a
// track bar. The pairs behave alike and differ only in what their row of
// the window's entry table (WindowEntries, ui/main/window_entries.cpp) records:
// the bar is an integer view of the parameter (position = Floor(value *
// scale)), the field holds the exact value, and Enter or a mouse release
// starts the computation that depends on it. The window builds every entry
// from its row and binds its handlers from it.
//
// The window's handlers (TNeuronModelMainForm::PeriodEditEnter and so on)
// each name their entry and leave the work to the code in
// ui/main/entry_controls.cpp.

#include "model/parameters.h"
#include "ui/toolkit/tk_keys.h"

#include <QString>

#include <vector>

class QLabel;
class QObject;
class QWidget;

class TNeuronModelMainForm;

namespace tessivo::tk {
class Edit;
class LabeledEdit;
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

// The entries the window's named handlers refer to; each is the index of
// its row in WindowEntries(). A row added without a name is reached by its
// index alone.
enum class Entry : int {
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

// Where an entry's caption, field and bar stand on their page (the bar at
// the page's left edge).
struct EntryPlace {
    int labelX;
    int labelY;
    int editX;
    int editY;
    int editWidth;
    int barY;
    int barWidth;
};

// What an entry does with Enter, a release and a change of its bar.
struct EntryBehaviour {
    tk::NumericKeys keys;
    EnterRule enter;
    Recompute onEnter;
    // Nothing for a bar without a mouse-release handler.
    Recompute onMouseUp;
    // The change handler writes the position as text first and reads the
    // parameter back from it (the stimulus radius).
    bool textFirst;
    ChangeDrawing drawing;
};

// The window's members that hold an entry's controls; a row may leave them
// out, its controls are then reached through the window's entry list only.
// The field is a plain field with a caption beside it (edit) or one that
// owns its caption (labeledEdit); exactly one of the two is set.
struct EntryFormMembers {
    QLabel* TNeuronModelMainForm::*label;
    tk::Edit* TNeuronModelMainForm::*edit;
    tk::LabeledEdit* TNeuronModelMainForm::*labeledEdit;
    tk::TrackBar* TNeuronModelMainForm::*bar;
};

// The window's handler methods that carry an entry's events, under the
// names the window gives them. A row that leaves one out gets the family's
// handler bound under no name; a bar without a release handler has none.
struct EntryHandlers {
    void (TNeuronModelMainForm::*fieldEnter)(QObject*);
    void (TNeuronModelMainForm::*fieldExit)(QObject*);
    void (TNeuronModelMainForm::*fieldKeyDown)(QObject*, int&, Qt::KeyboardModifiers);
    void (TNeuronModelMainForm::*barChange)(QObject*);
    void (TNeuronModelMainForm::*barMouseUp)(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int);
};

// One window entry: the parameter it edits (a row of the model's parameter
// table, which gives its scale, range, ticks and default), its caption, how
// its field is made, where it stands and what it runs. The window builds its
// entries from these rows and binds their handlers from them; a parameter
// gets an entry by a row of the model's table and a row here.
struct WindowEntry {
    // The parameter: a real or an integer member (exactly one is set).
    double ModelParameters::*value;
    int ModelParameters::*integerValue;
    // The controls are named <stem>Edit (or <stem>LabeledEdit),
    // <field>_Label and <stem>TrackBar.
    const char* stem;
    // The caption as laid out, and the one start-up puts in its place
    // (nullptr: it keeps it).
    const char* caption;
    const char* startupCaption;
    QWidget* TNeuronModelMainForm::*page;
    EntryPlace place;
    // Shown, not edited: only the program moves it.
    bool readOnly;
    EntryBehaviour behaviour;
    EntryFormMembers members;
    EntryHandlers handlers;

    bool IsLabeledEdit() const { return members.labeledEdit != nullptr; }
    const Parameter& Edits() const;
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
    int* computedSinceEntering;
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

// A range bound as the refusal message shows it: integer text for scale 1;
// for a scaled bar the bound divided by the scale in single precision, with
// at most 10 significant digits (so 1 / 1000 reads 0.001000000047).
QString RangeBoundText(int bound, int scale, char decimalSeparator);

// "Please enter value from <minimum> to <maximum>".
QString RangeRefusalMessage(const EntryMember& member, char decimalSeparator);

// What Enter says when the bar held a typed value to its range:
// "<caption>: <typed> is outside <minimum> to <maximum>, set to <value>."
QString ClampSentence(const QString& caption, const QString& typed, const EntryMember& member, const QString& value,
                      char decimalSeparator);

} // namespace tessivo::ui
