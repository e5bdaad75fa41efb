/*
 * Converts between ModelParameters and the texts the field generation reads, and gives
 * ExperimentControl's default radius-bar behaviour. Of and ReadInto walk the same member-pointer
 * table, so the texts keep the reading order. Radius positions are clamped to 0 .. the bar
 * maximum.
 */
#include "model/computation_report.h"

#include "base/decimal_text.h"
#include "base/math.h"

#include <algorithm>

namespace tessivo {

namespace {

// ReadInto stops at the first failing text, so the fields before it keep their new values.
constexpr double ModelParameters::*kFieldInputs[4] = {
    &ModelParameters::RadiusOfReceptiveField,
    &ModelParameters::DistanceToSoma,
    &ModelParameters::Parameter1,
    &ModelParameters::Parameter2,
};

int RadiusBarMaximum()
{
    // The maximum is computed on the first call only and is then reused.
    static const int maximum = ParameterOf(&ModelParameters::RadiusOfStimulus).BarMaximum();
    return maximum;
}

} // namespace

FieldInputTexts FieldInputTexts::Of(const ModelParameters& p, char decimalSeparator)
{
    FieldInputTexts inputs;
    inputs.decimalSeparator = decimalSeparator;
    std::array<std::string, 4> texts;
    for (size_t i = 0; i < 4; ++i)
        texts[i] = FormatDecimal(p.*kFieldInputs[i], decimalSeparator);
    inputs.texts = std::move(texts);
    return inputs;
}

void FieldInputTexts::ReadInto(ModelParameters& p) const
{
    // Without texts the four values stay as they stand.
    if (!texts)
        return;
    for (size_t i = 0; i < 4; ++i)
        p.*kFieldInputs[i] = ParseDecimalOrThrow((*texts)[i], decimalSeparator);
}

int StimulusRadiusBarPosition(const ModelParameters& p)
{
    // A radius of 7.9 gives 7, a negative radius gives 0, and anything past the maximum gives the
    // maximum.
    return std::clamp(Floor(p.RadiusOfStimulus), 0, RadiusBarMaximum());
}

int ExperimentControl::RadiusPosition(const ModelParameters& p)
{
    return StimulusRadiusBarPosition(p);
}

void ExperimentControl::MoveRadius(ModelParameters& p, int position)
{
    position = std::clamp(position, 0, RadiusBarMaximum());
    // When the position stays the same, the value is left alone, so a radius of 7.9 stays 7.9 and
    // does not become 7.
    if (position == StimulusRadiusBarPosition(p))
        return;
    p.RadiusOfStimulus = position;
}

} // namespace tessivo
