/*
 * Keeps lesson progress and the last lesson in the settings file through IniStore, which is opened
 * anew for each call. A lesson id becomes a key through LessonKey. A progress text or file name
 * becomes one line through the session helpers and is written in quotes, so the store's trimming
 * leaves it intact. Each write first reads the stored value and returns early when nothing would
 * change.
 */
#include "ui/lessons/lesson_keeping.h"

#include "files/ini_store.h"
#include "session/lessons.h"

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

// Each character outside the allowed set becomes '_', one for one, so "V1 cell" gives "V1_cell";
// an empty id gives "_", so a key is never empty.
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
    return session::OneLineText(text);
}

std::string DecodeKeptText(std::string_view value)
{
    // A settings value is one line: a raw tab or line end is damage.
    if (value.find_first_of("\n\r\t") != std::string_view::npos)
        return {};
    return session::FromOneLineText(value).value_or(std::string());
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
    // The store hands back the value unquoted, so it is compared with the encoded text before
    // quoting; an equal value skips the write and its save.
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
    // An absent file key counts as an empty name, so choosing the same built-in lesson again
    // matches and writes nothing.
    if (store.ReadValue(kLessonPanelSection, kLastLessonKey) == key
        && store.ReadValue(kLessonPanelSection, kLastFileKey).value_or(std::string()) == name)
        return;
    // Both in one save.
    store.HoldSaves();
    store.WriteString(kLessonPanelSection, kLastLessonKey, key);
    // A built-in lesson has no file: the key is written only to clear a file name kept earlier,
    // and is otherwise left absent.
    if (!name.empty() || store.ReadValue(kLessonPanelSection, kLastFileKey))
        store.WriteString(kLessonPanelSection, kLastFileKey, Quoted(name));
    store.SaveHeldWrites();
}

} // namespace tessivo::ui
