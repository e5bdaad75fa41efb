#pragma once
// The settings file "neuron.ini": where it lives, reading it when the window
// is created and writing the changed values when the window closes.

#include <functional>
#include <string>

namespace tessivo {

struct ModelState;
class IniStore;

struct SettingsLocation {
    std::string SettingsFolder;   // ends in a path delimiter
    std::string SettingsFileName; // empty when the folder could not be made
};

// The user's local application-data folder, ending in a delimiter, or ""
// when it cannot be told. It is the parent of the per-user configuration
// folder of the application: on Windows the local application-data folder
// (LOCALAPPDATA), elsewhere <XDG_CONFIG_HOME or home/.config>/<application>
// has the parent XDG_CONFIG_HOME or home/.config.
// The inputs are the environment's values ("" when unset); a relative
// XDG_CONFIG_HOME is ignored, as the XDG rules ask.
std::string LocalApplicationDataFolder(const std::string& xdgConfigHome, const std::string& home,
                                       const std::string& localAppData);

// The same, from the environment at the time of the call (and the password
// database when HOME is unset).
std::string LocalApplicationDataFolder();

// SettingsFolder := dataFolder + "Orvanta/Tessivo/"; the folder chain is
// created, and SettingsFileName := SettingsFolder + "neuron.ini" when that
// succeeded, else "". An empty dataFolder gives an empty file name.
SettingsLocation LocateSettingsFile(const std::string& dataFolder);

// From the environment of the running program.
SettingsLocation LocateSettingsFile();

// LinuxGraphicsEngine first (default 1), then the seventeen parameter values
// with their start-up defaults. An empty name reads only defaults. A file
// that exists but cannot be read raises FileError and changes nothing.
void ReadSettings(const std::string& settingsFileName, ModelState& state, char decimalSeparator);

// Writes each of the seventeen values whose key is missing from the file or
// whose stored value differs from it (a NaN always differs), all in one save:
// the file is replaced whole or, when the save fails (FileError), left as it
// was. A file that holds every value unchanged is not touched.
// LinuxGraphicsEngine is never written. An empty name writes nothing.
// A file that would grow beyond what a start reads (IniStore::kMaxFileSize)
// is written with the program's own entries only (the seventeen,
// LinuxGraphicsEngine and those of `alsoWrite`), and FileError then says so.
void WriteSettings(const std::string& settingsFileName, const ModelState& state, char decimalSeparator);

// The same, with `alsoWrite` putting further sections of the program's own
// into the store before the one save (their keys by the same rule).
void WriteSettings(const std::string& settingsFileName, const ModelState& state, char decimalSeparator,
                   const std::function<void(IniStore&)>& alsoWrite);

} // namespace tessivo
