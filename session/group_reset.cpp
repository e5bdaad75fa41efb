/*
 * Sets every parameter whose section matches the name, ignoring letter case, to its start-up
 * default, leaving StimulusOffBin and ActivePage alone, then calls HoldAveragingRange after a
 * computation; returns whether any section matched.
 */
#include "session/group_reset.h"

#include "session/control_rules.h"

#include <cctype>

namespace tessivo::session {

namespace {

// Lengths must match first; then each byte is compared after tolower, so "psth" equals "PSTH".
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

bool ResetGroup(ModelState& state, std::string_view section, bool computed)
{
    bool known = false;
    for (const Parameter& p : Parameters()) {
        if (!SameName(section, p.section))
            continue;
        known = true;
        if (p.integerValue == &ModelParameters::StimulusOffBin || p.integerValue == &ModelParameters::ActivePage)
            continue;
        if (p.IsInteger())
            state.*p.integerValue = int(p.startupDefault);
        else
            state.*p.value = p.startupDefault;
    }
    if (known && computed)
        HoldAveragingRange(state);
    return known;
}

} // namespace tessivo::session
