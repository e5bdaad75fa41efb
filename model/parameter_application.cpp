#include "model/parameter_application.h"

#include "base/same_bits.h"
#include "model/computation_report.h"
#include "model/simulation.h"

#include <algorithm>

namespace tessivo {

ControlStands ControlStands::Startup()
{
    ControlStands stands;
    stands.bar = StartupBarStand;
    stands.checkedStimulusType = DefaultStimulusType;
    stands.invertedChecked = DefaultInvertedStimulus != 0;
    return stands;
}

ParameterApplication::ParameterApplication(Simulation& simulation, ModelState& state, char decimalSeparator,
                                           ControlStands stands)
    : simulation_(simulation)
    , state_(state)
    , decimalSeparator_(decimalSeparator)
    , stands_(std::move(stands))
{
    beginPosition_ = stands_.bar(ParameterOf(&ModelParameters::PSTHBegin)).position;
    endPosition_ = stands_.bar(ParameterOf(&ModelParameters::PSTHEnd)).position;
}

void ParameterApplication::MoveBars(int round)
{
    for (const Parameter* p : ApplicationBars(round)) {
        const BarStand bar = stands_.bar(*p);
        const int position = BarPositionFor(*p, p->ValueIn(state_), bar.minimum, bar.maximum);
        if (position != bar.position) {
            if (p->value)
                state_.*(p->value) = p->scale == 1 ? double(position) : double(position) / p->scale;
            else
                state_.*(p->integerValue) = position / p->scale;
        }
        step_.bars.emplace_back(p, position);
    }
}

// A range bar whose bounds become 0 .. bound: a position pulled in is taken
// by its parameter.
void ParameterApplication::HoldRangeBar(int& position, int& parameter, int bound)
{
    const int was = position;
    position = std::clamp(position, std::min(0, bound), bound);
    if (position != was && parameter != position)
        parameter = position;
}

bool ParameterApplication::Next()
{
    ModelState& s = state_;
    step_ = {};
    const int step = next_++;
    switch (step) {
    case 0:
        // Values no control could produce; each is shown only after its
        // repair, so all of them can be made at once.
        RepairParameters(s);
        // A parameter set names the page it was saved on; it is the page
        // shown while the set is applied.
        simulation_.SetShownPage(s.ActivePage);
        step_.kind = ApplicationStep::Kind::Texts;
        step_.texts = ApplicationTexts(1);
        return true;
    case 1:
        step_.kind = ApplicationStep::Kind::Bars;
        MoveBars(1);
        return true;
    case 2:
        step_.kind = ApplicationStep::Kind::Texts;
        step_.texts = ApplicationTexts(2);
        return true;
    case 3:
        // Checking the other type's button is a click on it.
        step_.kind = ApplicationStep::Kind::StimulusType;
        if (s.StimulusType != stands_.checkedStimulusType) {
            stands_.checkedStimulusType = s.StimulusType;
            step_.computed = true;
            simulation_.CreateStimulus(FieldInputTexts::Of(s, decimalSeparator_));
        }
        return true;
    case 4:
        // A box that changes is clicked, which takes its state as 0 or 1.
        step_.kind = ApplicationStep::Kind::Inversion;
        if ((s.InvertedStimulus != 0) != stands_.invertedChecked) {
            stands_.invertedChecked = s.InvertedStimulus != 0;
            s.InvertedStimulus = stands_.invertedChecked ? 1 : 0;
            step_.computed = true;
            simulation_.CreateStimulus(FieldInputTexts::Of(s, decimalSeparator_));
        }
        return true;
    case 5:
        step_.kind = ApplicationStep::Kind::Bars;
        MoveBars(2);
        return true;
    case 6: {
        step_.kind = ApplicationStep::Kind::PSTH;
        // A PSTH computation that failed earlier left this set; this one
        // must clear the PSTH output of the generators it runs alone.
        s.PSTHInProgress = false;
        step_.computed = true;
        simulation_.CalculatePSTH(FieldInputTexts::Of(s, decimalSeparator_));
        // Every PSTH computation bounds the range bars by its switch-off bin.
        HoldRangeBar(beginPosition_, s.PSTHBegin, s.StimulusOffBin);
        HoldRangeBar(endPosition_, s.PSTHEnd, s.StimulusOffBin);
        return true;
    }
    case 7: {
        step_.kind = ApplicationStep::Kind::AveragingRange;
        const int bound = s.StimulusOffBin;
        auto setBar = [bound](int& position, int& parameter) {
            const int to = std::clamp(parameter, std::min(0, bound), bound);
            if (to != position)
                position = parameter = to;
        };
        setBar(beginPosition_, s.PSTHBegin);
        setBar(endPosition_, s.PSTHEnd);
        // A value the bar could not take, with the bar already at that
        // bound, is what the bar shows.
        s.PSTHBegin = beginPosition_;
        s.PSTHEnd = endPosition_;
        return true;
    }
    default:
        next_ = step + 1;
        return false;
    }
}

void ParameterApplication::Run()
{
    while (Next()) { }
}

std::vector<AppliedChange> ChangedParameters(const ModelParameters& before, const ModelParameters& after)
{
    std::vector<AppliedChange> changes;
    for (const Parameter& p : Parameters()) {
        const double was = p.ValueIn(before);
        const double is = p.ValueIn(after);
        // Bit for bit: NaN made a number, and -0 made 0, count too.
        if (!SameBits(was, is))
            changes.push_back({&p, was, is});
    }
    return changes;
}

} // namespace tessivo
