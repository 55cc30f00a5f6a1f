#pragma once

#include <juce_core/juce_core.h>

namespace torvel
{
// An exclusive lock between the plug-in's processes of one user, held on a
// lock file beside the settings file. JUCE's InterProcessLock lives in a
// folder shared by every user, so another user's process could keep it
// from us; a lock file in our own folder cannot be held by anyone else.
//
// The constructor waits up to the time-out; whether the lock was really
// taken is for the caller to decide on. The lock is released when the
// object goes.
class SettingsLock
{
public:
    SettingsLock (const juce::File& lockFile, int timeoutMilliseconds);
    ~SettingsLock();

    bool isHeld() const noexcept { return held; }

private:
    int descriptor = -1;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsLock)
};
} // namespace torvel
