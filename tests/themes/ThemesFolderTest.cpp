// The themes folder, its listing and the file manager, with HOME pointed
// into a temporary folder so the user's own Documents are never touched.

#include "ProbeProcess.h"
#include "TestFolders.h"
#include "ThemeFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace torvel
{
namespace
{
class ThemesFolder : public ::testing::Test
{
protected:
    ScopedTemporaryFolder sandbox;

    // True when this process has no child at all, running or a zombie.
    static bool hasNoChildProcess()
    {
        errno = 0;
        return ::waitpid (-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
    }

    static juce::StringArray fileNames (const juce::Array<juce::File>& files)
    {
        juce::StringArray names;

        for (const auto& f : files)
            names.add (f.getFileName());

        return names;
    }

    // A folder on the PATH whose xdg-open is the probe, recording the
    // arguments it gets into `record`.
    juce::File standInOpener() const
    {
        const auto bin = sandbox.get().getChildFile ("bin");
        bin.createDirectory();
        EXPECT_EQ (::symlink (probeProgramPath().c_str(), bin.getChildFile ("xdg-open").getFullPathName().toRawUTF8()), 0);
        return bin;
    }

    static bool waitForFile (const juce::File& file)
    {
        for (int i = 0; i < 1000 && ! file.existsAsFile(); ++i)
            juce::Thread::sleep (10);

        return file.existsAsFile();
    }
};
} // namespace

TEST_F (ThemesFolder, LivesInTheDocumentsFolderAndIsNotCreated)
{
    const auto home = sandbox.get().getChildFile ("home");
    home.createDirectory();
    const ScopedEnvironmentVariable homeVariable ("HOME", home.getFullPathName().toStdString());

    EXPECT_EQ (getThemesFolder(), home.getChildFile ("Documents/Pelvandrisco/Temas"));
    EXPECT_TRUE (listThemeFiles().isEmpty());
    EXPECT_FALSE (home.getChildFile ("Documents").exists());

    // A Documents folder named in the user's XDG settings wins when it exists.
    home.getChildFile ("Dokumente").createDirectory();
    home.getChildFile (".config").createDirectory();
    ASSERT_TRUE (home.getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
    EXPECT_EQ (getThemesFolder(), home.getChildFile ("Dokumente/Pelvandrisco/Temas"));
}

TEST_F (ThemesFolder, NoUsableHomeMeansNoFolder)
{
    for (const std::string home : { "", "relative/home", "/" })
    {
        SCOPED_TRACE ("HOME=" + home);
        const ScopedEnvironmentVariable homeVariable ("HOME", home);
        EXPECT_EQ (getThemesFolder(), juce::File());
        EXPECT_TRUE (listThemeFiles().isEmpty());
    }
}

TEST_F (ThemesFolder, ListsThemeFilesInNaturalOrder)
{
    const auto home = sandbox.get().getChildFile ("home");
    const ScopedEnvironmentVariable homeVariable ("HOME", home.getFullPathName().toStdString());
    const auto folder = home.getChildFile ("Documents/Pelvandrisco/Temas");
    folder.getChildFile ("folder.pvtema").createDirectory();
    folder.getChildFile ("Sub").createDirectory();

    for (const auto* name : { "10.pvtema", "2.pvtema", "1.pvtema", "Night.PVTEMA", ".hidden.pvtema", "b.pvtema",
                              "B.pvtema", "notes.txt", "pvtema", "Night.pvtema.bak", "Sub/3.pvtema" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("x"));

    EXPECT_EQ (fileNames (listThemeFiles()),
               juce::StringArray ({ ".hidden.pvtema", "1.pvtema", "2.pvtema", "10.pvtema", "B.pvtema", "b.pvtema", "Night.PVTEMA" }));
}

TEST_F (ThemesFolder, OpensWithXdgOpenGivenThePathAsOneArgumentAndLeavesNoChild)
{
    // A home whose path runs commands if it ever passes through a shell, in
    // double quotes, single quotes or none.
    const auto marker = sandbox.get().getChildFile ("injected");
    const auto command = "touch " + marker.getFullPathName();
    const auto home = sandbox.get().getChildFile ("it's \"$(" + command + ")\" `" + command + "`; " + command);
    home.createDirectory();

    const auto record = sandbox.get().getChildFile ("record");
    const ScopedEnvironmentVariable homeVariable ("HOME", home.getFullPathName().toStdString());
    // The system tools stay reachable, so that a shell could run the
    // injected commands.
    const ScopedEnvironmentVariable pathVariable ("PATH", standInOpener().getFullPathName().toStdString() + ":/usr/bin:/bin");
    const ScopedEnvironmentVariable recordVariable ("TORVEL_PROBE_RECORD", record.getFullPathName().toStdString());

    openThemesFolder();
    EXPECT_TRUE (hasNoChildProcess());

    ASSERT_TRUE (waitForFile (record));
    EXPECT_EQ (record.loadFileAsString(), getThemesFolder().getFullPathName());
    EXPECT_TRUE (getThemesFolder().isDirectory());
    EXPECT_FALSE (marker.exists());
    EXPECT_TRUE (hasNoChildProcess());
}

TEST_F (ThemesFolder, WithoutXdgOpenOnlyTheFolderIsCreated)
{
    const auto home = sandbox.get().getChildFile ("home");
    const auto emptyBin = sandbox.get().getChildFile ("bin");
    emptyBin.createDirectory();
    home.createDirectory();

    const ScopedEnvironmentVariable homeVariable ("HOME", home.getFullPathName().toStdString());
    const ScopedEnvironmentVariable pathVariable ("PATH", emptyBin.getFullPathName().toStdString());

    openThemesFolder();

    EXPECT_TRUE (getThemesFolder().isDirectory());
    EXPECT_TRUE (hasNoChildProcess());
}
} // namespace torvel
