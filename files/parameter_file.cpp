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

namespace {

size_t RowOf(const Parameter& parameter)
{
    return size_t(&parameter - Parameters().data());
}

// One entry under `key`. Each number is converted from the text the user
// sees right before it is written, so a bad text stops the save exactly at
// its entry.
void WriteEntry(IniStore& store, const Parameter& p, const char* key, const ParameterTexts& texts, char separator)
{
    if (p.value) {
        store.WriteFloat(p.section, key, ParseDecimalOrThrow(texts.Text(p), separator), separator);
        return;
    }
    int value = texts.Integer(p);
    if (p.choiceKeys && (value < p.minimum || value > p.maximum))
        value = int(p.startupDefault);
    store.WriteInteger(p.section, key, value);
}

} // namespace

ParameterTexts ParameterTexts::Of(const ModelParameters& values, char separator)
{
    const std::vector<Parameter>& table = Parameters();
    ParameterTexts texts;
    texts.texts_.resize(table.size());
    texts.integers_.resize(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const Parameter& p = table[i];
        if (p.value)
            texts.texts_[i] = FormatDecimal(values.*(p.value), separator);
        else
            texts.integers_[i] = values.*(p.integerValue);
    }
    return texts;
}

void ParameterTexts::SetText(const Parameter& parameter, std::string text)
{
    texts_.at(RowOf(parameter)) = std::move(text);
}

void ParameterTexts::SetInteger(const Parameter& parameter, int value)
{
    integers_.at(RowOf(parameter)) = value;
}

const std::string& ParameterTexts::Text(const Parameter& parameter) const
{
    return texts_.at(RowOf(parameter));
}

int ParameterTexts::Integer(const Parameter& parameter) const
{
    return integers_.at(RowOf(parameter));
}

ParameterTexts ParameterEditTexts::Texts(char separator) const
{
    using P = ModelParameters;
    ParameterTexts texts = ParameterTexts::Of(ModelParameters(), separator);
    const std::pair<double P::*, const std::string*> fields[] = {
        {&P::RadiusOfReceptiveField, &RadiusOfReceptiveField},
        {&P::ExponentialDecay, &ExponentialDecay},
        {&P::DistanceToSoma, &DistanceToSoma},
        {&P::Parameter1, &Parameter1},
        {&P::Parameter2, &Parameter2},
        {&P::RadiusOfStimulus, &RadiusOfStimulus},
        {&P::StimulusXOffset, &StimulusXOffset},
        {&P::StimulusYOffset, &StimulusYOffset},
        {&P::StimulusRotationAngle, &RotationOfStimulus},
        {&P::SpontaneousActivity, &SpontaneousActivity},
        {&P::TimeScale, &TimeScale},
    };
    for (const auto& [member, text] : fields)
        texts.SetText(ParameterOf(member), *text);
    texts.SetInteger(ParameterOf(&P::StimulusType), GratingStimulus    ? tessivo::GratingStimulus
                                                    : CircularStimulus ? tessivo::CircularStimulus
                                                                       : 0);
    texts.SetInteger(ParameterOf(&P::InvertedStimulus), InvertedStimulus ? 1 : 0);
    texts.SetInteger(ParameterOf(&P::ActivePage), ActivePage);
    texts.SetInteger(ParameterOf(&P::PSTHBegin), PSTHBegin);
    texts.SetInteger(ParameterOf(&P::PSTHEnd), PSTHEnd);
    return texts;
}

void WriteParameters(IniStore& store, const ParameterTexts& texts, char separator)
{
    // The entries of the controls, then the keys the load reads that those
    // do not hold, so that a file stopped by a bad text holds the same
    // entries as a save that wrote only the controls' entries.
    for (const Parameter* p : ControlEntryParameters()) {
        if (!p->choiceKeys) {
            WriteEntry(store, *p, p->controlKey ? p->controlKey : p->key, texts, separator);
            continue;
        }
        const int checked = texts.Integer(*p);
        for (int choice = int(p->minimum); choice <= int(p->maximum); ++choice)
            store.WriteBool(p->section, p->choiceKeys[choice - int(p->minimum)], checked == choice);
    }
    for (const Parameter& p : Parameters())
        if (p.IsSaved() && !p.SavedAsItsOwnControlEntry())
            WriteEntry(store, p, p.key, texts, separator);
}

std::string SaveParameterFile(const std::string& chosenName, const ParameterTexts& texts, char separator)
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
