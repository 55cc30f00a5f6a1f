#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>

namespace torvel
{
// The per-user settings shared by every instance in every host process: the
// interface language, whether tooltips are shown and the current theme.
//
// No file is kept open: every access reads the file afresh and every write
// is saved before the call returns, so processes see each other's theme
// choice. The language and tooltip flags are read once per process and then
// served from process-wide caches that writes update first, so the
// interface follows a choice even when the file cannot be written.
//
// Message thread only.
class SettingsStore
{
public:
    static constexpr const char* applicationName = "Torvel";

    // -1 until the key has been read or written in this process, then 0 or 1.
    static std::atomic<int> langCache;
    static std::atomic<int> tipsCache;

    // The settings file of the application, or an empty File when the
    // user's home cannot be determined (nothing is then read or saved).
    static juce::File getSettingsFile (const juce::String& application);

    // The file the flag writes lock, beside the settings file; empty when
    // the settings file is.
    static juce::File getLockFile (const juce::String& application);

    // A fresh properties file holding what the settings file holds now.
    // Destroying it saves it when a value was changed.
    static std::unique_ptr<juce::PropertiesFile> open (const juce::String& application);

    // Sets one key and saves at once, serialised with the other processes
    // of this user; returns whether the save succeeded.
    static bool setValueLocked (const juce::String& application, const juce::String& key, const juce::var& value);

    static bool readFlag (std::atomic<int>& cache, const juce::String& key, int defaultValue);
    static void storeFlag (std::atomic<int>& cache, const juce::String& key, bool value);

    static bool isEnglish();
    static void setEnglish (bool english);

    static bool tipsEnabled();
    static void setTipsEnabled (bool enabled);

    // The theme key is read from the file every time: another process may
    // have chosen a theme since.
    static juce::String readThemeKey();
    static void storeThemeKey (const juce::String& key);

private:
    static juce::PropertiesFile::Options makeOptions (const juce::String& application);
};
} // namespace torvel
