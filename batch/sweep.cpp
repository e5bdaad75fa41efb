/*
 * Reads the --sweep option into a SweepRange and gives the values and key list a sweep uses.
 * ParseSweep looks the key up through the session's parameter lookup and refuses one whose
 * sweepOrder is 0. It splits the rest on colons and reads each part with the caller's decimal
 * separator, but only when the part has the plain form. It checks range, step, order and point
 * count before it writes anything into `range`. ValueAt then yields each point's value from the
 * stored from, step and to.
 */
#include "batch/sweep.h"

#include "base/decimal_text.h"
#include "model/errors.h"
#include "model/model_state.h"
#include "model/parameters.h"
#include "session/parameter_lookup.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tessivo::batch {

double SweepRange::ValueAt(int index) const
{
    // From the start each time, so no error piles up along the sweep.
    const double value = from + index * step;
    // The clamp holds the last point at TO when rounding overshoots. For 0:0.3:0.1, ParseSweep
    // counts 4 points, but 0 + 3 * 0.1 is 0.30000000000000004, so ValueAt(3) gives 0.3.
    return std::min(value, to);
}

std::string SweepKeyList(const std::string& separator, const std::string& last)
{
    const std::vector<const Parameter*> keys = SweepParameters();
    std::string list;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0)
            list += i + 1 == keys.size() && !last.empty() ? last : separator;
        list += keys[i]->key;
    }
    return list;
}

bool PlainNumberForm(const std::string& text)
{
    // An empty part fails here, so "1::2" is refused as not a number.
    return !text.empty() && !std::isspace(static_cast<unsigned char>(text.front()))
           && !std::isspace(static_cast<unsigned char>(text.back())) && text.front() != '+';
}

std::optional<std::string> ParseSweep(const std::string& text, char decimalSeparator, SweepRange& range)
{
    const std::string form = "--sweep takes KEY=FROM:TO:STEP, not \"" + text + "\"";
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return form;
    const std::string name = text.substr(0, equals);
    const Parameter* key = session::FindParameter(name);
    if (!key || key->sweepOrder == 0)
        return "Cannot sweep \"" + name + "\": use " + SweepKeyList(", ", " or ");
    std::vector<std::string> parts;
    size_t start = equals + 1;
    // Every colon splits, and empty parts are kept. Four or more parts are refused by the size
    // check below.
    for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(text.substr(start, colon - start));
    parts.push_back(text.substr(start));
    if (parts.size() != 3)
        return form;
    double numbers[3];
    for (int i = 0; i < 3; ++i) {
        const auto v =
            PlainNumberForm(parts[size_t(i)]) ? ParseDecimal(parts[size_t(i)], decimalSeparator) : std::nullopt;
        if (!v)
            return form + ": \"" + parts[size_t(i)] + "\" is not a number";
        numbers[i] = *v;
    }
    const std::string rangeText = FormatDecimal(key->minimum, '.') + " to " + FormatDecimal(key->maximum, '.');
    // Only FROM and TO must lie in the key's range; STEP is only required to be above 0.
    for (int i = 0; i < 2; ++i)
        if (numbers[i] < key->minimum || numbers[i] > key->maximum)
            return std::string(key->key) + " sweeps within " + rangeText + ", and " + parts[size_t(i)] + " is outside";
    // The negated test also refuses a NaN step.
    if (!(numbers[2] > 0))
        return "The sweep's STEP must be above 0";
    if (numbers[1] < numbers[0])
        return "The sweep's TO must not lie below its FROM";
    // The 1e-9 keeps an exact multiple from losing a point: (0.3 - 0) / 0.1 is 2.9999999999999996,
    // which becomes 3 intervals, so 4 points.
    const double intervals = std::floor((numbers[1] - numbers[0]) / numbers[2] + 1e-9);
    if (!(intervals + 1 <= kMaximumSweepPoints))
        return "A sweep has at most " + std::to_string(kMaximumSweepPoints) + " points";
    // The output is written only here, so a refused text leaves `range` as it was.
    range.key = key;
    range.from = numbers[0];
    range.to = numbers[1];
    range.step = numbers[2];
    range.count = int(intervals) + 1;
    return std::nullopt;
}

} // namespace tessivo::batch
