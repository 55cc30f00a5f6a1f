// The settings store as a fresh host process meets it. Every case runs the
// settings probe as a child process with HOME pointed into a temporary
// folder, so the caches start empty and the user's own settings are never
// touched.

#include "ProbeProcess.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <utility>

namespace torvel
{
namespace
{
using Lines = std::vector<std::string>;
using Values = std::vector<std::pair<std::string, std::string>>;

// What JUCE's properties file writes for these values, in this order.
std::string propertiesXml (const Values& values)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n";

    for (const auto& [key, value] : values)
        xml += "  <VALUE name=\"" + key + "\" val=\"" + value + "\"/>\r\n";

    return xml + "</PROPERTIES>\r\n";
}

std::string escapedLineEnds (std::string text)
{
    return juce::String (text).replace ("\r", "\\r").replace ("\n", "\\n").toStdString();
}

// The write steps print how long they took; most cases only care that they
// ran.
Lines withoutTimings (Lines lines)
{
    for (auto& line : lines)
        line = line.substr (0, line.find (" elapsedMs="));

    return lines;
}

std::string joined (const Lines& lines)
{
    std::string text;

    for (const auto& line : lines)
        text += line + " ";

    return text;
}

int elapsedMilliseconds (const std::string& line)
{
    return juce::String (line).fromFirstOccurrenceOf ("elapsedMs=", false, false).getIntValue();
}

class SettingsStoreProcess : public ::testing::Test
{
protected:
    ScopedTemporaryFolder sandbox;
    int homes = 0;

    // A fresh, empty home for each run that must not see the last one's
    // settings.
    juce::File freshHome()
    {
        auto home = sandbox.get().getChildFile ("home" + juce::String (++homes));
        home.createDirectory();
        return home;
    }

    static juce::File settingsFolder (const juce::File& home) { return home.getChildFile (".config/Pelvandrisco"); }
    static juce::File settingsFile (const juce::File& home) { return settingsFolder (home).getChildFile ("Torvel.settings"); }

    static void storeSettings (const juce::File& home, const Values& values)
    {
        settingsFolder (home).createDirectory();
        ASSERT_TRUE (settingsFile (home).replaceWithText (propertiesXml (values)));
    }

    static Lines run (const juce::File& home, const Lines& steps, const Lines& locale = {})
    {
        return runProbe (steps, probeEnvironment (home.getFullPathName().toStdString(), locale));
    }
};
} // namespace

TEST_F (SettingsStoreProcess, FirstRunTakesTheLanguageFromTheLocaleAndCreatesNothing)
{
    const struct { Lines locale; const char* english; } cases[] = {
        { { "LANG=es_ES.UTF-8" }, "english=0" },
        { { "LANG=es" }, "english=0" },
        { { "LANG=es_MX" }, "english=0" },
        { { "LANG=es@euro" }, "english=0" },
        { { "LANG=ES" }, "english=0" },
        { { "LANG=en_US.UTF-8" }, "english=1" },
        { { "LANG=fr_FR.UTF-8" }, "english=1" },
        { { "LANG=C" }, "english=1" },
        { { "LANG=C.UTF-8" }, "english=1" },
        { { "LANG=POSIX" }, "english=1" },
        { {}, "english=1" },
        { { "LC_ALL=es_ES.UTF-8", "LANG=en_US.UTF-8" }, "english=0" },
        { { "LC_ALL=en_US.UTF-8", "LANG=es_ES.UTF-8" }, "english=1" },
        { { "LC_ALL=C", "LANG=es_ES.UTF-8" }, "english=1" },
        { { "LC_ALL=", "LANG=es_ES.UTF-8" }, "english=0" },
        { { "LC_MESSAGES=es_AR.UTF-8", "LANG=en_US.UTF-8" }, "english=0" },
        { { "LC_ALL=en_GB.UTF-8", "LC_MESSAGES=es_AR.UTF-8" }, "english=1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (joined (c.locale));
        const auto home = freshHome();

        EXPECT_EQ (run (home, { "english", "tips", "theme", "locale", "file" }, c.locale),
                   (Lines { c.english, "tips=1", "theme=", "locale=C", "file=<none>" }));

        // Reads leave no trace: not the settings folder, not the lock, not
        // the Documents folder.
        EXPECT_EQ (home.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
    }
}

TEST_F (SettingsStoreProcess, StoredValuesBeatTheDefaultsAndAreNotRewritten)
{
    const struct { Values stored; Lines locale; Lines expected; } cases[] = {
        { { { "lang", "0" } }, { "LANG=en_US.UTF-8" }, { "english=0", "tips=1", "theme=" } },
        { { { "lang", "1" } }, { "LANG=es_ES.UTF-8" }, { "english=1", "tips=1", "theme=" } },
        { { { "lang", "7" }, { "tips", "7" } }, { "LANG=es_ES.UTF-8" }, { "english=1", "tips=1", "theme=" } },
        { { { "tips", "0" }, { "temaPropio", "familia:hielo" } }, { "LANG=es_ES.UTF-8" }, { "english=0", "tips=0", "theme=familia:hielo" } },
        { { { "temaPropio", "Night.pvtema" } }, {}, { "english=1", "tips=1", "theme=Night.pvtema" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected[0] + " " + c.expected[1] + " " + c.expected[2]);
        const auto home = freshHome();
        storeSettings (home, c.stored);
        const auto before = settingsFile (home).getLastModificationTime();

        EXPECT_EQ (run (home, { "english", "tips", "theme" }, c.locale), c.expected);
        EXPECT_EQ (settingsFile (home).loadFileAsString().toStdString(), propertiesXml (c.stored));
        EXPECT_EQ (settingsFile (home).getLastModificationTime(), before);
    }
}

TEST_F (SettingsStoreProcess, WritesChangeTheCacheAndAreSavedBeforeTheyReturn)
{
    const auto home = freshHome();
    const auto lines = run (home, { "english", "setEnglish=1", "file", "english",
                                    "setTips=0", "setTheme=Night.pvtema", "file", "tips", "theme" },
                            { "LANG=es_ES.UTF-8" });

    EXPECT_EQ (withoutTimings (lines),
               (Lines { "english=0", "setEnglish",
                        "file=" + escapedLineEnds (propertiesXml ({ { "lang", "1" } })),
                        "english=1", "setTips", "setTheme",
                        "file=" + escapedLineEnds (propertiesXml ({ { "lang", "1" }, { "tips", "0" }, { "temaPropio", "Night.pvtema" } })),
                        "tips=0", "theme=Night.pvtema" }));

    // A later process finds all three, whatever its locale says.
    EXPECT_EQ (run (home, { "english", "tips", "theme" }, { "LANG=es_ES.UTF-8" }),
               (Lines { "english=1", "tips=0", "theme=Night.pvtema" }));
}

TEST_F (SettingsStoreProcess, FlagsAreReadOncePerProcessTheThemeKeyOnEveryCall)
{
    const auto home = freshHome();
    const auto lines = run (home, { "english", "tips", "theme",
                                    "poke=lang:1", "poke=tips:0", "poke=temaPropio:familia:jade",
                                    "english", "tips", "theme" },
                            { "LANG=es_ES.UTF-8" });

    EXPECT_EQ (lines, (Lines { "english=0", "tips=1", "theme=",
                               "poked", "poked", "poked",
                               "english=0", "tips=1", "theme=familia:jade" }));
}

TEST_F (SettingsStoreProcess, WriteThatCannotBeSavedStillChangesThisProcess)
{
    // A regular file where the configuration folder should be: neither the
    // settings folder nor the lock file can be created.
    const auto home = freshHome();
    ASSERT_TRUE (home.getChildFile (".config").replaceWithText ("in the way"));

    const auto lines = run (home, { "setEnglish=0", "english", "setTips=0", "tips", "setTheme=Night.pvtema", "theme" },
                            { "LANG=en_US.UTF-8" });

    EXPECT_EQ (withoutTimings (lines),
               (Lines { "setEnglish", "english=0", "setTips", "tips=0", "setTheme", "theme=" }));
    EXPECT_EQ (home.getChildFile (".config").loadFileAsString(), "in the way");
}

TEST_F (SettingsStoreProcess, NoUsableHomeMeansNoFilesAnywhere)
{
    // With an empty or relative HOME, JUCE would build the paths at the
    // filesystem root or under the working folder.
    const auto workingFolder = sandbox.get().getChildFile ("working");
    workingFolder.createDirectory();
    const auto rootConfigExisted = juce::File ("/.config/Pelvandrisco").exists();

    for (const std::string home : { "", "relative/home", "/" })
    {
        SCOPED_TRACE ("HOME=" + home);
        const auto lines = runProbe ({ "themesFolder", "setEnglish=0", "english", "setTips=0", "tips",
                                       "setTheme=Night.pvtema", "theme", "file" },
                                     probeEnvironment (home, { "LANG=en_US.UTF-8" }), workingFolder);

        EXPECT_EQ (withoutTimings (lines),
                   (Lines { "themesFolder=", "setEnglish", "english=0", "setTips", "tips=0",
                            "setTheme", "theme=", "file=<none>" }));
        EXPECT_EQ (workingFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);

        if (! rootConfigExisted)
        {
            EXPECT_FALSE (juce::File ("/.config/Pelvandrisco").exists());
        }
    }
}

TEST_F (SettingsStoreProcess, FlagWriteWaitsTwoSecondsForAnotherProcessThenWritesAnyway)
{
    const auto home = freshHome();
    const auto environment = probeEnvironment (home.getFullPathName().toStdString(), { "LANG=en_US.UTF-8" });
    const auto releaseSignal = sandbox.get().getChildFile ("release-the-lock");

    // The holder keeps the lock until the writer has finished, so the writer
    // can only have gone ahead by giving up waiting.
    ProbeProcess holder ({ "holdLockUntil=" + releaseSignal.getFullPathName().toStdString() }, environment);
    ASSERT_EQ (holder.readLine(), "held=1");

    const auto lines = runProbe ({ "setEnglish=0", "english" }, environment);
    const auto holderStillHoldsIt = ! holder.hasExited();
    const auto written = settingsFile (home).loadFileAsString().toStdString();
    ASSERT_TRUE (releaseSignal.create());

    // The writer times its own write, from inside the process: how long it
    // took to start does not count. It waits its two seconds; the upper
    // bound leaves room for a loaded machine and the sanitizers.
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_GE (elapsedMilliseconds (lines[0]), 1990);
    EXPECT_LE (elapsedMilliseconds (lines[0]), 10000);
    EXPECT_TRUE (holderStillHoldsIt);
    EXPECT_EQ (lines[1], "english=0");
    EXPECT_EQ (written, propertiesXml ({ { "lang", "0" } }));

    EXPECT_EQ (holder.finish(), Lines { "released" });
}
} // namespace torvel
