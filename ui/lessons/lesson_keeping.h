#pragma once
// Where the lesson panel keeps a student's work between runs: in the
// settings file, a section of its own with one key per lesson (its progress
// as one line) and the lesson last worked on. The main window's keys are
// not touched, and a run that never opened the panel writes nothing.

#include <string>
#include <string_view>

namespace tessivo::ui {

inline constexpr const char* kLessonProgressSection = "Lessons";
inline constexpr const char* kLessonPanelSection = "LessonPanel";

// A lesson's id as a settings key: letters, digits, '.', '-' and '_' kept,
// anything else '_' (a key must not hold '=' nor start like a comment).
std::string LessonKey(std::string_view id);

// A progress text, which has several lines, as one settings value and back.
// Backslash, line ends and tabs are escaped; a value that does not decode
// gives an empty text (an empty progress).
std::string EncodeKeptText(std::string_view text);
std::string DecodeKeptText(std::string_view value);

// The progress text kept for the lesson, or an empty text. An empty file
// name reads nothing; a settings file that cannot be read raises FileError.
std::string ReadKeptProgress(const std::string& settingsFileName, std::string_view id);

// Keeps the progress text (empty: cleared) in one save. An empty file name
// writes nothing; a failed save raises FileError.
void KeepProgress(const std::string& settingsFileName, std::string_view id, std::string_view text);

// The lesson last worked on: its id ("" when none was kept) and, for a
// lesson opened from a file, the file's name as the system spells it.
struct LastLesson {
    std::string id;
    std::string file;
};
LastLesson ReadLastLesson(const std::string& settingsFileName);
void KeepLastLesson(const std::string& settingsFileName, std::string_view id, std::string_view file = {});

} // namespace tessivo::ui
