#include "web/api/page_session.h"

#include "base/decimal_text.h"
#include "model/parameter_application.h"
#include "session/control_rules.h"
#include "session/parameter_load.h"
#include "session/parameter_lookup.h"
#include "session/parameter_save.h"

#include <cstdio>
#include <utility>

namespace tessivo::web {

Session& Current()
{
    static Session s;
    return s;
}

namespace {

// A text the page can show for a value as the file holds it: control
// characters written out, so a stray byte is seen and not swallowed.
std::string Visible(const std::string& text)
{
    std::string out;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        } else {
            out += ch;
        }
    }
    return out;
}

// Runs a computation that ends in the PSTH (the PSTH itself, or the
// application of a loaded file) and takes what it said: its error, or the
// notice that the stimulus does not cover the field. The application of a
// file sets the averaging range's bars itself (`bound` false).
template <typename Computation>
int Compute(Session& s, Computation&& computation, bool bound = true)
{
    // Where the averaging range's bars stand before the computation bounds
    // them anew.
    const int beginBar = session::RangeNow(ParameterOf(&ModelParameters::PSTHBegin), s.state, s.computed).position;
    const int endBar = session::RangeNow(ParameterOf(&ModelParameters::PSTHEnd), s.state, s.computed).position;
    s.message.clear();
    s.view.covers = true;
    s.view.notice.clear();
    try {
        computation();
        s.view.Take(s.simulation.Report());
        s.simulation.CompletePendingWork();
    } catch (const std::exception& e) {
        s.message = e.what();
        s.state.PSTHInProgress = false;
        return 1;
    }
    s.computed = true;
    // Every PSTH computation bounds the averaging range by its switch-off
    // bin, as the window's range bars do: an end follows its bar when the
    // bounds move the bar.
    if (bound)
        session::BoundAveragingRange(s.state, s.state.StimulusOffBin, beginBar, endBar);
    s.computedValues = s.state;
    if (!s.view.covers)
        s.message = s.view.notice;
    return 0;
}

} // namespace

const Parameter* Find(const char* key)
{
    return key ? session::FindParameter(key) : nullptr;
}

BarStand BarNow(const Session& s, const Parameter& p)
{
    return session::RangeNow(p, s.state, s.computed);
}

int ComputeAll(Session& s)
{
    return Compute(s, [&s] { s.simulation.CalculatePSTH(); });
}

// The load: refuses what is not a parameter file, changing nothing, or
// applies it with the desktop's parameter application.
int Load(Session& s, const std::string& content)
{
    ModelState& st = s.state;
    // The page's controls as they stand before the load.
    ControlStands stands = session::StandsOf(st, s.computed);
    session::ReadOutcome file = session::ReadParameterText(content, st, kSeparator, Visible);
    if (file.refusal) {
        s.message = *file.refusal;
        return 1;
    }
    const ModelParameters read = st;
    const std::vector<std::string>& unread = file.file.unread;
    // The desktop's application, step for step, as its load and the command
    // line's --params run it.
    const int result = Compute(
        s, [&] { session::ApplyParameters(s.simulation, st, kSeparator, std::move(stands)); }, false);
    std::string said;
    if (!unread.empty()) {
        said = "Loaded; values that could not be read: ";
        for (size_t i = 0; i < unread.size(); ++i)
            said += (i ? "; " : "") + unread[i];
        said += ".";
    }
    if (result != 0) {
        if (!said.empty())
            s.message = said + " " + s.message;
        return 0;
    }
    // What the application changed, apart from what the computation finds
    // (the field's radius and the switch-off bin): a change the numbers as
    // shown do not tell is not named.
    std::vector<std::string> repaired;
    for (const AppliedChange& c : ChangedParameters(read, st)) {
        if (c.parameter->value == &ModelParameters::RadiusOfReceptiveField
            || c.parameter->integerValue == &ModelParameters::StimulusOffBin)
            continue;
        const std::string was = FormatDecimal(c.before, kSeparator);
        const std::string is = FormatDecimal(c.after, kSeparator);
        if (was != is)
            repaired.push_back(std::string(c.parameter->key).append(" ").append(was).append(" became ").append(is));
    }
    if (!repaired.empty()) {
        std::string note = "Loaded; values the sliders cannot show were changed: ";
        for (size_t i = 0; i < repaired.size(); ++i)
            note += (i ? "; " : "") + repaired[i];
        note += ".";
        said += (said.empty() ? "" : " ") + note;
    }
    if (!said.empty())
        s.message = s.message.empty() ? said : said + " " + s.message;
    return 0;
}

// The text the desktop's save writes for the values the last computation
// used, with the averaging range and the view as they stand now (neither
// feeds a computation).
const char* SaveText()
{
    Session& s = Current();
    ModelParameters values = s.computedValues;
    values.ActivePage = s.state.ActivePage;
    values.PSTHBegin = s.state.PSTHBegin;
    values.PSTHEnd = s.state.PSTHEnd;
    s.text = session::ParameterFileText(values, kSeparator);
    return s.text.c_str();
}

} // namespace tessivo::web
