#include "files/settings_file.h"

#include "files/atomic_file.h"
#include "files/ini_store.h"
#include "files/parameter_file.h"
#include "model/errors.h"
#include "model/model_state.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace tessivo {

namespace {

#ifdef _WIN32
constexpr char kDelimiter = '\\';
constexpr const char* kVendorFolders = "Orvanta\\Tessivo\\";
#else
constexpr char kDelimiter = '/';
constexpr const char* kVendorFolders = "Orvanta/Tessivo/";
#endif
constexpr const char* kSettingsName = "neuron.ini";

// Puts into the store each of the seventeen values that differs from it,
// then what `alsoWrite` adds.
void WriteChangedSettings(IniStore& store, const ModelState& state, char separator,
                          const std::function<void(IniStore&)>& alsoWrite);

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string WithoutTrailingDelimiters(std::string folder)
{
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == kDelimiter))
        folder.pop_back();
    return folder;
}

} // namespace

std::string LocalApplicationDataFolder(const std::string& xdgConfigHome, const std::string& home,
                                       const std::string& localAppData)
{
#ifdef _WIN32
    (void)xdgConfigHome;
    (void)home;
    if (localAppData.empty())
        return std::string();
    return WithoutTrailingDelimiters(localAppData) + kDelimiter;
#else
    (void)localAppData;
    // The per-user configuration folder of an application is
    // <configuration home>/<application>/; its parent is the configuration
    // home itself.
    std::string configHome;
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/')
        configHome = xdgConfigHome;
    else if (!home.empty())
        configHome = WithoutTrailingDelimiters(home) + "/.config";
    else
        return std::string();
    configHome = WithoutTrailingDelimiters(configHome);
    return configHome == "/" ? configHome : configHome + kDelimiter;
#endif
}

std::string LocalApplicationDataFolder()
{
#ifdef _WIN32
    return LocalApplicationDataFolder(std::string(), std::string(), Environment("LOCALAPPDATA"));
#else
    std::string home = Environment("HOME");
    if (home.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    }
    return LocalApplicationDataFolder(Environment("XDG_CONFIG_HOME"), home, std::string());
#endif
}

SettingsLocation LocateSettingsFile(const std::string& dataFolder)
{
    SettingsLocation location;
    // Without a known data folder the name would be relative to wherever the
    // program was started; better to keep no settings at all.
    if (dataFolder.empty())
        return location;
    location.SettingsFolder = dataFolder;
    if (location.SettingsFolder.back() != '/' && location.SettingsFolder.back() != kDelimiter)
        location.SettingsFolder += kDelimiter;
    location.SettingsFolder += kVendorFolders;

    namespace fs = std::filesystem;
    const fs::path folder = fs::u8path(WithoutTrailingDelimiters(location.SettingsFolder));
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error && fs::is_directory(folder, error) && !error)
        location.SettingsFileName = location.SettingsFolder + kSettingsName;
    return location;
}

SettingsLocation LocateSettingsFile()
{
    return LocateSettingsFile(LocalApplicationDataFolder());
}

void ReadSettings(const std::string& settingsFileName, ModelState& state, char separator)
{
    // The whole file is read before any value changes.
    const IniStore store(settingsFileName);
    state.LinuxGraphicsEngine =
        store.ReadInteger(ini::kLinuxGraphicsEngine, ini::kLinuxGraphicsEngineKey, DefaultLinuxGraphicsEngine);
    ReadParameters(store, state, separator);
}

void WriteSettings(const std::string& settingsFileName, const ModelState& state, char separator)
{
    WriteSettings(settingsFileName, state, separator, {});
}

void WriteSettings(const std::string& settingsFileName, const ModelState& state, char separator,
                   const std::function<void(IniStore&)>& alsoWrite)
{
    if (settingsFileName.empty())
        return;
    // Compared with the file as it is now, so values another copy of the
    // program or a hand edit changed meanwhile are kept unless this copy's
    // value differs from them.
    IniStore store(settingsFileName);
    // One save for all the changes: the file on disk is the old one or the
    // new one, never a mix, and a close costs one flush to the disk.
    store.HoldSaves();
    WriteChangedSettings(store, state, separator, alsoWrite);
    if (store.Text().size() <= IniStore::kMaxFileSize) {
        store.SaveHeldWrites();
        return;
    }
    // A file the next start would refuse is never written: what the program
    // does not know goes, its own entries stay, and the user is told.
    IniStore own;
    if (const auto engine = store.ReadValue(ini::kLinuxGraphicsEngine, ini::kLinuxGraphicsEngineKey))
        own.WriteString(ini::kLinuxGraphicsEngine, ini::kLinuxGraphicsEngineKey, *engine);
    WriteChangedSettings(own, state, separator, alsoWrite);
    WriteFileAtomically(settingsFileName, own.Text());
    throw FileError("The settings file \"" + settingsFileName + "\" would have grown beyond "
                    + std::to_string(IniStore::kMaxFileSize >> 20)
                    + " MiB. It was saved with Tessivo's own entries only; the others were left out.");
}

namespace {

void WriteChangedSettings(IniStore& store, const ModelState& state, char separator,
                          const std::function<void(IniStore&)>& alsoWrite)
{
    // A value is written when its key is missing or when the next start
    // would read something else from the file (an unconvertible entry reads
    // as the start-up default). Writing every missing key matters: a value
    // left out comes back as the start-up default, so a value the user chose
    // would be lost. Two decimals differ when unequal or when either is NaN.
    auto writeIfChanged = [&](const Parameter& p) {
        const bool missing = !store.ReadValue(p.section, p.key).has_value();
        if (p.IsInteger()) {
            const int current = state.*(p.integerValue);
            const int defaultValue = static_cast<int>(p.startupDefault);
            if (missing || current != store.ReadInteger(p.section, p.key, defaultValue))
                store.WriteInteger(p.section, p.key, current);
            return;
        }
        const double current = state.*(p.value);
        if (missing || !(current == store.ReadFloat(p.section, p.key, p.startupDefault, separator)))
            store.WriteFloat(p.section, p.key, current, separator);
    };
    // ActivePage first, then the others in the load order.
    const auto& stored = Parameters();
    const auto isActivePage = [](const Parameter& p) { return p.integerValue == &ModelParameters::ActivePage; };
    for (const Parameter& p : stored)
        if (isActivePage(p))
            writeIfChanged(p);
    for (const Parameter& p : stored)
        if (!isActivePage(p))
            writeIfChanged(p);
    if (alsoWrite)
        alsoWrite(store);
}

} // namespace

} // namespace tessivo
