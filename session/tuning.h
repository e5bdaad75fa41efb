#pragma once
// Tuning curves: the experiment's average (bins PSTHBegin .. PSTHEnd - 1) as
// one parameter steps through a range while every other parameter stays as
// it is. A curve is computed a few points at a time, so a front end can
// spread it over its frames and start again whenever the user changes
// something; each point is the number a single computation with that value
// gives, and the one the command line's --sweep gives for the same range.

#include "model/parameters.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessivo::session {

// What a curve varies. Size and stripe width both set RadiusOfStimulus: a
// grating's stripe is twice the stimulus radius wide.
enum class TuningVariable { Size, StripeWidth, Orientation, XPosition, YPosition, Other };

struct TuningChoice {
    TuningVariable variable = TuningVariable::Size;
    // The stored parameter each point sets.
    const Parameter* parameter = nullptr;

    // The stored value for a value on the curve's axis, and back (the
    // stripe width is halved; every other value is stored as it is).
    double StoredValue(double axisValue) const;
    double AxisValue(double storedValue) const;
    // The stimulus the curve needs whatever the parameters say: a spot for
    // the size, a grating for the stripe width and the orientation; 0 when
    // the parameters' own stimulus is used.
    int ForcedStimulusType() const;
    // The values any axis value may take (the parameter's range, in axis
    // units).
    double Minimum() const;
    double Maximum() const;
    // A name for scripts and files: "size", "stripe_width", "orientation",
    // "x_position", "y_position", or the parameter's key.
    std::string Name() const;
    // Words for people: "stimulus size", "grating stripe width",
    // "orientation", "X position", "Y position", or the parameter's short
    // name ("attenuation").
    std::string Title() const;
    // The axis unit ("pixels", "degrees", ...).
    std::string Unit() const;

    friend bool operator==(const TuningChoice& a, const TuningChoice& b)
    {
        return a.variable == b.variable && a.parameter == b.parameter;
    }
    friend bool operator!=(const TuningChoice& a, const TuningChoice& b) { return !(a == b); }
};

// Every choice, in the order a menu lists them: size, stripe width,
// orientation, X and Y position, then the other parameters a sweep may vary
// in the sweep's order.
const std::vector<TuningChoice>& TuningChoices();

// The choice of a name: a choice's Name() or Title(), or the key or alias of
// a parameter a sweep may vary (RadiusOfStimulus is the size), in any letter
// case; none for any other name.
std::optional<TuningChoice> FindTuningChoice(std::string_view name);

// The short name of a stored parameter in words ("radius", "attenuation",
// "soma distance"), for legends and titles.
std::string ShortParameterName(const Parameter& parameter);

// FROM, FROM + STEP, ... up to TO, in axis units, counted as the command
// line's --sweep counts them.
struct TuningRange {
    double from = 0;
    double to = 0;
    double step = 1;

    // The number of points: the whole steps from FROM that stay within TO
    // (with a little slack for a decimal step), plus FROM itself; 0 for a
    // range that is not valid.
    int Count() const;
    // Point i: FROM + i * STEP computed afresh, held at TO.
    double ValueAt(int index) const;

    friend bool operator==(const TuningRange& a, const TuningRange& b)
    {
        return a.from == b.from && a.to == b.to && a.step == b.step;
    }
};

inline constexpr int kMaximumTuningPoints = 10000;

// Why a range cannot be used for the choice, or none: both ends within the
// choice's values, TO not below FROM, STEP above 0, at most
// kMaximumTuningPoints points.
// Numbers in the message are written with `decimalSeparator`.
std::optional<std::string> CheckTuningRange(const TuningChoice& choice, const TuningRange& range,
                                            char decimalSeparator = '.');

// The range a choice starts at for these parameters, whose
// RadiusOfReceptiveField is the field's radius as last computed: the size 0
// up to the last whole radius inside the field by 1 (the experiment's
// radii); the stripe width from narrow stripes to stripes as wide as the
// field, in about 60 steps, so the curve shows its band; the orientation 0
// to 180 by 5 degrees; a position across the field by 2, out to where a
// spot has left it (the field's radius plus the spot's); the others across
// their usual values in about 50 steps.
TuningRange DefaultTuningRange(const TuningChoice& choice, const ModelParameters& parameters);

// The parameters of one point: the value stored (converted from axis
// units) and the stimulus type the choice needs.
ModelParameters PointParameters(const TuningChoice& choice, const ModelParameters& parameters, double axisValue);

// What a front end tells the user when the curve's stimulus is not the one
// the parameters describe ("This curve is computed with a grating (a spot
// has no orientation); the stimulus set stays a spot."), or none.
std::optional<std::string> ForcedStimulusNote(const TuningChoice& choice, const ModelParameters& parameters);

// One point of a curve: its axis value and its average, or why it has none
// (the model's own message: a grating of stripe width 0, a division by
// zero, an empty averaging range). Never infinite, never NaN.
struct TuningPoint {
    double value = 0;
    std::optional<double> average;
    std::string error;
};

// The message of a point whose average is not a finite number.
inline const char* const kNotFiniteAverageMessage = "The average is not a finite number";

// A curve computed step by step on a model of its own, for a front end that
// wants it without blocking: Start (again whenever the inputs change), then
// Advance once a frame until Complete.
class TuningCurve {
public:
    TuningCurve();
    ~TuningCurve();
    TuningCurve(const TuningCurve&) = delete;
    TuningCurve& operator=(const TuningCurve&) = delete;

    // Starts a curve afresh: the points computed so far are dropped. The
    // range must have passed CheckTuningRange (one that did not gives a
    // curve of no points). The averaging range is taken as the parameters
    // hold it: a window's range bars keep it within the switch-off bin, as
    // the command line holds it before its sweep.
    void Start(const ModelParameters& parameters, const TuningChoice& choice, const TuningRange& range);

    // Starts again only when the curve would change: another choice or
    // range, or parameters that give another response at some point (the
    // swept parameter itself, the page shown and the derived values do not
    // count). Returns whether it started again.
    bool Follow(const ModelParameters& parameters, const TuningChoice& choice, const TuningRange& range);

    // Computes further points, at least one while any is left, until
    // `maximumPoints` are done or `budget` has passed (looked at after each
    // point); returns how many it computed.
    int Advance(int maximumPoints, std::chrono::microseconds budget = std::chrono::microseconds::max());
    // Makes the curve's model and its memory ready, so that the first
    // Advance spends its budget on points; Advance does it otherwise. A
    // front end calls it while it would otherwise wait.
    void Prepare();

    // Every point that is left, at once.
    void Finish() { Advance(kMaximumTuningPoints); }

    bool Started() const { return started_; }
    bool Complete() const { return int(points_.size()) == count_; }
    // The points computed so far, in order, and how many the curve has.
    const std::vector<TuningPoint>& Points() const { return points_; }
    int Count() const { return count_; }

    // The inputs of the last Start, as given.
    const ModelParameters& Parameters() const { return parameters_; }
    const TuningChoice& Choice() const { return choice_; }
    const TuningRange& Range() const { return range_; }
    // Computations made so far, over every Start.
    long long Computations() const { return computations_; }

    struct Model;

private:
    std::unique_ptr<Model> model_;
    ModelParameters parameters_;
    TuningChoice choice_;
    TuningRange range_;
    bool started_ = false;
    int count_ = 0;
    std::vector<TuningPoint> points_;
    long long computations_ = 0;
};

// A whole curve at once on a model made for it, for a caller that keeps no
// model (a script's request): the points a TuningCurve gives.
std::vector<TuningPoint> ComputeTuningCurve(const ModelParameters& parameters, const TuningChoice& choice,
                                            const TuningRange& range);

} // namespace tessivo::session
