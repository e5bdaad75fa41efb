/*
 * Writes the parameter table and the model state as JSON into the session's text buffer and
 * returns a pointer into it, so a result holds only until the next call that writes that buffer.
 * AppendNumber and AppendString are shared with the page's other answers. Key puts the comma
 * between an object's members, so the writers only list key and value in turn.
 */
#include "web/api/page_session.h"

#include "session/control_rules.h"

#include <cmath>
#include <cstdio>
#include <limits>

// The parameter table and the state as JSON, for the page to parse.
namespace tessivo::web {

void AppendNumber(std::string& out, double value)
{
    // JSON has no NaN or infinity, so these go out as null.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    // Seventeen significant digits are enough for the page to read back the same double; 0.1 goes
    // out as 0.10000000000000001.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    out += buffer;
}

void AppendString(std::string& out, const char* text)
{
    if (!text) {
        out += "null";
        return;
    }
    out += '"';
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Only the quote, the backslash and the control bytes need escaping; bytes from 0x80 up go
        // out as they are, so UTF-8 text passes whole.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += char(c);
        }
    }
    out += '"';
}

void AppendString(std::string& out, const std::string& text)
{
    AppendString(out, text.c_str());
}

namespace {

void Key(std::string& out, const char* key)
{
    // Needs a non-empty out: a member that follows the object's opening brace gets no comma.
    if (out.back() != '{')
        out += ',';
    AppendString(out, key);
    out += ':';
}

} // namespace

const char* ParametersJson()
{
    Session& s = Current();
    std::string& out = s.text;
    out = "[";
    for (const Parameter& p : Parameters()) {
        // More than the opening bracket means an object is already written and needs a comma after
        // it.
        if (out.size() > 1)
            out += ',';
        out += '{';
        Key(out, "key");
        AppendString(out, p.key);
        Key(out, "section");
        AppendString(out, p.section);
        Key(out, "integer");
        out += p.IsInteger() ? "true" : "false";
        Key(out, "default");
        AppendNumber(out, p.startupDefault);
        Key(out, "minimum");
        AppendNumber(out, p.minimum);
        Key(out, "maximum");
        // A maximum at or above kUnbounded is sent as infinity, which AppendNumber turns into
        // null.
        AppendNumber(out, p.maximum >= kUnbounded ? std::numeric_limits<double>::infinity() : p.maximum);
        Key(out, "scale");
        AppendNumber(out, p.scale);
        Key(out, "tick");
        AppendNumber(out, p.tickFrequency);
        Key(out, "caption");
        AppendString(out, p.caption);
        Key(out, "captionWithUnit");
        AppendString(out, p.captionWithUnit);
        Key(out, "meaning");
        AppendString(out, p.meaning);
        Key(out, "unit");
        AppendString(out, p.unit);
        // Only parameters with a track bar get its bounds, and these are the bar's bounds now, as
        // BarNow gives them for the session.
        if (p.HasTrackBar()) {
            const BarStand bar = BarNow(s, p);
            Key(out, "barMinimum");
            AppendNumber(out, bar.minimum);
            Key(out, "barMaximum");
            AppendNumber(out, bar.maximum);
        }
        out += '}';
    }
    out += ']';
    return out.c_str();
}

const char* StateJson()
{
    Session& s = Current();
    const ModelState& st = s.state;
    std::string& out = s.text;
    out = "{";
    Key(out, "values");
    out += '{';
    for (const Parameter& p : Parameters()) {
        Key(out, p.key);
        AppendNumber(out, p.ValueIn(st));
    }
    out += '}';
    Key(out, "bars");
    out += '{';
    for (const Parameter& p : Parameters()) {
        if (!p.HasTrackBar())
            continue;
        const BarStand bar = BarNow(s, p);
        Key(out, p.key);
        // Each bar is an array of minimum, maximum and position, in that order.
        out += '[';
        AppendNumber(out, bar.minimum);
        out += ',';
        AppendNumber(out, bar.maximum);
        out += ',';
        AppendNumber(out, bar.position);
        out += ']';
    }
    out += '}';
    Key(out, "readouts");
    out += '{';
    Key(out, "MaxDelay");
    AppendNumber(out, st.MaxDelay);
    Key(out, "StimulusOffTime");
    AppendNumber(out, st.StimulusOffTime);
    Key(out, "StimulusOffBin");
    AppendNumber(out, st.StimulusOffBin);
    Key(out, "ComputedBinCount");
    AppendNumber(out, st.ComputedBinCount);
    Key(out, "BorderRadius");
    AppendNumber(out, st.BorderRadius);
    Key(out, "Covers");
    // Covers comes from the session's view, not from the model state.
    out += s.view.covers ? "true" : "false";
    out += '}';
    Key(out, "computed");
    out += s.computed ? "true" : "false";
    Key(out, "message");
    AppendString(out, s.message.c_str());
    out += '}';
    return out.c_str();
}

} // namespace tessivo::web
