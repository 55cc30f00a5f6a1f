// Entry point of the REAPER embedding tests: JUCE's message manager on this
// thread, and a temporary HOME so that no test reads or writes the user's
// settings and themes.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("torvel-reaper-home-" + juce::String (juce::Time::currentTimeMillis())
                                         + "-" + juce::String (juce::Random::getSystemRandom().nextInt()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
