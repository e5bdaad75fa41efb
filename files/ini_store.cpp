/*
 * Keeps an INI file in memory as text, each line ended by '\n', and edits that text in place so
 * that comments, unknown lines and the file's own spellings survive a write. Load normalises the
 * incoming text by dropping carriage returns and the blank lines that only separate. Reads and
 * writes both walk the lines through Classify and match section and key names without regard to
 * ASCII case. A write changes the first matching key in a matching section, or adds the key to the
 * first such section, or appends a new section. It then saves the whole text atomically, unless
 * saves are held, in which case SaveHeldWrites saves it once later.
 */
#include "files/ini_store.h"

#include "base/decimal_text.h"

#include <stdexcept>
#include <utility>

namespace tessivo {

namespace {

std::string_view Trim(std::string_view text)
{
    // '\n' is not trimmed, since every caller already has the line split at it.
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char AsciiLower(char c)
{
    // Only A to Z fold, whatever the locale, so bytes of UTF-8 names compare exactly.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

enum class LineKind { Blank, Section, Key, Other };

// name and value are views into the walked text and are valid only while that text is unchanged.
struct Line {
    LineKind kind = LineKind::Other;
    std::string_view name;  // section name or key
    std::string_view value; // trimmed, quotes still on
};

Line Classify(std::string_view text)
{
    // A byte-order mark from a hand edit in a Windows editor must not hide
    // the first section line. It stays in the line, so the file is written
    // back as it was.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty())
        return {LineKind::Blank, {}, {}};
    // Comments are kept as they are, even when they hold an equals sign.
    if (trimmed.front() == ';' || trimmed.front() == '#')
        return {LineKind::Other, {}, {}};
    // "[ Main ]" gives the name "Main"; "[Main" with no closing bracket falls through and is read
    // as a key or another line.
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']')
        return {LineKind::Section, Trim(trimmed.substr(1, trimmed.size() - 2)), {}};
    // The first '=' splits the line, so a value may hold more: "a = b=c" gives key "a" and value
    // "b=c".
    const auto equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return {LineKind::Other, {}, {}};
    return {LineKind::Key, Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1))};
}

std::string_view Unquote(std::string_view value)
{
    // Quotes come off only in pairs of the same kind: "'x'" gives x, while a lone quote or a quote
    // of one kind and then the other stays as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Walks the lines of a store's text, each ended by '\n'. `visit(begin, end,
// line)` gets the offsets of the line without its '\n' and returns false to
// stop the walk.
template <typename Visit>
void ForEachLine(const std::string& lines, Visit visit)
{
    // The walk relies on every line, the last one too, ending in '\n', as Load and WriteString
    // keep the text.
    std::size_t begin = 0;
    while (begin < lines.size()) {
        const std::size_t end = lines.find('\n', begin);
        const std::string_view text(lines.data() + begin, end - begin);
        if (!visit(begin, end, Classify(text)))
            return;
        begin = end + 1;
    }
}

// The program's own section and key names must come back as written.
void CheckNames(std::string_view section, std::string_view key)
{
    // A line break would split the section line, and '=' would split the key differently when it
    // is read back. A leading ';', '#', '[' or byte-order mark would make the line read back as a
    // comment, a section or a shorter name.
    if (section.find_first_of("\r\n") != std::string_view::npos)
        throw std::invalid_argument("INI section name holds a line break");
    if (key.empty() || key.find_first_of("=\r\n") != std::string_view::npos || key.front() == ';' || key.front() == '#'
        || key.front() == '[' || key.substr(0, 3) == "\xEF\xBB\xBF")
        throw std::invalid_argument("INI key is empty or not a plain name");
}

} // namespace

IniStore::IniStore(std::string fileName) : fileName_(std::move(fileName))
{
    // With no file name the store lives only in memory and Save writes nothing. A missing file
    // gives an empty store; one that is too large or unreadable raises FileError.
    if (fileName_.empty())
        return;
    if (const auto content = ReadWholeFile(fileName_, kMaxFileSize))
        Load(*content);
}

IniStore IniStore::FromText(std::string_view text)
{
    // The store has no file name, so its writes change only its text.
    IniStore store;
    store.Load(text);
    return store;
}

void IniStore::Load(std::string_view text)
{
    // Blank lines right before a section line, at the start and at the end
    // of the file only separate: they are dropped here, and the text keeps
    // exactly one empty line before every section line but the first. Blank
    // lines followed by more lines of the same section are content and stay.
    lines_.clear();
    lines_.reserve(text.size() + 1);
    // npos means no run of blank lines is waiting; otherwise the run spans from its first blank
    // line to just past its last '\n'.
    std::size_t pendingBlanksBegin = std::string_view::npos;
    std::size_t pendingBlanksEnd = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        // Every trailing carriage return is cut, so a CR LF file loads as LF lines.
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const LineKind kind = Classify(line).kind;
        if (kind == LineKind::Blank) {
            if (pendingBlanksBegin == std::string_view::npos)
                pendingBlanksBegin = begin;
            pendingBlanksEnd = next;
        } else {
            if (kind == LineKind::Section) {
                // Waiting blank lines before a section line are dropped and replaced by exactly
                // one empty line, unless it is the first line. "a=1\n\n\n[s]\n" becomes
                // "a=1\n\n[s]\n". Blank lines at the very end are never flushed, and so they are
                // dropped too.
                if (!lines_.empty())
                    lines_ += '\n';
            } else if (pendingBlanksBegin != std::string_view::npos && !lines_.empty()) {
                // Keep the blank lines inside a section as they were, less
                // their carriage returns.
                std::string_view blanks = text.substr(pendingBlanksBegin, pendingBlanksEnd - pendingBlanksBegin);
                std::size_t blankBegin = 0;
                while (blankBegin < blanks.size()) {
                    std::size_t blankEnd = blanks.find('\n', blankBegin);
                    std::string_view blank = blanks.substr(blankBegin, blankEnd - blankBegin);
                    while (!blank.empty() && blank.back() == '\r')
                        blank.remove_suffix(1);
                    lines_ += blank;
                    lines_ += '\n';
                    blankBegin = blankEnd + 1;
                }
            }
            // A flushed or dropped run of blank lines must not be written again before the next
            // line.
            pendingBlanksBegin = std::string_view::npos;
            lines_ += line;
            lines_ += '\n';
        }
        begin = next;
    }
}

std::optional<std::string> IniStore::ReadValue(std::string_view section, std::string_view key) const
{
    // Arguments are trimmed as the file's names are, so " Key " finds "Key".
    section = Trim(section);
    key = Trim(key);
    std::optional<std::string> found;
    bool inSection = false;
    // inSection follows every section line, so a key in a repeated section of the same name is
    // found too. Keys before the first section never match, and the first match ends the walk.
    ForEachLine(lines_, [&](std::size_t, std::size_t, const Line& line) {
        if (line.kind == LineKind::Section) {
            inSection = SameName(line.name, section);
        } else if (inSection && line.kind == LineKind::Key && SameName(line.name, key)) {
            found = std::string(Unquote(line.value));
            return false;
        }
        return true;
    });
    return found;
}

std::string IniStore::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    // A key that is present but empty returns "", not the default.
    if (auto value = ReadValue(section, key))
        return *value;
    return std::string(defaultValue);
}

int IniStore::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    // A value that ParseInteger does not accept gives the default, just as a missing key does.
    if (const auto value = ReadValue(section, key))
        if (const auto number = ParseInteger(*value))
            return *number;
    return defaultValue;
}

double IniStore::ReadFloat(std::string_view section, std::string_view key, double defaultValue,
                           char decimalSeparator) const
{
    if (const auto value = ReadValue(section, key))
        if (const auto number = ParseDecimal(*value, decimalSeparator))
            return *number;
    return defaultValue;
}

bool IniStore::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    // Any nonzero integer reads as true; a value that is not a number gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniStore::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    // Bad names throw std::invalid_argument before the text is touched.
    CheckNames(section, key);

    std::string cleanValue(value);
    // Line breaks become spaces so that the value stays on its one line: "a\nb" is written "a b".
    for (char& c : cleanValue)
        if (c == '\r' || c == '\n')
            c = ' ';

    bool inSection = false;
    bool inFirstSection = false;
    bool sectionFound = false;
    // Ending after the last non-blank line puts a new key before the empty line that separates the
    // section from the next one.
    std::size_t sectionEnd = 0; // after the last non-blank line of the first such section
    std::size_t keyBegin = std::string::npos;
    std::size_t keyEnd = 0;
    std::string_view keySpelling;
    ForEachLine(lines_, [&](std::size_t begin, std::size_t end, const Line& line) {
        if (line.kind == LineKind::Section) {
            inSection = SameName(line.name, section);
            // Only the first section of that name sets where a new key goes, though a matching key
            // is still searched for in later ones.
            inFirstSection = inSection && !sectionFound;
            if (inFirstSection) {
                sectionFound = true;
                sectionEnd = end + 1;
            }
            return true;
        }
        if (inSection && line.kind == LineKind::Key && SameName(line.name, key)) {
            keyBegin = begin;
            keyEnd = end;
            keySpelling = line.name;
            // The walk stops at the same key that ReadValue returns, so a read after a write sees
            // the new value.
            return false;
        }
        if (inFirstSection && line.kind != LineKind::Blank)
            sectionEnd = end + 1;
        return true;
    });

    if (keyBegin != std::string::npos) {
        // The file's spelling of the key is kept.
        std::string replacement(keySpelling);
        replacement += '=';
        replacement += cleanValue;
        lines_.replace(keyBegin, keyEnd - keyBegin, replacement);
    } else {
        std::string entry(key);
        entry += '=';
        entry += cleanValue;
        entry += '\n';
        if (sectionFound) {
            lines_.insert(sectionEnd, entry);
        } else {
            // A new section follows one empty line, the same layout Load gives.
            if (!lines_.empty())
                lines_ += '\n';
            lines_ += '[';
            lines_ += section;
            lines_ += "]\n";
            lines_ += entry;
        }
    }
    if (holdSaves_) {
        // The text already holds the change; only the file write waits for SaveHeldWrites.
        unsavedWrites_ = true;
        return;
    }
    Save();
}

void IniStore::SaveHeldWrites()
{
    if (!unsavedWrites_)
        return;
    Save();
    // The flag is cleared only after Save returns, so when Save throws, a later call tries again.
    unsavedWrites_ = false;
}

std::string IniStore::Text(std::string_view lineBreak) const
{
    if (lineBreak == "\n")
        return lines_;
    std::string text;
    // Twice the size is exactly enough when every byte is '\n' and the break is CR LF.
    text.reserve(lines_.size() * 2);
    for (const char c : lines_) {
        if (c == '\n')
            text += lineBreak;
        else
            text += c;
    }
    return text;
}

void IniStore::Save() const
{
    // The whole text goes to the file in Text's default line break, through one atomic
    // replacement.
    if (!fileName_.empty())
        WriteFileAtomically(fileName_, Text());
}

void IniStore::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, FormatInteger(value));
}

void IniStore::WriteFloat(std::string_view section, std::string_view key, double value, char decimalSeparator)
{
    // ReadFloat must be given the same separator to read the value back.
    WriteString(section, key, FormatDecimal(value, decimalSeparator));
}

void IniStore::WriteBool(std::string_view section, std::string_view key, bool value)
{
    // Booleans are kept as "1" and "0", which ReadBool reads back through ReadInteger.
    WriteString(section, key, value ? "1" : "0");
}

} // namespace tessivo
