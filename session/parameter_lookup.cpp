/*
 * Looks a name up by walking Parameters() in order and returning the first entry whose key or
 * alias equals it, letters compared without case; nullptr when none does.
 */
#include "session/parameter_lookup.h"

#include <cctype>

namespace tessivo::session {

namespace {

bool SameName(std::string_view a, const char* b)
{
    // A null key or alias matches no name.
    if (!b)
        return false;
    std::string_view other(b);
    if (a.size() != other.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(other[i])))
            return false;
    return true;
}

} // namespace

const Parameter* FindParameter(std::string_view name)
{
    for (const Parameter& p : Parameters())
        if (SameName(name, p.key) || SameName(name, p.alias))
            return &p;
    return nullptr;
}

} // namespace tessivo::session
