#include "session/control_rules.h"

#include "base/decimal_text.h"
#include "base/math.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace tessivo::session {

namespace {

bool IsAveragingEnd(const Parameter& p)
{
    return p.integerValue == &ModelParameters::PSTHBegin || p.integerValue == &ModelParameters::PSTHEnd;
}

void Store(const Parameter& p, ModelState& state, double value)
{
    if (p.IsInteger())
        state.*p.integerValue = int(value);
    else
        state.*p.value = value;
}

// What the bar writes back for a position.
double ValueOfPosition(const Parameter& p, int position)
{
    return p.scale <= 1 ? double(position) : double(position) / p.scale;
}

} // namespace

BarStand RangeNow(const Parameter& p, const ModelState& state, bool computed)
{
    BarStand bar;
    if (!p.HasTrackBar()) {
        bar.minimum = int(std::max(double(INT_MIN), std::floor(p.minimum)));
        bar.maximum = int(std::min(double(INT_MAX), std::floor(p.maximum)));
        bar.position = int(std::clamp(p.ValueIn(state), double(INT_MIN), double(INT_MAX)));
        return bar;
    }
    bar.minimum = p.BarMinimum();
    bar.maximum = p.BarMaximum();
    if (p.value == &ModelParameters::RadiusOfReceptiveField)
        bar.maximum = computed ? Floor(state.BorderRadius) : Floor(DefaultRadiusOfReceptiveField);
    if (IsAveragingEnd(p) && computed) {
        // A bar whose maximum goes below its minimum takes both there.
        bar.maximum = state.StimulusOffBin;
        bar.minimum = std::min(0, state.StimulusOffBin);
    }
    bar.position = BarPositionFor(p, p.ValueIn(state), bar.minimum, bar.maximum);
    return bar;
}

SetOutcome SetFromBar(const Parameter& p, ModelState& state, bool computed, int position)
{
    const BarStand bar = RangeNow(p, state, computed);
    SetOutcome out;
    out.position = std::clamp(position, bar.minimum, std::max(bar.minimum, bar.maximum));
    if (out.position != bar.position)
        Store(p, state, ValueOfPosition(p, out.position));
    out.stored = p.ValueIn(state);
    return out;
}

SetOutcome SetFromField(const Parameter& p, ModelState& state, bool computed, double typed)
{
    const BarStand bar = RangeNow(p, state, computed);
    SetOutcome out;
    out.position = bar.position;
    out.stored = p.ValueIn(state);
    auto refuse = [&] {
        out.refused = true;
        out.message = RangeRefusalMessage(bar, p.scale);
        return out;
    };
    if (!std::isfinite(typed))
        return refuse();
    // The text holds no whole number: Enter stops at the conversion, and
    // leaving the field reads its start-up default, which the range then
    // accepts or refuses (the text itself is not empty).
    auto notConverted = [&] {
        out.notConverted = true;
        if (!InsideRange(bar, p.startupDefault, 1))
            return refuse();
        out.message = "\"" + FormatDecimal(typed, '.') + "\" is an invalid integer";
        Store(p, state, p.startupDefault);
        out.stored = p.ValueIn(state);
        return out;
    };
    const bool whole = typed == std::floor(typed) && typed >= double(INT_MIN) && typed <= double(INT_MAX);
    // The begin field takes digits only and converts its text to a whole
    // number before its bar moves.
    if (p.integerValue == &ModelParameters::PSTHBegin && !whole)
        return notConverted();
    const int scale = std::max(1, p.scale);
    const double scaled = typed * scale;
    const int wanted = int(std::clamp(std::floor(scaled), double(INT_MIN), double(INT_MAX)));
    const int position = std::clamp(wanted, bar.minimum, std::max(bar.minimum, bar.maximum));
    if (position != bar.position) {
        // The bar moves, and its change writes its own value back, which the
        // field then shows: that value is inside the range.
        Store(p, state, ValueOfPosition(p, position));
        out.position = position;
        out.stored = p.ValueIn(state);
        out.clamped = scaled < bar.minimum || scaled >= double(bar.maximum) + 1;
        return out;
    }
    // The bar stays: the field keeps the typed text, which Enter converts
    // and leaving the field checks against the range.
    if (p.IsInteger() && !whole)
        return notConverted();
    if (!InsideRange(bar, typed, scale))
        return refuse();
    Store(p, state, typed);
    out.stored = p.ValueIn(state);
    return out;
}

bool InsideRange(const BarStand& range, double value, int scale)
{
    const double scaled = value * std::max(1, scale);
    return range.minimum <= scaled && scaled <= range.maximum;
}

std::string RangeBoundText(int bound, int scale, char separator)
{
    if (scale <= 1)
        return FormatInteger(bound);
    const float value = float(bound) / float(scale);
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::general, 10);
    std::string text(buffer, written.ptr);
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

std::string RangeRefusalMessage(const BarStand& range, int scale, char separator)
{
    return "Please enter value from " + RangeBoundText(range.minimum, scale, separator) + " to "
           + RangeBoundText(range.maximum, scale, separator);
}

void HoldAveragingRange(ModelState& state)
{
    const int bound = state.StimulusOffBin;
    for (int* end : {&state.PSTHBegin, &state.PSTHEnd})
        *end = std::clamp(*end, std::min(0, bound), bound);
}

void BoundAveragingRange(ModelState& state, int bound, int beginBar, int endBar)
{
    const int lowest = std::min(0, bound);
    const std::pair<int*, int> ends[] = {{&state.PSTHBegin, beginBar}, {&state.PSTHEnd, endBar}};
    for (const auto& [end, bar] : ends) {
        const int held = std::clamp(bar, lowest, bound);
        if (held != bar)
            *end = held;
    }
}

bool OrderAveragingRange(ModelState& state, int beginBar, int endBar)
{
    if (endBar >= beginBar)
        return false;
    state.PSTHBegin = endBar;
    state.PSTHEnd = beginBar;
    return true;
}

bool OrderAveragingRange(ModelState& state, bool computed)
{
    const int beginBar = RangeNow(ParameterOf(&ModelParameters::PSTHBegin), state, computed).position;
    const int endBar = RangeNow(ParameterOf(&ModelParameters::PSTHEnd), state, computed).position;
    return OrderAveragingRange(state, beginBar, endBar);
}

} // namespace tessivo::session
