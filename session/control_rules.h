#pragma once
// A parameter set the way its control sets it, for every front end: the
// track bar's range as it stands now, a move of the bar, and a value typed
// into the field and confirmed (Enter, then leaving the field). The window's
// entry controls behave so; the page and the command line call these so that
// the value they compute with is the value the window would hold, and so the
// value a save writes.
//
// The bar shows Floor(value * scale) within its range. A bar that moves
// writes position / scale into its parameter; a bar that stays leaves the
// value as it was (a typed value keeps its digits, as the field's text reads
// them back: 15 significant digits). A typed value beyond the range takes the
// range's end when the bar can still move there; when the bar stands at that
// end already, leaving the field refuses it ("Please enter value from A to
// B") and the value from before the typing comes back.

#include "model/model_state.h"
#include "model/parameters.h"

#include <string>

namespace tessivo::session {

// The range a parameter's bar has now, and where it stands for the value
// the state holds. After a computation (`computed`) the field radius bar
// reaches the border it found and the averaging range's bars the switch-off
// bin; before any, their start-up ranges. A parameter without a bar gets
// its table range (rounded down) and its value as position.
BarStand RangeNow(const Parameter& parameter, const ModelState& state, bool computed);

// What a set did.
struct SetOutcome {
    // The value the parameter holds now and where its bar stands.
    double stored = 0;
    int position = 0;
    // The typed value was beyond the range and took the range's end.
    bool clamped = false;
    // The typed value was refused (nothing changed); `message` says what
    // the field takes.
    bool refused = false;
    std::string message;
};

// The bar moved to `position` (held within its range). A bar already there
// changes nothing.
SetOutcome SetFromBar(const Parameter& parameter, ModelState& state, bool computed, int position);

// `typed` entered into the parameter's field and confirmed. A whole-number
// parameter refuses a value with a fraction unless the bar moves for it (its
// field then shows the bar's position).
SetOutcome SetFromField(const Parameter& parameter, ModelState& state, bool computed, double typed);

// The message of a refused value: "Please enter value from A to B", the
// bounds being the bar's range over its scale (as single-precision
// quotients, the way the field has always said them).
std::string RangeRefusalMessage(const BarStand& range, int scale, char decimalSeparator = '.');

// After a reset of the experiment's group: both ends held within
// 0 .. StimulusOffBin.
void HoldAveragingRange(ModelState& state);

// After a computation: the averaging range's bars, which stood at
// `beginBar` and `endBar`, get the bounds 0 .. `bound` (both `bound` when it
// is below 0). A bar the new bounds pull in takes its end with it; an end
// whose bar stays keeps its value, also one the bar cannot show (a file's).
void BoundAveragingRange(ModelState& state, int bound, int beginBar, int endBar);

// The averaging range from its lower to its higher end, as the experiment
// (and a sweep) average it.
void OrderAveragingRange(ModelState& state);

} // namespace tessivo::session
