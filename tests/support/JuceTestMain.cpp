// Test entry point for code that needs JUCE's message manager (parameter
// trees, timers, value trees).

#include "JuceTestEnvironment.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new torvel::test::JuceEnvironment);
    return RUN_ALL_TESTS();
}
