// Test entry point for tests that build editors, strips or windows. HOME points at a fresh temporary
// folder for the whole process, so the settings file and the themes folder
// start from their defaults and the user's own are never touched; JUCE's
// GUI side is initialised once. An X error is an answer, as it is in a
// desktop host, not the end of the process.

#include "IgnoredXErrors.h"
#include "JuceTestEnvironment.h"
#include "TestFolders.h"

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const torvel::ScopedTemporaryHome home;
    ::unsetenv ("XDG_CONFIG_HOME");
    ::unsetenv ("XDG_DOCUMENTS_DIR");

    torvel::test::answerXErrorsAsAHostDoes();

    ::testing::AddGlobalTestEnvironment (new torvel::test::JuceEnvironment);
    return RUN_ALL_TESTS();
}
