#include "ui/lessons/lesson_keeping.h"

#include "files/ini_store.h"

namespace tessivo::ui {

namespace {

constexpr const char* kLastLessonKey = "Lesson";
constexpr const char* kLastFileKey = "File";

bool KeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
           || c == '_';
}

// The store writes a value as it is and reads it trimmed and without a pair
// of enclosing quotes: the quotes keep an encoded text exactly as written.
std::string Quoted(std::string_view value)
{
    return '"' + std::string(value) + '"';
}

} // namespace

std::string LessonKey(std::string_view id)
{
    std::string key(id);
    for (char& c : key)
        if (!KeyCharacter(c))
            c = '_';
    return key.empty() ? std::string("_") : key;
}

std::string EncodeKeptText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string DecodeKeptText(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\n' || c == '\r' || c == '\t')
            return {};
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == value.size())
            return {};
        switch (value[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        default:
            return {};
        }
    }
    return out;
}

std::string ReadKeptProgress(const std::string& settingsFileName, std::string_view id)
{
    if (settingsFileName.empty())
        return {};
    const IniStore store(settingsFileName);
    const std::optional<std::string> value = store.ReadValue(kLessonProgressSection, LessonKey(id));
    return value ? DecodeKeptText(*value) : std::string();
}

void KeepProgress(const std::string& settingsFileName, std::string_view id, std::string_view text)
{
    if (settingsFileName.empty())
        return;
    IniStore store(settingsFileName);
    const std::string key = LessonKey(id);
    const std::string value = EncodeKeptText(text);
    if (store.ReadValue(kLessonProgressSection, key) == value)
        return;
    store.WriteString(kLessonProgressSection, key, Quoted(value));
}

LastLesson ReadLastLesson(const std::string& settingsFileName)
{
    if (settingsFileName.empty())
        return {};
    const IniStore store(settingsFileName);
    return {store.ReadString(kLessonPanelSection, kLastLessonKey, ""),
            DecodeKeptText(store.ReadString(kLessonPanelSection, kLastFileKey, ""))};
}

void KeepLastLesson(const std::string& settingsFileName, std::string_view id, std::string_view file)
{
    if (settingsFileName.empty())
        return;
    IniStore store(settingsFileName);
    const std::string key = LessonKey(id);
    const std::string name = EncodeKeptText(file);
    if (store.ReadValue(kLessonPanelSection, kLastLessonKey) == key
        && store.ReadValue(kLessonPanelSection, kLastFileKey).value_or(std::string()) == name)
        return;
    // Both in one save.
    store.HoldSaves();
    store.WriteString(kLessonPanelSection, kLastLessonKey, key);
    if (!name.empty() || store.ReadValue(kLessonPanelSection, kLastFileKey))
        store.WriteString(kLessonPanelSection, kLastFileKey, Quoted(name));
    store.SaveHeldWrites();
}

} // namespace tessivo::ui
