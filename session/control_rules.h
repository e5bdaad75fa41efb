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
// value as typed, every digit of it (the field keeps the text as typed and
// reads it back whole). A typed value beyond the range takes the range's end
// when the bar can still move there; when the bar stands at that end
// already, leaving the field refuses it ("Please enter value from A to B")
// and the value from before the typing comes back. A whole-number field
// whose text holds no whole number fails to convert on Enter; leaving it
// then reads the field's start-up default.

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
    // The typed value was no whole number for a whole-number field: Enter
    // failed with `message` ("\"12.5\" is an invalid integer") and leaving
    // the field took its start-up default, or refused it beyond the range.
    bool notConverted = false;
    // The typed value was refused (nothing changed); `message` says what
    // the field takes.
    bool refused = false;
    std::string message;
};

// The bar moved to `position` (held within its range). A bar already there
// changes nothing.
SetOutcome SetFromBar(const Parameter& parameter, ModelState& state, bool computed, int position);

// `typed` entered into the parameter's field and confirmed. For a
// whole-number parameter with a fraction: the begin of the averaging range
// reads its text as a whole number before its bar moves, so it never
// converts; the end moves its bar to the real first and converts only when
// the bar moved (its field then shows the bar's position).
SetOutcome SetFromField(const Parameter& parameter, ModelState& state, bool computed, double typed);

// Whether a value leaving the field is inside the bar's range:
// minimum <= value * scale <= maximum, both ends included.
bool InsideRange(const BarStand& range, double value, int scale);

// A bound of a bar's range as a field's messages say it: the integer, or
// for a scaled bar the single-precision quotient bound / scale with at most
// 10 significant digits, the way the field has always said it.
std::string RangeBoundText(int bound, int scale, char decimalSeparator = '.');

// The message of a refused value: "Please enter value from A to B", the
// bounds as RangeBoundText says them.
std::string RangeRefusalMessage(const BarStand& range, int scale, char decimalSeparator = '.');

// After a reset of the experiment's group: both ends held within
// 0 .. StimulusOffBin.
void HoldAveragingRange(ModelState& state);

// After a computation: the averaging range's bars, which stood at
// `beginBar` and `endBar`, get the bounds 0 .. `bound` (both `bound` when it
// is below 0). A bar the new bounds pull in takes its end with it; an end
// whose bar stays keeps its value, also one the bar cannot show (a file's).
void BoundAveragingRange(ModelState& state, int bound, int beginBar, int endBar);

// Before the experiment (and a sweep) averages the range: when the end's
// bar stands below the begin's, the two bars swap and each end takes its
// bar's new position. Bars in order leave the values alone, also values a
// file put beyond the bars or out of order. Returns whether they swapped.
bool OrderAveragingRange(ModelState& state, int beginBar, int endBar);
// The same with the bars where RangeNow puts them.
bool OrderAveragingRange(ModelState& state, bool computed);

} // namespace tessivo::session
