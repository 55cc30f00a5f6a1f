#pragma once

#include <juce_core/juce_core.h>

namespace torvel
{
// The few places where the plug-in meets the user's desktop on Linux: the
// per-user folders, the user's language and the file manager. Everything
// else goes through JUCE.
namespace UserPlatform
{
// The user's configuration folder (JUCE's userApplicationDataDirectory,
// normally ~/.config), or an empty File when the home folder cannot be
// determined.
juce::File getApplicationDataFolder();

// The user's Documents folder (XDG_DOCUMENTS_DIR, else ~/Documents), not
// created, or an empty File when the home folder cannot be determined.
juce::File getDocumentsFolder();

// The ISO 639 code of the user's language from the locale environment
// ("es" for es_ES.UTF-8), or an empty string when no language is set or the
// locale is "C" or "POSIX".
juce::String getUserLanguageCode();

// Starts xdg-open on the folder and returns once it has been started; false
// when xdg-open is not on the PATH or could not be started.
bool openInFileManager (const juce::File& folder);
} // namespace UserPlatform
} // namespace torvel
