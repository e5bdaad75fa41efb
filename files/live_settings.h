#pragma once
// Where the live response window was and whether it was open, kept in a
// section of its own in the settings file. The main window's keys are not
// touched.

#include <string>

namespace tessivo {
class IniStore;
}

namespace tessivo {

inline constexpr const char* kLiveResponseSection = "LiveResponse";

struct LiveResponseSettings {
    bool Open = false;
    // Outer geometry on the desktop; a width or height of 0 or less means
    // "never placed": the window then opens beside the main window.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // Where its frame's top-left corner was from the main window's: the main
    // window is centred anew at every start, and the pair should look the
    // same. Files written before these keys have only the place above.
    bool HasPlaceBesideMain = false;
    int LeftOfMain = 0;
    int TopOfMain = 0;

    bool HasGeometry() const { return Width > 0 && Height > 0; }
    bool operator==(const LiveResponseSettings& other) const;
};

// The section's values; missing keys keep the defaults above. An empty name
// gives the defaults. A file that exists but cannot be read raises FileError.
LiveResponseSettings ReadLiveResponseSettings(const std::string& settingsFileName);

// Writes each key that is missing from the store or holds another value;
// nothing else in it changes.
void WriteLiveResponseSettings(IniStore& store, const LiveResponseSettings& settings);

// The same straight into the file, in one save. An empty name writes nothing.
void WriteLiveResponseSettings(const std::string& settingsFileName, const LiveResponseSettings& settings);

} // namespace tessivo
