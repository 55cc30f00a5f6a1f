#include "SettingsStore.h"

#include "SettingsLock.h"
#include "UserPlatform.h"

namespace torvel
{
namespace
{
constexpr const char* langKey = "lang";
constexpr const char* tipsKey = "tips";
constexpr const char* themeKey = "temaPropio";

// Long enough for another process to finish its own write, short enough
// that a stuck holder does not freeze the interface for long.
constexpr int lockTimeoutMilliseconds = 2000;

int defaultLanguageFlag()
{
    return UserPlatform::getUserLanguageCode().startsWithIgnoreCase ("es") ? 0 : 1;
}
} // namespace

std::atomic<int> SettingsStore::langCache { -1 };
std::atomic<int> SettingsStore::tipsCache { -1 };

juce::PropertiesFile::Options SettingsStore::makeOptions (const juce::String& application)
{
    juce::PropertiesFile::Options options;
    options.applicationName = application;
    options.filenameSuffix = ".settings";
    options.folderName = "Pelvandrisco";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File SettingsStore::getSettingsFile (const juce::String& application)
{
    // JUCE 7 would put the folder straight into the home folder on Linux;
    // settings belong with the user's other configuration.
    const auto configFolder = UserPlatform::getApplicationDataFolder();

    if (configFolder == juce::File())
        return {};

    const auto options = makeOptions (application);
    return configFolder.getChildFile (options.folderName)
                       .getChildFile (options.applicationName + options.filenameSuffix);
}

juce::File SettingsStore::getLockFile (const juce::String& application)
{
    const auto settingsFile = getSettingsFile (application);

    if (settingsFile == juce::File())
        return {};

    return settingsFile.getSiblingFile (settingsFile.getFileName() + ".lock");
}

std::unique_ptr<juce::PropertiesFile> SettingsStore::open (const juce::String& application)
{
    return std::make_unique<juce::PropertiesFile> (getSettingsFile (application), makeOptions (application));
}

bool SettingsStore::setValueLocked (const juce::String& application, const juce::String& key, const juce::var& value)
{
    // Goes ahead even when the lock could not be had: losing a concurrent
    // write is better than losing the user's choice.
    const SettingsLock lock (getLockFile (application), lockTimeoutMilliseconds);

    auto settings = open (application);
    settings->setValue (key, value);
    return settings->saveIfNeeded();
}

bool SettingsStore::readFlag (std::atomic<int>& cache, const juce::String& key, int defaultValue)
{
    if (const auto cached = cache.load(); cached >= 0)
        return cached == 1;

    const auto stored = open (applicationName)->getIntValue (key, defaultValue);
    const auto flag = stored != 0 ? 1 : 0;
    cache.exchange (flag);
    return flag == 1;
}

void SettingsStore::storeFlag (std::atomic<int>& cache, const juce::String& key, bool value)
{
    // The cache first, so this process follows the choice whatever happens
    // to the file.
    cache.exchange (value ? 1 : 0);
    setValueLocked (applicationName, key, juce::var (value ? 1 : 0));
}

bool SettingsStore::isEnglish()
{
    // The locale matters only until the flag has been read once.
    if (const auto cached = langCache.load(); cached >= 0)
        return cached == 1;

    return readFlag (langCache, langKey, defaultLanguageFlag());
}

void SettingsStore::setEnglish (bool english)
{
    storeFlag (langCache, langKey, english);
}

bool SettingsStore::tipsEnabled()
{
    return readFlag (tipsCache, tipsKey, 1);
}

void SettingsStore::setTipsEnabled (bool enabled)
{
    storeFlag (tipsCache, tipsKey, enabled);
}

juce::String SettingsStore::readThemeKey()
{
    return open (applicationName)->getValue (themeKey, {});
}

void SettingsStore::storeThemeKey (const juce::String& key)
{
    // Unlocked: a theme choice lost to a concurrent write is simply chosen
    // again, and the menu should not wait on another process.
    open (applicationName)->setValue (themeKey, key);
}
} // namespace torvel
