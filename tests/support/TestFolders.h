#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace torvel
{
// A fresh folder under the system's temporary folder, removed with
// everything in it (links are removed, not followed) when the object goes.
class ScopedTemporaryFolder
{
public:
    ScopedTemporaryFolder()
        // Unique to this process: CTest runs tests as parallel processes,
        // and a name that is merely unused now can be taken by another.
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("torvel-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    ~ScopedTemporaryFolder() { folder.deleteRecursively (false); }

    const juce::File& get() const noexcept { return folder; }
    std::string path() const { return folder.getFullPathName().toStdString(); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedTemporaryFolder)
};

// Sets an environment variable of this process for the object's lifetime,
// for the in-process tests that must not see the real home or PATH.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* variableName, const std::string& value)
        : name (variableName)
    {
        if (const char* old = std::getenv (name))
            previous = old;

        ::setenv (name, value.c_str(), 1);
    }

    ~ScopedEnvironmentVariable()
    {
        if (previous.has_value())
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

// A fresh temporary folder as HOME for the object's lifetime; afterwards
// HOME is as it was, unset again if it was unset.
//
// GSettings is kept in memory meanwhile. JUCE asks gsettings for the
// desktop's scaling factor and waits for the answer only a moment: a late
// gsettings would write dconf's cache into the home after it has been
// removed, and leave it behind in the temporary folder.
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome() { temporary.get().createDirectory(); }

    const juce::File& folder() const noexcept { return temporary.get(); }

private:
    ScopedTemporaryFolder temporary;
    ScopedEnvironmentVariable home { "HOME", temporary.path() };
    ScopedEnvironmentVariable settingsInMemory { "GSETTINGS_BACKEND", "memory" };

    JUCE_DECLARE_NON_COPYABLE (ScopedTemporaryHome)
};
} // namespace torvel
