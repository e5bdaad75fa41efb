#include "session/parameter_save.h"

#include "files/ini_store.h"
#include "files/parameter_file.h"

namespace tessivo::session {

std::string ParameterFileText(const ModelParameters& v, char separator)
{
    // A field shows its value with 15 significant digits; the session's
    // values have been through that text already, so it gives them back.
    ParameterTexts texts = ParameterTexts::Of(v, separator);
    // The integers as controls would show them: a yes/no without a bar is
    // a box, checked for any value but 0; any other outside its range (a
    // stimulus type no button has, a page the model has not) is saved as
    // its start-up default.
    for (const Parameter& p : Parameters()) {
        if (!p.IsInteger() || p.HasTrackBar() || !p.IsSaved())
            continue;
        const int value = texts.Integer(p);
        if (p.minimum == 0 && p.maximum == 1)
            texts.SetInteger(p, value != 0 ? 1 : 0);
        else if (value < p.minimum || value > p.maximum)
            texts.SetInteger(p, int(p.startupDefault));
    }
    IniStore store;
    WriteParameters(store, texts, separator);
    return store.Text();
}

} // namespace tessivo::session
