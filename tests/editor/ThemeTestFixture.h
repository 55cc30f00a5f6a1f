#pragma once

// A fixture for the theme editor, its window and the theme menu: the factory
// theme in force and saved, an empty themes folder and a known interface
// language, before each test and after it.

#include "CurrentTheme.h"
#include "EditorFixture.h"
#include "EditorTestHelpers.h"
#include "SettingsStore.h"
#include "ThemeFiles.h"
#include "ThemePalette.h"

#include <gtest/gtest.h>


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

    const ScopedInterfaceLanguage language { true };

private:
    static void reset()
    {
        applyFactoryTheme();
        themesFolder().deleteRecursively(); // a regular file left in its place too
    }
};

// The same with an open editor, for what the theme menu and the theme
// window do to it.
class ThemeTestWithEditor : public ThemeTest
{
protected:
    // The content re-coloured itself for the theme now in force.
    bool contentFollowsTheTheme() const
    {
        return content.themeSerialSeen == ThemePalette::getSerial() && content.paletteSnapshot == ThemePalette::snapshot();
    }

    TorvelAudioProcessor processor;
    OpenEditor editor { processor };
    TorvelContent& content = editor.content();
};
} // namespace torvel::test
