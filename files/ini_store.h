#pragma once
// The INI files the program keeps: the settings file and neuron parameter
// files.
//
// A file is a sequence of lines; "[Name]" opens a section, "key=value" (split
// at the first equals sign) belongs to the section above it. Section and key
// names match without regard to ASCII letter case; a value in a matching pair
// of double or single quotes is read without them. Writing a key replaces it
// in place, a new key goes to the end of its section and a new section to the
// end of the file. Everything the program does not know (other keys and
// sections, comments, blank lines inside a section, lines before the first
// section) stays where it was. Sections are separated by exactly one empty
// line when the file is written.
//
// With duplicates, the first section of a name and the first key of a name in
// it win, for reading and for writing alike.
//
// Every write saves the whole file at once (see atomic_file.h). A store
// opened with an empty file name starts empty and is never saved.
//
// Free of Qt, so the reader can be fuzzed on its own.

#include "files/atomic_file.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessivo {

class IniStore {
public:
    // Larger files are refused: no settings or parameter file comes near it,
    // and reading stays quick whatever is handed over.
    static constexpr std::size_t kMaxFileSize = std::size_t(16) << 20;

    // An empty store that is never saved.
    IniStore() = default;

    // Loads the file; a file that does not exist gives an empty store. A file
    // that exists but cannot be read, or is larger than kMaxFileSize, raises
    // FileError.
    explicit IniStore(std::string fileName);

    // A store holding the given text, never saved.
    static IniStore FromText(std::string_view text);

    const std::string& FileName() const { return fileName_; }

    // The value of the key, without a pair of enclosing quotes, or nothing.
    std::optional<std::string> ReadValue(std::string_view section, std::string_view key) const;

    // Each returns the default when the key is missing or does not convert.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    double ReadFloat(std::string_view section, std::string_view key, double defaultValue, char decimalSeparator) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Each sets the key and saves the file (unless the store has no name or
    // saves are held back, see HoldSaves); a failed save raises FileError. A line break in a value becomes a blank.
    // Names are the program's own: a key must not be empty or hold '=', and
    // no name may hold a line break (std::invalid_argument otherwise).
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteFloat(std::string_view section, std::string_view key, double value, char decimalSeparator);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // The file content as it is saved, every line ended by the line break.
    std::string Text(std::string_view lineBreak = kPlatformLineBreak) const;

    // From now on writes change only the store; SaveHeldWrites() then puts
    // them into the file in one save, so the file holds all of them or none.
    void HoldSaves() { holdSaves_ = true; }
    // Saves once if a write was held back since the last save.
    void SaveHeldWrites();

private:
    void Load(std::string_view text);
    void Save() const;

    std::string fileName_;
    bool holdSaves_ = false;
    bool unsavedWrites_ = false;
    // The lines in their order, each ended by '\n'. Kept as one string rather
    // than a string per line, so that a file of millions of tiny lines costs
    // no more memory than its size.
    std::string lines_;
};

} // namespace tessivo
