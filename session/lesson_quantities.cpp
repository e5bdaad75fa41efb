// The model quantities a lesson checks answers against, each computed from
// parameters on a model of the lessons' own (never a front end's), and the
// checks themselves.

#include "session/lesson_text.h"
#include "session/lessons.h"

#include "base/same_bits.h"
#include "model/psth.h"
#include "model/receptive_field_zones.h"
#include "model/simulation.h"
#include "model/size_tuning.h"
#include "session/control_rules.h"
#include "session/experiment_run.h"
#include "session/tuning.h"
#include "session/tuning_readouts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <mutex>

namespace tessivo::session {

namespace {

// Each enumerator's position must match its row in Table(), because ComputeLessonQuantity turns a
// row's offset in the table straight into a Quantity.
enum class Quantity {
    Average,
    PeakRate,
    PeakBin,
    LowestRate,
    Spontaneous,
    FieldRadius,
    CentreRadius,
    OnCentre,
    CoversField,
    SwitchOffBin,
    PeakRadius,
    PeakAnswer,
    SuppressionIndex,
    PreferredOrientation,
    PreferredStripeWidth,
};

// This string is the unit shared by every rate in the table. LessonValueText appends it after the
// number, so 12.5 reads "12.5 spikes per second".
const char* const kSpikes = "spikes per second";

// In the order of Quantity.
const std::vector<LessonQuantity>& Table()
{
    // Each row is name, description, unit. An empty unit makes LessonValueText print the bare
    // number. The unit "bins" makes it print "bin N" instead.
    static const std::vector<LessonQuantity> table = {
        {"average", "average of the PSTH over the averaging range", kSpikes},
        {"peak_rate", "highest bin of the PSTH", kSpikes},
        {"peak_bin", "number of the PSTH's highest bin (the first of equal ones)", "bins"},
        {"lowest_rate", "lowest bin of the PSTH", kSpikes},
        {"spontaneous", "spontaneous activity", kSpikes},
        {"field_radius", "radius of the receptive field", "pixels"},
        {"centre_radius", "radius of the receptive field's centre", "pixels"},
        {"on_centre", "1 when the field's centre is excitatory (ON), 0 when inhibitory (OFF)", ""},
        {"covers_field", "1 when the stimulus lights some of the receptive field, 0 when not", ""},
        {"switch_off_bin", "PSTH bin at which the stimulus is switched off", "bins"},
        {"peak_radius", "radius of the largest answer in the variable-radius experiment", "pixels"},
        {"peak_answer", "largest average in the variable-radius experiment", kSpikes},
        {"suppression_index",
         "suppression index of the variable-radius experiment, (peak - last) / peak above the "
         "spontaneous activity",
         ""},
        {"preferred_orientation", "grating orientation of the largest average (orientation tuning curve)", "degrees"},
        {"preferred_stripe_width", "grating stripe width of the largest average (stripe width tuning curve)", "pixels"},
    };
    return table;
}

// This is an ASCII case-insensitive comparison. "Peak_Rate" matches "peak_rate", but names of
// different lengths never match.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Parameters equal bit for bit: the cache of the last computation holds
// only for exactly the same inputs.
bool SameParameters(const ModelParameters& a, const ModelParameters& b)
{
    // The loop compares every parameter in Parameters() through its accessor. Any one that differs
    // in bits throws the cached Results away.
    for (const Parameter& p : Parameters())
        if (!SameBits(p.ValueIn(a), p.ValueIn(b)))
            return false;
    return true;
}

// What one set of parameters gives, the costly parts filled in when first
// asked for.
struct Results {
    // These are the parameters as asked for, before RepairParameters. They are the key that
    // SameParameters checks against the next request.
    ModelParameters parameters;
    // This is set only when CreateNeuron throws. ComputeBasics then also copies it into psthError,
    // because no PSTH exists without a neuron.
    std::string fieldError;
    std::string psthError;
    // This is the field's radius as CreateNeuron leaves it in BorderRadius.
    double border = 0;
    ReceptiveFieldZones zones;
    bool covers = false;
    int switchOffBin = 0;
    int peakBin = 0;
    double peakRate = 0;
    double lowestRate = 0;
    // This is empty when the average could not be taken. averageError then says why: either the
    // value was not finite or the range was empty.
    std::optional<double> average;
    std::string averageError;
    // The parameters held as the window's bars hold them after the
    // computation, with the field's radius it found: what the experiment
    // and the tuning curves start from.
    ModelParameters held;

    // This is set before the experiment runs, so a failed run is not repeated for the same
    // parameters. Its error is returned again instead.
    bool experimentDone = false;
    std::string experimentError;
    // These are the measured averages, one per radius. Compute reads an index into this vector as
    // the radius in pixels.
    std::vector<double> experiment;

    // The outer optional is empty until the tuning curve has been computed. The inner one is empty
    // when the curve gave no peak, and that answer is cached too.
    std::optional<std::optional<double>> orientation;
    std::optional<std::optional<double>> stripeWidth;
};

// The lessons' own model, made when first needed: one for the program, as
// a lesson is answered one question at a time.
struct LessonModel {
    // The simulation is built on the state and images declared below it. This depends on those
    // members being constructed first, since C++ constructs members in declaration order whatever
    // the initialiser list says.
    LessonModel() : simulation(state, images) { }
    ModelState state;
    ModelImages images;
    Simulation simulation;
    // This holds the results of the most recent parameters only. A request with other parameters
    // replaces it.
    std::optional<Results> last;
    // The mutex guards the shared state, the simulation and the cache, because every quantity is
    // computed on the same LessonModel.
    std::mutex mutex;
};

LessonModel& Model()
{
    static LessonModel model;
    return model;
}

// This fills in the cheap parts of r, from the neuron through the PSTH to the average, each step
// only if the one before it worked. The experiment and the tuning curves are left for later.
void ComputeBasics(LessonModel& m, Results& r)
{
    ModelState& s = m.state;
    s.CopyParametersFrom(r.parameters);
    // Repairing works on the state, not on r.parameters, so the cache key stays the parameters
    // exactly as given.
    RepairParameters(s);
    s.PSTHDisplayMode = true;
    s.PSTHInProgress = false;
    s.ExperimentIndex = 0;
    // No page is shown: no picture is painted for nothing.
    m.simulation.SetShownPage(0);
    // The field's zones are read right after CreateNeuron, from the radius it just set.
    try {
        m.simulation.CreateNeuron();
        r.border = s.BorderRadius;
        r.zones = ZonesOf(s, s.BorderRadius);
    } catch (const std::exception& e) {
        r.fieldError = e.what();
        r.psthError = e.what();
        return;
    }
    try {
        m.simulation.CalculatePSTH();
    } catch (const std::exception& e) {
        r.psthError = e.what();
        return;
    }
    // A stimulus covers the field unless the simulation's report says it does not.
    r.covers = !m.simulation.Report().stimulusDoesNotCover;
    r.switchOffBin = s.StimulusOffBin;
    // The highest of the bins the PSTH table lists (from bin 1).
    r.peakBin = 1;
    // The comparison is strict >, so among equal bins the first one wins. For example, with bins 1
    // to 3 at 5, 9, 9 the peak bin is 2.
    for (int bin = 1; bin < PSTHLength; ++bin)
        if (s.PSTH[std::size_t(bin)] > s.PSTH[std::size_t(r.peakBin)])
            r.peakBin = bin;
    r.peakRate = s.PSTH[std::size_t(r.peakBin)];
    // The lowest rate skips bin 0, just as the peak search does.
    r.lowestRate = *std::min_element(s.PSTH.begin() + 1, s.PSTH.begin() + PSTHLength);
    // The averaging range is held and put in order before the snapshot, so the experiment and the
    // tuning curves average over the same range as r.average.
    HoldAveragingRange(s);
    OrderAveragingRange(s, true);
    r.held = s;
    try {
        // Any exception here is reported as an empty range, whatever its message.
        const double average = AverageOverRange(s, s);
        if (std::isfinite(average))
            r.average = average;
        else
            r.averageError = kNotFiniteAverageMessage;
    } catch (const std::exception&) {
        r.averageError = "the averaging range is empty (begin and end at the same bin)";
    }
}

// This runs the variable-radius experiment from the held parameters to the end, and keeps the
// measured averages or the first error.
void RunExperiment(LessonModel& m, Results& r)
{
    r.experimentDone = true;
    ModelState& s = m.state;
    s.CopyParametersFrom(r.held);
    s.PSTHDisplayMode = true;
    s.PSTHInProgress = false;
    m.simulation.SetShownPage(ExperimentPage);
    // run.Begin(true) can refuse to start. In that case the run's own error is kept and nothing is
    // measured.
    ExperimentRun run(m.simulation);
    if (!run.Begin(true)) {
        r.experimentError = run.Error();
        return;
    }
    ExperimentRun::Step step = ExperimentRun::Step::More;
    // The loop steps until the run reports anything other than More, which means finished or
    // failed.
    while (step == ExperimentRun::Step::More)
        step = run.Next();
    // The display flags are reset after the run, so the state is left as ComputeBasics would leave
    // it.
    s.PSTHDisplayMode = true;
    s.PSTHInProgress = false;
    if (step == ExperimentRun::Step::Failed) {
        r.experimentError = run.Error();
        return;
    }
    const int count = run.Measured();
    // Only the first Measured() entries are copied. Later slots of ExperimentResults may hold
    // values from earlier runs.
    r.experiment.assign(s.ExperimentResults.begin(), s.ExperimentResults.begin() + count);
    // A single non-finite average makes the whole experiment unusable for all three size-tuning
    // quantities.
    for (const double average : r.experiment)
        if (!std::isfinite(average)) {
            r.experimentError = kNotFiniteAverageMessage;
            return;
        }
    if (r.experiment.empty())
        r.experimentError = "the experiment has no radius to measure (the field's radius is 0)";
}

// This finds the tuning choice for the variable, computes its curve over the default range from
// the held parameters, and reads off the peak. Stripe width uses preferredWidth and every other
// variable uses peakValue. It returns nullopt when no choice has that variable or the readout
// gives none.
std::optional<double> TuningPeak(const Results& r, TuningVariable variable)
{
    for (const TuningChoice& choice : TuningChoices())
        if (choice.variable == variable) {
            const TuningRange range = DefaultTuningRange(choice, r.held);
            const std::vector<TuningPoint> points = ComputeTuningCurve(r.held, choice, range);
            const TuningReadouts readouts = ReadTuningCurve(variable, points, r.held.SpontaneousActivity);
            return variable == TuningVariable::StripeWidth ? readouts.preferredWidth : readouts.peakValue;
        }
    return std::nullopt;
}

LessonQuantityValue Value(double value)
{
    // Infinite and NaN results become "no value", so a check never compares against them.
    if (!std::isfinite(value))
        return {std::nullopt, "the value is not a finite number"};
    return {value, {}};
}

LessonQuantityValue None(std::string why)
{
    return {std::nullopt, std::move(why)};
}

// This is the entry point behind every quantity. It locks the model, reuses or rebuilds the cached
// Results for these parameters, and then computes only what q needs, filling the lazy parts of the
// cache as it goes.
LessonQuantityValue Compute(Quantity q, const ModelParameters& parameters)
{
    LessonModel& m = Model();
    std::lock_guard<std::mutex> lock(m.mutex);
    // A cache miss computes the basics at once. The experiment and the tuning curves wait until a
    // quantity asks for them.
    if (!m.last || !SameParameters(m.last->parameters, parameters)) {
        m.last.reset();
        Results r;
        r.parameters = parameters;
        ComputeBasics(m, r);
        m.last = std::move(r);
    }
    Results& r = *m.last;

    switch (q) {
    case Quantity::Spontaneous:
        // Spontaneous activity comes from the given parameters clamped at 0, so it needs neither a
        // neuron nor a PSTH. A value of -3 reads as 0.
        return Value(std::max(r.parameters.SpontaneousActivity, 0.0));
    case Quantity::FieldRadius:
    case Quantity::CentreRadius:
    case Quantity::OnCentre:
        // The field quantities need only the neuron, so they are still answered when the PSTH
        // failed.
        if (!r.fieldError.empty())
            return None(r.fieldError);
        if (q == Quantity::FieldRadius)
            return Value(r.border);
        if (!r.zones.valid)
            return None("the receptive field has no centre (its wavelength is 0)");
        // This is a nested conditional: the centre's radius for CentreRadius, otherwise 1 for an
        // ON centre and 0 for an OFF one.
        return Value(q == Quantity::CentreRadius ? r.zones.centreRadius : r.zones.centreOn ? 1 : 0);
    default:
        break;
    }
    // Every quantity from here on needs the PSTH.
    if (!r.psthError.empty())
        return None(r.psthError);
    switch (q) {
    case Quantity::Average:
        return r.average ? Value(*r.average) : None(r.averageError);
    case Quantity::PeakRate:
        return Value(r.peakRate);
    case Quantity::PeakBin:
        return Value(r.peakBin);
    case Quantity::LowestRate:
        return Value(r.lowestRate);
    case Quantity::CoversField:
        return Value(r.covers ? 1 : 0);
    case Quantity::SwitchOffBin:
        return Value(r.switchOffBin);
    case Quantity::PeakRadius:
    case Quantity::PeakAnswer:
    case Quantity::SuppressionIndex: {
        if (!r.experimentDone)
            RunExperiment(m, r);
        if (!r.experimentError.empty())
            return None(r.experimentError);
        const SizeTuning tuning = AnalyseSizeTuning(r.experiment, r.held.SpontaneousActivity);
        // AnalyseSizeTuning's peak response of 0 or below means nothing rose above the spontaneous
        // activity. It rules out all three size-tuning quantities together.
        if (tuning.peakResponse <= 0)
            return None("no radius gives an answer above the spontaneous activity");
        if (q == Quantity::PeakRadius)
            return Value(tuning.peakIndex);
        // The peak answer is the raw average at the peak index, not the response above spontaneous
        // activity that the analysis measures.
        if (q == Quantity::PeakAnswer)
            return Value(r.experiment[std::size_t(tuning.peakIndex)]);
        return tuning.suppressionIndex ? Value(*tuning.suppressionIndex)
                                       : None("no radius gives an answer above the spontaneous activity");
    }
    case Quantity::PreferredOrientation:
        if (!r.orientation)
            r.orientation = TuningPeak(r, TuningVariable::Orientation);
        return *r.orientation ? Value(**r.orientation)
                              : None("the orientation tuning curve is flat: no orientation is preferred");
    case Quantity::PreferredStripeWidth:
        if (!r.stripeWidth)
            r.stripeWidth = TuningPeak(r, TuningVariable::StripeWidth);
        return *r.stripeWidth ? Value(**r.stripeWidth)
                              : None("the stripe width tuning curve has no peak above the spontaneous activity");
    default:
        break;
    }
    return None("unknown quantity");
}

} // namespace

std::string LessonValueText(double value, std::string_view name)
{
    const LessonQuantity* quantity = FindLessonQuantity(name);
    std::string number = LessonNumberText(value);
    if (!quantity || !*quantity->unit)
        return number;
    if (std::string_view(quantity->unit) == "bins")
        return "bin " + number;
    return number + ' ' + quantity->unit;
}

const std::vector<LessonQuantity>& LessonQuantities()
{
    return Table();
}

// The search is case-insensitive and returns the first row that matches. The pointer stays valid
// because the table is a static that never changes.
const LessonQuantity* FindLessonQuantity(std::string_view name)
{
    for (const LessonQuantity& quantity : Table())
        if (SameName(quantity.name, name))
            return &quantity;
    return nullptr;
}

std::string LessonQuantityNames()
{
    // The names are joined as "average, peak_rate, …" in table order.
    std::string names;
    for (const LessonQuantity& quantity : Table())
        names += (names.empty() ? "" : ", ") + std::string(quantity.name);
    return names;
}

LessonQuantityValue ComputeLessonQuantity(std::string_view name, const ModelParameters& parameters)
{
    const LessonQuantity* quantity = FindLessonQuantity(name);
    if (!quantity)
        return None("no model quantity is called \"" + std::string(name) + "\"");
    // The row's offset from the table's start is its Quantity, by the order rule on the enum.
    return Compute(Quantity(quantity - Table().data()), parameters);
}

// ---- set-up

ModelParameters LessonStepParameters(const LessonStep& step, const ModelParameters& current)
{
    // The settings are applied over a copy of the current parameters, so parameters a step does
    // not set keep their present values. When a step sets the same parameter twice, the later
    // setting wins.
    ModelParameters parameters = current;
    for (const LessonSetting& setting : step.settings) {
        // A setting without a parameter is skipped.
        if (!setting.parameter)
            continue;
        // A Parameter points either at a double member or at an int member. The int conversion
        // truncates toward zero, so 2.7 sets 2.
        if (setting.parameter->value)
            parameters.*(setting.parameter->value) = setting.value;
        else
            parameters.*(setting.parameter->integerValue) = int(setting.value);
    }
    return parameters;
}

namespace {

// What a setting is called in the set-up sentence: the control's words.
struct SettingName {
    const char* key;
    const char* words;
};
// This maps a parameter's key to the words shown on its control. A key not listed keeps its raw
// key as its name.
const SettingName kSettingNames[] = {
    {ini::kDistanceToSoma, "distance to soma"},
    {ini::kExponentialDecay, "dendritic attenuation"},
    {ini::kParameter1, "parameter #1 (speed)"},
    {ini::kParameter2, "parameter #2 (period)"},
    {ini::kRadiusOfStimulus, "size of stimulus"},
    {ini::kStimulusXOffset, "stimulus X offset"},
    {ini::kStimulusYOffset, "stimulus Y offset"},
    {ini::kStimulusType, "stimulus"},
    {ini::kStimulusRotationAngle, "rotation of stimulus"},
    {ini::kInvertedStimulus, "inverted stimulus"},
    {ini::kActivePage, "page shown"},
    {ini::kSpontaneousActivity, "spontaneous activity"},
    {ini::kTimeScale, "time scale"},
    {ini::kPSTHBegin, "averaging range begin"},
    {ini::kPSTHEnd, "averaging range end"},
};

// This writes one setting as a phrase. Stimulus type and inversion read as words, and any
// parameter in bins reads as "bin N". Every other parameter reads as a number with its unit,
// written with the given decimal separator, for example "size of stimulus to 12,5 pixels".
std::string SettingWords(const LessonSetting& setting, char decimalSeparator)
{
    const Parameter& p = *setting.parameter;
    std::string name = p.key;
    for (const SettingName& n : kSettingNames)
        if (name == n.key)
            name = n.words;
    std::string number = LessonNumberText(setting.value);
    for (char& c : number)
        if (c == '.')
            c = decimalSeparator;
    // Any stimulus type other than GratingStimulus is named a spot.
    if (p.integerValue == &ModelParameters::StimulusType)
        return name + " to " + (setting.value == GratingStimulus ? "a grating" : "a spot");
    if (p.integerValue == &ModelParameters::InvertedStimulus)
        return name + (setting.value != 0 ? " on" : " off");
    if (std::string(p.unit) == "bins")
        return name + " to bin " + number;
    return name + " to " + number + (*p.unit ? std::string(" ") + p.unit : std::string());
}

} // namespace

// The phrases are joined with commas, and the last two with "and". For example, three settings
// give "Sets A, B and C." A step with no settings gives an empty string.
std::string LessonSetUpWords(const LessonStep& step, char decimalSeparator)
{
    if (step.settings.empty())
        return {};
    std::string text;
    for (std::size_t i = 0; i < step.settings.size(); ++i) {
        if (i > 0)
            text += i + 1 == step.settings.size() ? " and " : ", ";
        text += SettingWords(step.settings[i], decimalSeparator);
    }
    return "Sets " + text + '.';
}

// ---- checks

std::optional<double> ReadLessonNumber(std::string_view typed)
{
    // A comma anywhere makes it the decimal separator, so "3,5" reads as 3.5. Otherwise a point is
    // the separator.
    const std::string_view text = TrimText(typed);
    if (text.find(',') != std::string_view::npos)
        return ReadPlainNumber(text, ',');
    return ReadPlainNumber(text, '.');
}

// The expected value is computed from the parameters at the moment of answering, so the same typed
// number can be right under one set of parameters and wrong under another.
LessonVerdict CheckNumberAnswer(const LessonQuestion& question, double answer, const ModelParameters& now)
{
    LessonVerdict verdict;
    if (!question.check) {
        verdict.outcome = LessonOutcome::NotComputable;
        verdict.feedback = "This question has no check.";
        return verdict;
    }
    const LessonQuantity* quantity = FindLessonQuantity(question.check->quantity);
    const LessonQuantityValue value = ComputeLessonQuantity(question.check->quantity, now);
    // An unknown quantity name or an uncomputable value gives NotComputable, with the model's
    // reason attached.
    if (!quantity || !value.value) {
        verdict.outcome = LessonOutcome::NotComputable;
        verdict.feedback = "The model gives no " + question.check->quantity + " for these parameters: " + value.error;
        return verdict;
    }
    const double expected = *value.value;
    verdict.expected = expected;
    // A relative tolerance is a percentage of the expected value. Tolerance 5 against an expected
    // 40 allows an error of 2, and against an expected 0 it allows only the slack.
    const double allowed =
        question.check->relative ? question.check->tolerance / 100 * std::fabs(expected) : question.check->tolerance;
    // The slack is one part in a billion of the larger magnitude. It absorbs rounding in the typed
    // or computed value without widening any real tolerance.
    const double slack = 1e-9 * std::max(std::fabs(expected), std::fabs(answer));
    // A non-finite answer is always wrong, even when the tolerance is infinite.
    const bool right = std::isfinite(answer) && std::fabs(answer - expected) <= allowed + slack;
    verdict.outcome = right ? LessonOutcome::Right : LessonOutcome::Wrong;
    // Only a right answer is told the model's value. A wrong one gets the hint instead.
    if (right) {
        verdict.feedback = question.right;
        verdict.feedback += (verdict.feedback.empty() ? "" : " ") + std::string("The model gives ")
                            + LessonValueText(expected, quantity->name) + '.';
    } else {
        verdict.feedback = question.wrong;
        if (!question.hint.empty())
            verdict.feedback += (verdict.feedback.empty() ? "" : " ") + std::string("Hint: ") + question.hint;
    }
    return verdict;
}

LessonVerdict CheckChoiceAnswer(const LessonQuestion& question, int optionIndex)
{
    LessonVerdict verdict;
    // Any option listed in rightOptions counts as right, so a question can have several right
    // answers. An empty list makes every choice wrong.
    const bool right = std::find(question.rightOptions.begin(), question.rightOptions.end(), optionIndex)
                       != question.rightOptions.end();
    verdict.outcome = right ? LessonOutcome::Right : LessonOutcome::Wrong;
    if (right)
        verdict.feedback = question.right;
    else {
        verdict.feedback = question.wrong;
        if (!question.hint.empty())
            verdict.feedback += (verdict.feedback.empty() ? "" : " ") + std::string("Hint: ") + question.hint;
    }
    return verdict;
}

// A text answer is never judged. It is only kept for the report, followed by the question's
// right-answer feedback when there is any.
LessonVerdict KeepTextAnswer(const LessonQuestion& question)
{
    LessonVerdict verdict;
    verdict.outcome = LessonOutcome::Kept;
    verdict.feedback = "Answer kept for the report.";
    if (!question.right.empty())
        verdict.feedback += ' ' + question.right;
    return verdict;
}

} // namespace tessivo::session
