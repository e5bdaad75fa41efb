/*
 * Reads and writes the live response window's place and open state in its own settings section
 * through IniStore. Reading opens the file once and takes each missing key from the struct's
 * defaults. Writing through a file name holds saves, so every changed key reaches the file in one
 * replace.
 */
#include "files/live_settings.h"

#include "files/ini_store.h"

#include <climits>
#include <string>

namespace tessivo {

namespace {

// Pairs a key name with a pointer to an int member, so the four geometry keys share one read loop
// and one write loop.
struct Key {
    const char* name;
    int LiveResponseSettings::*integer;
};

// Open is kept as 0 or 1, like the other switches of the settings file.
constexpr Key kKeys[] = {
    {"Left", &LiveResponseSettings::Left},
    {"Top", &LiveResponseSettings::Top},
    {"Width", &LiveResponseSettings::Width},
    {"Height", &LiveResponseSettings::Height},
};
constexpr const char* kOpenKey = "Open";
constexpr const char* kLeftOfMainKey = "LeftOfMain";
constexpr const char* kTopOfMainKey = "TopOfMain";

} // namespace

bool LiveResponseSettings::operator==(const LiveResponseSettings& other) const
{
    // LeftOfMain and TopOfMain count only while HasPlaceBesideMain is set, because reading leaves
    // them at 0 otherwise.
    return Open == other.Open && Left == other.Left && Top == other.Top && Width == other.Width
           && Height == other.Height && HasPlaceBesideMain == other.HasPlaceBesideMain
           && (!HasPlaceBesideMain || (LeftOfMain == other.LeftOfMain && TopOfMain == other.TopOfMain));
}

LiveResponseSettings ReadLiveResponseSettings(const std::string& settingsFileName)
{
    LiveResponseSettings settings;
    if (settingsFileName.empty())
        return settings;
    const IniStore store(settingsFileName);
    settings.Open = store.ReadInteger(kLiveResponseSection, kOpenKey, 0) != 0;
    for (const Key& k : kKeys)
        settings.*(k.integer) = store.ReadInteger(kLiveResponseSection, k.name, settings.*(k.integer));
    // Both or neither: half a relative place is no place.
    constexpr int kMissing = INT_MIN;
    // A key that holds INT_MIN itself reads the same as a missing one.
    const int left = store.ReadInteger(kLiveResponseSection, kLeftOfMainKey, kMissing);
    const int top = store.ReadInteger(kLiveResponseSection, kTopOfMainKey, kMissing);
    if (left != kMissing && top != kMissing) {
        settings.HasPlaceBesideMain = true;
        settings.LeftOfMain = left;
        settings.TopOfMain = top;
    }
    return settings;
}

void WriteLiveResponseSettings(const std::string& settingsFileName, const LiveResponseSettings& settings)
{
    if (settingsFileName.empty())
        return;
    IniStore store(settingsFileName);
    store.HoldSaves();
    WriteLiveResponseSettings(store, settings);
    store.SaveHeldWrites();
}

void WriteLiveResponseSettings(IniStore& store, const LiveResponseSettings& settings)
{
    auto writeIfChanged = [&](const char* key, int value) {
        // Compares the held text with std::to_string, so a held "05" differs from "5" and is
        // rewritten. An equal key is skipped, which spares a save when saves are not held.
        const auto held = store.ReadValue(kLiveResponseSection, key);
        if (!held || *held != std::to_string(value))
            store.WriteInteger(kLiveResponseSection, key, value);
    };
    writeIfChanged(kOpenKey, settings.Open ? 1 : 0);
    for (const Key& k : kKeys)
        writeIfChanged(k.name, settings.*(k.integer));
    // Without a place beside main, existing LeftOfMain and TopOfMain keys stay as they are rather
    // than being removed.
    if (settings.HasPlaceBesideMain) {
        writeIfChanged(kLeftOfMainKey, settings.LeftOfMain);
        writeIfChanged(kTopOfMainKey, settings.TopOfMain);
    }
}

} // namespace tessivo
