#pragma once

// A fixture for the theme editor, its window and the theme menu: the factory
// theme in force and saved, an empty themes folder and a known interface
// language, before each test and after it.

#include "CurrentTheme.h"
#include "EditorTestHelpers.h"
#include "SettingsStore.h"
#include "ThemeFiles.h"

#include <gtest/gtest.h>

#include <optional>

namespace torvel::test
{
class ThemeTest : public ::testing::Test
{
protected:
    ThemeTest() { reset(); }
    ~ThemeTest() override { reset(); }

    static juce::File themesFolder() { return getThemesFolder(); }

    // The settings file's text, to show that something did not write it.
    static juce::String settingsText()
    {
        return SettingsStore::getSettingsFile ("Torvel").loadFileAsString();
    }

    static juce::File writeTheme (const juce::String& fileName, const ThemeColours& theme)
    {
        const auto file = themesFolder().getChildFile (fileName);
        EXPECT_TRUE (writeThemeFile (theme, file));
        return file;
    }

    std::optional<ScopedInterfaceLanguage> language { std::in_place, true };

private:
    static void reset()
    {
        applyFactoryTheme();
        themesFolder().deleteRecursively();
        themesFolder().deleteFile();
    }
};
} // namespace torvel::test
