// Test entry point for the editor tests. HOME points at a fresh temporary
// folder for the whole process, so the settings file and the themes folder
// start from their defaults and the user's own are never touched; JUCE's
// GUI side is initialised once.

#include "../processor/JuceTestEnvironment.h"

#include <cstdlib>

namespace
{
class TemporaryHome
{
public:
    TemporaryHome()
        // CTest runs tests as parallel processes: unique to this process.
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("torvel-editor-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");
        ::unsetenv ("XDG_DOCUMENTS_DIR");
    }

    ~TemporaryHome() { folder.deleteRecursively (false); }

private:
    juce::File folder;
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const TemporaryHome home;
    ::testing::AddGlobalTestEnvironment (new torvel::test::JuceEnvironment);
    return RUN_ALL_TESTS();
}
