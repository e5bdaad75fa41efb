/*
 * Builds tuning curves. TuningChoices and FindTuningChoice name what can be swept,
 * DefaultTuningRange and CheckTuningRange supply and vet ranges, and PointParameters turns each
 * axis value into a full parameter set. TuningCurve keeps the inputs of its last Start, and
 * Advance computes points in order on one Model. That Model is made lazily and reused across
 * Starts, and Compute resets its state for each point. Follow restarts only when the choice, the
 * range or the first point's response inputs differ.
 */
#include "session/tuning.h"

#include "base/decimal_text.h"
#include "base/error.h"
#include "model/live_model.h"
#include "model/simulation.h"
#include "session/parameter_lookup.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tessivo::session {

namespace {

using P = ModelParameters;

bool SameWords(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// True only when the choice has a parameter and that parameter stores into this double member; a
// null parameter matches nothing.
bool Is(const Parameter* p, double ModelParameters::*member)
{
    return p && p->value == member;
}

// The smallest of 1, 2, 5, 10, 20, 50, ... that is at least `wanted`.
double RoundStep(double wanted)
{
    // A value up to 1 gives 1; 37 lifts the decade to 10, where 10 and 20 fall short, so 50 comes
    // back. The decade stops at 1e6, so at most 1e7 is returned however large `wanted` is.
    double decade = 1;
    while (decade * 10 < wanted && decade < 1e6)
        decade *= 10;
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (decade * m >= wanted)
            return decade * m;
    return decade * 10;
}

// The whole radii below the field's radius, as the experiment steps them.
int ExperimentRadii(double fieldRadius)
{
    // A radius of 7.5 gives 8 (radii 0 to 7); a radius of 0 or NaN gives 0.
    int radii = 0;
    while (radii < ExperimentLength && radii < fieldRadius)
        ++radii;
    return radii;
}

// The field's radius a default range spans; the start-up field's when the
// parameters hold none that was computed.
double FieldRadiusOf(const ModelParameters& p)
{
    const double r = p.RadiusOfReceptiveField;
    // A zero, negative or non-finite radius gives the default; a finite one is capped at
    // ImageWidth.
    return r > 0 && std::isfinite(r) ? std::min(r, double(ImageWidth)) : DefaultRadiusOfReceptiveField;
}

} // namespace

// ---------------------------------------------------------------------------
// Choices

double TuningChoice::StoredValue(double axisValue) const
{
    // An axis width of 10 stores a RadiusOfStimulus of 5, and AxisValue turns 5 back into 10.
    return variable == TuningVariable::StripeWidth ? axisValue / 2 : axisValue;
}

double TuningChoice::AxisValue(double storedValue) const
{
    return variable == TuningVariable::StripeWidth ? storedValue * 2 : storedValue;
}

// 0 stands for no forcing; PointParameters and ForcedStimulusNote both test it as false.
int TuningChoice::ForcedStimulusType() const
{
    switch (variable) {
    case TuningVariable::Size:
        return CircularStimulus;
    case TuningVariable::StripeWidth:
    case TuningVariable::Orientation:
        return GratingStimulus;
    default:
        return 0;
    }
}

// The stripe width doubles the stored bounds, so a stored range of 1 to 50 reads as 2 to 100 on
// the axis; without a parameter both ends are 0.
double TuningChoice::Minimum() const
{
    return parameter ? AxisValue(parameter->minimum) : 0;
}

double TuningChoice::Maximum() const
{
    return parameter ? AxisValue(parameter->maximum) : 0;
}

// The five named variables have fixed names; Other takes the parameter's key, or an empty name
// without a parameter.
std::string TuningChoice::Name() const
{
    switch (variable) {
    case TuningVariable::Size:
        return "size";
    case TuningVariable::StripeWidth:
        return "stripe_width";
    case TuningVariable::Orientation:
        return "orientation";
    case TuningVariable::XPosition:
        return "x_position";
    case TuningVariable::YPosition:
        return "y_position";
    case TuningVariable::Other:
        break;
    }
    return parameter ? parameter->key : "";
}

std::string TuningChoice::Title() const
{
    switch (variable) {
    case TuningVariable::Size:
        return "stimulus size";
    case TuningVariable::StripeWidth:
        return "grating stripe width";
    case TuningVariable::Orientation:
        return "orientation";
    case TuningVariable::XPosition:
        return "X position";
    case TuningVariable::YPosition:
        return "Y position";
    case TuningVariable::Other:
        break;
    }
    return parameter ? ShortParameterName(*parameter) : "";
}

std::string TuningChoice::Unit() const
{
    return parameter ? parameter->unit : "";
}

const std::vector<TuningChoice>& TuningChoices()
{
    // Built once on first use. RadiusOfStimulus backs both the size and the stripe width, so a
    // search by parameter finds the size first.
    static const std::vector<TuningChoice> choices = [] {
        std::vector<TuningChoice> list = {
            {TuningVariable::Size, &ParameterOf(&P::RadiusOfStimulus)},
            {TuningVariable::StripeWidth, &ParameterOf(&P::RadiusOfStimulus)},
            {TuningVariable::Orientation, &ParameterOf(&P::StimulusRotationAngle)},
            {TuningVariable::XPosition, &ParameterOf(&P::StimulusXOffset)},
            {TuningVariable::YPosition, &ParameterOf(&P::StimulusYOffset)},
        };
        // A sweep parameter that is already behind a named choice is not listed again as Other.
        for (const Parameter* p : SweepParameters()) {
            const bool listed =
                std::any_of(list.begin(), list.end(), [p](const TuningChoice& c) { return c.parameter == p; });
            if (!listed)
                list.push_back({TuningVariable::Other, p});
        }
        return list;
    }();
    return choices;
}

std::optional<TuningChoice> FindTuningChoice(std::string_view name)
{
    // Every choice's name and title is tried before any key or alias is looked up.
    for (const TuningChoice& c : TuningChoices())
        if (SameWords(name, c.Name()) || SameWords(name, c.Title()))
            return c;
    // A key the sweep takes: the first choice that sets it (the size for
    // RadiusOfStimulus).
    if (const Parameter* p = FindParameter(name))
        for (const TuningChoice& c : TuningChoices())
            if (c.parameter == p)
                return c;
    return std::nullopt;
}

std::string ShortParameterName(const Parameter& p)
{
    using I = int ModelParameters::*;
    // A parameter is matched by the member it stores, decimals first; one in neither table keeps
    // its key.
    static const std::pair<double ModelParameters::*, const char*> decimals[] = {
        {&P::RadiusOfReceptiveField, "field radius"},
        {&P::DistanceToSoma, "soma distance"},
        {&P::ExponentialDecay, "attenuation"},
        {&P::Parameter1, "speed"},
        {&P::Parameter2, "period"},
        {&P::RadiusOfStimulus, "radius"},
        {&P::StimulusXOffset, "X"},
        {&P::StimulusYOffset, "Y"},
        {&P::StimulusRotationAngle, "orientation"},
        {&P::SpontaneousActivity, "spontaneous rate"},
        {&P::TimeScale, "bin length"},
    };
    static const std::pair<I, const char*> integers[] = {
        {&P::StimulusType, "stimulus"},
        {&P::InvertedStimulus, "inverted"},
        {&P::ActivePage, "page"},
        {&P::StimulusOffBin, "switch-off bin"},
        {&P::PSTHBegin, "averaging from bin"},
        {&P::PSTHEnd, "averaging to bin"},
        {&P::LinuxGraphicsEngine, "graphics engine"},
    };
    for (const auto& [member, name] : decimals)
        if (p.value == member)
            return name;
    for (const auto& [member, name] : integers)
        if (p.integerValue == member)
            return name;
    return p.key;
}

// ---------------------------------------------------------------------------
// Ranges

int TuningRange::Count() const
{
    // NaN or infinite values, a step not above 0 and a reversed range all give 0.
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step) || !(step > 0) || to < from)
        return 0;
    // As the command line counts a sweep's points, slack included, so that
    // both give the same values.
    const double intervals = std::floor((to - from) / step + 1e-9);
    // Negated, so an infinite or NaN quotient also gives 0; a range with too many points is
    // refused whole.
    if (!(intervals + 1 <= kMaximumTuningPoints))
        return 0;
    // For 0 to 0.3 by 0.1, the quotient 2.9999999999999996 plus 1e-9 floors to 3, so the curve has
    // 4 points.
    return int(intervals) + 1;
}

double TuningRange::ValueAt(int index) const
{
    // From the start each time, so no error piles up along the curve.
    const double value = from + index * step;
    // Point 3 of 0 to 0.3 by 0.1 computes 0.30000000000000004, which is held at 0.3.
    return std::min(value, to);
}

std::optional<std::string> CheckTuningRange(const TuningChoice& choice, const TuningRange& range, char decimalSeparator)
{
    // Only the first failure is reported, in this order: parameter, ends, step, order of the ends,
    // point count.
    if (!choice.parameter)
        return std::string("No parameter is chosen for the curve");
    const double minimum = choice.Minimum();
    const double maximum = choice.Maximum();
    // Negated, so a NaN end fails too; a non-finite end is called "that" in the message.
    for (const double v : {range.from, range.to})
        if (!(v >= minimum && v <= maximum))
            return "The " + choice.Title() + " goes from " + FormatDecimal(minimum, decimalSeparator) + " to "
                   + FormatDecimal(maximum, decimalSeparator) + (choice.Unit().empty() ? "" : " " + choice.Unit())
                   + ", and " + (std::isfinite(v) ? FormatDecimal(v, decimalSeparator) : std::string("that"))
                   + " is outside";
    if (!(range.step > 0) || !std::isfinite(range.step))
        return std::string("The curve's step must be above 0");
    if (range.to < range.from)
        return std::string("The curve's end must not lie below its start");
    // Once the step and order checks have passed, a zero count is reported as too many points.
    if (range.Count() == 0)
        return "A curve has at most " + std::to_string(kMaximumTuningPoints) + " points";
    return std::nullopt;
}

TuningRange DefaultTuningRange(const TuningChoice& choice, const ModelParameters& parameters)
{
    const double fieldRadius = FieldRadiusOf(parameters);
    switch (choice.variable) {
    case TuningVariable::Size: {
        // Uses the stored radius, not FieldRadiusOf: 7.5 gives the range 0 to 7 by 1, and a radius
        // of 0 gives the single point 0.
        const int radii = ExperimentRadii(parameters.RadiusOfReceptiveField);
        return {0, std::min(double(std::max(radii - 1, 0)), choice.Maximum()), 1};
    }
    case TuningVariable::StripeWidth: {
        // From stripes far narrower than the centre to stripes as wide as the
        // field, where one stripe covers all of it.
        const double diameter = 2 * std::ceil(fieldRadius);
        // For a field radius of 40, the diameter is 80 and the step is RoundStep(1.33) = 2, giving
        // 2 to 80 by 2. The first width is one step, not 0.
        const double step = RoundStep(diameter / 60);
        const double to = std::min(step * std::ceil(diameter / step), choice.Maximum());
        return {step, to, step};
    }
    case TuningVariable::Orientation:
        return {0, 180, 5};
    case TuningVariable::XPosition:
    case TuningVariable::YPosition: {
        // Until a spot has left the field on both sides, so the curve shows
        // the surround's outer edges too.
        double across = fieldRadius;
        if (parameters.StimulusType == CircularStimulus && parameters.RadiusOfStimulus > 0)
            across += std::min(parameters.RadiusOfStimulus, double(ImageWidth));
        // For a field radius of 7.5 and a spot radius of 3, across is 10.5 and the reach is 12,
        // giving -12 to 12 by 2. An even reach puts 0 on the grid unless the maximum caps it.
        const double reach = std::min(2 * std::ceil(across / 2), choice.Maximum());
        return {-reach, reach, 2};
    }
    case TuningVariable::Other:
        break;
    }
    // The values the others usually take, in about 50 steps; the wave
    // parameters from 1, as 0 divides by zero.
    struct Usual {
        double ModelParameters::*member;
        TuningRange range;
    };
    static const Usual usual[] = {
        {&P::DistanceToSoma, {0, 50, 1}}, {&P::ExponentialDecay, {0, 0.2, 0.005}}, {&P::Parameter1, {1, 26, 0.5}},
        {&P::Parameter2, {1, 15, 0.25}},  {&P::SpontaneousActivity, {0, 100, 2}},  {&P::TimeScale, {0.02, 1, 0.02}},
    };
    for (const Usual& u : usual)
        if (Is(choice.parameter, u.member))
            return u.range;
    // Without a parameter, the range is the default: 0 to 0 by 1.
    if (!choice.parameter)
        return {};
    const double from = choice.Minimum();
    // A parameter starting at 0 with a maximum of at least 1000 gets 0 to 1000 by RoundStep(20) =
    // 20, which is 51 points.
    const double to = std::min(choice.Maximum(), from + 1000);
    return {from, to, RoundStep((to - from) / 50)};
}

// ---------------------------------------------------------------------------
// Points

ModelParameters PointParameters(const TuningChoice& choice, const ModelParameters& parameters, double axisValue)
{
    // Values are set in stored units, so a stripe width of 10 sets RadiusOfStimulus to 5. The
    // forced stimulus type applies even when no double member is set.
    ModelParameters p = parameters;
    if (choice.parameter && choice.parameter->value)
        p.*(choice.parameter->value) = choice.StoredValue(axisValue);
    if (const int type = choice.ForcedStimulusType())
        p.StimulusType = type;
    return p;
}

std::optional<std::string> ForcedStimulusNote(const TuningChoice& choice, const ModelParameters& parameters)
{
    const int forced = choice.ForcedStimulusType();
    if (forced == 0 || forced == parameters.StimulusType)
        return std::nullopt;
    if (forced == CircularStimulus)
        return std::string("This curve is computed with a spot (a grating's size is its stripe width); the "
                           "stimulus set stays a grating.");
    const std::string what = choice.variable == TuningVariable::Orientation ? "orientation" : "stripes";
    return "This curve is computed with a grating (a spot has no " + what + "); the stimulus set stays a spot.";
}

// simulation is built on state and images, so they must stay declared, and so constructed, before
// it.
struct TuningCurve::Model {
    ModelState state;
    ModelImages images;
    Simulation simulation{state, images};

    // One point as a run of its own: nothing of the previous point carried
    // over, nothing painted (the page shown and the pixel path are not the
    // point's business and change no number).
    TuningPoint Compute(const ModelParameters& parameters, double value)
    {
        TuningPoint point;
        point.value = value;
        // The state is reused between points, so what a run leaves behind is reset here, and the
        // page and the graphics engine are set to fixed values.
        state.CopyParametersFrom(parameters);
        simulation.SetShownPage(0);
        state.LinuxGraphicsEngine = DefaultLinuxGraphicsEngine;
        state.ResponseAtStimulusOff = 0;
        state.ExperimentIndex = 0;
        state.PSTHInProgress = false;
        try {
            // The experiment's step: from the per-distance tables where they
            // give the full computation's numbers, the full computation
            // elsewhere.
            const double average = simulation.MeasureAverage();
            // A non-finite average goes to error instead, so average holds only finite numbers.
            if (std::isfinite(average))
                point.average = average;
            else
                point.error = kNotFiniteAverageMessage;
        } catch (const TessivoError& e) {
            // A TessivoError becomes the point's message and the curve goes on; other exceptions
            // leave Compute.
            point.error = e.what();
        }
        return point;
    }
};

TuningCurve::TuningCurve() = default;
TuningCurve::~TuningCurve() = default;

void TuningCurve::Start(const ModelParameters& parameters, const TuningChoice& choice, const TuningRange& range)
{
    parameters_ = parameters;
    choice_ = choice;
    range_ = range;
    started_ = true;
    // A range that CheckTuningRange rejects gives a count of 0, so the curve is Complete at once.
    // The model and computations_ survive a Start.
    count_ = CheckTuningRange(choice, range) ? 0 : range.Count();
    points_.clear();
    points_.reserve(size_t(count_));
}

bool TuningCurve::Follow(const ModelParameters& parameters, const TuningChoice& choice, const TuningRange& range)
{
    // At the first point both sides store the same swept value, so a change only in the swept
    // parameter keeps the curve. SameResponseInputs judges everything else.
    if (started_ && choice == choice_ && range == range_
        && SameResponseInputs(PointParameters(choice, parameters, range.from),
                              PointParameters(choice_, parameters_, range_.from)))
        return false;
    Start(parameters, choice, range);
    return true;
}

void TuningCurve::Prepare()
{
    // The model is made and prepared once per TuningCurve, then reused by every later Start.
    if (model_)
        return;
    model_ = std::make_unique<Model>();
    model_->simulation.Prepare();
}

int TuningCurve::Advance(int maximumPoints, std::chrono::microseconds budget)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int done = 0;
    // Prepare sits inside the loop, so no model is made when no point is left; the next point's
    // index is the current count.
    while (int(points_.size()) < count_ && done < maximumPoints) {
        Prepare();
        const double value = range_.ValueAt(int(points_.size()));
        points_.push_back(model_->Compute(PointParameters(choice_, parameters_, value), value));
        ++computations_;
        ++done;
        // The budget is checked after each point. So one point is computed whenever any is left
        // and maximumPoints is positive, and a slow point can overrun the budget.
        if (std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start) >= budget)
            break;
    }
    return done;
}

std::vector<TuningPoint> ComputeTuningCurve(const ModelParameters& parameters, const TuningChoice& choice,
                                            const TuningRange& range)
{
    // Finish's limit equals kMaximumTuningPoints, which a checked range never exceeds, so every
    // point is computed.
    TuningCurve curve;
    curve.Start(parameters, choice, range);
    curve.Finish();
    return curve.Points();
}

} // namespace tessivo::session
