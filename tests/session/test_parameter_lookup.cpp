/*
 * Checks that FindParameter returns the table entry itself for each parameter's key, for that key
 * in upper case and for its alias, and returns null for empty, partial, space-padded or
 * section-like names.
 */
#include "session/parameter_lookup.h"

#include <gtest/gtest.h>

namespace tessivo::session {
namespace {

TEST(ParameterLookup, FindsKeysAndAliasesInAnyCaseAndNothingElse)
{
    for (const Parameter& p : Parameters()) {
        EXPECT_EQ(FindParameter(p.key), &p) << p.key;
        std::string upper(p.key);
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(FindParameter(upper), &p) << upper;
        if (p.alias) {
            EXPECT_EQ(FindParameter(p.alias), &p) << p.alias;
        }
    }
    for (const char* unknown : {"", "Radius", "RadiusOfStimulus ", "Stimulus", "CircularStimulus"})
        EXPECT_EQ(FindParameter(unknown), nullptr) << '"' << unknown << '"';
}

} // namespace
} // namespace tessivo::session
