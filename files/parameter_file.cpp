#include "files/parameter_file.h"

#include "model/decimal_text.h"
#include "model/model_state.h"

namespace tessivo {

void ReadParameters(const IniStore& store, ModelState& state, char separator)
{
    using namespace ini;
    state.RadiusOfReceptiveField = store.ReadFloat(kReceptiveField, kRadiusOfReceptiveField,
                                                   DefaultRadiusOfReceptiveField, separator);
    state.DistanceToSoma =
        store.ReadFloat(kReceptiveField, kDistanceToSoma, DefaultDistanceToSoma, separator);
    state.ExponentialDecay =
        store.ReadFloat(kReceptiveField, kExponentialDecay, DefaultExponentialDecay, separator);
    state.Parameter1 = store.ReadFloat(kReceptiveField, kParameter1, DefaultParameter1, separator);
    state.Parameter2 = store.ReadFloat(kReceptiveField, kParameter2, DefaultParameter2, separator);
    state.RadiusOfStimulus =
        store.ReadFloat(kStimulus, kRadiusOfStimulus, DefaultRadiusOfStimulus, separator);
    state.StimulusXOffset =
        store.ReadFloat(kStimulus, kStimulusXOffset, DefaultStimulusXOffset, separator);
    state.StimulusYOffset =
        store.ReadFloat(kStimulus, kStimulusYOffset, DefaultStimulusYOffset, separator);
    state.StimulusType = store.ReadInteger(kStimulus, kStimulusType, DefaultStimulusType);
    state.StimulusRotationAngle = store.ReadFloat(kStimulus, kStimulusRotationAngle,
                                                  DefaultStimulusRotationAngle, separator);
    state.InvertedStimulus =
        store.ReadInteger(kStimulus, kInvertedStimulus, DefaultInvertedStimulus);
    state.ActivePage = store.ReadInteger(kNeuronModelDemo, kActivePage, DefaultActivePage);
    state.SpontaneousActivity =
        store.ReadFloat(kPSTH, kSpontaneousActivity, DefaultSpontaneousActivity, separator);
    state.TimeScale = store.ReadFloat(kPSTH, kTimeScale, DefaultTimeScale, separator);
    state.StimulusOffBin =
        store.ReadInteger(kCircularStimulusExperiment, kStimulusOffBin, DefaultStimulusOffBin);
    state.PSTHBegin =
        store.ReadInteger(kCircularStimulusExperiment, kPSTHBegin, DefaultPSTHBegin);
    state.PSTHEnd = store.ReadInteger(kCircularStimulusExperiment, kPSTHEnd, DefaultPSTHEnd);
}

void LoadParameterFile(const std::string& fileName, ModelState& state, char separator)
{
    const IniStore store(fileName);
    ReadParameters(store, state, separator);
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
}

std::string SaveParameterFile(const std::string& chosenName, const ParameterEditTexts& texts,
                              char separator)
{
    const std::string fileName = ReplaceExtension(chosenName, ".txt");
    IniStore store(fileName);
    WriteParameters(store, texts, separator);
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

} // namespace tessivo
