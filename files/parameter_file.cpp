#include "files/parameter_file.h"

#include "base/decimal_text.h"
#include "base/error.h"
#include "model/model_state.h"

namespace tessivo {

void ReadParameters(const IniStore& store, ModelState& state, char separator)
{
    for (const Parameter& p : Parameters()) {
        if (p.value)
            state.*(p.value) = store.ReadFloat(p.section, p.key, p.startupDefault, separator);
        else
            state.*(p.integerValue) = store.ReadInteger(p.section, p.key, int(p.startupDefault));
    }
}

void WriteStoredParameters(IniStore& store, const ModelParameters& parameters, char separator)
{
    for (const Parameter& p : Parameters()) {
        if (p.value)
            store.WriteFloat(p.section, p.key, parameters.*(p.value), separator);
        else
            store.WriteInteger(p.section, p.key, parameters.*(p.integerValue));
    }
}

char DecimalSeparatorOfFile(const IniStore& store, char userSeparator)
{
    const auto named = store.ReadValue(kCommandLineSection, kDecimalSeparatorKey);
    if (named && (*named == "." || *named == ","))
        return named->front();
    return userSeparator;
}

void LoadParameterFile(const std::string& fileName, ModelState& state, char separator)
{
    const IniStore store(fileName);
    ReadParameters(store, state, DecimalSeparatorOfFile(store, separator));
}

void WriteParameters(IniStore& store, const ParameterEditTexts& texts, char separator)
{
    using namespace ini;
    // Each number is converted from the text the user sees right before it
    // is written, so a bad text stops the save exactly at its entry.
    auto writeDecimal = [&](const char* section, const char* key, const std::string& text) {
        store.WriteFloat(section, key, ParseDecimalOrThrow(text, separator), separator);
    };
    writeDecimal(kReceptiveField, kRadiusOfReceptiveField, texts.RadiusOfReceptiveField);
    writeDecimal(kReceptiveField, kExponentialDecay, texts.ExponentialDecay);
    writeDecimal(kReceptiveField, kDistanceToSoma, texts.DistanceToSoma);
    writeDecimal(kReceptiveField, kParameter1, texts.Parameter1);
    writeDecimal(kReceptiveField, kParameter2, texts.Parameter2);
    store.WriteBool(kStimulus, kCircularStimulus, texts.CircularStimulus);
    store.WriteBool(kStimulus, kGratingStimulus, texts.GratingStimulus);
    writeDecimal(kStimulus, kRadiusOfStimulus, texts.RadiusOfStimulus);
    writeDecimal(kStimulus, kStimulusXOffset, texts.StimulusXOffset);
    writeDecimal(kStimulus, kStimulusYOffset, texts.StimulusYOffset);
    writeDecimal(kStimulus, kRotationOfStimulus, texts.RotationOfStimulus);
    store.WriteInteger(kStimulus, kInvertedStimulus, texts.InvertedStimulus ? 1 : 0);
    writeDecimal(kPSTH, kSpontaneousActivity, texts.SpontaneousActivity);
    writeDecimal(kPSTH, kTimeScale, texts.TimeScale);

    // The keys the load command reads, after the fourteen, so that a file
    // stopped by a bad text holds the same entries as before.
    store.WriteInteger(kStimulus, kStimulusType, texts.GratingStimulus ? GratingStimulus : CircularStimulus);
    writeDecimal(kStimulus, kStimulusRotationAngle, texts.RotationOfStimulus);
    store.WriteInteger(kNeuronModelDemo, kActivePage, texts.ActivePage);
    store.WriteInteger(kCircularStimulusExperiment, kPSTHBegin, texts.PSTHBegin);
    store.WriteInteger(kCircularStimulusExperiment, kPSTHEnd, texts.PSTHEnd);
}

std::string SaveParameterFile(const std::string& chosenName, const ParameterEditTexts& texts, char separator)
{
    std::string fileName = ReplaceExtension(chosenName, ".txt");
    if (WrittenStraightThrough(fileName)) {
        // A pipe has no entries to keep, and its reader must get the file
        // once, not once for each entry.
        IniStore entries;
        WriteParameters(entries, texts, separator);
        WriteFileAtomically(fileName, entries.Text());
        return fileName;
    }
    IniStore store(fileName);
    // The entries go into the file in one replace, so a save cut short (a
    // crash, a kill) leaves the old file or the new one, never a file that
    // says two things at once. A text that stops the save still leaves the
    // entries before it written, in that same one replace.
    store.HoldSaves();
    try {
        WriteParameters(store, texts, separator);
    } catch (const ConversionError&) {
        store.SaveHeldWrites();
        throw;
    }
    store.SaveHeldWrites();
    return fileName;
}

std::string ReplaceExtension(const std::string& fileName, const std::string& extension)
{
#ifdef _WIN32
    const auto slash = fileName.find_last_of("/\\");
#else
    const auto slash = fileName.find_last_of('/');
#endif
    const std::size_t componentBegin = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos || dot <= componentBegin)
        return fileName + extension;
    return fileName.substr(0, dot) + extension;
}

std::vector<std::string> UnreadValueNotices(const IniStore& store, char separator,
                                            const std::function<std::string(const std::string&)>& shown)
{
    std::vector<std::string> notices;
    for (const Parameter& p : Parameters()) {
        const auto text = store.ReadValue(p.section, p.key);
        if (!text)
            continue;
        const bool converts = p.value ? ParseDecimal(*text, separator).has_value() : ParseInteger(*text).has_value();
        if (converts)
            continue;
        std::string notice = std::string(p.key) + '=';
        notice += shown(*text);
        notice += p.value ? std::string(" is not a number with the decimal separator '") + separator + "'"
                          : std::string(" is not a whole number");
        notice += "; the start-up default " + FormatDecimal(p.startupDefault, '.') + " is taken";
        notices.push_back(std::move(notice));
    }
    return notices;
}

} // namespace tessivo
