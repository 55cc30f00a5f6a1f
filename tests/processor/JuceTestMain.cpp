// Test entry point for code that needs JUCE's message manager (parameter
// trees, timers, value trees).

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace torvel
{
namespace
{
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
} // namespace
} // namespace torvel

int main (int argc, char** argv)
{
    using namespace torvel;

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
    return RUN_ALL_TESTS();
}
