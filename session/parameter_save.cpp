#include "session/parameter_save.h"

#include "base/decimal_text.h"
#include "files/ini_store.h"
#include "files/parameter_file.h"

namespace tessivo::session {

std::string ParameterFileText(const ModelParameters& v, char separator)
{
    // A field shows its value with 15 significant digits; the session's
    // values have been through that text already, so it gives them back.
    auto text = [separator](double value) { return FormatDecimal(value, separator); };
    ParameterEditTexts texts;
    texts.RadiusOfReceptiveField = text(v.RadiusOfReceptiveField);
    texts.ExponentialDecay = text(v.ExponentialDecay);
    texts.DistanceToSoma = text(v.DistanceToSoma);
    texts.Parameter1 = text(v.Parameter1);
    texts.Parameter2 = text(v.Parameter2);
    texts.CircularStimulus = v.StimulusType != GratingStimulus;
    texts.GratingStimulus = v.StimulusType == GratingStimulus;
    texts.RadiusOfStimulus = text(v.RadiusOfStimulus);
    texts.StimulusXOffset = text(v.StimulusXOffset);
    texts.StimulusYOffset = text(v.StimulusYOffset);
    texts.RotationOfStimulus = text(v.StimulusRotationAngle);
    texts.InvertedStimulus = v.InvertedStimulus != 0;
    texts.SpontaneousActivity = text(v.SpontaneousActivity);
    texts.TimeScale = text(v.TimeScale);
    if (v.ActivePage >= ReceptiveFieldPage && v.ActivePage <= ExperimentPage)
        texts.ActivePage = v.ActivePage;
    texts.PSTHBegin = v.PSTHBegin;
    texts.PSTHEnd = v.PSTHEnd;
    IniStore store;
    WriteParameters(store, texts, separator);
    return store.Text();
}

} // namespace tessivo::session
